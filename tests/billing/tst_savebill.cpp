/*
 * Exercises SaveBill, LoadBill and CopyBill against the database of a BillFixture constructed in
 * each test, checking both the returned SaveOutcome and the rows left in cqsalebill, cqproduct,
 * picuslink and the operation log. Each test builds a SaleBill through f.bill from line strings of
 * pipe-separated FIELD=value pairs, adjusts parameters or table rows through f.setParameter and
 * ExecSql, then saves and inspects. Refusal and failure cases compare whole-table snapshots taken
 * before and after, so nothing partial may be left behind. The concurrency cases open their own
 * Database connections on threads against the same target, using std::latch to line them up, so
 * bill numbering is exercised under contention.
 */
#include "billfixture.h"
#include "schema/schemamigrations.h"

#include "billing/billflow.h"
#include "billing/billnumber.h"
#include "billing/billstore.h"
#include "core/database.h"
#include "core/dataservices.h"

#include <QSqlRecord>
#include <QtTest>

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

// QtTest runs the private slots in declaration order; each slot ending in _data supplies the rows
// for the slot of the same name without the suffix.
class TestSaveBill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data();
    void refusals();
    void voidBillIsNotSavedAgain();
    void numberTakenByAnotherBillIsRefused();
    void newBillIsStoredLineByLine();
    void billDatedLastMonthIsNumberedInTheClocksMonth();
    void incompleteLinesAreRemovedBeforeSaving();
    void costIsFilledFromPriceAndWrittenBack();
    void customersAndProductsAreRecorded();
    void savingAPrintedBillKeepsItsPrintData();
    void copyOfAPrintedBillIsANewBill();
    void failureHalfwayLeavesTheStoredBillAsBefore();
    void saveWhoseCommitWentUnseenIsNotStoredTwice();
    void gridColumnThatIsNoBillFieldRefusesTheSave();
    void workstationsSavingAtOnceGetDifferentNumbers();
    void saveWaitsForAnotherWorkstationWithinTheBound_data();
    void saveWaitsForAnotherWorkstationWithinTheBound();
    void loadShowsTheStoredBill();
};

// Every stored bill row, as text, in key order.
static QStringList storedRows(const QSqlDatabase &db)
{
    // Ordering by bill and then line key makes the list deterministic, so two snapshots compare
    // equal only when the stored content is the same.
    QSqlQuery query = ExecSql(db, u"select * from cqsalebill order by FInterID,FEntryID"_s);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // Reading the column count from the record picks up every column of the table.
        // QVariant::toString turns a null into an empty string, so null and empty text look alike
        // in a snapshot.
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// The first column of every row, joined by commas.
static QString joinedColumn(const QSqlDatabase &db, const QString &sql)
{
    // The query lives only for the loop; an empty result gives an empty string, not an error.
    QStringList texts;
    for (QSqlQuery query = ExecSql(db, sql); query.next();)
        texts << query.value(0).toString();
    return texts.join(u',');
}

// Returns the first column of the first row, with values filling the ? placeholders in order.
static QVariant valueOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = ExecSql(db, sql, values);
    // With no row the result is an invalid QVariant, which callers read as 0 through toInt or as
    // an empty string through toString.
    return query.next() ? query.value(0) : QVariant();
}

static void makeRequired(BillFixture &f, const QString &field)
{
    // Marks the grid column of cqsalebill named by field as required by setting its FNULL to -1.
    ExecSql(f.db(), u"update picxGridsetting set FNULL=-1 where ftablename='cqsalebill' and ffieldname=?"_s,
            {field});
    // The fixture's column list is a snapshot, so it is read again for the changed flag to take
    // effect.
    f.columns = ReadBillColumns(f.db());
}

static SaleBill savedBill(BillFixture &f, const QStringList &lines)
{
    SaleBill bill = f.bill(u"五金店"_s, lines);
    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
    // qFatal stops the whole run, not just the current test, because every caller needs a stored
    // bill to carry on.
    if (!outcome.saved)
        qFatal("fixture bill not saved: %s", qPrintable(outcome.message));
    // SaveBill fills in the stored identity, such as interId and billNo, on the bill itself, so
    // the returned copy carries it.
    return bill;
}

