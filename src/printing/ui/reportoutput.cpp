/*
 * Sends a prepared report to a printer or shows it in a preview window. print checks the named
 * printer, gives it the template's page layout, and can run the print dialog. Then PaintOnPrinter
 * paints the pages. Failures go through fail, which keeps the text and, when the setup asks for
 * it, shows it to the user. preview opens the preview dialog with a print action that calls print
 * with the dialog forced on, and returns that action's last outcome.
 */
#include "reportoutput.h"

#include "printing/reportpainter.h"
#include "printing/ui/reportpreviewdialog.h"

#include "widgets/dialogs.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

bool PaintOnPrinter(QPrinter &printer, const PreparedReport &report, const QPointF &offsetMm)
{
    const int count = int(report.pages.size());
    int first = 1;
    int last = count;
    // A range is used only when the printer reports PageRange with fromPage above 0. It is clamped
    // to the report, and a toPage of 0 means the last page. For 5 pages and a range of 2 to 9,
    // pages 2 to 5 are printed.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    // When the printer makes copies itself, a single pass is painted; otherwise the pages are
    // repeated copyCount times.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dotsPerMmX = printer.logicalDpiX() / 25.4;
    const double dotsPerMmY = printer.logicalDpiY() / 25.4;
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            // A new page starts before every page except the first, across copies as well, and a
            // refused newPage stops the job with false.
            if (!firstPage && !printer.newPage())
                return false;
            firstPage = false;
            PaintReportPage(painter, report.pages[std::size_t(page - 1)], dotsPerMmX, dotsPerMmY, offsetMm);
        }
    }
    // Success needs both a clean end() and a printer that is not in the error state.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

PrintOutcome PrinterOutput::fail(const PrinterSetup &setup, QWidget *parent, const QString &text)
{
    m_lastFailure = text;
    if (setup.tellFailure)
        m_dialogs.message(parent, text, Dialogs::Icon::Error);
    return PrintOutcome::Failed;
}

PrintOutcome PrinterOutput::print(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!setup.printerName.isEmpty()) {
        // An unknown name would quietly turn the printer into a PDF writer.
        if (!QPrinterInfo::availablePrinterNames().contains(setup.printerName))
            return fail(setup, parent, u"找不到打印机【%1】，请在系统设置中检查默认打印机。"_s.arg(setup.printerName));
        printer.setPrinterName(setup.printerName);
    }
    // The paper after the printer: choosing a printer may reset it to that printer's default.
    const QPageLayout layout = ReportPageLayout(report.page);
    // Full page means the template's millimetre positions are measured from the paper's edge, not
    // from the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    printer.setDocName(report.documentName());
    if (setup.paperSource >= 0)
        printer.setPaperSource(QPrinter::PaperSource(setup.paperSource));
    if (setup.showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setMinMax(1, int(report.pages.size()));
        if (dialog.exec() != QDialog::Accepted)
            return PrintOutcome::Cancelled;
        // The dialog may change the layout, so the template's layout is applied again after it is
        // accepted.
        printer.setFullPage(true);
        printer.setPageLayout(layout);
    }
    if (!PaintOnPrinter(printer, report, setup.offsetMm))
        return fail(setup, parent, u"打印失败，请检查打印机是否已连接并处于就绪状态。"_s);
    // Recorded only after every page was painted.
    m_lastJob = {printer.printerName(), printer.copyCount()};
    return PrintOutcome::Printed;
}

PrintOutcome PrinterOutput::preview(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent)
{
    PrintOutcome outcome = PrintOutcome::Cancelled;
    ReportPreviewDialog dialog(report, m_dialogs, parent);
    // outcome is captured by reference. The preview closes only on Printed, so a refused or
    // cancelled print leaves it open. Closing it without printing returns Cancelled, and closing
    // it after a failed print returns Failed.
    dialog.setPrintAction([&](QWidget *previewWindow) {
        PrinterSetup withDialog = setup;
        withDialog.showDialog = true;
        outcome = print(report, withDialog, previewWindow);
        return outcome == PrintOutcome::Printed;
    });
    dialog.exec();
    return outcome;
}
