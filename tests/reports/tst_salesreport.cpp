/*
 * Tests the sales reports against a fresh database, one bill per saved line, through
 * ReportFixture. It checks the quick and default date ranges and which lines each report counts:
 * every status but voided, with dates inclusive by day. It also checks how returns net or drop
 * out, and how filters and detail keys select rows. A summary row holds the group columns first,
 * then the totals of quantity, amount and profit, in that order; the helpers rely on that layout.
 * It also covers the formatting of cell and footer text and the figures behind the charts.
 */
#include "reportfixture.h"

#include "reports/reportdates.h"
#include "reports/salesreport.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets these enums travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(QuickDate)
Q_DECLARE_METATYPE(SalesReportKind)
Q_DECLARE_METATYPE(ReportValue)

class TestSalesReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quickDates_data();
    void quickDates();
    void defaultRange();
    void countedLines_data();
    void countedLines();
    void returnsNetTheSumsOrAreLeftOut_data();
    void returnsNetTheSumsOrAreLeftOut();
    void filterFindsPartsDetailTakesExactKey_data();
    void filterFindsPartsDetailTakesExactKey();
    void productReportKeepsEmptyNamesAndGroupsByUnitForProfit();
    void emptyKeysOpenNoDetail_data();
    void emptyKeysOpenNoDetail();
    void sumsOfEmptyValues();
    void cellTexts_data();
    void cellTexts();
    void chartFigures();
};

namespace {

// The whole of March 2014, both ends included; most tests date their lines inside it.
const DateRange kMarch2014{QDate(2014, 3, 1), QDate(2014, 3, 31)};

// Adds up the first total after the group columns, the quantity, over every unfiltered summary
// row.
double summaryQuantity(const QSqlDatabase &db, SalesReportKind kind, const DateRange &range)
{
    const SalesReportDef &report = SalesReport(kind);
    double qty = 0;
    const QList<ReportRow> rows = QuerySummary(db, report, range, {});
    for (const ReportRow &row : rows)
        qty += row.at(report.groupColumns.size()).toDouble();
    return qty;
}

// The leading groupColumns.size() cells of a row are its group texts, from which DetailKeyOfRow
// builds the detail key.
QStringList groupTexts(const SalesReportDef &report, const ReportRow &row)
{
    QStringList texts;
    for (qsizetype i = 0; i < report.groupColumns.size(); ++i)
        texts << row.at(i).toString();
    return texts;
}

QStringList keysOf(const QList<ReportRow> &rows, int column = 0)
{
    QStringList keys;
    for (const ReportRow &row : rows)
        keys << row.at(column).toString();
    return keys;
}

} // namespace

void TestSalesReport::quickDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QuickDate>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    // 2014-03-15 is a Saturday, so its week runs from Monday the 10th to Sunday the 16th.
    const QDate saturday(2014, 3, 15);
    QTest::newRow("今日") << saturday << QuickDate::Today << saturday << saturday;
    QTest::newRow("昨天") << saturday << QuickDate::Yesterday << QDate(2014, 3, 14) << QDate(2014, 3, 14);
    QTest::newRow("近两日") << saturday << QuickDate::LastTwoDays << QDate(2014, 3, 14) << saturday;
    QTest::newRow("近三日") << saturday << QuickDate::LastThreeDays << QDate(2014, 3, 13) << saturday;
    QTest::newRow("今周 Monday to Sunday")
        << saturday << QuickDate::ThisWeek << QDate(2014, 3, 10) << QDate(2014, 3, 16);
    QTest::newRow("今周 on a Sunday")
        << QDate(2014, 3, 16) << QuickDate::ThisWeek << QDate(2014, 3, 10) << QDate(2014, 3, 16);
    QTest::newRow("今月") << saturday << QuickDate::ThisMonth << QDate(2014, 3, 1) << QDate(2014, 3, 31);
    QTest::newRow("上月 February") << saturday << QuickDate::LastMonth << QDate(2014, 2, 1)
                                   << QDate(2014, 2, 28);
    // Last month from January falls in the year before.
    QTest::newRow("上月 in January") << QDate(2014, 1, 20) << QuickDate::LastMonth << QDate(2013, 12, 1)
                                     << QDate(2013, 12, 31);
    QTest::newRow("今年") << saturday << QuickDate::ThisYear << QDate(2014, 1, 1) << QDate(2014, 12, 31);
    // LastYearMonth is the same month one year back; 2012 is a leap year, so February ends on the
    // 29th.
    QTest::newRow("去年 is one month a year ago")
        << saturday << QuickDate::LastYearMonth << QDate(2013, 3, 1) << QDate(2013, 3, 31);
    QTest::newRow("去年 in a leap February")
        << QDate(2013, 2, 10) << QuickDate::LastYearMonth << QDate(2012, 2, 1) << QDate(2012, 2, 29);
}