void TestSaveBill::refusals_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("billNo");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("required"); // a further required field
    QTest::addColumn<QString>("message");
    QTest::addColumn<BillFocus>("focus");
    // Row is zero-based, and FIELD is resolved to a column through bill.columnOf, so the rows do
    // not depend on grid positions.
    QTest::addColumn<QString>("focusCell"); // "row:FIELD"

    // A line with name, specification and quantity, which passes under rules 1 and 2.
    const QStringList good = {u"FXINGHAO=螺丝|FGUIGE=M8|FQTY=1"_s};
    // A customer of one blank is refused, so the name is trimmed before it is checked; focus goes
    // to the customer field.
    QTest::newRow("no customer") << u" "_s << u"1"_s << good << u"1"_s << u""_s << u"必须输入【客户名称】！"_s
                                 << BillFocus::Customer << u""_s;
    QTest::newRow("no bill number") << u"五金店"_s << u" "_s << good << u"1"_s << u""_s
                                    << u"必须输入【单号】！"_s << BillFocus::BillNo << u""_s;
    // A line with only FNAME and no FXINGHAO does not count as a product line under rule 1.
    QTest::newRow("no product line") << u"五金店"_s << u"1"_s << QStringList{u"FNAME=描述|FQTY=1"_s} << u"1"_s
                                     << u""_s << u"必须在表格至少录入一个产品！"_s << BillFocus::None
                                     << u""_s;
    // Under rule 2 a line with a name but no FGUIGE is not a product line either.
    QTest::newRow("rule 2 wants name and specification")
        << u"五金店"_s << u"1"_s << QStringList{u"FXINGHAO=螺丝|FQTY=1"_s} << u"2"_s << u""_s
        << u"必须在表格至少录入一个产品！"_s << BillFocus::None << u""_s;
    // Even the good line is refused when the rule value is 4, so a rule value that is not
    // recognised lets no line qualify.
    QTest::newRow("unknown rule") << u"五金店"_s << u"1"_s << good << u"4"_s << u""_s
                                  << u"必须在表格至少录入一个产品！"_s << BillFocus::None << u""_s;
    // A required quantity of 0.00 counts as missing, and focus goes to that cell on row 0.
    QTest::newRow("required quantity 0")
        << u"五金店"_s << u"1"_s << QStringList{u"FXINGHAO=螺丝|FQTY=0.00"_s} << u"1"_s << u""_s
        << u"【数量】列数据录入不完整，请检查！"_s << BillFocus::Cell << u"0:FQTY"_s;
    // The first line is complete; the second has no quantity, so focus goes to row 1.
    QTest::newRow("required quantity blank on line 2")
        << u"五金店"_s << u"1"_s << QStringList{u"FXINGHAO=螺丝|FQTY=1"_s, u"FXINGHAO=螺母"_s} << u"1"_s
        << u""_s << u"【数量】列数据录入不完整，请检查！"_s << BillFocus::Cell << u"1:FQTY"_s;
    // FDESCRIPTION is made required as well, so the line misses both FQTY and FDESCRIPTION; the
    // message names the latter, the later of the two in grid order.
    QTest::newRow("last missing column in grid order is named")
        << u"五金店"_s << u"1"_s << QStringList{u"FXINGHAO=螺丝"_s} << u"1"_s << u"FDESCRIPTION"_s
        << u"【备注】列数据录入不完整，请检查！"_s << BillFocus::Cell << u"0:FDESCRIPTION"_s;
    // Text that does not parse as a number, such as 1+1, in a number column counts as incomplete.
    QTest::newRow("stored number that is not a number")
        << u"五金店"_s << u"1"_s << QStringList{u"FXINGHAO=螺丝|FQTY=1|FPRICE=1+1"_s} << u"1"_s << u""_s
        << u"【单价】列数据录入不完整，请检查！"_s << BillFocus::Cell << u"0:FPRICE"_s;
    // The bound is the largest amount AmountToCapitals can write, which the Chinese text tests pin
    // at 9999999999999.99.
    const QString beyondCapitals = u"金额不能超过9999999999999.99（大写金额能写出的最大数），请检查数量和单价！"_s;
    QTest::newRow("line amount the capitals cannot write")
        << u"五金店"_s << u"1"_s
        << QStringList{u"FXINGHAO=螺丝|FQTY=1|FAMOUNT=1"_s,
                       u"FXINGHAO=钢板|FQTY=999999999999999|FPRICE=100000|FAMOUNT=99999999999999900000"_s}
        << u"1"_s << u""_s << u"第2行"_s + beyondCapitals << BillFocus::Cell << u"1:FAMOUNT"_s;
    // Each line's 9e12 fits, but the total of 1.8e13 does not, so the total is checked on its own,
    // prefixed 合计, with no cell to focus.
    QTest::newRow("total the capitals cannot write")
        << u"五金店"_s << u"1"_s
        << QStringList{u"FXINGHAO=钢板|FQTY=1|FAMOUNT=9000000000000"_s,
                       u"FXINGHAO=钢板|FQTY=1|FAMOUNT=9000000000000"_s}
        << u"1"_s << u""_s << u"合计"_s + beyondCapitals << BillFocus::None << u""_s;
}

