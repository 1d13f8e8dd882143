/*
 * Tests bill-number creation, the loading of the sale bill type's parameters and the lookup of a
 * customer code by name. Each case builds a fresh BillFixture. prepareNumbering then fixes the
 * clock, the numbering style and the prefix of bill type 103, and stores earlier bills. MakeBillNo
 * reads those bills, the system parameters and the clock, and the result is compared with the
 * expected number. The second test expects a BillNoError when the stored serial is not a whole
 * number.
 */
#include "billfixture.h"

#include "billing/billnumber.h"
#include "core/database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBillNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void billParasComeFromTheSaleBillType();
    void makeBillNo_data();
    void makeBillNo();
    void serialThatIsNotAWholeNumberMakesNoNumber_data();
    void serialThatIsNotAWholeNumberMakesNoNumber();
    void customerCodeIsLookedUpByTrimmedName();
};

// Clock at 2010-05-16 10:58:34, the style and prefix set, one-line bills stored with these numbers
// (ids in list order).
static void prepareNumbering(BillFixture &f, const QString &style, const QString &prefix,
                             const QStringList &numbers)
{
    // The fixed moment feeds every date-based style: style 7 must give 20100516105834, and the
    // month styles must compare against 201005.
    f.clock.moment = QDateTime(QDate(2010, 5, 16), QTime(10, 58, 34));
    f.ctx.sys.BILLNOSTYLE = style;
    // Type 103 is the sale bill type row that LoadBillParas reads, so its prefix is the one that
    // styles 4, 5, 6, 8 and 9 put in front of the number.
    ExecSql(f.db(), u"update cqStockBillType set FPrefix=? where FTypeID=103"_s, {prefix});
    // FInterID is the list index plus one, so "latest" in the cases means the last entry of the
    // list.
    for (int i = 0; i < numbers.size(); ++i)
        ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(?,1,?)"_s,
                {i + 1, numbers[i]});
}

// The fixture's parameters come from row 103: prefix XS- and its bill name. Once that row is gone,
// loading must fail with a DatabaseError rather than return empty parameters.
void TestBillNumber::billParasComeFromTheSaleBillType()
{
    BillFixture f;
    QCOMPARE(f.paras.BillPrefix_ss, u"XS-"_s);
    QCOMPARE(f.paras.BillName_ss, u"销售送货单"_s);
    ExecSql(f.db(), u"delete from cqStockBillType where FTypeID=103"_s);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadBillParas(f.db()));
}

