/*
 * Tests for the customer list, its in-memory search, the header label styles and the candidate
 * values of line combo cells. Customer and label tests write rows into picuslink and
 * picxGridsetting and check the loaded structs. The combo test sets two system parameters and
 * seeds products, units and bills, so that each data row selects a different source for
 * LineComboItems.
 */
#include "billfixture.h"

#include "billing/billlists.h"
#include "core/database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBillLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerListLeavesOutClasses();
    void searchCustomers_data();
    void searchCustomers();
    void headerLabels();
    void comboItems_data();
    void comboItems();
};

// Writes one picuslink row with explicit FItemID and FParentID, so a test can build a parent row
// and rows under it.
static void insertCustomer(const QSqlDatabase &db, int id, int parent, const QString &name, const QString &code,
                           const QString &phone, const QString &address, const QString &quanpin)
{
    ExecSql(db,
            u"insert into picuslink(FItemID,FParentID,FName,fbianma,fphone,faddress,FQUANPIN)"
            " values(?,?,?,?,?,?,?)"_s,
            {id, parent, name, code, phone, address, quanpin});
}

// Existing picuslink rows are deleted first, so only these three count. Row 1, the parent of the
// other two, is left out of the list.
void TestBillLists::customerListLeavesOutClasses()
{
    BillFixture f;
    ExecSql(f.db(), u"delete from picuslink"_s);
    insertCustomer(f.db(), 1, 0, u"客户类"_s, {}, {}, {}, {});
    insertCustomer(f.db(), 2, 1, u"王五"_s, u"W1"_s, u"138"_s, u"北京"_s, u"WANGWU"_s);
    insertCustomer(f.db(), 3, 1, u"李四"_s, u"L1"_s, {}, {}, u"LISI"_s);
    const QList<CustomerListRow> rows = LoadCustomerList(f.db());
    QCOMPARE(rows.size(), 2);
    // Sorted by name as the database collates it.
    QCOMPARE(rows[0].name, u"李四"_s);
    QCOMPARE(rows[1].code, u"W1"_s);
    QCOMPARE(rows[1].phone, u"138"_s);
    QCOMPARE(rows[1].address, u"北京"_s);
    QCOMPARE(rows[1].quanpin, u"WANGWU"_s);
}

// row is the index of the match SearchCustomerList returns, or -1 for none. Text is trimmed and
// compared without case against quanpin prefixes, initials, name parts, phone and address. "A"
// lands on row 2 (code KA9) even though the quanpin of rows 1 and 2 also contain A, which shows
// the code is tried first. Empty text returns 0.
void TestBillLists::searchCustomers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::newRow("pinyin prefix, any case") << u" zhang "_s << 1;
    QTest::newRow("code column is searched before names") << u"A"_s << 2;
    QTest::newRow("part of a name") << u"三"_s << 1;
    QTest::newRow("phone") << u"5566"_s << 0;
    QTest::newRow("address") << u"上海"_s << 2;
    QTest::newRow("initials through the name") << u"zs"_s << 1;
    QTest::newRow("nothing matches") << u"XYZ"_s << -1;
    QTest::newRow("wildcards are plain characters") << u"%"_s << -1;
    QTest::newRow("empty text selects the first row") << u""_s << 0;
}

void TestBillLists::searchCustomers()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    const QList<CustomerListRow> rows{
        {u"1"_s, u"C01"_s, u"李四"_s, u"13755667788"_s, u"北京路"_s, u"LISI"_s},
        {u"2"_s, u"C02"_s, u"张三"_s, u""_s, u"广州"_s, u"ZHANGSAN"_s},
        {u"3"_s, u"KA9"_s, u"王五"_s, u""_s, u"上海"_s, u"WANGWU"_s},
    };
    QCOMPARE(SearchCustomerList(rows, text), row);
}

// The label text is fshowname trimmed, falling back to FSTR1 when that is blank. Missing font
// details become TAHOMA, size 8 (here from "1") and clBLACK, and a given colour is prefixed with
// "cl". The style set string turns on bold and underline.
void TestBillLists::headerLabels()
{
    BillFixture f;
    const QSqlDatabase db = f.db();
    ExecSql(db, u"delete from picxGridsetting where ftablename=?"_s, {u"送货单表头文字"_s});
    const QString insert = u"insert into picxGridsetting(FItemID,ftablename,FCOLID,fshowname,FSTR1,FFONTNAME,"
                           "FFONTSIZE,FFONTCOLOR,FFONTSTYLE) values(?,'送货单表头文字',?,?,?,?,?,?,?)"_s;
    ExecSql(db, insert, {901, 2, u"  购货单位: "_s, u"客户名称:"_s, u"宋体"_s, u"12"_s, u"RED"_s, u"[fsBold,fsUnderline]"_s});
    ExecSql(db, insert, {902, 3, u""_s, u"客户地址:"_s, u""_s, u"1"_s, u""_s, u""_s});
    ExecSql(db, insert, {903, 4, u"  "_s, u""_s, u"Arial"_s, u"9"_s, u"BLUE"_s, u""_s});

    const QList<BillHeaderLabel> labels = ReadBillHeaderLabels(db);
    QCOMPARE(labels.size(), 2); // the row without any text leaves its label alone
    QCOMPARE(labels[0].colId, 2);
    QCOMPARE(labels[0].text, u"购货单位:"_s);
    QCOMPARE(labels[0].fontName, u"宋体"_s);
    QCOMPARE(labels[0].pointSize, 12);
    QCOMPARE(labels[0].colorName, u"clRED"_s);
    QVERIFY(labels[0].bold && labels[0].underline && !labels[0].italic);
    QCOMPARE(labels[1].text, u"客户地址:"_s);
    QCOMPARE(labels[1].fontName, u"TAHOMA"_s);
    QCOMPARE(labels[1].pointSize, 8);
    QCOMPARE(labels[1].colorName, u"clBLACK"_s);
}