void TestSaveBill::refusals()
{
    QFETCH(QString, customer);
    QFETCH(QString, billNo);
    QFETCH(QStringList, lines);
    QFETCH(QString, rule);
    QFETCH(QString, required);
    QFETCH(QString, message);
    QFETCH(BillFocus, focus);
    QFETCH(QString, focusCell);

    BillFixture f;
    // Selects which of the name and specification fields a line needs to count as a product.
    f.setParameter(u"名称型号规格"_s, rule);
    if (!required.isEmpty())
        makeRequired(f, required);
    SaleBill bill = f.bill(customer, lines);
    // Set after f.bill so that a blank bill number can be tried.
    bill.header.billNo = billNo;

    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.focus, focus);
    if (!focusCell.isEmpty()) {
        // The part before the colon is the row, the part after it the field name.
        QCOMPARE(outcome.row, focusCell.section(u':', 0, 0).toInt());
        QCOMPARE(outcome.column, bill.columnOf(focusCell.section(u':', 1)));
    }
    // A refused save writes nothing, and the bill stays unsaved in memory.
    QVERIFY(storedRows(f.db()).isEmpty());
    QVERIFY(!bill.isSaved());
}

void TestSaveBill::voidBillIsNotSavedAgain()
{
    BillFixture f;
    SaleBill bill = savedBill(f, {u"FXINGHAO=螺丝|FQTY=1"_s});
    // The status is stored padded with blanks, so the void check trims the stored value before
    // comparing.
    ExecSql(f.db(), u"update cqsalebill set FBillStatus=' 已作废 '"_s);
    const QStringList before = storedRows(f.db());
    // An edit makes the save a real change, which must still be refused and leave the rows as they
    // were.
    bill.setCell(0, u"FQTY"_s, u"5"_s);
    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, u"本单在【已作废】状态，不能再次编辑并保存！"_s);
    QCOMPARE(storedRows(f.db()), before);
}

void TestSaveBill::numberTakenByAnotherBillIsRefused()
{
    BillFixture f;
    // With this numbering mode the second bill below gets the same number as the first, because
    // the fixture clock has not moved.
    f.setParameter(u"单据编号方式"_s, u"7"_s); // date and time: two saves in one second collide
    savedBill(f, {u"FXINGHAO=螺丝|FQTY=1"_s});
    SaleBill second = f.bill(u"五金店"_s, {u"FXINGHAO=螺母|FQTY=2"_s});
    SaveOutcome outcome = SaveBill(f.ctx, f.paras, second);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, u"单号已被使用。单号不允许重复，请更改！"_s);
    // A number clash puts the focus on the OwnNo field.
    QCOMPARE(outcome.focus, BillFocus::OwnNo);

    // A saved bill whose number another bill carries meanwhile.
    f.clock.moment = f.clock.moment.addSecs(1);
    // One second later the second bill gets a number of its own and saves.
    QVERIFY(SaveBill(f.ctx, f.paras, second).saved);
    // Another bill, FInterID 9, now carries the same number, so saving the already stored bill
    // again is refused too.
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(9,5,?)"_s,
            {second.header.billNo});
    outcome = SaveBill(f.ctx, f.paras, second);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, u"单号已被使用。单号不允许重复，请更改！"_s);
}

