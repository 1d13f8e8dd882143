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

// Stores one-line bills with these numbers, ids in list order.
static void storeBills(const QSqlDatabase &db, const QStringList &numbers)
{
    for (int i = 0; i < numbers.size(); ++i)
        ExecSql(db, u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(?,1,?)"_s, {i + 1, numbers[i]});
}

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

    // Serial width 4, clock at 2010-05-16 10:58:34.
    QTest::newRow("1: first bill") << "1" << "0" << "XS-" << "" << QStringList() << "0001";
    QTest::newRow("1: latest id counts, not the largest number")
        << "1" << "0" << "XS-" << "" << QStringList{u"0041"_s, u"0007"_s} << "0008";
    QTest::newRow("1: 9999 grows to five digits") << "1" << "0" << "XS-" << "" << QStringList{u"9999"_s} << "10000";
    QTest::newRow("1: longer serial is never cut") << "1" << "0" << "XS-" << "" << QStringList{u"123456"_s} << "123457";
    QTest::newRow("2: continues the month") << "2" << "0" << "XS-" << "" << QStringList{u"2010050009"_s} << "2010050010";
    QTest::newRow("2: restarts in a new month") << "2" << "0" << "XS-" << "" << QStringList{u"2010040031"_s}
                                                << "2010050001";
    QTest::newRow("2: new month starts at the starting number")
        << "2" << "500" << "XS-" << "" << QStringList{u"2010040031"_s} << "2010050500";
    QTest::newRow("2: starting number only for a new series")
        << "2" << "500" << "XS-" << "" << QStringList{u"2010050500"_s} << "2010050501";
    QTest::newRow("2: starting number 1 is as none") << "2" << "1" << "XS-" << "" << QStringList() << "2010050001";
    QTest::newRow("2: unreadable starting number is as none") << "2" << "x" << "XS-" << "" << QStringList()
                                                              << "2010050001";
    QTest::newRow("3: per day") << "3" << "0" << "XS-" << "" << QStringList{u"201005150003"_s} << "201005160001";
    QTest::newRow("4: prefix over all bills") << "4" << "0" << "XS-" << "" << QStringList{u"XS-0009"_s} << "XS-0010";
    QTest::newRow("4: after a prefix change") << "4" << "0" << "XSD" << "" << QStringList{u"XS-0009"_s} << "XSD0010";
    QTest::newRow("5: month without bills") << "5" << "0" << "XS-" << "" << QStringList() << "XS-2010050001";
    QTest::newRow("6: prefix and day") << "6" << "0" << "XS-" << "" << QStringList{u"XS-201005160007"_s}
                                       << "XS-201005160008";
    QTest::newRow("7: date and time") << "7" << "0" << "XS-" << "" << QStringList{u"0001"_s} << "20100516105834";
    QTest::newRow("8: prefix, date and time") << "8" << "0" << "XS-" << "" << QStringList() << "XS-20100516105834";
    QTest::newRow("9: per customer and year") << "9" << "0" << "XS-" << "JS" << QStringList{u"JS-20100099"_s}
                                              << "JS-20100100";
    QTest::newRow("9: code is trimmed") << "9" << "0" << "XS-" << " JS " << QStringList{u"JS-20100099"_s}
                                        << "JS-20100100";
    QTest::newRow("9: without customer code") << "9" << "0" << "XS-" << "" << QStringList() << "!!XS--20100001";
    QTest::newRow("9: blank customer code") << "9" << "0" << "XS-" << "  " << QStringList{u"!!XS--20100003"_s}
                                            << "!!XS--20100004";
    QTest::newRow("9: % in the code matches itself") << "9" << "0" << "XS-" << "A%" << QStringList{u"AB-20100005"_s}
                                                     << "A%-20100001";
    QTest::newRow("9: _ in the code matches itself") << "9" << "0" << "XS-" << "A_" << QStringList{u"AB-20100005"_s}
                                                     << "A_-20100001";
    QTest::newRow("9: _ code continues its own series")
        << "9" << "0" << "XS-" << "A_" << QStringList{u"A_-20100005"_s, u"AB-20100009"_s} << "A_-20100006";
    QTest::newRow("10: per customer and month") << "10" << "0" << "XS-" << "JS"
                                                << QStringList{u"JS-2010050005"_s, u"JS-2010040008"_s}
                                                << "JS-2010050006";
}

void TestBillNumber::makeBillNo()
{
    QFETCH(QString, style);
    QFETCH(QString, begin);
    QFETCH(QString, prefix);
    QFETCH(QString, code);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);

    BillFixture f;
    f.clock.moment = QDateTime(QDate(2010, 5, 16), QTime(10, 58, 34));
    f.ctx.sys.BILLNOSTYLE = style;
    f.ctx.sys.BILLNODECIMAL = u"4"_s;
    f.ctx.sys.BEGINBILLNO = begin;
    ExecSql(f.db(), u"update cqStockBillType set FPrefix=? where FTypeID=103"_s, {prefix});
    storeBills(f.db(), stored);
    QCOMPARE(MakeBillNo(f.db(), f.ctx.sys, f.clock, kSaleBillType, code), expected);
}

void TestBillNumber::serialThatIsNotAWholeNumberMakesNoNumber_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("latest");
    QTest::newRow("1 after prefixed numbers") << "1" << "XS-" << "XS-0001";
    QTest::newRow("4 after a shorter prefix") << "4" << "XS" << "XS-0009";
    QTest::newRow("2 with letters after the month") << "2" << "XS-" << "201005A1";
}

void TestBillNumber::serialThatIsNotAWholeNumberMakesNoNumber()
{
    QFETCH(QString, style);
    QFETCH(QString, prefix);
    QFETCH(QString, latest);
    BillFixture f;
    f.clock.moment = QDateTime(QDate(2010, 5, 16), QTime(10, 58, 34));
    f.ctx.sys.BILLNOSTYLE = style;
    ExecSql(f.db(), u"update cqStockBillType set FPrefix=? where FTypeID=103"_s, {prefix});
    storeBills(f.db(), {latest});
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
    ExecSql(f.db(), u"insert into picuslink(FParentID,FName,fbianma) values(1,'五金店','WJ'),(1,'O''Neil %','ON')"_s);
    QCOMPARE(CustomerCodeOf(f.db(), u" 五金店 "_s), u"WJ"_s);
    QCOMPARE(CustomerCodeOf(f.db(), u"O'Neil %"_s), u"ON"_s);
    QCOMPARE(CustomerCodeOf(f.db(), u"无此客户"_s), QString());
    QCOMPARE(CustomerCodeOf(f.db(), u"  "_s), QString());
}

QTEST_GUILESS_MAIN(TestBillNumber)
#include "tst_billnumber.moc"
