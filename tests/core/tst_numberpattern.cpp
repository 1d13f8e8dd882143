/*
 * Table-driven tests for the number-pattern code: ParseNumberPattern turns a pattern into a
 * decimal count and a grouping flag, FormatNumber renders a double through a pattern, and
 * ParseCellNumber reads typed cell text into a value and a blank flag. Each test slot reads its
 * data columns with QFETCH. It compares the parsed fields only when the row expects success,
 * because there is nothing to compare in an empty optional.
 */
#include "core/numberpattern.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestNumberPattern : public QObject
{
    Q_OBJECT

private slots:
    void parseNumberPattern_data();
    void parseNumberPattern();
    void formatNumber_data();
    void formatNumber();
    void parseCellNumber_data();
    void parseCellNumber();
};

// Decimals count the zeros after the point ("#0.0000" gives 4), and a comma turns grouping on.
// Blanks around the pattern are ignored. An empty pattern, a pattern without a 0 digit, and a
// pattern with other text after the digits are all rejected.
void TestNumberPattern::parseNumberPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grouping");

    QTest::newRow("#0") << u"#0"_s << true << 0 << false;
    QTest::newRow("#0.0000") << u"#0.0000"_s << true << 4 << false;
    QTest::newRow("#,##0") << u"#,##0"_s << true << 0 << true;
    QTest::newRow("#,##0.000") << u"#,##0.000"_s << true << 3 << true;
    QTest::newRow("typed, more decimals") << u"#0.000000"_s << true << 6 << false;
    QTest::newRow("typed, blanks around") << u" 0.0 "_s << true << 1 << false;
    QTest::newRow("empty") << QString() << false << 0 << false;
    QTest::newRow("no zero") << u"#.##"_s << false << 0 << false;
    QTest::newRow("other text") << u"0.00元"_s << false << 0 << false;
}

void TestNumberPattern::parseNumberPattern()
{
    QFETCH(QString, pattern);
    QFETCH(bool, valid);
    QFETCH(int, decimals);
    QFETCH(bool, grouping);

    const std::optional<NumberPattern> parsed = ParseNumberPattern(pattern);
    QCOMPARE(parsed.has_value(), valid);
    // Invalid rows still carry 0 and false in their columns, but those values are never compared.
    if (valid) {
        QCOMPARE(parsed->decimals, decimals);
        QCOMPARE(parsed->grouping, grouping);
    }
}

// Rounding is half away from zero on the value as written in decimal, so 2.675 gives 2.68 even
// though its nearest double lies just below 2.675. A missing or unrecognised pattern behaves as
// "#0.00", and non-finite values print as NAN, INF or -INF.
void TestNumberPattern::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("integer, half away from zero") << 1234.5 << u"#0"_s << u"1235"_s;
    QTest::newRow("negative half away from zero") << -2.5 << u"#0"_s << u"-3"_s;
    QTest::newRow("decimals padded") << 1234.5 << u"#0.00"_s << u"1234.50"_s;
    QTest::newRow("2.675 as written") << 2.675 << u"#0.00"_s << u"2.68"_s;
    QTest::newRow("1.005 as written") << 1.005 << u"#0.00"_s << u"1.01"_s;
    QTest::newRow("0.285 as written") << 0.285 << u"#0.00"_s << u"0.29"_s;
    QTest::newRow("one decimal") << 0.05 << u"#0.0"_s << u"0.1"_s;
    QTest::newRow("four decimals") << 0.00005 << u"#0.0000"_s << u"0.0001"_s;
    QTest::newRow("grouping") << 1234567.891 << u"#,##0.00"_s << u"1,234,567.89"_s;
    // Rounding can carry into a new digit group. Here 999999.995 becomes 1000000.00, and the
    // separators are placed on the carried result, giving "1,000,000.00".
    QTest::newRow("grouping after carry") << 999999.995 << u"#,##0.00"_s << u"1,000,000.00"_s;
    QTest::newRow("negative grouping") << -1234.5 << u"#,##0"_s << u"-1,235"_s;
    QTest::newRow("no separator under 1000") << 123.0 << u"#,##0.0"_s << u"123.0"_s;
    // 1e20 is printed as all its integer digits with grouping, not in exponent form.
    QTest::newRow("large") << 1e20 << u"#,##0"_s << u"100,000,000,000,000,000,000"_s;
    QTest::newRow("tiny") << 5e-324 << u"#0.00"_s << u"0.00"_s;
    // -0.004 rounds to zero at two decimals, and the expected text has no minus sign; -0.0
    // likewise prints as "0".
    QTest::newRow("no minus zero") << -0.004 << u"#0.00"_s << u"0.00"_s;
    QTest::newRow("negative zero") << -0.0 << u"#0"_s << u"0"_s;
    QTest::newRow("typed six decimals") << 1.0 / 3 << u"#0.000000"_s << u"0.333333"_s;
    // "#00" keeps at least two integer digits, so 5 is padded to "05".
    QTest::newRow("typed leading zeros") << 5.0 << u"#00"_s << u"05"_s;
    QTest::newRow("empty pattern as #0.00") << 1234.5 << QString() << u"1234.50"_s;
    QTest::newRow("unknown pattern as #0.00") << 2.675 << u"abc"_s << u"2.68"_s;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"#0.00"_s << u"NAN"_s;
    QTest::newRow("infinity") << inf << u"#0.00"_s << u"INF"_s;
    QTest::newRow("minus infinity") << -inf << u"#0.00"_s << u"-INF"_s;
}

void TestNumberPattern::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, pattern), expected);
}

// A blank cell (empty, blanks only, or only commas and blanks) still counts as a number: its value
// is 0 and blank is true, so callers can tell it from a typed "0". Commas are dropped as group
// separators and an exponent is accepted. Any other character, a blank between digits, or INF and
// NAN text gives no result.
void TestNumberPattern::parseCellNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("blank");

    QTest::newRow("grouped") << u"1,234,567.89"_s << true << 1234567.89 << false;
    QTest::newRow("blanks around") << u"  12.5 "_s << true << 12.5 << false;
    QTest::newRow("negative") << u"-5"_s << true << -5.0 << false;
    QTest::newRow("exponent") << u"1e3"_s << true << 1000.0 << false;
    QTest::newRow("zero is not blank") << u"0"_s << true << 0.0 << false;
    QTest::newRow("empty") << QString() << true << 0.0 << true;
    QTest::newRow("blanks") << u" \t "_s << true << 0.0 << true;
    QTest::newRow("only separators") << u" , "_s << true << 0.0 << true;
    QTest::newRow("word") << u"abc"_s << false << 0.0 << false;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0 << false;
    QTest::newRow("unit after number") << u"12元"_s << false << 0.0 << false;
    QTest::newRow("inner blank") << u"1 000"_s << false << 0.0 << false;
    QTest::newRow("infinity") << u"INF"_s << false << 0.0 << false;
    QTest::newRow("NaN") << u"NAN"_s << false << 0.0 << false;
}

void TestNumberPattern::parseCellNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QFETCH(bool, blank);

    const std::optional<CellNumber> parsed = ParseCellNumber(text);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(parsed->value, value);
        QCOMPARE(parsed->blank, blank);
    }
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, since none of these
// functions needs one.
QTEST_APPLESS_MAIN(TestNumberPattern)
#include "tst_numberpattern.moc"