void TestSaveBill::newBillIsStoredLineByLine()
{
    BillFixture f;
    // The customer has outer blanks and an apostrophe, the quantity a thousands separator, and
    // FXINGHAOPYM a value that the save replaces with the initials of the name.
    SaleBill bill =
        f.bill(u" O'Brien 五金 "_s, {u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=1,200.00|FPRICE=2|FAMOUNT=2,400.00|"
                                     "FXINGHAOPYM=zz|FDESCRIPTION= 留空格 "_s,
                                     u"FXINGHAO=螺丝|FQTY=3"_s});
    bill.header.ownNo = u" A-1 "_s;
    bill.header.deliveryAddress = u"仓库'2号"_s;
    bill.header.memo5 = u"备注四"_s;
    // An existing bill with FInterID 41 makes the new one 42, one above the highest stored.
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(41,1,'old')"_s);

    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);

    QVERIFY(outcome.saved);
    QCOMPARE(outcome.message, u"销售送货单保存成功。"_s);
    // Total quantity 1200 + 3 = 1203, written with two decimals.
    QCOMPARE(outcome.totals->qty, u"1203.00"_s);
    QCOMPARE(bill.header.interId, 42);
    // The number is built from the fixture clock's date 2026-12-12 and the sequence 0001.
    QCOMPARE(bill.header.billNo, u"XS-202612120001"_s);
    QCOMPARE(bill.header.status, u"未打印"_s);
    QCOMPARE(bill.header.makerTime, u"2026-12-12 09:30:00"_s);
    QCOMPARE(bill.cell(1, u"FINTERID"_s), u"42"_s);
    QCOMPARE(bill.cell(1, u"FENTRYID"_s), u"2"_s);

    // Numbers are stored as numbers, never as text (the server's column types hold that by themselves).
    const QString storedType = f.t.onServer() ? u"'real'"_s : u"typeof(fqty)"_s;
    QSqlQuery row = ExecSql(
        f.db(), u"select FEntryID,ftype,fbillno,fzbbillno,FDate,fcs,FCSPYM,faddress,fzhidan,FBillStatus,"
                "fzhidantime,FMemo5,"_s + storedType + u",fqty,fprice,famount,FZhekou,FXINGHAOPYM,fdescription"
                " from cqsalebill where FInterID=42 order by FEntryID"_s);
    QVERIFY(row.next());
    // Own number and customer are trimmed, apostrophes are kept as typed, the description keeps
    // its blanks, the pinyin of the customer keeps its Latin letters, and the discount is stored
    // as 0.
    const QVariantList expected = {1,
                                   1,
                                   u"XS-202612120001"_s,
                                   u"A-1"_s,
                                   u"2026-12-12"_s,
                                   u"O'Brien 五金"_s,
                                   u"O'Brien WJ"_s,
                                   u"仓库'2号"_s,
                                   u"张三"_s,
                                   u"未打印"_s,
                                   u"2026-12-12 09:30:00"_s,
                                   u"备注四"_s,
                                   u"real"_s,
                                   1200.0,
                                   2.0,
                                   2400.0,
                                   0.0,
                                   u"JG"_s,
                                   u" 留空格 "_s};
    // Compared as text, so 1200.0 and a stored 1200 agree.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(row.value(i).toString(), expected[i].toString());
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 2);
    // Column 17 is FXINGHAOPYM; 螺丝 gives LS.
    QCOMPARE(row.value(17).toString(), u"LS"_s);
    // The save is logged in piOperation under the bill's module name, with the bill number as the
    // note.
    QCOMPARE(valueOf(f.db(), u"select FMemo from piOperation where FModule=? and FFunction='保存'"_s,
                     {f.paras.BillName_ss})
                 .toString(),
             u"XS-202612120001"_s);
}

void TestSaveBill::billDatedLastMonthIsNumberedInTheClocksMonth()
{
    BillFixture f;
    // Mode 2 numbers by year and month.
    f.setParameter(u"单据编号方式"_s, u"2"_s);
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=1"_s});
    bill.header.date = QDate(2026, 11, 30);
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    // Dated 2026-11-30 but saved on the fixture clock's date in December, the bill is numbered
    // 2026120001, while its own date is stored unchanged.
    QCOMPARE(bill.header.billNo, u"2026120001"_s);
    QCOMPARE(valueOf(f.db(), u"select FDate from cqsalebill"_s).toString(), u"2026-11-30"_s);
}

void TestSaveBill::incompleteLinesAreRemovedBeforeSaving()
{
    BillFixture f;
    // Rule 2 needs both FXINGHAO and FGUIGE, so the first and third lines are incomplete.
    f.setParameter(u"名称型号规格"_s, u"2"_s);
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=只有名称|FQTY=1"_s, u"FXINGHAO=螺母|FGUIGE=M8|FQTY=2"_s,
                                         u"FGUIGE=只有规格|FQTY=3"_s});
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    QCOMPARE(bill.rowCount(), 1); // the incomplete lines are gone
    QCOMPARE(bill.cell(0, u"FXINGHAO"_s), u"螺母"_s);
    QCOMPARE(bill.cell(0, u"FENTRYID"_s), u"1"_s);
    QCOMPARE(storedRows(f.db()).size(), 1);
    QCOMPARE(valueOf(f.db(), u"select fxinghao||'/'||FEntryID from cqsalebill"_s).toString(), u"螺母/1"_s);
}

void TestSaveBill::costIsFilledFromPriceAndWrittenBack()
{
    BillFixture f;
    // With both parameters set, a line without a cost takes its price as cost, and the cost is
    // written back to the product.
    f.setParameter(u"送货单自动填写个人成本"_s, u"1"_s);
    f.setParameter(u"自动保存送货单成本价"_s, u"1"_s);
    ExecSql(f.db(),
            u"insert into cqproduct(FModelID,FXinghao,FGuige,FCBPrice) values(7,'角钢','50*5','9')"_s);
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=1|FPRICE=12.5"_s,
                                         u"FXINGHAO=螺丝|FQTY=1|FPRICE=3|FGRCB=2"_s});
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    QCOMPARE(bill.cell(0, u"FGRCB"_s), u"12.5"_s);
    QCOMPARE(bill.cell(1, u"FGRCB"_s), u"2"_s);
    QCOMPARE(joinedColumn(f.db(), u"select FGRCB from cqsalebill order by FEntryID"_s), u"12.5,2"_s);
    // Product 7 matches the first line on name and specification, so its stored cost of 9 is
    // replaced by 12.5.
    QCOMPARE(valueOf(f.db(), u"select FCBPrice from cqproduct where FModelID=7"_s).toString(), u"12.5"_s);
}