void TestBillNumber::makeBillNo_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");

    // Serial width 4.
    QTest::newRow("1: first bill") << u"1"_s << u"0"_s << u"XS-"_s << u""_s << QStringList() << u"0001"_s;
    // The ids are 1 for 0041 and 2 for 0007. Style 1 takes the bill with the greatest id, so 7 + 1
    // gives 0008, not 0042.
    QTest::newRow("1: latest id counts, not the largest number")
        << u"1"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"0041"_s, u"0007"_s} << u"0008"_s;
    // The width of 4 is only a minimum: 9999 + 1 gives 10000 with five digits.
    QTest::newRow("1: 9999 grows to five digits")
        << u"1"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"9999"_s} << u"10000"_s;
    QTest::newRow("1: longer serial is never cut")
        << u"1"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"123456"_s} << u"123457"_s;
    QTest::newRow("2: continues the month")
        << u"2"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"2010050009"_s} << u"2010050010"_s;
    // The stored bill is from April while the clock is in May, so the serial restarts at 0001
    // after 201005.
    QTest::newRow("2: restarts in a new month")
        << u"2"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"2010040031"_s} << u"2010050001"_s;
    // BEGINBILLNO 500 replaces the first serial of a new month: 2010050500.
    QTest::newRow("2: new month starts at the starting number")
        << u"2"_s << u"500"_s << u"XS-"_s << u""_s << QStringList{u"2010040031"_s} << u"2010050500"_s;
    // The month already has 0500, so the starting number is ignored and the serial simply goes on
    // to 0501.
    QTest::newRow("2: starting number only for a new series")
        << u"2"_s << u"500"_s << u"XS-"_s << u""_s << QStringList{u"2010050500"_s} << u"2010050501"_s;
    QTest::newRow("2: starting number 1 is as none")
        << u"2"_s << u"1"_s << u"XS-"_s << u""_s << QStringList() << u"2010050001"_s;
    // Both a starting number of 1 and one that cannot be read give the ordinary first serial,
    // 0001.
    QTest::newRow("2: unreadable starting number is as none")
        << u"2"_s << u"x"_s << u"XS-"_s << u""_s << QStringList() << u"2010050001"_s;
    QTest::newRow("2: the greatest serial of the month, whatever its id")
        << u"2"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"2010050041"_s, u"2010050007"_s}
        << u"2010050042"_s;
    // 201005A1 shares the month digits but has a letter where the serial goes, so only 0003 counts
    // and the next is 0004.
    QTest::newRow("2: letters after the month are another series")
        << u"2"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"2010050003"_s, u"201005A1"_s}
        << u"2010050004"_s;
    QTest::newRow("3: per day") << u"3"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"201005150003"_s}
                                << u"201005160001"_s;
    QTest::newRow("4: prefix over all bills")
        << u"4"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"XS-0009"_s} << u"XS-0010"_s;
    // The prefix is now XSD but the stored XS-0009 still gives the serial 9, so style 4 yields
    // XSD0010.
    QTest::newRow("4: after a prefix change")
        << u"4"_s << u"0"_s << u"XSD"_s << u""_s << QStringList{u"XS-0009"_s} << u"XSD0010"_s;
    QTest::newRow("5: month without bills")
        << u"5"_s << u"0"_s << u"XS-"_s << u""_s << QStringList() << u"XS-2010050001"_s;
    QTest::newRow("5: continues the month")
        << u"5"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"XS-2010050012"_s, u"XS-2010040099"_s}
        << u"XS-2010050013"_s;
    QTest::newRow("5: 9999 grows to five digits in the month")
        << u"5"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"XS-2010059999"_s} << u"XS-20100510000"_s;
    // Once five-digit serials exist, the latest bill (10001) decides, so the next is 10002.
    QTest::newRow("5: after five digits the latest bill counts")
        << u"5"_s << u"0"_s << u"XS-"_s << u""_s
        << QStringList{u"XS-2010059999"_s, u"XS-20100510000"_s, u"XS-20100510001"_s} << u"XS-20100510002"_s;
    QTest::newRow("6: prefix and day")
        << u"6"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"XS-201005160007"_s} << u"XS-201005160008"_s;
    // Style 7 takes the number from the clock alone; the stored 0001 has no effect.
    QTest::newRow("7: date and time")
        << u"7"_s << u"0"_s << u"XS-"_s << u""_s << QStringList{u"0001"_s} << u"20100516105834"_s;
    QTest::newRow("8: prefix, date and time")
        << u"8"_s << u"0"_s << u"XS-"_s << u""_s << QStringList() << u"XS-20100516105834"_s;
    QTest::newRow("9: per customer and year")
        << u"9"_s << u"0"_s << u"XS-"_s << u"JS"_s << QStringList{u"JS-20100099"_s} << u"JS-20100100"_s;
    QTest::newRow("9: code is trimmed")
        << u"9"_s << u"0"_s << u"XS-"_s << u" JS "_s << QStringList{u"JS-20100099"_s} << u"JS-20100100"_s;
    // With no customer code, the expected number begins with the !! marker and the bill type
    // prefix, followed by the year and the serial.
    QTest::newRow("9: without customer code")
        << u"9"_s << u"0"_s << u"XS-"_s << u""_s << QStringList() << u"!!XS--20100001"_s;
    QTest::newRow("9: blank customer code")
        << u"9"_s << u"0"_s << u"XS-"_s << u"  "_s << QStringList{u"!!XS--20100003"_s} << u"!!XS--20100004"_s;
    // % and _ are taken literally, so AB-20100005 is not counted for code A% or A_ and each starts
    // at 0001.
    QTest::newRow("9: % in the code matches itself")
        << u"9"_s << u"0"_s << u"XS-"_s << u"A%"_s << QStringList{u"AB-20100005"_s} << u"A%-20100001"_s;
    QTest::newRow("9: _ in the code matches itself")
        << u"9"_s << u"0"_s << u"XS-"_s << u"A_"_s << QStringList{u"AB-20100005"_s} << u"A_-20100001"_s;
    QTest::newRow("9: _ code continues its own series")
        << u"9"_s << u"0"_s << u"XS-"_s << u"A_"_s << QStringList{u"A_-20100005"_s, u"AB-20100009"_s}
        << u"A_-20100006"_s;
    QTest::newRow("10: per customer and month")
        << u"10"_s << u"0"_s << u"XS-"_s << u"JS"_s << QStringList{u"JS-2010050005"_s, u"JS-2010040008"_s}
        << u"JS-2010050006"_s;
}

