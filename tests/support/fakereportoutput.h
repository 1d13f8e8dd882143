#pragma once

#include "printing/ui/reportoutput.h"

#include <QList>

// Takes prepared reports instead of printing them and answers with the outcomes the test queues.
class FakeReportOutput : public ReportOutput
{
public:
    QList<PreparedReport> printed;    // every report handed to print()
    QList<PrinterSetup> printSetups;
    QList<PreparedReport> previewed;
    QList<PrintOutcome> outcomes;     // answers of print() and preview(), in turn
    PrintOutcome printDefault = PrintOutcome::Printed;
    PrintOutcome previewDefault = PrintOutcome::Cancelled; // the user closes the preview

    PrintOutcome print(const PreparedReport &report, const PrinterSetup &setup, QWidget *) override
    {
        printed << report;
        printSetups << setup;
        m_lastJob = {setup.printerName.isEmpty() ? QStringLiteral("测试打印机") : setup.printerName, 1};
        return outcomes.isEmpty() ? printDefault : outcomes.takeFirst();
    }
    PrintOutcome preview(const PreparedReport &report, const PrinterSetup &, QWidget *) override
    {
        previewed << report;
        return outcomes.isEmpty() ? previewDefault : outcomes.takeFirst();
    }
};

// Every text drawn on a page, in drawing order.
inline QStringList PageTexts(const PreparedPage &page)
{
    QStringList texts;
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Text)
            texts << op.text;
    return texts;
}