void TestSaveBill::customersAndProductsAreRecorded()
{
    BillFixture f;
    // Product 52 is 螺丝 with specification 钉M8, whose concatenation matches that of 螺丝钉 with M8.
    ExecSql(f.db(), u"insert into cqproduct(FModelID,FClassID,FBianma,FXinghao,FGuige) values"
                    "(50,1,'P1','角钢','50*5'),(51,1,'USED','旧品',''),(52,1,'','螺丝','钉M8')"_s);
    SaleBill bill = f.bill(u"新客户"_s, {u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=1"_s, // listed already
                                         u"FBIANMA=N1|FNAME=描述|FXINGHAO=螺丝钉|FGUIGE=M8|FUNIT=个|FQTY=1"_s,
                                         u"FBIANMA=USED|FXINGHAO=另一件|FQTY=1"_s}); // code taken
    bill.header.customerCode = u" XK "_s;
    bill.header.contact = u"李四"_s;
    bill.header.contactPhone = u"13900000000"_s;
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);

    // 螺丝钉/M8 is a product of its own, although its name and specification run together as 螺丝/钉M8 do.
    QCOMPARE(valueOf(f.db(), u"select count(*) from cqproduct"_s).toInt(), 4);
    // The added product takes the next FModelID, 53, its code, name, pinyin initials LSD,
    // specification, unit, and the lowest product class.
    QCOMPARE(
        valueOf(f.db(),
                u"select FModelID||FBianma||FName||FXinghao||FXINGHAOPYM||FGuige||FUnit||"
                "(CASE WHEN FClassID=(select min(FClassID) from cqproductclass) THEN 1 ELSE 0 END) from cqproduct where FModelID=53"_s)
            .toString(),
        u"53N1描述螺丝钉LSDM8个1"_s);
    // The new customer's code is trimmed to XK, its pinyin initials are XKH, and it is placed
    // under the lowest top-level customer group.
    const QString customer = u"select fbianma||'/'||FCSPYM||'/'||flinker||'/'||flinkerphone||'/'||"
                             "(CASE WHEN FParentID=(select min(FItemID) from picuslink where FParentID=0) THEN 1 ELSE 0 END) "
                             "from picuslink where FName='新客户'"_s;
    // The customer code is trimmed from " XK " to XK.
    QCOMPARE(valueOf(f.db(), customer).toString(), u"XK/XKH/李四/13900000000/1"_s);

    // The second save updates the listed customer instead of adding one.
    bill.header.contactPhone = u"137"_s;
    bill.header.customerCode = u"OTHER"_s;
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    QCOMPARE(valueOf(f.db(), customer).toString(), u"XK/XKH/李四/137/1"_s);
    QCOMPARE(valueOf(f.db(), u"select count(*) from picuslink where FName='新客户'"_s).toInt(), 1);
}

void TestSaveBill::savingAPrintedBillKeepsItsPrintData()
{
    BillFixture f;
    SaleBill bill = savedBill(f, {u"FXINGHAO=螺丝|FQTY=1"_s, u"FXINGHAO=螺母|FQTY=1"_s});
    // Printed from the bill list while the window still shows the bill as loaded before.
    ExecSql(f.db(),
            u"update cqsalebill set fdayin='王五',fdayintime='2026-12-12 10:00:00',FBillStatus='已打印'"_s);
    // Three days later, the maker time must still be the one from the first save.
    f.clock.moment = f.clock.moment.addDays(3);
    bill.header.customerPhone = u"555"_s;
    bill.setCell(1, u"FQTY"_s, u"4"_s);

    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);

    // A single distinct value means every line of the bill carries the same print data, maker
    // time, phone, number and FInterID.
    QCOMPARE(valueOf(f.db(),
                     u"select count(distinct fdayin||fdayintime||fzhidantime||fcsphone||fbillno||FInterID)"
                     " from cqsalebill"_s)
                 .toInt(),
             1);
    QCOMPARE(valueOf(f.db(), u"select fdayin||'/'||fdayintime||'/'||fzhidantime||'/'||fcsphone||'/'||fbillno"
                             " from cqsalebill"_s)
                 .toString(),
             u"王五/2026-12-12 10:00:00/2026-12-12 09:30:00/555/XS-202612120001"_s);
    QCOMPARE(valueOf(f.db(), u"select fqty from cqsalebill where FEntryID=2"_s).toDouble(), 4.0);
    // The bill in memory picks up the printer from the stored rows.
    QCOMPARE(bill.header.printer, u"王五"_s);
    QCOMPARE(bill.header.interId, 1);
}

