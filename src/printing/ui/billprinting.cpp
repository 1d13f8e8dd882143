/*
 * Routes the sale bill, return note and statement print commands either to the Tfrmbillprintselect
 * dialog or, when context.sys.ONLYMODULE names a template, straight to that template. On the
 * designated path, designatedJob loads the template into a ReportJob. BindBill then puts each
 * bill's data into it, and ReportOutput previews or prints the prepared report. After a Printed
 * outcome, RecordPrintedBill writes the log row and the printed mark. DatabaseError is caught in
 * each entry point and shown as a message, and the results count only bills that were marked.
 */
#include "billprinting.h"

#include "printing/ui/pdfmail.h"
#include "printing/ui/reportoutput.h"
#include "printing/ui/tfrmbillprintselect.h"

#include "printing/printlog.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QProgressDialog>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The designated template ready for a bill, or nothing after the user was told why not.
std::optional<ReportJob> designatedJob(AppContext &context, QWidget *parent)
{
    const QString name = context.sys.ONLYMODULE.trimmed();
    const TemplateLoad load = LoadWorkingTemplate(context, name);
    // A missing template gets the fixed warning, and a malformed one shows the loader's own error
    // text.
    if (load.problem == TemplateProblem::Missing) {
        context.dialogs->message(
            parent, u"打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"_s,
            Dialogs::Icon::Warning);
        return std::nullopt;
    }
    if (load.problem == TemplateProblem::Malformed) {
        context.dialogs->message(parent, load.error, Dialogs::Icon::Error);
        return std::nullopt;
    }
    // MakeReportJob may throw DatabaseError, which here also ends in a message and no job.
    try {
        return MakeReportJob(context, name, load.report);
    } catch (const DatabaseError &error) {
        context.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
        return std::nullopt;
    }
}

bool useDesignatedTemplate(const AppContext &context)
{
    // A name of only blanks counts as no designated template.
    return !context.sys.ONLYMODULE.trimmed().isEmpty();
}

// The print dialog on one bill, with the templates of the function. True when the bill was marked.
bool printInDialog(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                   const PrintedBills &bills, int function, qint64 interId, bool preview, QWidget *parent)
{
    Tfrmbillprintselect dialog(context, output, permission, bills, parent);
    // The dialog takes the function code, bill id and preview flag through its public fields
    // before exec.
    dialog.l_Gongneng = function;
    dialog.l_InterID = interId;
    dialog.l_Preview = preview ? 1 : 0;
    dialog.exec();
    return dialog.printedBills() > 0;
}

} // namespace

bool RecordPrintedBill(AppContext &context, const ReportOutput &output, const PrintedBills &bills,
                       const QString &templateName, qint64 interId)
{
    // Reads the printer and copies of the most recent job, so this must run right after that
    // bill's print.
    const PrintedJob job = output.lastJob();
    return RecordBillPrint(
        context.db(), bills,
        {interId, context.clock->now(), context.sys.UserName, templateName, job.printer, job.copies});
}

int PrintBillBatch(AppContext &context, ReportOutput &output, const PrintedBills &bills, ReportJob &job,
                   const QList<qint64> &interIds, PrintOption option, const PrinterSetup &setup,
                   QWidget *parent)
{
    // Each bill is printed without the printer dialog or a failure message of its own; a failure
    // is shown once, after the progress box is gone.
    PrinterSetup quiet = setup;
    quiet.showDialog = false;
    quiet.tellFailure = false;
    QProgressDialog progress(u"正在打印送货单……"_s, u"取消"_s, 0, int(interIds.size()), parent);
    progress.setWindowModality(Qt::WindowModal);
    // The progress box appears only when the batch runs past one second.
    progress.setMinimumDuration(1000);
    int marked = 0;
    QString failure;
    try {
        for (qsizetype i = 0; i < interIds.size(); ++i) {
            progress.setValue(int(i));
            // Cancel is checked before each bill, so a bill already sent is finished and counted.
            if (progress.wasCanceled())
                break;
            BindBill(context.db(), job, interIds[i], option);
            // Any outcome but Printed ends the batch; only Failed leaves a message, so a cancelled
            // job stops silently.
            if (const PrintOutcome outcome = output.print(job.prepare(), quiet, parent);
                outcome != PrintOutcome::Printed) {
                if (outcome == PrintOutcome::Failed)
                    failure = output.lastFailure();
                break;
            }
            // Counts only bills whose record confirmed the mark.
            marked += RecordPrintedBill(context, output, bills, job.templateName, interIds[i]) ? 1 : 0;
        }
    } catch (const DatabaseError &error) {
        // A database error from binding or recording ends the batch, and bills marked before it
        // stay marked.
        failure = error.text();
    }
    // A message under the modal progress box could not be reached.
    progress.reset();
    if (!failure.isEmpty())
        context.dialogs->message(parent, failure, Dialogs::Icon::Error);
    return marked;
}