void TestSalesReport::quickDates()
{
    QFETCH(QDate, today);
    QFETCH(QuickDate, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QCOMPARE(QuickDateRange(item, today), (DateRange{from, to}));
}

void TestSalesReport::defaultRange()
{
    const QDate today(2014, 3, 15);
    // The text is trimmed and read as a day count, giving 15 − 7 = 8. Text that is not a number
    // starts the range today; either way the range ends at month end.
    QCOMPARE(DefaultReportRange(today, u" 7 "_s), (DateRange{QDate(2014, 3, 8), QDate(2014, 3, 31)}));
    QCOMPARE(DefaultReportRange(today, u"abc"_s), (DateRange{today, QDate(2014, 3, 31)}));
}

void TestSalesReport::countedLines_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("counted");

    // Only voided lines are left out. Dates compare by day, so a time on the last day counts,
    // while the evening before the first day does not.
    QTest::newRow("not printed") << u"未打印"_s << u"2014-03-10"_s << true;
    QTest::newRow("printed") << u"已打印"_s << u"2014-03-10"_s << true;
    QTest::newRow("signed back") << u"已签回"_s << u"2014-03-10"_s << true;
    QTest::newRow("voided") << u"已作废"_s << u"2014-03-10"_s << false;
    QTest::newRow("first day") << u"已打印"_s << u"2014-03-01"_s << true;
    QTest::newRow("end day") << u"已打印"_s << u"2014-03-31"_s << true;
    QTest::newRow("end day evening") << u"已打印"_s << u"2014-03-31 23:59:59"_s << true;
    QTest::newRow("voided on the end day") << u"已作废"_s << u"2014-03-31"_s << false;
    QTest::newRow("day before") << u"已打印"_s << u"2014-02-28 23:59:59"_s << false;
    QTest::newRow("day after") << u"已打印"_s << u"2014-04-01"_s << false;
}

// Every report counts the same lines, in its summary and in the detail of the line's key.
void TestSalesReport::countedLines()
{
    QFETCH(QString, status);
    QFETCH(QString, date);
    QFETCH(bool, counted);

    // The line on the 15th always counts, so first() always finds a row. The quantity is 1 + 100 =
    // 101 when the tested line counts, else 1.
    ReportFixture f;
    f.add({.date = u"2014-03-15"_s, .qty = 1});
    f.add({.date = date, .status = status, .qty = 100});
    const double expected = counted ? 101 : 1;
    for (SalesReportKind kind : SalesReportKinds()) {
        const SalesReportDef &report = SalesReport(kind);
        QCOMPARE(summaryQuantity(f.db(), kind, kMarch2014), expected);
        if (!report.hasDetail())
            continue;
        // Both lines share every other default field, so one summary row holds them, and its
        // detail lists 2 lines or 1.
        const ReportRow first = QuerySummary(f.db(), report, kMarch2014, {}).first();
        const QStringList key = DetailKeyOfRow(report, groupTexts(report, first));
        QCOMPARE(QueryDetail(f.db(), report, kMarch2014, key).size(), counted ? 2 : 1);
    }
}