void TestSaveBill::copyOfAPrintedBillIsANewBill()
{
    BillFixture f;
    const SaleBill original = savedBill(f, {u"FXINGHAO=螺丝|FGUIGE=M8|FQTY=2|FPRICE=3|FAMOUNT=6"_s});
    ExecSql(f.db(),
            u"update cqsalebill set fdayin='王五',fdayintime='2026-12-12 10:00:00',FBillStatus='已打印'"_s);
    SaleBill bill(f.columns);
    // The bill is loaded back from the database, as the window would show it.
    QVERIFY(LoadBill(f.db(), BillPatterns::fromSysParas(f.ctx.sys), original.header.interId, bill));
    // A new day and a new user, so the copy's date, number and maker must follow them.
    f.clock.moment = QDateTime(QDate(2026, 12, 13), QTime(8, 0));
    f.ctx.sys.UserName = u"李四"_s;

    // The copy loses its identity and print data but keeps the customer and the lines, with
    // amounts shown with two decimals.
    CopyBill(f.ctx, bill);

    QCOMPARE(bill.header.interId, 0);
    QCOMPARE(bill.header.billNo, u"XS-202612130001"_s);
    QCOMPARE(bill.header.status, u"未打印"_s);
    QCOMPARE(bill.header.printer, QString());
    QCOMPARE(bill.header.printTime, QString());
    QCOMPARE(bill.header.date, QDate(2026, 12, 13));
    QCOMPARE(bill.header.maker, u"李四"_s);
    QCOMPARE(bill.header.makerTime, u"2026-12-13 08:00:00"_s);
    QCOMPARE(bill.header.customer, u"五金店"_s);
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s), u"6.00"_s);

    // Saved as a new bill 2, leaving the original printed bill untouched.
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    QCOMPARE(bill.header.interId, 2);
    QCOMPARE(bill.cell(0, u"FINTERID"_s), u"2"_s);
    QCOMPARE(joinedColumn(f.db(), u"select FBillStatus||fdayin from cqsalebill order by FInterID"_s),
             u"已打印王五,未打印"_s);
}

void TestSaveBill::failureHalfwayLeavesTheStoredBillAsBefore()
{
    BillFixture f;
    SaleBill bill =
        savedBill(f, {u"FXINGHAO=螺丝|FQTY=1"_s, u"FXINGHAO=螺母|FQTY=2"_s, u"FXINGHAO=垫片|FQTY=3"_s});
    const QStringList before = storedRows(f.db());
    const int customers = valueOf(f.db(), u"select count(*) from picuslink"_s).toInt();
    // From here an insert into cqsalebill with FEntryID 3 fails inside the database, so a
    // three-line save fails part way through its lines.
    FailInsideTheDatabase(f.db(), u"cqsalebill"_s, u"INSERT"_s, u"new.FEntryID=3"_s);

    bill.setCell(0, u"FQTY"_s, u"9"_s);
    SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.kind, SaveOutcome::Kind::Error);
    // The clerk reads a sentence, never the database's own words.
    QCOMPARE(outcome.message, DatabaseError::userMessage(DatabaseError::Kind::Other));
    // The line writes made before the failure are undone, so the table matches the snapshot.
    QCOMPARE(storedRows(f.db()), before);

    // A new bill that fails keeps being new, and neither its customer nor its products are recorded.
    SaleBill fresh =
        f.bill(u"另一个客户"_s, {u"FXINGHAO=a|FQTY=1"_s, u"FXINGHAO=b|FQTY=1"_s, u"FXINGHAO=c|FQTY=1"_s});
    outcome = SaveBill(f.ctx, f.paras, fresh);
    QVERIFY(!outcome.saved);
    // The failed new bill keeps interId 0 and empty line keys, so the next try saves it as new
    // again.
    QCOMPARE(fresh.header.interId, 0);
    QCOMPARE(fresh.cell(0, u"FINTERID"_s), QString());
    QCOMPARE(storedRows(f.db()), before);
    QCOMPARE(valueOf(f.db(), u"select count(*) from picuslink"_s).toInt(), customers);
    QCOMPARE(valueOf(f.db(), u"select count(*) from cqproduct where FXinghao='a'"_s).toInt(), 0);
}

