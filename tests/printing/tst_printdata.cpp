/*
 * Tests the functions that build and read print data for a bill. BillPrintQuery makes SQL and
 * bound values from the print texts and the print option, and ReadPrintRows returns rows and
 * columns from that query. Other tests cover a bill's total amount, the previous bill total of the
 * same customer and the printed status update. Each test starts from a fresh PrintContext
 * database, fills cqprintpara and bills through InsertBill, calls one function and compares its
 * result.
 */
#include "printfixtures.h"

#include "billing/billstatus.h"
#include "printing/printdata.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPrintData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void billPrintQuery_data();
    void billPrintQuery();
    void printTextsBecomeColumnsAsTyped();
    void billTotalReadsStoredAmounts();
    void previousBillTotal_data();
    void previousBillTotal();
    void printedStatus_data();
    void printedStatus();
};

void TestPrintData::billPrintQuery_data()
{
    QTest::addColumn<QStringList>("texts"); // name, value, FHide, ...
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // With no print texts, the leading blank column is the only extra, and bill id 57 is the one
    // bound value.
    QTest::newRow("no print texts")
        << QStringList() << 0 << u"select '' as 空白内容, * from pntSaleBill where 单据内码=? order by 序号"_s
        << QVariantList{57};
    // A hidden text (FHide 1) still becomes a column. Its value is bound before the bill id, not
    // pasted into the SQL.
    QTest::newRow("hidden text, no price")
        << QStringList{u"签名"_s, u"张三"_s, u"1"_s} << 1
        << u"select '' as 空白内容,? as 签名, * from pntSaleBillNoPrice where 单据内码=? order by 序号"_s
        << QVariantList{u"张三"_s, 57};
    QTest::newRow("no price, no amount")
        << QStringList() << 2
        << u"select '' as 空白内容, * from pntSaleBillNoPriceNoAmount where 单据内码=? order by 序号"_s
        << QVariantList{57};
    // Option 3 has no where clause, so only the print text values are bound and the bill id is
    // not.
    QTest::newRow("blank form ignores the bill")
        << QStringList{u"a"_s, u"x"_s, u"0"_s} << 3 << u"select '' as 空白内容,? as a, * from piNullPntTable "_s
        << QVariantList{u"x"_s};
    // A name with a space and quotes is wrapped in double quotes, with each inner quote doubled.
    QTest::newRow("name that is no plain column name")
        << QStringList{u"备注 \"一\""_s, u"v"_s, u"0"_s} << 0
        << u"select '' as 空白内容,? as \"备注 \"\"一\"\"\", * from pntSaleBill where 单据内码=? order by 序号"_s
        << QVariantList{u"v"_s, 57};
}

void TestPrintData::billPrintQuery()
{
    QFETCH(QStringList, texts);
    QFETCH(int, option);
    PrintContext t;
    ExecSql(t.db(), u"delete from cqprintpara"_s);
    // Texts come in triples of name, value and hide flag. The i + 2 bound drops an incomplete last
    // triple, and FItemID takes 1, 4, 7 and so on.
    for (qsizetype i = 0; i + 2 < texts.size(); i += 3)
        ExecSql(t.db(), u"insert into cqprintpara(FItemID, FName, FValue, FHide) values(?,?,?,?)"_s,
                {i + 1, texts[i], texts[i + 1], texts[i + 2].toInt()});
    const PrintQuery query = BillPrintQuery(t.db(), 57, PrintOption(option));
    QTEST(query.sql, "sql");
    QTEST(query.values, "values");
    // Runs the built query, so the SQL must also execute on this database.
    ReadPrintRows(t.db(), query); // the text runs
}

void TestPrintData::printTextsBecomeColumnsAsTyped()
{
    PrintContext t;
    // The value holds quotes, semicolons and a comment marker. Reading it back unchanged shows it
    // travels as a bound value.
    ExecSql(t.db(), u"insert into cqprintpara(FItemID, FName, FValue, FHide) values(10, ?, ?, 1)"_s,
            {u"隐藏说明"_s, u"It's 客户's; drop table cqsalebill; --"_s});
    ExecSql(t.db(), u"insert into cqprintpara(FItemID, FName, FValue, FHide) values(11, ?, ?, 0)"_s,
            {u"第 2 行"_s, u"一行\n两行"_s});
    InsertBill(t.db(), 7, u"甲"_s, 2);
    const PrintRows rows = ReadPrintRows(t.db(), BillPrintQuery(t.db(), 7, PrintOption::AllData));
    QCOMPARE(rows.rows.size(), 2u);
    // The blank column comes first, then the print texts in FItemID order. The two ahead of the
    // inserted ones come from the fixture's data.
    QCOMPARE(rows.columns.mid(0, 5),
             (QStringList{u"空白内容"_s, u"温馨提示"_s, u"签收说明"_s, u"隐藏说明"_s, u"第 2 行"_s}));
    QCOMPARE(rows.rows[1][0].toString(), QString());
    QCOMPARE(rows.rows[1][3].toString(), u"It's 客户's; drop table cqsalebill; --"_s);
    QCOMPARE(rows.rows[1][4].toString(), u"一行\n两行"_s);
    QCOMPARE(rows.rows[1][rows.columns.indexOf(u"序号"_s)].toInt(), 2);
    QVERIFY(rows.columns.contains(u"单价"_s));

    const PrintRows blank = ReadPrintRows(t.db(), BillPrintQuery(t.db(), 7, PrintOption::BlankForm));
    // A blank form gives one row however many lines the bill has, and it still carries the print
    // texts.
    QCOMPARE(blank.rows.size(), 1u);
    QCOMPARE(blank.rows[0][3].toString(), u"It's 客户's; drop table cqsalebill; --"_s);
    QVERIFY(!ReadPrintRows(t.db(), BillPrintQuery(t.db(), 7, PrintOption::NoPrice)).columns.contains(u"单价"_s));
}