void TestSalesReport::returnsNetTheSumsOrAreLeftOut_data()
{
    QTest::addColumn<bool>("withReturns");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("profit");
    QTest::addColumn<int>("detailLines");
    // 10 − 4 = 6 units, at 2.50 make 15.00, less a cost of 6 × 2.00 gives 3.00. Deliveries alone
    // give 10, 25.00 and 5.00.
    QTest::newRow("含退货") << true << 6.0 << 15.0 << 3.0 << 2;
    QTest::newRow("deliveries only") << false << 10.0 << 25.0 << 5.0 << 1;
}

// Ten delivered at 2.50 (cost 2.00), four of them returned: every report nets the return, or leaves
// it out when returns are not wanted.
void TestSalesReport::returnsNetTheSumsOrAreLeftOut()
{
    QFETCH(bool, withReturns);
    QFETCH(double, qty);
    QFETCH(double, amount);
    QFETCH(double, profit);
    QFETCH(int, detailLines);
    ReportFixture f;
    f.add({.qty = 10});
    // A return is type 2 with a negative quantity, so the fixture stores its amount as −4 × 2.50 =
    // −10.
    f.add({.date = u"2014-03-12"_s, .qty = -4, .type = 2});
    const ReportBills bills = withReturns ? ReportBills::WithReturns : ReportBills::DeliveriesOnly;
    for (SalesReportKind kind : SalesReportKinds()) {
        const SalesReportDef &report = SalesReport(kind);
        const QList<ReportRow> rows = QuerySummary(f.db(), report, kMarch2014, {}, bills);
        QCOMPARE(rows.size(), 1);
        // Index of the first total; quantity, amount and profit follow in turn.
        const qsizetype totals = report.groupColumns.size();
        QCOMPARE(rows[0].at(totals).toDouble(), qty);
        QCOMPARE(rows[0].at(totals + 1).toDouble(), amount);
        QCOMPARE(rows[0].at(totals + 2).toDouble(), profit);
        // The monthly amounts follow the same choice of bills as the summary.
        const QList<MonthAmount> months = QueryMonthlyAmounts(f.db(), report, kMarch2014, {}, bills);
        QCOMPARE(months.size(), 1);
        QCOMPARE(months[0].amount, amount);
        if (report.hasDetail()) {
            const QStringList key = DetailKeyOfRow(report, groupTexts(report, rows[0]));
            QCOMPARE(QueryDetail(f.db(), report, kMarch2014, key, bills).size(), detailLines);
        }
    }
}

void TestSalesReport::filterFindsPartsDetailTakesExactKey_data()
{
    QTest::addColumn<SalesReportKind>("kind");
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("detailKey");
    QTest::addColumn<int>("detailLines");

    using enum SalesReportKind;
    // Five customers contain the text, and "王五" does not. The detail of "五金王" takes its one line
    // and not the line of "五金王二".
    QTest::newRow("customers containing 五金")
        << Customer << QStringList{u"五金"_s} << 0
        << QStringList{u"50%五金"_s, u"50五金"_s, u"五金王"_s, u"五金王二"_s, u"张三五金"_s}
        << QStringList{u"五金王"_s} << 1;
    // "%" matches itself only, so "50五金" is not found.
    QTest::newRow("a percent sign is a character")
        << Customer << QStringList{u"50%"_s} << 0 << QStringList{u"50%五金"_s} << QStringList{u"50%五金"_s}
        << 1;
    // "张伟" has two bills, so its detail holds 2 lines.
    QTest::newRow("salesmen containing 张")
        << Salesman << QStringList{u"张"_s} << 0 << QStringList{u"张三丰"_s, u"张伟"_s, u"李张"_s}
        << QStringList{u"张伟"_s} << 2;
    // A null filter text leaves that field unfiltered. Every default line is named "螺丝" with
    // specification M6, so its detail holds 7 lines, while "螺丝刀" appears only in the summary.
    QTest::newRow("products named like 螺丝")
        << Product << QStringList{u"螺丝"_s, QString()} << 1 << QStringList{u"螺丝"_s, u"螺丝刀"_s}
        << QStringList{u"螺丝"_s, u"M6"_s} << 7;
    // The specification filter is trimmed before matching, which finds both products of M6.
    QTest::newRow("products of one specification")
        << Product << QStringList{QString(), u" M6 "_s} << 1 << QStringList{u"螺丝"_s, u"螺母"_s}
        << QStringList{u"螺母"_s, u"M6"_s} << 1;
    // A key with an empty name matches only lines whose name is empty, so the "螺丝刀" line is not
    // listed.
    QTest::newRow("product detail by specification alone")
        << Product << QStringList{QString(), u"十字"_s} << 1 << QStringList{u"螺丝刀"_s}
        << QStringList{QString(), u"十字"_s} << 0;
}