// The connection broke while the server answered a COMMIT: the bill was stored, but the window still
// holds it as typed, unsaved. Saving it again finds it by its key and saves over it.
void TestSaveBill::saveWhoseCommitWentUnseenIsNotStoredTwice()
{
    BillFixture f;
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=2"_s, u"FXINGHAO=螺母|FQTY=3"_s});
    QVERIFY(SaveBill(f.ctx, f.paras, bill).saved);
    SaleBill asTyped = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=5"_s, u"FXINGHAO=螺母|FQTY=3"_s});
    // Carrying the stored bill's save key makes asTyped look like the same save retried.
    asTyped.header.saveKey = bill.header.saveKey;

    QVERIFY(SaveBill(f.ctx, f.paras, asTyped).saved);

    // The retry finds the stored bill by its key and saves over it, keeping its interId and
    // number.
    QCOMPARE(asTyped.header.interId, bill.header.interId);
    QCOMPARE(asTyped.header.billNo, bill.header.billNo);
    QCOMPARE(storedRows(f.db()).size(), 2);
    // Still two lines, now with the retried quantities 5 and 3.
    QCOMPARE(joinedColumn(f.db(), u"select fqty from cqsalebill order by FEntryID"_s), u"5,3"_s);

    // A bill whose key was never stored is a new bill.
    SaleBill other = f.bill(u"五金店"_s, {u"FXINGHAO=垫片|FQTY=1"_s});
    QVERIFY(SaveBill(f.ctx, f.paras, other).saved);
    QVERIFY(other.header.interId != bill.header.interId);
    // Each bill made through f.bill has its own save key.
    QVERIFY(other.header.saveKey != bill.header.saveKey);
}

void TestSaveBill::gridColumnThatIsNoBillFieldRefusesTheSave()
{
    BillFixture f;
    // Points the FCOLOR grid column at a field that cqsalebill does not have.
    ExecSql(f.db(), u"update picxGridsetting set ffieldname='FNOSUCH' where ftablename='cqsalebill'"
                    " and ffieldname='FCOLOR'"_s);
    // Read again so that the renamed column reaches the bill.
    f.columns = ReadBillColumns(f.db());
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=1"_s});
    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
    QVERIFY(!outcome.saved);
    // The message names the offending field, and nothing is stored.
    QVERIFY(outcome.message.contains(u"FNOSUCH"_s));
    QVERIFY(storedRows(f.db()).isEmpty());
}

// Three workstations on one database file show the same provisional number and press save together.
void TestSaveBill::workstationsSavingAtOnceGetDifferentNumbers()
{
    BillFixture f;
    // Mode 1 numbers by a plain sequence, 0001, 0002 and so on.
    f.setParameter(u"单据编号方式"_s, u"1"_s);
    constexpr int kStations = 3;
    // The latch makes every station take its provisional number before any of them saves, so all
    // three show 0001.
    std::latch numbered(kStations);
    QStringList shown(kStations), saved(kStations);
    auto station = [&](int i) {
        // A connection of its own per thread, because Qt lets a connection be used only in the
        // thread that created it.
        Database database(u"station%1"_s.arg(i));
        if (!database.open(f.t.target(), SchemaMigrations()))
            return;
        // A copy of the context pointing at this station's connection.
        AppContext ctx = f.ctx;
        ctx.database = &database;
        SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=%1"_s.arg(i + 1)});
        bill.header.billNo = shown[i] =
            MakeBillNo(database.connection(), ctx.sys, f.clock, kSaleBillType, {});
        numbered.arrive_and_wait();
        // The save renumbers a bill whose provisional number is taken meanwhile, so the three end
        // up with 0001, 0002 and 0003.
        if (SaveBill(ctx, f.paras, bill).saved)
            saved[i] = bill.header.billNo;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(station, i);
    for (std::thread &thread : threads)
        thread.join();

    QCOMPARE(shown, QStringList(kStations, u"0001"_s));
    saved.sort();
    QCOMPARE(saved, (QStringList{u"0001"_s, u"0002"_s, u"0003"_s}));
    // Three distinct FInterIDs means no save overwrote another.
    QCOMPARE(valueOf(f.db(), u"select count(distinct FInterID) from cqsalebill"_s).toInt(), kStations);
}

void TestSaveBill::saveWaitsForAnotherWorkstationWithinTheBound_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<bool>("saved");
    // The first row expects a 10 s hold to be waited out under the default bound, so that bound
    // has to be longer than 10 s.
    QTest::newRow("another save holds the numbering 10 s") << 10'000 << DatabaseTarget().busyTimeoutMs << true;
    // A 4 s hold against a 1 s bound must give up.
    QTest::newRow("held past the bound") << 4'000 << 1'000 << false;
}

