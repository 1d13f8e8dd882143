/*
 * Builds list reports, turns each into a job with MakeListReport, prepares it and checks the
 * drawing operations on the prepared pages. Each test fills a ListReport with a title, columns and
 * rows, then reads back the texts, fonts and rectangles of the page ops. Three things are checked:
 * a long list split over pages, the page turned and the columns widened to fill the printable
 * width, and cell and title texts printed as given.
 */
#include "fakereportoutput.h"

#include "core/numberpattern.h"
#include "printing/listreport.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestListReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longListRepeatsItsCaptionsOnEveryPageAndEndsWithItsTotal();
    void columnsFillThePageTurnedOnlyWhenTheyDoNotFitUpright_data();
    void columnsFillThePageTurnedOnlyWhenTheyDoNotFitUpright();
    void textsArePrintedAsGiven();
};

namespace {

// The five captions, shared by receiptsList and the first test, which looks for each of them on
// every page; 收款金额 is the amount column.
const QStringList kCaptions{u"收款单号"_s, u"收款日期"_s, u"客户名称"_s, u"收款金额"_s, u"备注"_s};

// Receipts as the list shows them, the columns as wide as their texts: the amounts 1,001.25,
// 1,002.25 ..., every other one a display text, every other one a number.
ListReport receiptsList(int count)
{
    ListReport list;
    list.title = u"收款单"_s;
    list.subtitle = u"2026-01-01 至 2026-12-31"_s;
    for (const QString &caption : kCaptions) {
        // Only the amount column is right-aligned, flagged and given the pattern, so the 合计 row
        // can put its total under it.
        const bool amount = caption == u"收款金额"_s;
        list.columns.push_back({caption, 0, amount ? Qt::AlignRight : Qt::AlignLeft, amount,
                                amount ? u"#,##0.00"_s : QString()});
    }
    for (int i = 1; i <= count; ++i) {
        // Row i holds 1000 + i + 0.25, so row 1 holds 1001.25 and row 80 holds 1080.25.
        const double amount = 1000 + i + 0.25;
        // Numbers are padded to four digits, as SK-202612-0001; the days cycle through 01 to 28.
        list.rows.push_back({u"SK-202612-%1"_s.arg(i, 4, 10, QChar(u'0')),
                             u"2026-12-%1"_s.arg(i % 28 + 1, 2, 10, QChar(u'0')), u"客户%1"_s.arg(i),
                             i % 2 ? QVariant(FormatNumber(amount, u"#,##0.00"_s)) : QVariant(amount),
                             u"十二月货款"_s});
    }
    return list;
}

// Returns the first text op whose text matches exactly, or nullptr; the pointer stays valid only
// while the page lives.
const DrawOp *textOp(const PreparedPage &page, const QString &text)
{
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

// Sums the detail column widths; report.detail is dereferenced, so it must be set.
double gridWidth(const ReportTemplate &report)
{
    double width = 0;
    for (const DetailColumn &column : report.detail->columns)
        width += column.width;
    return width;
}

} // namespace

// 80 receipts run over three A4 pages: each page starts with the column captions and ends with its
// number; the title heads the first, the total of the amounts ends the last, no receipt is lost.
void TestListReport::longListRepeatsItsCaptionsOnEveryPageAndEndsWithItsTotal()
{
    // The job is kept, not just its prepared pages, because job.data.rows later gives the expected
    // order of receipt numbers.
    const ReportJob job = MakeListReport(receiptsList(80));
    const PreparedReport report = job.prepare();
    QCOMPARE(report.page.pageWidth(), 210.0);
    QCOMPARE(report.page.pageHeight(), 297.0);
    QCOMPARE(report.pages.size(), 3u);

    QStringList numbers;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const PreparedPage &page = report.pages[p];
        const QStringList texts = PageTexts(page);
        QCOMPARE(texts.contains(u"收款单"_s), p == 0);
        QCOMPARE(texts.contains(u"2026-01-01 至 2026-12-31"_s), p == 0);
        const DrawOp *firstRow = nullptr;
        for (const DrawOp &op : page.ops) {
            if (op.kind == DrawOp::Kind::Text && op.text.startsWith(u"SK-"_s)) {
                // The first SK- text on a page marks its first row, while every SK- text is
                // collected so the order can be checked across pages.
                firstRow = firstRow ? firstRow : &op;
                numbers << op.text;
            }
        }
        QVERIFY(firstRow);
        for (const QString &caption : kCaptions) {
            const DrawOp *header = textOp(page, caption);
            // The 1e-6 slack allows for rounding when the header's bottom and the row's top are
            // computed separately.
            QVERIFY2(header && header->rect.bottom() <= firstRow->rect.top() + 1e-6, qPrintable(caption));
        }
        QVERIFY(texts.contains(u"第%1页 共3页"_s.arg(p + 1)));
        QCOMPARE(texts.contains(u"合计"_s), p == 2);
        for (const DrawOp &op : page.ops) {
            // An ellipsis would mean a text was cut to fit its cell.
            QVERIFY2(!op.text.contains(u'…'), qPrintable(op.text));
            QVERIFY(op.rect.left() >= 0 && op.rect.right() <= 210 && op.rect.bottom() <= 297);
        }
    }
    QStringList expected;
    for (const QVariantList &row : job.data.rows)
        expected << row.first().toString();
    // Equal lists show each receipt printed once and in order, with none dropped or repeated at a
    // page break.
    QCOMPARE(numbers, expected);

