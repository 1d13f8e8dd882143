/*
 * Tests two helpers of the grid export that need no widget: WorkbookFileName, which settles the
 * extension for a chosen format, and BuildGridSheet, which turns a GridModel into SheetData.
 * Instead of reading a header view, BuildGridSheet takes the visible columns as (model column,
 * width) pairs in display order, and a footer indexed by model column. Row numbers become doubles,
 * and a right-aligned text that parses as a number becomes a double. Empty texts stay empty, other
 * texts stay text, and codes with leading zeros keep them.
 */
#include "workbook/gridsheet.h"
#include "widgets/gridmodel.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets WorkbookFormat be a QTest data column.
Q_DECLARE_METATYPE(WorkbookFormat)

class TestGridSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileName_data();
    void fileName();
    void sheetFromModel();
    void leadingZeroStaysText_data();
    void leadingZeroStaysText();
};

void TestGridSheet::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<QString>("target");

    // An extension is kept only when it matches the format regardless of case, otherwise the
    // format's extension is appended, and surrounding spaces are trimmed first.
    QTest::newRow("xls: no extension") << u"/h/a"_s << WorkbookFormat::Xls << u"/h/a.XLS"_s;
    QTest::newRow("xls: lower case stays") << u"/h/a.xls"_s << WorkbookFormat::Xls << u"/h/a.xls"_s;
    QTest::newRow("xls: mixed case stays") << u"/h/a.XlS"_s << WorkbookFormat::Xls << u"/h/a.XlS"_s;
    QTest::newRow("xls: xlsx gets .XLS") << u"/h/a.xlsx"_s << WorkbookFormat::Xls << u"/h/a.xlsx.XLS"_s;
    QTest::newRow("xls: trimmed") << u" /h/a.XLS "_s << WorkbookFormat::Xls << u"/h/a.XLS"_s;
    QTest::newRow("xlsx: no extension") << u"/h/a"_s << WorkbookFormat::Xlsx << u"/h/a.xlsx"_s;
    QTest::newRow("xlsx: upper case stays") << u"/h/a.XLSX"_s << WorkbookFormat::Xlsx << u"/h/a.XLSX"_s;
    QTest::newRow("xlsx: xls gets .xlsx") << u"/h/a.xls"_s << WorkbookFormat::Xlsx << u"/h/a.xls.xlsx"_s;
}

void TestGridSheet::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(WorkbookFormat, format);
    QFETCH(QString, target);
    QCOMPARE(WorkbookFileName(chosen, format), target);
}

void TestGridSheet::sheetFromModel()
{
    GridModel model;
    model.setColCount(5);
    // One caption row plus three data rows.
    model.setGridRowCount(4);
    const QStringList captions = {QString(), u"编码"_s, u"名称"_s, u"金额"_s, u"电话"_s};
    for (int col = 1; col < 5; ++col)
        model.setCell(col, 0, captions.at(col));
    model.setColumnAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    const QList<QStringList> rows = {{u"00123"_s, u"螺丝"_s, u"1,234.50"_s, u"13800138000"_s},
                                     {u"7"_s, u"垫片"_s, u""_s, u""_s},
                                     {u"8"_s, u"弹簧"_s, u"另议"_s, u""_s}};
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col < 5; ++col)
            model.setCell(col, row, rows.at(row - 1).at(col - 1));

    // Column 2 dragged before column 1; column 4 left out as hidden.
    const SheetData sheet = BuildGridSheet(model, {{0, 30}, {2, 120}, {1, 80}, {3, 90}},
                                           {u""_s, u"合计"_s, u""_s, u"1,234.50"_s}, u"查询送货单"_s);
    QCOMPARE(sheet.name, u"查询送货单"_s);
    // Widths follow the list order; the omitted column 4 contributes none.
    QCOMPARE(sheet.columnWidths, (QList<int>{30, 120, 80, 90}));
    QVERIFY(sheet.wordWrap);
    // Caption, three lines and the footer.
    QCOMPARE(sheet.rows.size(), 5);
    auto value = [&sheet](int row, int col) { return sheet.rows.at(row).at(col).value; };

    QCOMPARE(value(0, 0), QVariant());
    QCOMPARE(value(0, 1), QVariant(u"名称"_s));
    // Captions are centred whatever the column alignment.
    QCOMPARE(sheet.rows.at(0).at(1).alignment, Qt::AlignCenter);
    QCOMPARE(value(1, 0), QVariant(1.0));        // the row number is a number
    QCOMPARE(value(1, 1), QVariant(u"螺丝"_s));
    QCOMPARE(value(1, 2), QVariant(u"00123"_s)); // a code keeps its zeros
    QCOMPARE(value(1, 3), QVariant(1234.5));     // a right-aligned amount is a number
    QCOMPARE(sheet.rows.at(1).at(3).alignment, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(value(2, 3), QVariant());           // empty stays empty
    QCOMPARE(value(3, 3), QVariant(u"另议"_s));  // a text in a number column stays text
    QCOMPARE(value(3, 0), QVariant(3.0));
    // The footer row has no row number.
    QCOMPARE(value(4, 0), QVariant());
    QCOMPARE(value(4, 2), QVariant(u"合计"_s));
    QCOMPARE(value(4, 3), QVariant(1234.5));
    QCOMPARE(sheet.rows.at(4).at(3).alignment, Qt::AlignRight | Qt::AlignVCenter);

    // An empty footer list adds no footer row, leaving caption plus three lines.
    const SheetData withoutFooter = BuildGridSheet(model, {{0, 30}}, {}, u"x"_s);
    QCOMPARE(withoutFooter.rows.size(), 4);
}

void TestGridSheet::leadingZeroStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("cell");

    QTest::newRow("code") << u"00123"_s << QVariant(u"00123"_s);
    QTest::newRow("short code") << u"0001"_s << QVariant(u"0001"_s);
    QTest::newRow("two zeros") << u"00"_s << QVariant(u"00"_s);
    QTest::newRow("zero before decimals") << u"00.5"_s << QVariant(u"00.5"_s);
    QTest::newRow("signed code") << u"-012"_s << QVariant(u"-012"_s);
    // A lone "0" and "0.50" are numbers; a zero followed by another digit before the point marks a
    // code and stays text.
    QTest::newRow("zero") << u"0"_s << QVariant(0.0);
    QTest::newRow("fraction") << u"0.50"_s << QVariant(0.5);
    QTest::newRow("negative fraction") << u"-0.25"_s << QVariant(-0.25);
    // The group separator is dropped, so "1,230" becomes 1230.
    QTest::newRow("number") << u"1,230"_s << QVariant(1230.0);
}

// Whatever the alignment, a code keeps its leading zeros in the row cells and in the footer.
void TestGridSheet::leadingZeroStaysText()
{
    QFETCH(QString, text);
    QFETCH(QVariant, cell);
    GridModel model;
    model.setColCount(2);
    model.setGridRowCount(2);
    model.setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    model.setCell(1, 1, text);

    // The footer repeats the text in model column 1, so sheet row 2 is the footer and gets the
    // same check as row 1.
    const SheetData sheet = BuildGridSheet(model, {{0, 30}, {1, 80}}, {QString(), text}, u"x"_s);
    // QVariant's == converts between text and number, so the type is compared on its own.
    for (int row : {1, 2}) {
        QCOMPARE(sheet.rows.at(row).at(1).value.typeId(), cell.typeId());
        QCOMPARE(sheet.rows.at(row).at(1).value, cell);
    }
}

QTEST_MAIN(TestGridSheet)
#include "tst_gridsheet.moc"