// Another workstation holds the bill numbering in an open transaction; this one presses save.
void TestSaveBill::saveWaitsForAnotherWorkstationWithinTheBound()
{
    QFETCH(int, holdMs);
    QFETCH(int, boundMs);
    QFETCH(bool, saved);

    BillFixture f;
    // Two parties: the holding thread and this test.
    std::latch holding(2);
    std::thread other([&] {
        Database database(u"other"_s);
        if (!database.open(f.t.target(), SchemaMigrations())) {
            // Arrives even when it fails to open, so this test does not wait forever.
            holding.arrive_and_wait();
            return;
        }
        Transaction transaction(database.connection());
        LockBillNumbering(database.connection(), kSaleBillType);
        // Arrives only once the numbering lock is held, so the save below always starts against
        // it.
        holding.arrive_and_wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        // Committing releases the lock after holdMs.
        transaction.commit();
    });
    holding.arrive_and_wait();

    DatabaseTarget target = f.t.target();
    // How long this station waits for the lock before the save reports the database as busy.
    target.busyTimeoutMs = boundMs;
    Database station(u"station"_s);
    QVERIFY(station.open(target, SchemaMigrations()));
    AppContext ctx = f.ctx;
    ctx.database = &station;
    SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=1"_s});
    const SaveOutcome outcome = SaveBill(ctx, f.paras, bill);
    // Joined only after the save returns, so the save really ran while the lock was held.
    other.join();

    QCOMPARE(outcome.saved, saved);
    QCOMPARE(storedRows(f.db()).size(), saved ? 1 : 0);
    if (!saved) {
        QCOMPARE(outcome.message, DatabaseError::userMessage(DatabaseError::Kind::Busy));
        // The failed save leaves the number as f.bill set it.
        QCOMPARE(bill.header.billNo, u"provisional"_s); // the bill as typed, for the next try
    }
}

void TestSaveBill::loadShowsTheStoredBill()
{
    BillFixture f;
    // Prices are shown with three decimals, which the 1.500 below checks.
    f.setParameter(u"单价精度"_s, u"#0.000"_s);
    SaleBill stored =
        f.bill(u"五金店"_s, {u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=2|FPRICE=1.5|FAMOUNT=3|FSHUILV=0.13|"
                             "FJIANQTY=2|FDESCRIPTION=备注"_s,
                             u"FXINGHAO=螺丝|FQTY=1|FPRICE=0|FSHUILV=0"_s, u"FXINGHAO=螺母|FQTY=1"_s});
    stored.header.memo2 = u"备注一"_s;
    stored.header.payment = u"月结"_s;
    QVERIFY(SaveBill(f.ctx, f.paras, stored).saved);

    SaleBill bill(f.columns, 11);
    const BillPatterns patterns = BillPatterns::fromSysParas(f.ctx.sys);
    // Loads bill 1, the one just saved.
    QVERIFY(LoadBill(f.db(), patterns, 1, bill));
    QCOMPARE(bill.rowCount(), 3);
    QCOMPARE(bill.header.billNo, stored.header.billNo);
    QCOMPARE(bill.header.date, stored.header.date);
    QCOMPARE(bill.header.memo2, u"备注一"_s);
    QCOMPARE(bill.header.payment, u"月结"_s);
    QCOMPARE(bill.header.makerTime, u"2026-12-12 09:30:00"_s);
    QCOMPARE(bill.header.interId, 1);
    const QStringList firstLine = {u"FQTY"_s,     u"FPRICE"_s,       u"FAMOUNT"_s,
                                   u"FSHUILV"_s,  u"FJIANQTY"_s,     u"FXINGHAOPYM"_s,
                                   u"FENTRYID"_s, u"FDESCRIPTION"_s, u"FZHEKOU"_s};
    QStringList shown;
    for (const QString &field : firstLine)
        shown << bill.cell(0, field);
    // Quantity and amount are shown with two decimals and the price with three; the pinyin is
    // filled in by the save, and a stored zero discount is shown empty.
    QCOMPARE(shown, (QStringList{u"2.00"_s, u"1.500"_s, u"3.00"_s, u"0.13"_s, u"2"_s, u"JG"_s, u"1"_s,
                                 u"备注"_s, QString()}));
    // A stored zero price or tax rate is shown as an empty cell.
    QCOMPARE(bill.cell(1, u"FPRICE"_s), QString());
    QCOMPARE(bill.cell(1, u"FSHUILV"_s), QString());
    // Total quantity 2 + 1 + 1 = 4.00.
    QCOMPARE(ComputeTotals(bill, patterns).qty, u"4.00"_s);

    SaleBill oneLine(f.columns);
    savedBill(f, {u"FXINGHAO=垫片|FQTY=1"_s});
    QVERIFY(LoadBill(f.db(), patterns, 2, oneLine));
    QCOMPARE(oneLine.rowCount(), 1);
    // Loading a bill that does not exist returns false and leaves the bill as it was, still bill
    // 2.
    QVERIFY(!LoadBill(f.db(), patterns, 99, oneLine));
    QCOMPARE(oneLine.header.interId, 2);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSaveBill)
#include "tst_savebill.moc"