// The summary's filter finds every key containing the text; the detail of one key lists the lines of
// exactly that key, not of the keys that contain it.
void TestSalesReport::filterFindsPartsDetailTakesExactKey()
{
    QFETCH(SalesReportKind, kind);
    QFETCH(QStringList, filter);
    QFETCH(int, keyColumn);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, detailKey);
    QFETCH(int, detailLines);

    ReportFixture f;
    f.add({.customer = u"张三五金"_s, .salesman = u"张伟"_s});
    f.add({.customer = u"张三五金"_s, .salesman = u"张伟"_s});
    f.add({.customer = u"五金王"_s, .salesman = u"张三丰"_s});
    f.add({.customer = u"五金王二"_s, .salesman = u"李张"_s});
    f.add({.customer = u"王五"_s, .salesman = u"王五"_s});
    f.add({.customer = u"50%五金"_s, .salesman = u"王五"_s});
    f.add({.customer = u"50五金"_s, .salesman = u"王五"_s});
    f.add({.customer = u"产品客户"_s, .name = u"螺丝刀"_s, .spec = u"十字"_s, .salesman = QString()});
    f.add({.customer = u"产品客户"_s, .name = u"螺母"_s, .spec = u"M6"_s, .salesman = QString()});

    const SalesReportDef &report = SalesReport(kind);
    QStringList found = keysOf(QuerySummary(f.db(), report, kMarch2014, filter), keyColumn);
    // Both lists are sorted, so the summary's row order is not part of the check.
    found.sort();
    keys.sort();
    QCOMPARE(found, keys);
    const QList<ReportRow> lines = QueryDetail(f.db(), report, kMarch2014, detailKey);
    QCOMPARE(lines.size(), detailLines);
    const QList<ReportColumn> columns = report.detailColumns();
    for (const ReportRow &line : lines)
        for (int i = 0; i < report.detailKeys.size(); ++i) {
            // Finds where each key's column sits among the detail columns by matching expressions;
            // every line must hold the trimmed key text there.
            const int col = int(std::find_if(columns.begin(), columns.end(),
                                             [&](const ReportColumn &c) {
                                                 return c.expression == report.detailKeys.at(i).column;
                                             }) -
                                columns.begin());
            QCOMPARE(line.at(col).toString(), detailKey.at(i).trimmed());
        }
}

