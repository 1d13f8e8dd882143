#pragma once

#include "printing/billprintjob.h"
#include "printing/reportlayout.h"

class Dialogs;
class QPrinter;
class QWidget;

// How a print ended. Only Printed means that every page went to the printer: it is the one outcome
// that marks a bill printed. A closed printer dialog is Cancelled; a printer that refused the job is
// Failed (and the user has been told why).
enum class PrintOutcome { Printed, Cancelled, Failed };

// The printer and the copies of a job that was printed, for the print log.
struct PrintedJob
{
    QString printer;
    int copies = 1;
};

// Where prepared reports go. The program uses PrinterOutput; tests put a double in its place.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    virtual PrintOutcome print(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) = 0;
    // A modal preview; Printed when the user printed the report from it.
    virtual PrintOutcome preview(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) = 0;

    // The last job that ended Printed.
    PrintedJob lastJob() const { return m_lastJob; }
    // Why the last job that ended Failed failed, in words for the user.
    QString lastFailure() const { return m_lastFailure; }

protected:
    PrintedJob m_lastJob;
    QString m_lastFailure;
};

// The printer and the preview window. The printer gets the template's paper in millimetres, full page,
// never scaled to fit; the printer named in the setup when it is not blank.
class PrinterOutput : public ReportOutput
{
public:
    explicit PrinterOutput(Dialogs &dialogs) : m_dialogs(dialogs) {}

    PrintOutcome print(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) override;
    PrintOutcome preview(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) override;

private:
    PrintOutcome fail(const PrinterSetup &setup, QWidget *parent, const QString &text);

    Dialogs &m_dialogs;
};

// Paints the pages the printer asks for (its page range and copies) with the setup's offset; false
// when the printer refused.
bool PaintOnPrinter(QPrinter &printer, const PreparedReport &report, const QPointF &offsetMm);