// source and remember are the values of the parameters 销售单列取数来自 and 记忆送货单中的备注. line fills row 0 of
// the bill, and customer is its header customer. Source 1 reads the product list, 2 reads every
// bill, and 3 reads only this customer's bills, where a quote must match exactly and "%" matches
// nothing. FGUIGE lists the specifications of the line's FXINGHAO. A partial FNAME such as 紧固
// narrows the names, and units come back 个 before 箱 although 箱 was inserted first.
void TestBillLists::comboItems_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("names from the product list") << u"1"_s << u"0"_s << u"FXINGHAO"_s << u""_s << u""_s
                                                 << QStringList{u"垫片"_s, u"螺丝"_s};
    QTest::newRow("names from all bills") << u"2"_s << u"0"_s << u"FXINGHAO"_s << u""_s << u""_s
                                          << QStringList{u"扳手"_s, u"钳子"_s};
    QTest::newRow("names from this customer's bills, quote in the name")
        << u"3"_s << u"0"_s << u"FXINGHAO"_s << u""_s << u"O'Brien"_s << QStringList{u"钳子"_s};
    QTest::newRow("a % in the customer matches only itself")
        << u"3"_s << u"0"_s << u"FXINGHAO"_s << u""_s << u"%"_s << QStringList{};
    QTest::newRow("specifications of the line's name") << u"1"_s << u"0"_s << u"FGUIGE"_s << u"FXINGHAO=螺丝"_s
                                                       << u""_s << QStringList{u"M6"_s, u"M8"_s};
    QTest::newRow("names narrowed by the description")
        << u"1"_s << u"0"_s << u"FXINGHAO"_s << u"FNAME=紧固"_s << u""_s << QStringList{u"螺丝"_s};
    QTest::newRow("units in stored order") << u"1"_s << u"0"_s << u"FUNIT"_s << u""_s << u""_s
                                           << QStringList{u"个"_s, u"箱"_s};
    QTest::newRow("memos remembered") << u"1"_s << u"1"_s << u"FDESCRIPTION"_s << u""_s << u""_s
                                      << QStringList{u"加急"_s};
    QTest::newRow("an unknown combo column is empty") << u"1"_s << u"0"_s << u"FXINGHAOPYM"_s << u""_s << u""_s
                                                      << QStringList{};
}

// Products and units are cleared and reseeded, so only the rows below can appear.
void TestBillLists::comboItems()
{
    QFETCH(QString, source);
    QFETCH(QString, remember);
    QFETCH(QString, field);
    QFETCH(QString, line);
    QFETCH(QString, customer);
    QFETCH(QStringList, items);

    BillFixture f;
    const QSqlDatabase db = f.db();
    f.setParameter(u"销售单列取数来自"_s, source);
    f.setParameter(u"记忆送货单中的备注"_s, remember);
    ExecSql(db, u"delete from cqproduct"_s);
    ExecSql(db, u"delete from cqunit"_s);
    const QString product = u"insert into cqproduct(FModelID,FName,FXinghao,FGuige) values(?,?,?,?)"_s;
    ExecSql(db, product, {1, u"紧固件"_s, u"螺丝"_s, u"M8"_s});
    ExecSql(db, product, {2, u"紧固件"_s, u"螺丝"_s, u"M6"_s});
    ExecSql(db, product, {3, u"配件"_s, u"垫片"_s, u"10"_s});
    ExecSql(db, u"insert into cqunit(FItemID,FName) values(2,'箱'),(1,'个')"_s);
    const QString bill = u"insert into cqsalebill(FInterID,FEntryID,fbillno,fcs,fxinghao,FDESCRIPTION) values(?,1,?,?,?,?)"_s;
    ExecSql(db, bill, {1, u"B1"_s, u"O'Brien"_s, u"钳子"_s, u"加急"_s});
    ExecSql(db, bill, {2, u"B2"_s, u"张三"_s, u"扳手"_s, u""_s});

    SaleBill saleBill = f.bill(customer, {line});
    const std::optional<QStringList> found = LineComboItems(db, f.ctx.sys, saleBill, 0, field);
    // Every row, including an unknown column, must give a list rather than nullopt.
    QVERIFY(found.has_value());
    QCOMPARE(*found, items);
}

QTEST_GUILESS_MAIN(TestBillLists)
#include "tst_billlists.moc"