// Product names and specifications are never NULL on a saved line (the table refuses it), so the
// product report's filters, which leave out NULL, keep a line whose name and specification are empty.
// The profit report groups by unit as well.
void TestSalesReport::productReportKeepsEmptyNamesAndGroupsByUnitForProfit()
{
    ReportFixture f;
    // The insert succeeds, so the empty name and specification are stored as non-NULL values.
    f.add({.name = QString(), .spec = QString(), .description = QString(), .qty = 3});
    f.add({.unit = u"个"_s, .qty = 4});
    f.add({.unit = u"盒"_s, .qty = 5});
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             ExecSql(f.db(), u"update cqsalebill set fxinghao=NULL where FInterID=1"_s));

    const SalesReportDef &product = SalesReport(SalesReportKind::Product);
    // Two null texts apply no filter. The empty product (3) stands apart, and both "螺丝" lines
    // merge whatever their unit, 4 + 5 = 9.
    const QList<ReportRow> products = QuerySummary(f.db(), product, kMarch2014, {QString(), QString()});
    QCOMPARE(products.size(), 2);
    QCOMPARE(groupTexts(product, products.at(0)), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(products.at(0).at(3).toDouble(), 3.0);
    QCOMPARE(products.at(1).at(3).toDouble(), 9.0);
    // A row whose name and specification are both empty opens no detail.
    QVERIFY(DetailKeyOfRow(product, groupTexts(product, products.at(0))).isEmpty());

    const SalesReportDef &profit = SalesReport(SalesReportKind::Profit);
    const QList<ReportRow> profits = QuerySummary(f.db(), profit, kMarch2014, {});
    // Grouping by unit splits the "螺丝" lines. The empty product also takes the default unit "个",
    // giving 3 rows with the unit in column 3.
    QCOMPARE(profits.size(), 3);
    QCOMPARE(keysOf(profits, 3), (QStringList{u"个"_s, u"个"_s, u"盒"_s}));

    // The specification box offers the specifications of the names containing the typed name.
    f.add({.name = u"螺丝刀"_s, .spec = u"十字"_s});
    f.add({.name = u"扳手"_s, .spec = u"12寸"_s});
    // Takes the specifications (fguige) of lines whose name (fxinghao) contains "螺丝": M6 and "十字".
    // The specification "12寸" of "扳手" is left out.
    QCOMPARE(DistinctBillValues(f.db(), u"fguige"_s, u"fxinghao"_s, u"螺丝"_s),
             (QStringList{u"M6"_s, u"十字"_s}));
}

void TestSalesReport::emptyKeysOpenNoDetail_data()
{
    QTest::addColumn<SalesReportKind>("kind");
    QTest::addColumn<QStringList>("groupTexts");
    QTest::addColumn<QStringList>("key");

    using enum SalesReportKind;
    // Text of blanks only counts as empty.
    QTest::newRow("driver without a name") << Driver << QStringList{QString()} << QStringList();
    QTest::newRow("driver of blanks") << Driver << QStringList{u"  "_s} << QStringList();
    QTest::newRow("driver") << Driver << QStringList{u"王师傅"_s} << QStringList{u"王师傅"_s};
    QTest::newRow("customer without a name") << Customer << QStringList{QString()} << QStringList();
    // The product key is built from the name and specification alone, without the description. An
    // empty name with a specification still makes a key.
    QTest::newRow("product without name and specification")
        << Product << QStringList{u"螺丝钉"_s, QString(), QString()} << QStringList();
    QTest::newRow("product with a specification only")
        << Product << QStringList{u"螺丝钉"_s, QString(), u"M6"_s} << QStringList{QString(), u"M6"_s};
    QTest::newRow("profit has no detail")
        << Profit << QStringList{u"螺丝钉"_s, u"螺丝"_s, u"M6"_s, u"个"_s} << QStringList();
}

void TestSalesReport::emptyKeysOpenNoDetail()
{
    QFETCH(SalesReportKind, kind);
    QFETCH(QStringList, groupTexts);
    QFETCH(QStringList, key);
    QCOMPARE(DetailKeyOfRow(SalesReport(kind), groupTexts), key);
}

// Sums over lines without a quantity, price or cost: the missing ones add nothing, an all-empty sum is 0.
void TestSalesReport::sumsOfEmptyValues()
{
    ReportFixture f;
    // A's quantity is 10 + 5 = 15 and its amount is 30 + 15 = 45. Its profit is 30 − 20 = 10,
    // because the line without a cost adds no profit at all. B's sums are all 0.
    f.add({.customer = u"A甲"_s, .qty = 10, .price = 3.0, .cost = 2.0});
    f.add({.customer = u"A甲"_s, .qty = 5, .price = 3.0, .cost = QVariant()});
    f.add({.customer = u"B乙"_s, .qty = QVariant(), .price = QVariant(), .cost = QVariant()});
    const QList<ReportRow> rows =
        QuerySummary(f.db(), SalesReport(SalesReportKind::Customer), kMarch2014, {});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (ReportRow{u"A甲"_s, 15.0, 45.0, 10.0}));
    QCOMPARE(rows.at(1), (ReportRow{u"B乙"_s, 0.0, 0.0, 0.0}));
}

