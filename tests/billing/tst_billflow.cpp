/*
 * Tests for starting, numbering, customer lookup, edit checks, stepping between bills and combo
 * values of sale bills. Each test builds its own BillFixture, so each runs on a fresh database
 * with a clock that stands still and the user 张三. Rows are written straight into cqsalebill and
 * picuslink with ExecSql, the function under test is called, and header fields or returned values
 * are compared. The data-driven tests pair a `_data` slot, which lists the rows, with a slot that
 * reads them through QFETCH.
 */
#include "billfixture.h"

#include "billing/billflow.h"
#include "billing/billnumber.h"
#include "core/database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBillFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newBillIsNumberedForItsOccasion();
    void newBillIsNotStartedWithoutANumber();
    void customerEntered_data();
    void customerEntered();
    void customerLeftOutsideEditingChangesNothing();
    void editCheck_data();
    void editCheck();
    void previousAndNextBill();
    void comboValues();
};

// Writes a one-line bill with FInterID id, FEntryID 1, number "B<id>" and the customer in fcs,
// plus extra "FIELD=text|FIELD=text" columns. Column names go into the SQL text and values are
// bound, one "?" each. For example, "FBillStatus=已打印" with id 4 gives five columns and five
// placeholders.
static void insertBill(const QSqlDatabase &db, int id, const QString &customer, const QString &cells)
{
    QStringList columns = {u"FInterID"_s, u"FEntryID"_s, u"fbillno"_s, u"fcs"_s};
    QVariantList values = {id, 1, u"B%1"_s.arg(id), customer};
    const QStringList pairs = cells.split(u'|', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        columns << pair.section(u'=', 0, 0);
        values << pair.section(u'=', 1);
    }
    ExecSql(db,
            u"insert into cqsalebill("_s + columns.join(u',') + u") values("_s +
                QStringList(columns.size(), u"?"_s).join(u',') + u')',
            values);
}

// Opening the window numbers the bill without a customer code. Applying the default customer's
// entry switches the number to use WJ, that customer's fbianma in picuslink.
void TestBillFlow::newBillIsNumberedForItsOccasion()
{
    BillFixture f;
    f.setParameter(u"单据编号方式"_s, u"9"_s);
    f.setParameter(u"默认客户"_s, u"五金店"_s);
    ExecSql(f.db(), u"insert into picuslink(FParentID,FName,fbianma) values(1,'五金店','WJ')"_s);
    SaleBill bill(f.columns);

    StartNewBill(f.ctx, bill, NewBillOccasion::WindowOpened);
    QCOMPARE(bill.header.billNo, u"!!XS--20260001"_s);
    QCOMPARE(bill.header.customer, u"五金店"_s);
    QCOMPARE(bill.header.status, QString());
    QCOMPARE(bill.header.maker, u"张三"_s);
    QCOMPARE(bill.header.date, QDate(2026, 12, 12));
    QCOMPARE(bill.rowCount(), 10); // "默认单据行数" 11 counts the grid's caption row

    QVERIFY(ApplyCustomerEntered(f.ctx, bill, true));
    QCOMPARE(bill.header.billNo, u"WJ-20260001"_s);

    // Fills fields that the New command must clear, to show it resets them while keeping the
    // number.
    bill.header.ownNo = u"A1"_s;
    bill.header.memo5 = u"备注"_s;
    bill.header.printer = u"王五"_s;
    bill.header.interId = 7;
    bill.setCell(0, u"FQTY"_s, u"1"_s);
    StartNewBill(f.ctx, bill, NewBillOccasion::NewCommand);
    QCOMPARE(bill.header.billNo, u"WJ-20260001"_s);
    // Unlike WindowOpened, which leaves the status empty, NewCommand marks the bill 未打印.
    QCOMPARE(bill.header.status, u"未打印"_s);
    QCOMPARE(bill.header.interId, 0);
    QCOMPARE(bill.header.ownNo + bill.header.memo5 + bill.header.printer + bill.cell(0, u"FQTY"_s),
             QString());
    QCOMPARE(bill.columns().size(), f.columns.size());
}

