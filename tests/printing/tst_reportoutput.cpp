/*
 * Checks the output side of printing: painting prepared pages onto a PDF QPrinter with and without
 * a page range, the preview dialog's page keys and print action, the message shown for a printer
 * that does not exist, and the preview's PDF export and mail actions. FakeDialogs records every
 * file request, message, mailed path and revealed path, so the tests read what the user would have
 * been asked or told. Several checks use QTRY_COMPARE because the preview's actions may complete
 * after the key event returns.
 */
#include "fakedialogs.h"
#include "fakereportoutput.h"

#include "printing/reportpainter.h"
#include "printing/ui/reportoutput.h"
#include "printing/ui/reportpreviewdialog.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReportOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printerGetsTheFormAndItsPageRange_data();
    void printerGetsTheFormAndItsPageRange();
    void previewPagesAndPrints();
    void unknownPrinterIsReported();
    void pdfIsProposedUnderTheBillNumber();
    void sentPdfIsPrivateAndNamedByTheBill();
};

namespace {

// Four 241 x 140 mm pages, each with its number.
PreparedReport fourPages()
{
    PreparedReport report;
    report.title = u"测试"_s;
    // A 241 × 140 mm page with zero margins, which pdfinfo reports as 683.15 × 396.85 points.
    report.page = {241, 140, false, true, 0, 0, 0, 0, {}};
    for (int i = 1; i <= 4; ++i) {
        PreparedPage page;
        page.ops.push_back({.rect = QRectF(10, 10, 100, 10), .text = u"第%1页"_s.arg(i)});
        page.ops.push_back({.kind = DrawOp::Kind::Rect, .rect = QRectF(5, 5, 231, 130), .lineWidth = 0.3});
        report.pages.push_back(page);
    }
    return report;
}

// The preview of the four pages of bill XS2026/0001 (a number with a character no file name holds).
struct BillPreview
{
    // Members are built in declaration order, so dialogs and report exist before preview is
    // constructed from them.
    FakeDialogs dialogs;
    PreparedReport report = [] {
        PreparedReport pages = fourPages();
        // The slash cannot be part of a file name; the tests expect it to come out as an
        // underscore, giving XS2026_0001.pdf.
        pages.name = u"XS2026/0001"_s;
        return pages;
    }();
    ReportPreviewDialog preview{report, dialogs};

    bool show()
    {
        preview.show();
        preview.activateWindow();
        return QTest::qWaitForWindowActive(&preview);
    }
};

} // namespace

void TestReportOutput::printerGetsTheFormAndItsPageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pages");
    // from 0 leaves the printer on its full range, giving all four pages. A range of 2 to 3 must
    // print exactly two pages.
    QTest::newRow("all pages") << 0 << 0 << u"4"_s;
    QTest::newRow("pages 2 to 3") << 2 << 3 << u"2"_s;
}

void TestReportOutput::printerGetsTheFormAndItsPageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo is not installed");
    QTemporaryDir dir;
    const PreparedReport report = fourPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
    // Full-page mode and the report's own page layout keep the PDF page at 241 × 140 mm.
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(report.page));
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    QVERIFY(PaintOnPrinter(printer, report, QPointF(1.5, -1)));
    QProcess info;
    info.start(u"pdfinfo"_s, {printer.outputFileName()});
    QVERIFY(info.waitForFinished());
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QFETCH(QString, pages);
    QVERIFY2(text.contains(QRegularExpression(u"Pages:\\s+"_s + pages + u"\\n"_s)), qPrintable(text));
    QVERIFY2(text.contains(u"683.15 x 396.85 pts"_s) || text.contains(u"683 x 397 pts"_s), qPrintable(text));
}