void TestSalesReport::cellTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ReportValue>("kind");
    QTest::addColumn<bool>("blankZeros");
    QTest::addColumn<QString>("text");

    // Only an exact zero is blanked, so 0.004 still shows "0.00". Blanking applies only when
    // blankZeros is set.
    QTest::newRow("zero profit left blank") << QVariant(0.0) << ReportValue::Amount << true << QString();
    QTest::newRow("almost zero profit is a number")
        << QVariant(0.004) << ReportValue::Amount << true << u"0.00"_s;
    QTest::newRow("zero elsewhere") << QVariant(0.0) << ReportValue::Amount << false << u"0.00"_s;
    QTest::newRow("loss") << QVariant(-3.5) << ReportValue::Amount << true << u"-3.50"_s;
    // Each kind takes its own pattern from the parameters. Quantity rounds to 3 decimals, and
    // price adds thousands separators and 4 decimals.
    QTest::newRow("quantity pattern") << QVariant(12.3456) << ReportValue::Quantity << false << u"12.346"_s;
    QTest::newRow("price pattern") << QVariant(1234.5) << ReportValue::Price << false << u"1,234.5000"_s;
    // A missing value shows as empty text, and text shows as stored, spaces included.
    QTest::newRow("no value") << QVariant() << ReportValue::Price << false << QString();
    QTest::newRow("text as stored") << QVariant(u" 王 "_s) << ReportValue::Text << true << u" 王 "_s;
}

void TestSalesReport::cellTexts()
{
    QFETCH(QVariant, value);
    QFETCH(ReportValue, kind);
    QFETCH(bool, blankZeros);
    QFETCH(QString, text);

    TSysParas sys;
    sys.qtyround = u"#0.000"_s;
    sys.priceround = u"#,##0.0000"_s;
    // The price pattern, at ten characters, is the longest, so the footer gets 10 − 2 = 8
    // decimals.
    sys.jineround = u"#0.00"_s;
    QCOMPARE(ReportCellText(value, kind, sys, blankZeros), text);
    // The footer takes the longer pattern's length less two as decimals.
    QCOMPARE(ReportFooterPattern(sys), u"#0.00000000"_s);
}

void TestSalesReport::chartFigures()
{
    ReportFixture f;
    // January holds 10 and March holds 30 + 20. The voided 99 counts nowhere.
    f.add({.date = u"2014-01-31"_s, .customer = u"甲"_s, .qty = 1, .price = 10.0});
    f.add({.date = u"2014-03-01"_s, .customer = u"乙"_s, .qty = 1, .price = 30.0});
    f.add({.date = u"2014-03-02"_s, .customer = u"丙"_s, .qty = 1, .price = 20.0});
    f.add({.date = u"2014-03-03"_s, .status = u"已作废"_s, .customer = u"丁"_s, .qty = 1, .price = 99.0});
    const SalesReportDef &report = SalesReport(SalesReportKind::Customer);
    const DateRange range{QDate(2014, 1, 1), QDate(2014, 3, 31)};

    // The two largest amounts are "乙" at 30 and "丙" at 20, which leaves out "甲" at 10.
    const QList<KeyAmount> top = TopKeysByAmount(report, QuerySummary(f.db(), report, range, {}), 2);
    QCOMPARE(top.size(), 2);
    QCOMPARE(top.at(0).key, u"乙"_s);
    QCOMPARE(top.at(1).key, u"丙"_s);
    const QList<MonthAmount> months = QueryMonthlyAmounts(f.db(), report, range, {});
    // Only months with counted bills appear, so there is no February entry; March adds up to 50.
    QCOMPARE(months.size(), 2);
    QCOMPARE(months.at(0).month, u"2014-01"_s);
    QCOMPARE(months.at(0).amount, 10.0);
    QCOMPARE(months.at(1).month, u"2014-03"_s);
    QCOMPARE(months.at(1).amount, 50.0);
}

QTEST_GUILESS_MAIN(TestSalesReport)
#include "tst_salesreport.moc"
