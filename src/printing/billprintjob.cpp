/*
 * Copies a print template from the database to a working file and fills a ReportJob with what it
 * prints: pictures, number patterns, company data and, for a bill, its print count, number, title,
 * detail rows and totals. PrepareBillPrintJob runs LoadWorkingTemplate, MakeReportJob and BindBill
 * in that order, and stops at the first template problem. BindQuery fills a job from another query
 * in the same way. The rest reads a template's printer setup and keeps the print dialog's choices
 * in section PRINT of the setting file.
 */
#include "billprintjob.h"

#include "billing/billparas.h"
#include "billing/returns.h"
#include "printing/printlog.h"
#include "printing/templatejson.h"
#include "printing/templatestore.h"

#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/settingfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kPrintSection = u"PRINT"_s;

// Only the band's picture items count. The item keyed LOGOIMAGE always reads COMLOGO.gif; any
// other item reads just its file's name. Both are read from the gif folder. The first image loaded
// for a key stays, and a file that does not load leaves its key out.
void addPictures(const ReportBand &band, const AppHome &home, QHash<QString, QImage> &pictures)
{
    for (const ReportItem &item : band.items) {
        if (item.kind != ReportItem::Kind::Picture)
            continue;
        const QString key = ReportPictureKey(item);
        const QString file = key == u"LOGOIMAGE" ? u"COMLOGO.gif"_s : QFileInfo(item.file).fileName();
        if (file.isEmpty() || pictures.contains(key))
            continue;
        const QImage image(QDir(home.gifDir()).filePath(file));
        if (!image.isNull())
            pictures.insert(key, image);
    }
}

QHash<QString, QString> namedPatterns(const TSysParas &sys)
{
    const std::pair<QString, QString> named[] = {{u"数量精度"_s, sys.qtyround},
                                                 {u"单价精度"_s, sys.priceround},
                                                 {u"金额精度"_s, sys.jineround},
                                                 {u"重量精度"_s, sys.weighrround}};
    QHash<QString, QString> patterns;
    // A pattern that is blank or only spaces falls back to "#0.00"; any other pattern is kept
    // trimmed.
    for (const auto &[name, pattern] : named)
        patterns.insert(name, pattern.trimmed().isEmpty() ? u"#0.00"_s : pattern.trimmed());
    return patterns;
}

// The company's data (cqcompanyinfo row 1) under the names the print views give it.
QHash<QString, QVariant> companyConstants(const QSqlDatabase &db)
{
    const std::pair<QString, QString> fields[] = {
        {u"公司名称"_s, u"FCName"_s},  {u"公司简称"_s, u"FCSimpleName"_s}, {u"公司地址"_s, u"FCAddress"_s},
        {u"公司电话"_s, u"FCPhone"_s}, {u"公司传真"_s, u"FCFax"_s},        {u"公司网址"_s, u"FCHttp"_s},
        {u"公司邮箱"_s, u"FCMail"_s},  {u"开户银行"_s, u"FBank"_s},        {u"银行账号"_s, u"FAccount"_s},
        {u"公司税号"_s, u"FShuihao"_s}};
    QStringList columns;
    for (const auto &field : fields)
        columns << field.second;
    // The columns are selected in the order of `fields`, so the i-th value belongs to the i-th
    // print name. Without row 1 the hash stays empty, and the print names get no values.
    QSqlQuery query = ExecSql(db, u"select "_s + columns.join(u", "_s) + u" from cqcompanyinfo where FItemID=1"_s);
    QHash<QString, QVariant> constants;
    if (query.next()) {
        for (int i = 0; i < int(std::size(fields)); ++i)
            constants.insert(fields[i].first, query.value(i));
    }
    return constants;
}

// The caption of the bill's type titles the printed note, so a renamed type prints under its new name
// and a return prints as one.
QString billTitle(const QSqlDatabase &db, qint64 interId)
{
    // The bill's ftype, read as a BillKind, picks the bill parameters, and their BillName_ss
    // becomes the title.
    const int kind = GetFieldValue(db, u"cqsalebill"_s, u"ftype"_s, {u"where FInterID=?"_s, {interId}}).toInt();
    return LoadBillParas(db, BillTypeOfKind(BillKind(kind))).BillName_ss;
}

bool isOne(const QString &settingFile, const QString &key)
{
    // A key missing from the file reads as "1", so both dialog switches default to on.
    return ReadSetting(settingFile, kPrintSection, key, u"1"_s) == u"1";
}

} // namespace

TemplateLoad LoadWorkingTemplate(const AppContext &context, const QString &templateName)
{
    TemplateLoad load;
    // Nothing is read when RewriteTemplateFile fails to refresh the file at `path` from the
    // database; the template counts as Missing.
    const QString path = TemplateFilePath(context.home, templateName);
    if (!RewriteTemplateFile(context.db(), templateName, path)) {
        load.problem = TemplateProblem::Missing;
        return load;
    }
    std::optional<ReportTemplate> report = LoadTemplateFile(path, &load.error);
    if (!report) {
        load.problem = TemplateProblem::Malformed;
        // The reader's own message is wrapped with the template's name before it reaches the user.
        load.error = u"打印模板【%1】无法读取：%2"_s.arg(templateName, load.error);
        return load;
    }
    load.report = std::move(*report);
    return load;
}