// With numbering mode 1 and one bill already stored, both StartNewBill and CopyBill throw
// BillNoError. The bill keeps its provisional number and its line cell, so a failed start leaves
// it as it was.
void TestBillFlow::newBillIsNotStartedWithoutANumber()
{
    BillFixture f;
    f.setParameter(u"单据编号方式"_s, u"1"_s);
    insertBill(f.db(), 1, u"五金店"_s, {});
    SaleBill bill = f.bill(u"客户"_s, {u"FXINGHAO=螺丝"_s});
    QVERIFY_THROWS_EXCEPTION(BillNoError, StartNewBill(f.ctx, bill, NewBillOccasion::NewCommand));
    QVERIFY_THROWS_EXCEPTION(BillNoError, CopyBill(f.ctx, bill));
    QCOMPARE(bill.header.billNo, u"provisional"_s);
    QCOMPARE(bill.cell(0, u"FXINGHAO"_s), u"螺丝"_s);
}

// expected joins the eight fields listed below with '/'. With 客户资料, address, phone, fax, contact
// and code come from picuslink, while payment 现金 (bill 1) and salesman 小李 (bill 2) come from
// stored bills. An unlisted customer gets only 月结 from bill 3. With 无, every field stays as preset
// and only the code is emptied.
void TestBillFlow::customerEntered_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("customer");
    // address/phone/fax/contact/contact phone/payment/salesman/code
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer list") << u"客户资料"_s << u"五金店"_s << u"A路/P/F/L/LP/现金/小李/WJ"_s;
    QTest::newRow("customer list, unlisted customer") << u"客户资料"_s << u"散客"_s << u"/////月结//"_s;
    QTest::newRow("latest bill") << u"最近单据"_s << u"五金店"_s << u"B路/P2/F2/L2/LP2//小李/WJ2"_s;
    QTest::newRow("latest bill, customer without bills") << u"最近单据"_s << u"新客户"_s << u"///////"_s;
    QTest::newRow("no source: only the code is cleared") << u"无"_s << u"五金店"_s << u"old/o/o/o/o/o/o/"_s;
}

void TestBillFlow::customerEntered()
{
    QFETCH(QString, source);
    QFETCH(QString, customer);
    QFETCH(QString, expected);
    BillFixture f;
    f.ctx.sys.CSINFOSOURCE = source;
    ExecSql(f.db(),
            u"insert into picuslink(FParentID,FName,faddress,fphone,ffax,flinker,flinkerphone,fbianma)"
            " values(1,'五金店','A路','P','F','L','LP','WJ')"_s);
    insertBill(f.db(), 1, u"五金店"_s, u"fpaystyle=现金|fyewuyuan=小王|fcsaddress=old"_s);
    insertBill(
        f.db(), 2, u"五金店"_s,
        u"fyewuyuan=小李|fcsaddress=B路|fcsphone=P2|fcsfax=F2|fcslinker=L2|fcslinkerphone=LP2|fcsbianma=WJ2"_s);
    insertBill(f.db(), 3, u"散客"_s, u"fpaystyle=月结"_s);
    // The spaces around the name check that the customer is matched after trimming.
    SaleBill bill = f.bill(u" "_s + customer + u" "_s, {});
    SaleBillHeader &h = bill.header;
    // Every field is preset to "o" (address "old", code "stale"), so the 无 row shows which fields
    // survive.
    h.customerAddress = h.customerPhone = h.customerFax = h.contact = h.contactPhone = h.payment =
        h.salesman = u"o"_s;
    h.customerAddress = u"old"_s;
    h.customerCode = u"stale"_s;

    QVERIFY(ApplyCustomerEntered(f.ctx, bill, true));
    QCOMPARE((QStringList{h.customerAddress, h.customerPhone, h.customerFax, h.contact, h.contactPhone,
                          h.payment, h.salesman, h.customerCode}
                  .join(u'/')),
             expected);
    // The fixture's bill is unsaved, so it gets a fresh number whatever the source.
    QVERIFY(h.billNo.startsWith(u"XS-2026121200"_s));
}

