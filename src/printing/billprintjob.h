#pragma once

#include "printing/printcalibration.h"
#include "printing/printdata.h"
#include "printing/reportlayout.h"

#include <QPointF>
#include <QString>

struct AppContext;

// A template with everything it is filled with, ready to be laid out, previewed, printed or saved.
struct ReportJob
{
    QString templateName;
    ReportTemplate report;
    ReportData data;

    PreparedReport prepare() const { return PrepareReport(report, data); }
};

enum class TemplateProblem { None, Missing, Malformed };

struct TemplateLoad
{
    TemplateProblem problem = TemplateProblem::None;
    QString error; // for Malformed: what is wrong with the file
    ReportTemplate report;
};

// Deletes the working copy, rewrites it from the database and reads it: a template without content
// is Missing, a file that does not read is Malformed.
TemplateLoad LoadWorkingTemplate(const AppContext &context, const QString &templateName);

// A job for a loaded template: the company logo (gif/COMLOGO.gif) and other pictures, the company's
// data under the print views' names ("公司名称", "公司地址", ...) for templates whose rows lack them,
// the named number patterns of the system parameters ("数量精度", "单价精度", "金额精度", "重量精度")
// and today.
ReportJob MakeReportJob(const AppContext &context, const QString &templateName, const ReportTemplate &report);

// The print field with the caption of the bill's type, the title of the shipped notes.
inline const QString kBillTitleField = QStringLiteral("单据名称");

// Fills the job for one bill: how often it was printed before (PrintCount()), its title (单据名称), and,
// only for a template
// with a detail grid, the rows of the bill print query (a blank form for option 3) and "本单总金额" and
// "上单总金额" of the bill where the template defines them.
void BindBill(const QSqlDatabase &db, ReportJob &job, qint64 interId, PrintOption option);
// Fills the job with the rows of a query (the statement of account); no parameters.
void BindQuery(const QSqlDatabase &db, ReportJob &job, const PrintQuery &query);

struct BillPrintJob
{
    TemplateProblem problem = TemplateProblem::None;
    QString error;
    ReportJob job;
};

// Readies one bill's print: refreshes and reads the template, then MakeReportJob and BindBill.
BillPrintJob PrepareBillPrintJob(const AppContext &context, const QString &templateName, qint64 interId,
                                 PrintOption option);

// Where and how a job is printed.
struct PrinterSetup
{
    QString printerName;   // blank: the printer is left as the system chooses it
    bool showDialog = false;
    QPointF offsetMm;      // this machine's calibration for the template
    int paperSource = -1;  // QPrinter::PaperSource; -1: as the printer is set up
    // A failed print tells the user at once; a batch tells after its progress box has closed.
    bool tellFailure = true;
};

// This workstation's calibration of the template (ReadPrintCalibration): its printer, else the one of
// "默认打印机", its paper source and its offset.
PrinterSetup TemplatePrinterSetup(const AppContext &context, const QString &templateName, bool showDialog);

// What the print dialog remembers in section PRINT of the setting file.
struct PrintDialogSettings
{
    bool autoClose = true;   // AUTOCLOSE
    bool showDialog = true;  // SHOWDIALOG
    QString option;          // OPTIONPRICE: text of the last print option of a sale bill
    QString templateName;    // TEMPLATENAME: last template of a sale bill
};

PrintDialogSettings ReadPrintDialogSettings(const QString &settingFile);
// The option and template are written only for sale bills (withBillChoices).
void WritePrintDialogSettings(const QString &settingFile, const PrintDialogSettings &settings,
                              bool withBillChoices);