bool PrintSaleBill(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                   const PrintedBills &bills, qint64 interId, bool preview, QWidget *parent)
{
    if (!useDesignatedTemplate(context))
        return printInDialog(context, output, permission, bills, 103, interId, preview, parent);
    std::optional<ReportJob> job = designatedJob(context, parent);
    if (!job)
        return false;
    try {
        // The order is: bind the bill, read the template's printer setup, then prepare the report.
        BindBill(context.db(), *job, interId, PrintOption::AllData);
        const PrinterSetup setup = TemplatePrinterSetup(context, job->templateName, false);
        const PreparedReport report = job->prepare();
        const PrintOutcome outcome =
            preview ? output.preview(report, setup, parent) : output.print(report, setup, parent);
        // Whether previewed or printed, only a Printed outcome records the bill.
        return outcome == PrintOutcome::Printed &&
               RecordPrintedBill(context, output, bills, job->templateName, interId);
    } catch (const DatabaseError &error) {
        context.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
        return false;
    }
}

bool MailSaleBillPdf(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                     const PrintedBills &bills, qint64 interId, QWidget *parent)
{
    QString name = context.sys.ONLYMODULE.trimmed();
    if (name.isEmpty())
        name = ReadPrintDialogSettings(context.home.settingFile()).templateName.trimmed();
    if (name.isEmpty()) {
        // With no template anywhere, the print dialog previews the bill instead. False is returned
        // because no PDF was written here.
        PrintSaleBill(context, output, permission, bills, interId, true, parent);
        return false;
    }
    try {
        BillPrintJob prepared = PrepareBillPrintJob(context, name, interId, PrintOption::AllData);
        if (prepared.problem != TemplateProblem::None) {
            context.dialogs->message(parent,
                                     prepared.error.isEmpty() ? u"打印模板【%1】不存在，请检查！"_s.arg(name)
                                                              : prepared.error,
                                     Dialogs::Icon::Warning);
            return false;
        }
        return MailReportPdf(prepared.job.prepare(), *context.dialogs, parent);
    } catch (const DatabaseError &error) {
        context.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
        return false;
    }
}

bool PrintReturnNote(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                     const PrintedBills &bills, int billType, qint64 interId, bool preview, QWidget *parent)
{
    return printInDialog(context, output, permission, bills, billType, interId, preview, parent);
}

int PrintSaleBills(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                   const PrintedBills &bills, const QList<qint64> &interIds, QWidget *parent)
{
    // An empty list returns 0 without opening a dialog.
    if (interIds.isEmpty())
        return 0;
    if (!useDesignatedTemplate(context)) {
        Tfrmbillprintselect dialog(context, output, permission, bills, parent);
        dialog.l_Gongneng = 103;
        // A bill list puts the dialog in batch mode.
        dialog.l_BillList = interIds;
        dialog.exec();
        return dialog.printedBills();
    }
    std::optional<ReportJob> job = designatedJob(context, parent);
    if (!job)
        return 0;
    return PrintBillBatch(context, output, bills, *job, interIds, PrintOption::AllData,
                          TemplatePrinterSetup(context, job->templateName, false), parent);
}

void PrintStatement(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                    const PrintedBills &bills, const PrintQuery &query, QWidget *parent)
{
    Tfrmbillprintselect dialog(context, output, permission, bills, parent);
    // Function 1001 is the statement; it always opens in preview, on the caller's query.
    dialog.l_Gongneng = 1001;
    dialog.l_Preview = 1;
    dialog.l_DataQuery = query;
    dialog.exec();
}
