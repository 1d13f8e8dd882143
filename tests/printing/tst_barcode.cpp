/*
 * Checks that barcode and QR items in a report are drawn so a scanner reads back the bound field.
 * codePage builds a one-item page, PrepareReport lays it out and RenderReportPage rasterises it at
 * 300 dpi. The zbarimg tool then decodes the picture. The last test instead prints the shipped
 * delivery notes to PDF and rasterises them with pdftoppm. Tests skip when a tool is not
 * installed.
 */
#include "runtool.h"
#include "printfixtures.h"

#include "printing/barcode.h"
#include "printing/billprintjob.h"
#include "printing/reportpainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestBarcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void codesReadBackAsTheField_data();
    void codesReadBackAsTheField();
    void valueACode128CannotCarryIsPrintedAsText();
    void shippedDeliveryNoteCarriesItsNumber_data();
    void shippedDeliveryNoteCarriesItsNumber();

private:
    // Temporary folder for the pictures and the PDF, removed with the test object.
    QTemporaryDir m_dir;
};

Q_DECLARE_METATYPE(ReportItem::Kind)

namespace {

// What a scanner reads in the picture: one line per code found.
QStringList decoded(const QString &picture)
{
    // --raw prints only the decoded data and -q silences the rest. A page with no code therefore
    // yields an empty list.
    return RunTool(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, picture}).split(u'\n', Qt::SkipEmptyParts);
}

// A page of 100 x 40 mm with one code item bound to the field "单号" in a box of the given size.
PreparedReport codePage(ReportItem::Kind kind, const QString &value, double width, double height)
{
    ReportTemplate report;
    report.page.width = 100;
    report.page.height = 40;
    report.page.continuous = true;
    ReportItem item;
    item.kind = kind;
    item.field = u"单号"_s;
    item.x = 5;
    item.y = 5;
    item.width = width;
    item.height = height;
    // A 30 mm header holds the item at y 5 even at the QR height of 20 mm, since 5 + 20 = 25.
    report.pageHeader.height = 30;
    report.pageHeader.items.push_back(item);
    ReportData data;
    data.columns = {u"单号"_s};
    // One row whose only column is the bound field.
    data.rows = {{value}};
    return PrepareReport(report, data);
}

} // namespace

void TestBarcode::initTestCase()
{
    // Skips every test in the class when the decoder is missing.
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QVERIFY(m_dir.isValid());
}

void TestBarcode::codesReadBackAsTheField_data()
{
    QTest::addColumn<ReportItem::Kind>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("width");
    using enum ReportItem::Kind;
    // Code 128 at the delivery notes' size: 40 x 7 mm.
    QTest::newRow("bill number, letters then digits") << Barcode << u"XS-202612120001"_s << 40.0;
    QTest::newRow("digits only, even") << Barcode << u"20261212"_s << 40.0;
    // Code 128 packs digit pairs into one symbol in code set C, so odd counts and digit runs
    // between letters test how the leftover digit is encoded.
    QTest::newRow("digits only, odd") << Barcode << u"2026121"_s << 40.0;
    QTest::newRow("odd run of digits inside") << Barcode << u"A1234567b"_s << 40.0;
    QTest::newRow("short digit runs, blanks, lower case") << Barcode << u"ab 12 cd-345"_s << 40.0;
    QTest::newRow("qr bill number") << QRCode << u"XS-202612120001"_s << 20.0;
    QTest::newRow("qr Chinese") << QRCode << u"张三五金 送货单 XS-1"_s << 20.0;
}

// Each code, drawn at 300 dpi as the preview and printer draw it, reads back as the field's value.
void TestBarcode::codesReadBackAsTheField()
{
    QFETCH(ReportItem::Kind, kind);
    QFETCH(QString, value);
    QFETCH(double, width);
    // Heights are 20 mm for a QR code and 7 mm for a Code 128 bar.
    const PreparedReport report = codePage(kind, value, width, kind == ReportItem::Kind::QRCode ? 20 : 7);
    const QString picture = m_dir.filePath(u"code.png"_s);
    QVERIFY(RenderReportPage(report, 0, 300).save(picture));
    QCOMPARE(decoded(picture), QStringList{value});
}

void TestBarcode::valueACode128CannotCarryIsPrintedAsText()
{
    // Code 128 cannot carry Chinese text, so Code128Widths gives no widths. The item then becomes
    // a single text op holding the value.
    QVERIFY(Code128Widths(u"送货单1"_s).empty());
    const PreparedReport report = codePage(ReportItem::Kind::Barcode, u"送货单1"_s, 40, 7);
    QCOMPARE(report.pages.size(), std::size_t(1));
    QCOMPARE(report.pages[0].ops.size(), std::size_t(1));
    QCOMPARE(report.pages[0].ops[0].kind, DrawOp::Kind::Text);
    QCOMPARE(report.pages[0].ops[0].text, u"送货单1"_s);
}

void TestBarcode::shippedDeliveryNoteCarriesItsNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("送货单-241x140") << u"送货单-241x140"_s;
    QTest::newRow("送货单-A4") << u"送货单-A4"_s;
}

// The shipped delivery note, written to PDF as it is sent or archived and rasterised at 300 dpi:
// the code on it reads as the bill number.
void TestBarcode::shippedDeliveryNoteCarriesItsNumber()
{
    QFETCH(QString, name);
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    PrintContext t;
    InsertBill(t.db(), 2026121, u"张三五金"_s, 3);
    // Bill 2026121 prints with all data. problem None means the template was found and could be
    // read.
    const BillPrintJob prepared = PrepareBillPrintJob(t.context, name, 2026121, PrintOption::AllData);
    QCOMPARE(prepared.problem, TemplateProblem::None);
    const QString pdf = m_dir.filePath(u"note.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(prepared.job.prepare(), pdf, &error), qPrintable(error));
    const QString stem = m_dir.filePath(u"note"_s);
    // -singlefile writes the first page to stem + ".png" with no page number added.
    RunTool(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, stem});
    // InsertBill numbers the bill "XS-" followed by its inter id.
    QCOMPARE(decoded(stem + u".png"_s), QStringList{u"XS-2026121"_s});
    // When the screenshot variable names a folder, the picture is kept there for viewing.
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QFile::copy(stem + u".png"_s, folder + u"/barcode-"_s + name + u".png"_s);
}

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