// Each row sets the serial width to 4 and the starting number from the row before calling
// MakeBillNo for the sale bill type.
void TestBillNumber::makeBillNo()
{
    QFETCH(QString, style);
    QFETCH(QString, begin);
    QFETCH(QString, prefix);
    QFETCH(QString, code);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);

    BillFixture f;
    prepareNumbering(f, style, prefix, stored);
    f.ctx.sys.BILLNODECIMAL = u"4"_s;
    f.ctx.sys.BEGINBILLNO = begin;
    QCOMPARE(MakeBillNo(f.db(), f.ctx.sys, f.clock, kSaleBillType, code), expected);
}

void TestBillNumber::serialThatIsNotAWholeNumberMakesNoNumber_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("latest");
    QTest::newRow("1 after prefixed numbers") << u"1"_s << u"XS-"_s << u"XS-0001"_s;
    // The prefix XS is shorter than the stored XS-0009, so the rest, -0009, is not a whole number.
    QTest::newRow("4 after a shorter prefix") << u"4"_s << u"XS"_s << u"XS-0009"_s;
}

void TestBillNumber::serialThatIsNotAWholeNumberMakesNoNumber()
{
    QFETCH(QString, style);
    QFETCH(QString, prefix);
    QFETCH(QString, latest);
    BillFixture f;
    prepareNumbering(f, style, prefix, {latest});
    // Reaching QFAIL means MakeBillNo returned instead of throwing. The error text must quote the
    // offending stored number so the clerk can find it.
    try {
        MakeBillNo(f.db(), f.ctx.sys, f.clock, kSaleBillType, QString());
        QFAIL("a number was made");
    } catch (const BillNoError &error) {
        QVERIFY(error.text().contains(latest));
    }
}

void TestBillNumber::customerCodeIsLookedUpByTrimmedName()
{
    BillFixture f;
    // O''Neil is the SQL escape for one quote. The % in the name checks that the name is matched
    // exactly, not as a pattern.
    ExecSql(f.db(),
            u"insert into picuslink(FParentID,FName,fbianma) values(1,'五金店','WJ'),(1,'O''Neil %','ON')"_s);
    // Surrounding spaces are trimmed before the lookup. An unknown name and a blank name both give
    // an empty code.
    QCOMPARE(CustomerCodeOf(f.db(), u" 五金店 "_s), u"WJ"_s);
    QCOMPARE(CustomerCodeOf(f.db(), u"O'Neil %"_s), u"ON"_s);
    QCOMPARE(CustomerCodeOf(f.db(), u"无此客户"_s), QString());
    QCOMPARE(CustomerCodeOf(f.db(), u"  "_s), QString());
}

QTEST_GUILESS_MAIN(TestBillNumber)
#include "tst_billnumber.moc"