    // 80 × 1,000.25 + (1 + ... + 80), in the row beside "合计" under the amounts.
    const PreparedPage &last = report.pages.back();
    const DrawOp *caption = textOp(last, u"合计"_s);
    const DrawOp *total = textOp(last, u"83,260.00"_s);
    QVERIFY(caption && total);
    QCOMPARE(total->font.pointSizeF(), 10.0);
    // The total sits on the same line as 合计 and starts at the left edge of the amount caption.
    QCOMPARE(total->rect.top(), caption->rect.top());
    QCOMPARE(total->rect.left(), textOp(last, u"收款金额"_s)->rect.left());
}

void TestListReport::columnsFillThePageTurnedOnlyWhenTheyDoNotFitUpright_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("textWhole"); // the cell text printed at the list's size

    const QString address = u"广东省佛山市顺德区乐从镇"_s;
    const QString longNote = QString(60, u'货');
    QTest::newRow("three narrow columns stretched upright")
        << 3 << 8.0 << u"金额"_s << u"1234"_s << false << true;
    QTest::newRow("twelve columns across the paper") << 12 << 12.0 << u"金额"_s << u"1234"_s << true << true;
    QTest::newRow("narrow columns widened to their captions")
        << 8 << 1.0 << u"未分配金额(预收)"_s << u"1234"_s << true << true;
    QTest::newRow("short texts upright") << 6 << 0.0 << u"地址"_s << u"现金"_s << false << true;
    QTest::newRow("columns as wide as their texts across")
        << 6 << 0.0 << u"地址"_s << address << true << true;
    // Sixty characters are too wide for a usual column, so the note cannot be printed whole.
    QTest::newRow("a long note held to a usual width") << 1 << 0.0 << u"备注"_s << longNote << false << false;
}

void TestListReport::columnsFillThePageTurnedOnlyWhenTheyDoNotFitUpright()
{
    QFETCH(int, count);
    QFETCH(double, width);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, landscape);
    QFETCH(bool, textWhole);

    ListReport list;
    list.title = u"收款单"_s;
    QVariantList row;
    for (int c = 0; c < count; ++c) {
        // One row with the same text in every cell, so counting matching ops counts the columns.
        list.columns.push_back({.caption = caption, .width = width});
        row << text;
    }
    list.rows.push_back(row);
    const ReportJob job = MakeListReport(list);
    QCOMPARE(job.report.page.landscape, landscape);
    const PageSetup &page = job.report.page;
    // In either orientation the grid spans exactly the width between the margins.
    QCOMPARE(gridWidth(job.report), page.pageWidth() - page.marginLeft - page.marginRight);

    // Every caption whole at the size of the list's text, the cells too where they fit a column.
    const PreparedReport printed = job.prepare();
    int captions = 0;
    int wholeTexts = 0;
    for (const DrawOp &op : printed.pages.front().ops) {
        // Only ops at size 10 count, so a text shrunk to fit is not counted as whole.
        captions += op.text == caption && op.font.pointSizeF() == 10 ? 1 : 0;
        wholeTexts += op.text == text && op.font.pointSizeF() == 10 ? 1 : 0;
    }
    QCOMPARE(captions, count);
    QCOMPARE(wholeTexts, textWhole ? count : 0);
}

// Braces in the title are no expressions; a code keeps its zeros; a text among the amounts is printed
// and not counted.
void TestListReport::textsArePrintedAsGiven()
{
    ListReport list;
    list.title = u"收款单{月结}"_s;
    list.columns = {{.caption = u"编号"_s, .width = 6}, {u"金额"_s, 10, Qt::AlignRight, true, u"#0.00"_s}};
    // The total 9.50 is 5.5 plus the text 4; the dash is printed but adds nothing.
    list.rows = {{u"0012"_s, 5.5}, {u"0013"_s, u"—"_s}, {u"0014"_s, u"4"_s}};
    const QStringList texts = PageTexts(MakeListReport(list).prepare().pages.front());
    // 0012 keeps its leading zeros, and the text 4 is shown through the column pattern as 4.00.
    for (const QString &text : {u"收款单{月结}"_s, u"0012"_s, u"5.50"_s, u"—"_s, u"4.00"_s, u"9.50"_s})
        QVERIFY2(texts.contains(text), qPrintable(text));
}

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