ReportJob MakeReportJob(const AppContext &context, const QString &templateName, const ReportTemplate &report)
{
    ReportJob job{templateName, report, {}};
    // Pictures are gathered only from these four header and footer bands.
    for (const ReportBand *band : {&report.pageHeader, &report.reportHeader, &report.reportFooter, &report.pageFooter})
        addPictures(*band, context.home, job.data.pictures);
    job.data.patterns = namedPatterns(context.sys);
    job.data.constants = companyConstants(context.db());
    job.data.today = context.clock->today();
    return job;
}

void BindQuery(const QSqlDatabase &db, ReportJob &job, const PrintQuery &query)
{
    if (!job.report.hasDetailGrid())
        return;
    PrintRows rows = ReadPrintRows(db, query);
    job.data.columns = std::move(rows.columns);
    job.data.rows = std::move(rows.rows);
}

void BindBill(const QSqlDatabase &db, ReportJob &job, qint64 interId, PrintOption option)
{
    // The print count, bill number and title are set for every template, whether or not it has a
    // grid.
    job.data.printCount = BillPrintCount(db, interId);
    job.data.documentName = GetFieldValue(db, u"cqsalebill"_s, u"FBillNo"_s, {u"where FInterID=?"_s, {interId}});
    job.data.constants.insert(kBillTitleField, billTitle(db, interId));
    if (!job.report.hasDetailGrid())
        return;
    BindQuery(db, job, BillPrintQuery(db, interId, option));
    // The blank-form flag is set only after BindQuery has filled the rows for this option.
    job.data.blankForm = option == PrintOption::BlankForm;
    // Parameters left from an earlier bind are cleared first. Each total is then stored under the
    // name the template gives its parameter, and only when the template defines that parameter.
    job.data.parameters.clear();
    if (job.report.parameter(u"本单总金额"_s))
        job.data.parameters.insert(job.report.parameter(u"本单总金额"_s)->name, BillTotalAmount(db, interId));
    if (job.report.parameter(u"上单总金额"_s))
        job.data.parameters.insert(job.report.parameter(u"上单总金额"_s)->name,
                                   PreviousBillTotalAmount(db, interId));
}

BillPrintJob PrepareBillPrintJob(const AppContext &context, const QString &templateName, qint64 interId,
                                 PrintOption option)
{
    TemplateLoad load = LoadWorkingTemplate(context, templateName);
    // The problem and error pass straight through. When there is a problem, the job is left
    // default-built.
    BillPrintJob result{load.problem, load.error, {}};
    if (load.problem != TemplateProblem::None)
        return result;
    result.job = MakeReportJob(context, templateName, load.report);
    BindBill(context.db(), result.job, interId, option);
    return result;
}

PrinterSetup TemplatePrinterSetup(const AppContext &context, const QString &templateName, bool showDialog)
{
    const PrintCalibration calibration = ReadPrintCalibration(context.home.settingFile(), templateName);
    // The printer calibrated for the template wins. When it is blank, the trimmed PRINTERNAME of
    // the system parameters is used, and that can be blank too. tellFailure keeps its default of
    // true.
    return {calibration.printer.isEmpty() ? context.sys.PRINTERNAME.trimmed() : calibration.printer,
            showDialog, calibration.offsetMm, calibration.paperSource};
}

PrintDialogSettings ReadPrintDialogSettings(const QString &settingFile)
{
    return {isOne(settingFile, u"AUTOCLOSE"_s), isOne(settingFile, u"SHOWDIALOG"_s),
            ReadSetting(settingFile, kPrintSection, u"OPTIONPRICE"_s),
            ReadSetting(settingFile, kPrintSection, u"TEMPLATENAME"_s)};
}

void WritePrintDialogSettings(const QString &settingFile, const PrintDialogSettings &settings,
                              bool withBillChoices)
{
    // Without withBillChoices, the remembered option and template stay as they were in the file.
    if (withBillChoices) {
        WriteSetting(settingFile, kPrintSection, u"OPTIONPRICE"_s, settings.option);
        WriteSetting(settingFile, kPrintSection, u"TEMPLATENAME"_s, settings.templateName);
    }
    // The switches are stored as "1" or "0", the form isOne reads back.
    WriteSetting(settingFile, kPrintSection, u"AUTOCLOSE"_s, settings.autoClose ? u"1"_s : u"0"_s);
    WriteSetting(settingFile, kPrintSection, u"SHOWDIALOG"_s, settings.showDialog ? u"1"_s : u"0"_s);
}