void TestPrintData::billTotalReadsStoredAmounts()
{
    PrintContext t;
    InsertBill(t.db(), 3, u"甲"_s, 3); // 1.5 + 3 + 4.5
    ExecSql(t.db(), u"update cqsalebill set famount=NULL where FEntryID=2"_s);
    // The old program's files hold amounts as text with thousands separators; the server's cannot.
    ExecSql(t.db(), t.home.onServer() ? u"update cqsalebill set famount=1234.5 where FEntryID=3"_s
                                 : u"update cqsalebill set famount='1,234.50' where FEntryID=3"_s);
    QCOMPARE(BillTotalAmount(t.db(), 3), 1236.0);
    // An unknown bill id gives 0.
    QCOMPARE(BillTotalAmount(t.db(), 99), 0.0);
}

void TestPrintData::previousBillTotal_data()
{
    QTest::addColumn<QString>("customerOfBill5"); // bill 5 of 1 line (1.5) is the one printed
    QTest::addColumn<double>("previous");
    // Earlier bills: 1 of "甲" (1.5), 2 of "ABC", 3 of "甲" (4.5, dated after bill 5), 4 a return of "甲".
    QTest::newRow("first bill of a customer") << u"丙"_s << 0.0;
    // Bills 1 and 3 belong to the same customer, and bill 3 wins with 1.5 + 3 = 4.5 even though it
    // is dated after bill 5; bill 4, a return, is skipped.
    QTest::newRow("nearest smaller id, not nearest date, no return bill") << u"甲"_s << 4.5;
    QTest::newRow("letter case must match exactly") << u"abc"_s << 0.0;
}

void TestPrintData::previousBillTotal()
{
    QFETCH(QString, customerOfBill5);
    PrintContext t;
    InsertBill(t.db(), 1, u"甲"_s, 1);
    InsertBill(t.db(), 2, u"ABC"_s, 4);
    InsertBill(t.db(), 3, u"甲"_s, 2);
    ExecSql(t.db(), u"update cqsalebill set FDate='2027-01-01' where FInterID=3"_s);
    InsertBill(t.db(), 4, u"甲"_s, 3, u"未打印"_s, 2);
    InsertBill(t.db(), 5, customerOfBill5, 1);
    QTEST(PreviousBillTotalAmount(t.db(), 5), "previous");
}

void TestPrintData::printedStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("marked");
    QTest::newRow("not printed") << u"未打印"_s << true;
    QTest::newRow("printed again refreshes printer and time") << u"已打印"_s << true;
    QTest::newRow("signed back stays") << u"已签回"_s << false;
    QTest::newRow("voided stays") << u"已作废"_s << false;
}

void TestPrintData::printedStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, marked);
    PrintContext t;
    InsertBill(t.db(), 8, u"甲"_s, 2, status);
    // Every line first gets an earlier printer and time, so an untouched row can be told apart
    // from a refreshed one.
    ExecSql(t.db(), u"update cqsalebill set fdayin='李四', fdayintime='2026-01-01 08:00:00'"_s);
    InsertBill(t.db(), 9, u"甲"_s, 1);
    // The return value says whether the bill was marked. The stored time is expected as text with
    // zero-padded hour, minute and second.
    QCOMPARE(UpdatePrintedStatus(t.db(), 8, u"张三"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))), marked);
    QSqlQuery rows = ExecSql(t.db(), u"select FBillStatus, fdayin, fdayintime from cqsalebill where FInterID=8"_s);
    int count = 0;
    while (rows.next()) {
        ++count;
        QCOMPARE(rows.value(0).toString(), marked ? u"已打印"_s : status);
        QCOMPARE(rows.value(1).toString(), marked ? u"张三"_s : u"李四"_s);
        QCOMPARE(rows.value(2).toString(), marked ? u"2026-12-12 09:05:07"_s : u"2026-01-01 08:00:00"_s);
    }
    // Bill 8 has two lines, and each must carry the same status, printer and time.
    QCOMPARE(count, 2);
    // Bill 9 stays unprinted, so only the given bill is updated.
    QCOMPARE(GetFieldValue(t.db(), u"cqsalebill"_s, u"FBillStatus"_s, {u"where FInterID=9"_s, {}}), u"未打印"_s);
}

QTEST_GUILESS_MAIN(TestPrintData)
#include "tst_printdata.moc"
