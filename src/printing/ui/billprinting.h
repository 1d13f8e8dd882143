#pragma once

#include "printing/billprintjob.h"
#include "printing/printedbills.h"

#include <QList>

#include <functional>

struct AppContext;
class ReportOutput;
class QWidget;

// Asks whether the logged-in user holds a permission code (CheckPermission of the users subsystem).
using PermissionCheck = std::function<bool(int code)>;

// The entry points below take the bills they print as the billing subsystem answers for them
// (SaleBillPrinting): a real print marks a bill printed through `bills`.

// The sale bill window's "预览F7" (preview) and "打印F8" for a saved bill. With a designated template
// ("使用指定打印模板打印送货单") the bill is previewed, or printed without the printer dialog, on that
// template with all data; otherwise the print dialog opens on the bill. A real print marks the bill
// printed. True when the bill was marked, so the window shows its new status.
bool PrintSaleBill(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                   const PrintedBills &bills, qint64 interId, bool preview, QWidget *parent);

// The sale bill window's "发送PDF": the bill as a PDF on the designated template, else on the template
// last chosen in the print dialog, attached to a new mail. Before any template was chosen, the print
// dialog previews the bill and its preview sends it. True when a PDF was written here.
bool MailSaleBillPdf(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                     const PrintedBills &bills, qint64 interId, QWidget *parent);

// The same for a return note: always the print dialog, on the templates of the return's bill type (the
// designated template is a delivery note's).
bool PrintReturnNote(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                     const PrintedBills &bills, int billType, qint64 interId, bool preview, QWidget *parent);

// Batch print of the checked bills, in list order: on the designated template with all data, or through
// the print dialog in batch mode. Each bill is its own print job, without the printer dialog; a bill is
// marked printed once its job went to the printer. Returns how many bills were printed.
int PrintSaleBills(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                   const PrintedBills &bills, const QList<qint64> &interIds, QWidget *parent);

// The statement of account: the print dialog for function 1001 in preview mode on the statement's query.
void PrintStatement(AppContext &context, ReportOutput &output, const PermissionCheck &permission,
                    const PrintedBills &bills, const PrintQuery &query, QWidget *parent);

// After a job of the bill ended Printed: the print log row and the printed mark. True when the bill
// was marked printed.
bool RecordPrintedBill(AppContext &context, const ReportOutput &output, const PrintedBills &bills,
                       const QString &templateName, qint64 interId);

// Prints one job per bill on a loaded template (with a progress window for long batches); stops at a
// failed or cancelled job. Each bill is logged and marked printed as soon as its own job printed, so a
// failure later in the batch leaves the printed ones marked. Returns how many were marked.
int PrintBillBatch(AppContext &context, ReportOutput &output, const PrintedBills &bills, ReportJob &job,
                   const QList<qint64> &interIds, PrintOption option, const PrinterSetup &setup,
                   QWidget *parent);