void TestReportOutput::previewPagesAndPrints()
{
    FakeDialogs dialogs;
    const PreparedReport report = fourPages();
    ReportPreviewDialog preview(report, dialogs);
    int prints = 0;
    bool printerAccepts = false;
    preview.setPrintAction([&](QWidget *) {
        ++prints;
        return printerAccepts;
    });
    preview.show();
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    // Page indices are zero-based. PageDown moves to 1, End goes to the last page 3, PageDown
    // there stays at 3, and Home returns to 0.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_End);
    QCOMPARE(preview.currentPage(), 3);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 3);
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 0);
    preview.setZoom(100);
    QCOMPARE(preview.zoom(), 4.0);

    // A print action returning false stands for a cancelled printer dialog, and the preview stays
    // open. Returning true closes the preview as accepted.
    QTest::keySequence(&preview, QKeySequence::Print); // the printer dialog was cancelled
    QTRY_COMPARE(prints, 1);
    QVERIFY(preview.isVisible());
    printerAccepts = true;
    QTest::keySequence(&preview, QKeySequence::Print);
    QTRY_COMPARE(prints, 2);
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.result(), int(QDialog::Accepted));
}

void TestReportOutput::unknownPrinterIsReported()
{
    FakeDialogs dialogs;
    PrinterOutput output(dialogs);
    // The printer name is not found, so print returns Failed and an error message names the
    // printer.
    QCOMPARE(output.print(fourPages(), {u"不存在的打印机"_s, false, {}, -1}, nullptr), PrintOutcome::Failed);
    QCOMPARE(dialogs.lastMessage(), u"找不到打印机【不存在的打印机】，请在系统设置中检查默认打印机。"_s);
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Error);
}

// Ctrl+E in the preview: the file is proposed under the bill's number, and the next one in the folder
// the clerk chose.
void TestReportOutput::pdfIsProposedUnderTheBillNumber()
{
    QTemporaryDir folder;
    BillPreview bill;
    QVERIFY(bill.show());
    FakeDialogs &dialogs = bill.dialogs;
    ReportPreviewDialog &preview = bill.preview;

    const QString chosen = folder.filePath(u"送货单"_s);
    dialogs.fileChoices << chosen;
    QTest::keyClick(&preview, Qt::Key_E, Qt::ControlModifier);
    // The first proposal is the bill number, with its slash replaced, in the user's Documents
    // folder.
    QTRY_COMPARE(dialogs.fileRequests.size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(dialogs.fileRequests.at(0).path, QDir(documents).filePath(u"XS2026_0001.pdf"_s));
    QTRY_COMPARE(dialogs.lastMessage(), u"导出成功！"_s);
    // The chosen name had no extension, and the export added .pdf.
    QVERIFY(QFileInfo(chosen + u".pdf"_s).size() > 0);

    // The second proposal keeps the bill's file name but moves to the folder chosen the last time.
    QTest::keyClick(&preview, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(dialogs.fileRequests.size(), 2);
    QCOMPARE(dialogs.fileRequests.at(1).path, folder.filePath(u"XS2026_0001.pdf"_s));
}

// 发送PDF (Alt+M) in the preview: the PDF, named by the bill, waits in a folder of the user's alone for
// the mail program; without a mail program the file manager shows it and the clerk is told where.
void TestReportOutput::sentPdfIsPrivateAndNamedByTheBill()
{
    BillPreview bill;
    QVERIFY(bill.show());
    FakeDialogs &dialogs = bill.dialogs;
    ReportPreviewDialog &preview = bill.preview;

    QTest::keyClick(&preview, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(dialogs.mailed.size(), 1);
    const QFileInfo sent(dialogs.mailed.first());
    QCOMPARE(sent.fileName(), u"XS2026_0001.pdf"_s);
    QVERIFY(sent.size() > 0);
    // The file may carry only owner read and write bits. Its folder must not be readable by group
    // or others, nor searchable by others.
    QCOMPARE(sent.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    const QFileInfo folder(sent.absolutePath());
    QVERIFY(!(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther)));
    // A hand-off to the mail program that succeeds shows no message.
    QVERIFY(dialogs.messages.isEmpty());

    // Without a mail program, the file is revealed instead, and the message tells the clerk its
    // path.
    dialogs.hasMailProgram = false;
    QTest::keyClick(&preview, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(dialogs.revealed.size(), 1);
    QCOMPARE(dialogs.revealed.first(), dialogs.mailed.last());
    QVERIFY(dialogs.lastMessage().startsWith(u"没有找到邮件程序"_s));
    QVERIFY(dialogs.lastMessage().contains(dialogs.revealed.first()));
    // Each mailed file's folder is removed, so the test leaves no files behind.
    for (const QString &file : std::as_const(dialogs.mailed))
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