// ApplyCustomerEntered returns false when not editing, and also for a blank customer, and then
// changes neither number nor code. A saved bill (interId 5) returns true but keeps its number.
void TestBillFlow::customerLeftOutsideEditingChangesNothing()
{
    BillFixture f;
    SaleBill bill = f.bill(u"五金店"_s, {});
    bill.header.customerCode = u"WJ"_s;
    QVERIFY(!ApplyCustomerEntered(f.ctx, bill, false));
    bill.header.customer = u"  "_s;
    QVERIFY(!ApplyCustomerEntered(f.ctx, bill, true));
    QCOMPARE(bill.header.billNo + bill.header.customerCode, u"provisionalWJ"_s);

    bill.header.customer = u"五金店"_s;
    bill.header.interId = 5; // a saved bill keeps its number
    QVERIFY(ApplyCustomerEntered(f.ctx, bill, true));
    QCOMPARE(bill.header.billNo, u"provisional"_s);
}

// Stray spaces around a stored status still match. Printed and signed-back bills need review
// permission, and a void bill is refused with a message. An empty status means an unsaved bill
// with no stored row.
void TestBillFlow::editCheck_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("needsReview");
    QTest::newRow("not printed") << u"未打印"_s << u""_s << false;
    QTest::newRow("printed") << u"已打印"_s << u""_s << true;
    QTest::newRow("signed back") << u"已签回 "_s << u""_s << true;
    QTest::newRow("void") << u" 已作废"_s << u"本单在【已作废】状态，不能再次编辑！"_s << false;
    QTest::newRow("unsaved") << u""_s << u""_s << false;
}

void TestBillFlow::editCheck()
{
    QFETCH(QString, status);
    QFETCH(QString, refusal);
    QFETCH(bool, needsReview);
    BillFixture f;
    SaleBill bill(f.columns);
    // An empty status leaves interId 0, so the check has no stored row to read.
    if (!status.isEmpty()) {
        insertBill(f.db(), 4, u"五金店"_s, u"FBillStatus="_s + status);
        bill.header.interId = 4;
        bill.header.status = kStatusNotPrinted; // the stored status counts, not the label
    }
    const EditCheck check = CheckBillEditable(f.db(), bill);
    QCOMPARE(check.refusal, refusal);
    QCOMPARE(check.needsReviewPermission, needsReview);
}

// Bills with ftype=2 (7 and 11) are skipped, so next from 5 is 9 and nothing follows 9. Starting
// from id 0, both directions land on 9. An empty table gives nullopt.
void TestBillFlow::previousAndNextBill()
{
    BillFixture f;
    QCOMPARE(GetPreNextBill(f.db(), 0, BillStep::Previous), std::nullopt);
    for (const int id : {3, 5, 9})
        insertBill(f.db(), id, u"五金店"_s, {});
    insertBill(f.db(), 7, u"五金店"_s, u"ftype=2"_s);
    insertBill(f.db(), 11, u"五金店"_s, u"ftype=2"_s);
    QCOMPARE(GetPreNextBill(f.db(), 5, BillStep::Previous), 3);
    QCOMPARE(GetPreNextBill(f.db(), 3, BillStep::Previous), std::nullopt);
    QCOMPARE(GetPreNextBill(f.db(), 5, BillStep::Next), 9);
    QCOMPARE(GetPreNextBill(f.db(), 9, BillStep::Next), std::nullopt);
    QCOMPARE(GetPreNextBill(f.db(), 0, BillStep::Previous), 9);
    QCOMPARE(GetPreNextBill(f.db(), 0, BillStep::Next), 9);
}

// DistinctBillValues gives each non-empty value of a column once across all customers.
// DeliveryAddresses keeps only the named customer's bills, and bill 4 adds nothing because it has
// no address.
void TestBillFlow::comboValues()
{
    BillFixture f;
    insertBill(f.db(), 1, u"五金店"_s, u"fpaystyle=现金|faddress=仓库"_s);
    insertBill(f.db(), 2, u"五金店"_s, u"fpaystyle=月结|faddress=工地"_s);
    insertBill(f.db(), 3, u"散客"_s, u"fpaystyle=现金|faddress=门市"_s);
    insertBill(f.db(), 4, u"五金店"_s, {});
    QCOMPARE(DistinctBillValues(f.db(), u"fpaystyle"_s), (QStringList{u"月结"_s, u"现金"_s}));
    QCOMPARE(DeliveryAddresses(f.db(), u"五金店"_s), (QStringList{u"仓库"_s, u"工地"_s}));
    // Column text that is not a plain column name ends in DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DistinctBillValues(f.db(), u"fpaystyle from picuslink --"_s));
}

QTEST_GUILESS_MAIN(TestBillFlow)
#include "tst_billflow.moc"
