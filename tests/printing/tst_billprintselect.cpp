/*
 * Tests the bill print selection dialog and the functions around it: batch printing,
 * designated-template printing, mailed PDFs and the add-template dialog. Each test builds a
 * Fixture. Its PrintContext is bound to FakeDialogs, which records messages and questions.
 * FakeReportOutput records each printed or previewed report with its setup and returns queued
 * outcomes. Tests write the PRINT settings before showing the dialog and read them back
 * afterwards. They also check bill status in cqsalebill and the print log. Dialogs opened modally
 * from the code under test are worked in a QTimer::singleShot(0) callback, which runs once the
 * modal loop is up.
 */
#include "widgets/mnemonics.h"
#include "printfixtures.h"

#include "fakedialogs.h"
#include "fakereportoutput.h"

#include "printing/printlog.h"
#include "printing/templatestore.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/tfrmaddprintmodule.h"
#include "printing/ui/tfrmbillprintselect.h"

#include "core/settingfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestBillPrintSelect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rememberedSettingsAreRestoredAndWritten();
    void unmatchedSettingsLeaveTheFirstRowAndABlankOption();
    void onlyARealPrintMarksTheBill_data();
    void onlyARealPrintMarksTheBill();
    void unusableTemplatesAreReported_data();
    void unusableTemplatesAreReported();
    void batchPrintsEachBillOnceWithoutDialog();
    void batchStopsAtAFailedPrint();
    void secondPrintSaysReprintAndBothAreLogged();
    void calibrationIsKeptPerTemplateAndMovesThePrint();
    void statementPrintsItsQuery();
    void managementNeedsAnAdministrator();
    void deletingKeepsTheWorkingCopy();
    void exportAndImport();
    void addDialogChecks_data();
    void addDialogChecks();
    void addDialogStoresTheTemplate();
    void renameWithoutFileWritesANewWorkingCopy();
    void designatedTemplatePrintsWithoutTheDialog();
    void mailedPdfTakesTheDesignatedOrTheLastTemplateAndMarksNothing();
    void saleBillOpensThePrintDialogWithoutDesignatedTemplate();
};

namespace {

// Bundles the recorded dialogs, the print context, the recorded output and a switch for the
// permission check.
struct Fixture
{
    FakeDialogs dialogs;
    // Declared after dialogs, so that dialogs is already built when the context takes its address.
    PrintContext t{&dialogs};
    FakeReportOutput output;
    bool administrator = true;

    PermissionCheck permission()
    {
        // Only code 0 is granted, and only while administrator is true.
        return [this](int code) { return code == 0 && administrator; };
    }
    QString setting(const QString &key) const
    {
        // "(none)" tells a missing key apart from one written empty.
        return ReadSetting(t.context.home.settingFile(), u"PRINT"_s, key, u"(none)"_s);
    }
    void setSetting(const QString &key, const QString &value)
    {
        WriteSetting(t.context.home.settingFile(), u"PRINT"_s, key, value);
    }
    QString status(qint64 interId) const
    {
        // InsertBill gives every line of a bill the same status, so the value found stands for the
        // bill.
        return GetFieldValue(t.db(), u"cqsalebill"_s, u"FBillStatus"_s, {u"where FInterID=?"_s, {interId}});
    }
};

QTableView *grid(Tfrmbillprintselect &dialog)
{
    return dialog.findChild<QTableView *>(u"grid"_s);
}

QString selectedName(Tfrmbillprintselect &dialog)
{
    const QModelIndex current = grid(dialog)->currentIndex();
    // Column 3 of the grid holds the template name.
    return current.siblingAtColumn(3).data().toString();
}

void selectByName(Tfrmbillprintselect &dialog, const QString &name)
{
    QAbstractItemModel *model = grid(dialog)->model();
    // When no row has the name, the selection is left as it was.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 3).data().toString() == name)
            grid(dialog)->selectRow(row);
}

// Shows the dialog with the template selected, after writing its working copy; returns the copy's path.
QString showOn(Fixture &f, Tfrmbillprintselect &dialog, const QString &name)
{
    // The working copy is written from the stored content into the home folder before the dialog
    // is shown.
    const QString workingCopy = TemplateFilePath(f.t.context.home, name);
    RewriteTemplateFile(f.t.db(), name, workingCopy);
    dialog.show();
    selectByName(dialog, name);
    return workingCopy;
}

QComboBox *option(Tfrmbillprintselect &dialog)
{
    return dialog.findChild<QComboBox *>(u"option"_s);
}

QCheckBox *check(Tfrmbillprintselect &dialog, const QString &name)
{
    return dialog.findChild<QCheckBox *>(name);
}

QStringList listedNames(Tfrmbillprintselect &dialog)
{
    QStringList names;
    QAbstractItemModel *model = grid(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 3).data().toString();
    return names;
}

} // namespace

// The four remembered settings are applied on show. A print with auto-close writes all four back.
void TestBillPrintSelect::rememberedSettingsAreRestoredAndWritten()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 3);
    f.setSetting(u"TEMPLATENAME"_s, u"送货单-A4"_s);
    f.setSetting(u"OPTIONPRICE"_s, u"不打印单价"_s);
    f.setSetting(u"AUTOCLOSE"_s, u"0"_s);
    f.setSetting(u"SHOWDIALOG"_s, u"0"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 57;
    dialog.show();
    QCOMPARE(selectedName(dialog), u"送货单-A4"_s);
    QCOMPARE(option(dialog)->currentText(), u"不打印单价"_s);
    QVERIFY(!check(dialog, u"autoClose"_s)->isChecked());
    QVERIFY(!check(dialog, u"showDialog"_s)->isChecked());
    // The first column is set to 22 pixels wide.
    QCOMPARE(grid(dialog)->columnWidth(0), 22);

    dialog.printSelected();
    QCOMPARE(f.output.printed.size(), 1);
    // SHOWDIALOG "0" prints without the printer dialog, and AUTOCLOSE "0" keeps the selection
    // dialog open.
    QVERIFY(!f.output.printSetups[0].showDialog);
    QVERIFY(dialog.isVisible());

    // Index 2 is "不打印单价和金额", as the written setting shows below.
    option(dialog)->setCurrentIndex(2);
    selectByName(dialog, u"送货单-241x140"_s);
    check(dialog, u"autoClose"_s)->setChecked(true);
    check(dialog, u"showDialog"_s)->setChecked(true);
    dialog.printSelected();
    QVERIFY(f.output.printSetups[1].showDialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.setting(u"OPTIONPRICE"_s), u"不打印单价和金额"_s);
    QCOMPARE(f.setting(u"TEMPLATENAME"_s), u"送货单-241x140"_s);
    QCOMPARE(f.setting(u"AUTOCLOSE"_s), u"1"_s);
    QCOMPARE(f.setting(u"SHOWDIALOG"_s), u"1"_s);
}

void TestBillPrintSelect::unmatchedSettingsLeaveTheFirstRowAndABlankOption()
{
    Fixture f;
    InsertBill(f.t.db(), 5, u"甲"_s, 1);
    f.setSetting(u"TEMPLATENAME"_s, u"旧模板"_s);
    f.setSetting(u"OPTIONPRICE"_s, u"旧选项"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 5;
    dialog.show();
    // No row is named "旧模板", so the first row stays selected. No option matches, so the combo is
    // left blank (index -1). Auto-close is on when unset.
    QCOMPARE(selectedName(dialog), u"送货单-241x140"_s);
    QCOMPARE(option(dialog)->currentIndex(), -1);
    QVERIFY(check(dialog, u"autoClose"_s)->isChecked());
    dialog.printSelected();
    QCOMPARE(f.output.printed.size(), 1);
    // A blank option prints prices and is written back as "打印所有数据".
    QVERIFY(PageTexts(f.output.printed[0].pages[0]).contains(u"1.50"_s));
    QCOMPARE(f.setting(u"OPTIONPRICE"_s), u"打印所有数据"_s);
}

void TestBillPrintSelect::onlyARealPrintMarksTheBill_data()
{
    QTest::addColumn<int>("preview");
    QTest::addColumn<PrintOutcome>("outcome");
    QTest::addColumn<QString>("status");
    QTest::newRow("printed") << 0 << PrintOutcome::Printed << u"已打印"_s;
    QTest::newRow("printer dialog cancelled") << 0 << PrintOutcome::Cancelled << u"未打印"_s;
    QTest::newRow("printer failed") << 0 << PrintOutcome::Failed << u"未打印"_s;
    QTest::newRow("preview closed") << 1 << PrintOutcome::Cancelled << u"未打印"_s;
    QTest::newRow("printed from the preview") << 1 << PrintOutcome::Printed << u"已打印"_s;
}

void TestBillPrintSelect::onlyARealPrintMarksTheBill()
{
    QFETCH(int, preview);
    QFETCH(PrintOutcome, outcome);
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    // The output returns this outcome for the next print or preview.
    f.output.outcomes << outcome;
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 57;
    // l_Preview 1 sends the job to the preview. Printing from there counts as a print.
    dialog.l_Preview = preview;
    dialog.show();
    dialog.printSelected();
    // Each job goes either to print or to preview, never both.
    QCOMPARE(f.output.printed.size() + f.output.previewed.size(), 1);
    QCOMPARE(f.output.previewed.size(), preview);
    QTEST(f.status(57), "status");
    // printedBills counts only bills whose job came back Printed.
    QCOMPARE(dialog.printedBills(), outcome == PrintOutcome::Printed ? 1 : 0);
}

void TestBillPrintSelect::unusableTemplatesAreReported_data()
{
    // No content means the template is missing. Cut-off JSON is unreadable. The two cases give
    // different messages and icons.
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Dialogs::Icon>("icon");
    QTest::newRow("no content") << QVariant() << u"打印模板不存在，请重新下载此打印模板！"_s << Dialogs::Icon::Warning;
    QTest::newRow("truncated") << QVariant(QByteArray(R"({"formatVersion": 1, "page": {"wid)"))
                               << u"打印模板【送货单-A4】无法读取"_s << Dialogs::Icon::Error;
}

void TestBillPrintSelect::unusableTemplatesAreReported()
{
    QFETCH(QVariant, content);
    QFETCH(QString, message);
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    // The broken content is stored under the template that TEMPLATENAME then selects.
    ExecSql(f.t.db(), u"update cq_doc_template set FContent=? where FName=?"_s, {content, u"送货单-A4"_s});
    f.setSetting(u"TEMPLATENAME"_s, u"送货单-A4"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 57;
    dialog.show();
    dialog.printSelected();
    QVERIFY2(f.dialogs.lastMessage().startsWith(message), qPrintable(f.dialogs.lastMessage()));
    QTEST(f.dialogs.messages.last().icon, "icon");
    QVERIFY(f.output.printed.isEmpty());
    QCOMPARE(f.status(57), u"未打印"_s);
    QVERIFY(dialog.isVisible());
}

// A batch prints l_BillList in its own order (3, 1, 2), with no printer dialog and no preview,
// even though SHOWDIALOG and l_Preview ask for them.
void TestBillPrintSelect::batchPrintsEachBillOnceWithoutDialog()
{
    Fixture f;
    InsertBill(f.t.db(), 1, u"甲"_s, 1);
    InsertBill(f.t.db(), 2, u"乙"_s, 2, u"已签回"_s);
    InsertBill(f.t.db(), 3, u"丙"_s, 3, u"已打印"_s);
    f.setSetting(u"SHOWDIALOG"_s, u"1"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_BillList = {3, 1, 2};
    dialog.l_Preview = 1;
    dialog.show();
    dialog.printSelected();
    QCOMPARE(f.output.previewed.size(), 0);
    QCOMPARE(f.output.printed.size(), 3);
    for (const PrinterSetup &setup : std::as_const(f.output.printSetups))
        QVERIFY(!setup.showDialog);
    QVERIFY(PageTexts(f.output.printed[0].pages[0]).contains(u"客户名称：丙"_s));
    QVERIFY(PageTexts(f.output.printed[2].pages[0]).contains(u"客户名称：乙"_s));
    QCOMPARE(f.status(1), u"已打印"_s);
    QCOMPARE(f.status(2), u"已签回"_s);
    QCOMPARE(f.status(3), u"已打印"_s);
    // Three bills print, but the signed-back bill 2 keeps its status and is not counted: 3 − 1 =
    // 2.
    QCOMPARE(dialog.printedBills(), 2);
}

// Each bill is marked as soon as its own job printed, not after the batch: a printer that fails on the
// third bill leaves the first two marked and logged.
void TestBillPrintSelect::batchStopsAtAFailedPrint()
{
    Fixture f;
    for (int id = 1; id <= 4; ++id)
        InsertBill(f.t.db(), id, u"甲"_s, 1);
    // Records bill 1's status as each print starts, which shows it was marked before the second
    // print began.
    struct Watching : FakeReportOutput
    {
        Fixture *f = nullptr;
        QStringList statusOfFirst;
        PrintOutcome print(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) override
        {
            statusOfFirst << f->status(1);
            return FakeReportOutput::print(report, setup, parent);
        }
    } output;
    output.f = &f;
    // The third print fails, so the batch stops there. Bill 4 is never sent and two bills are
    // counted.
    output.outcomes << PrintOutcome::Printed << PrintOutcome::Printed << PrintOutcome::Failed;
    ReportJob job = PrepareBillPrintJob(f.t.context, u"送货单-A4"_s, 1, PrintOption::AllData).job;
    QCOMPARE(PrintBillBatch(f.t.context, output, f.t.bills, job, {1, 2, 3, 4}, PrintOption::AllData, {}, nullptr),
             2);
    QCOMPARE(output.printed.size(), 3);
    // Each printed document (and its PDF) is called by its bill's number.
    QCOMPARE(output.printed.at(1).documentName(),
             GetFieldValue(f.t.db(), u"cqsalebill"_s, u"FBillNo"_s, {u"where FInterID=2"_s, {}}));
    QVERIFY(!output.printed.at(1).documentName().isEmpty());
    QCOMPARE(output.statusOfFirst, (QStringList{u"未打印"_s, u"已打印"_s, u"已打印"_s}));
    QCOMPARE(f.status(2), u"已打印"_s);
    QCOMPARE(f.status(3), u"未打印"_s);
    QCOMPARE(f.status(4), u"未打印"_s);
    QCOMPARE(BillPrintCount(f.t.db(), 2), 1);
    QCOMPARE(BillPrintCount(f.t.db(), 3), 0);

    // A printer that refuses the batch: the clerk is told once the progress box has closed.
    PrinterOutput printer(f.dialogs);
    PrinterSetup missing;
    missing.printerName = u"仓库的打印机"_s;
    QCOMPARE(PrintBillBatch(f.t.context, printer, f.t.bills, job, {3, 4}, PrintOption::AllData, missing, nullptr),
             0);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.lastMessage(), u"找不到打印机【仓库的打印机】，请在系统设置中检查默认打印机。"_s);
    // underProgress false means the message was raised after the progress box had closed.
    QVERIFY(!f.dialogs.messages.last().underProgress);
}

void TestBillPrintSelect::secondPrintSaysReprintAndBothAreLogged()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    InsertBill(f.t.db(), 58, u"乙"_s, 1, u"已签回"_s);
    f.setSetting(u"AUTOCLOSE"_s, u"0"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 57;
    showOn(f, dialog, u"送货单-241x140"_s);
    dialog.printSelected();
    // The clock moves so that the second log entry carries its own moment.
    f.t.clock.moment = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    selectByName(dialog, u"送货单-A4"_s);
    dialog.printSelected();
    // The output still records the cancelled job, so three jobs are seen while only two prints are
    // logged.
    f.output.outcomes << PrintOutcome::Cancelled; // a cancelled print is no print
    dialog.printSelected();
    QCOMPARE(f.output.printed.size(), 3);
    // The first print is plain. The second carries the "补打" mark because the bill was already
    // printed.
    QVERIFY(!PageTexts(f.output.printed[0].pages[0]).contains(u"补打"_s));
    QVERIFY(PageTexts(f.output.printed[1].pages[0]).contains(u"补打"_s));

    const QList<BillPrint> prints = BillPrints(f.t.db(), 57);
    QCOMPARE(prints.size(), 2);
    QCOMPARE(prints[0].templateName, u"送货单-241x140"_s);
    QCOMPARE(prints[1].templateName, u"送货单-A4"_s);
    QCOMPARE(prints[1].moment, QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    for (const BillPrint &print : prints) {
        QCOMPARE(print.userName, u"张三"_s);
        QCOMPARE(print.printer, u"测试打印机"_s);
        QCOMPARE(print.copies, 1);
    }
    QCOMPARE(BillPrintCount(f.t.db(), 57), 2);
    // A signed-back bill keeps its status when printed again, but the print is logged.
    ReportJob job = PrepareBillPrintJob(f.t.context, u"送货单-A4"_s, 58, PrintOption::AllData).job;
    // A signed-back bill counts as 0 printed bills, yet its print is logged.
    QCOMPARE(PrintBillBatch(f.t.context, f.output, f.t.bills, job, {58}, PrintOption::AllData, {}, nullptr),
             0);
    QCOMPARE(f.status(58), u"已签回"_s);
    QCOMPARE(BillPrintCount(f.t.db(), 58), 1);
}

// A statement prints from the query it is given and leaves bill status and the price option alone.
void TestBillPrintSelect::statementPrintsItsQuery()
{
    Fixture f;
    InsertBill(f.t.db(), 1, u"甲"_s, 2);
    PrintQuery query = BuildPrintFieldList(f.t.db());
    // The three placeholders come first among the added columns, and the values are appended in
    // the same order.
    query.sql = u"select "_s + query.sql
                + u" ? as FBegDate, ? as FEndDate, ? as FUserName, fxinghao || '/' || fguige as FXinghaoguige, "
                    "* from cqsalebill order by fcs, FEntryID"_s;
    query.values << u"2026-12-01"_s << u"2026-12-31"_s << u"张三"_s;
    f.setSetting(u"OPTIONPRICE"_s, u"不打印单价"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    // l_Gongneng 1001 lists only the statement template.
    dialog.l_Gongneng = 1001;
    dialog.l_Preview = 1;
    dialog.l_DataQuery = query;
    dialog.show();
    QCOMPARE(listedNames(dialog), QStringList{u"销售对账单-A4"_s});
    f.output.outcomes << PrintOutcome::Printed;
    dialog.printSelected();
    QCOMPARE(f.output.previewed.size(), 1);
    const QStringList texts = PageTexts(f.output.previewed[0].pages[0]);
    QVERIFY(texts.contains(u"制表：张三"_s));
    QVERIFY(texts.contains(u"对账期间：2026-12-01 至 2026-12-31"_s));
    QVERIFY(texts.contains(u"收货时请当面清点核对，如有疑问请及时与我们联系，谢谢合作！"_s));
    QVERIFY(texts.contains(u"产品2/2×40mm"_s));
    QCOMPARE(f.status(1), u"未打印"_s);
    // The option chosen for a statement is not written back.
    QCOMPARE(f.setting(u"OPTIONPRICE"_s), u"不打印单价"_s);
}

void TestBillPrintSelect::managementNeedsAnAdministrator()
{
    Fixture f;
    // A non-administrator gets the same information message from add, edit and delete. No question
    // is asked and the list stays at three.
    f.administrator = false;
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.show();
    dialog.addTemplate();
    dialog.editTemplate();
    dialog.deleteTemplate();
    QCOMPARE(f.dialogs.messages.size(), 3);
    for (const FakeDialogs::Said &said : std::as_const(f.dialogs.messages)) {
        QCOMPARE(said.text, u"您没有权限进行此操作！请咨询系统管理员。"_s);
        QCOMPARE(said.icon, Dialogs::Icon::Information);
    }
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(listedNames(dialog).size(), 3);
}

void TestBillPrintSelect::deletingKeepsTheWorkingCopy()
{
    Fixture f;
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    const QString workingCopy = showOn(f, dialog, u"送货单-A4"_s);
    // The first delete is answered no and the second yes. Both ask the same question.
    f.dialogs.answers << false << true;
    dialog.deleteTemplate();
    QCOMPARE(listedNames(dialog).size(), 3);
    dialog.deleteTemplate();
    QCOMPARE(f.dialogs.questions, QStringList(2, u"确实要删除打印模板【送货单-A4】吗？"_s));
    QCOMPARE(listedNames(dialog), (QStringList{u"送货单-241x140"_s, u"送货单-不含单价-241x140"_s}));
    // The working copy on disk survives the deletion.
    QVERIFY(QFile::exists(workingCopy));
}

void TestBillPrintSelect::exportAndImport()
{
    Fixture f;
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    showOn(f, dialog, u"送货单-A4"_s);
    // The dialog adds ".grf" to the chosen path.
    const QString exported = f.t.context.home.root() + u"/out"_s;
    f.dialogs.fileChoices << exported;
    dialog.exportTemplate();
    QCOMPARE(f.dialogs.lastMessage(), u"提取成功！"_s);
    QFile file(exported + u".grf"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The exported file holds exactly the stored content, as UTF-8 bytes.
    QCOMPARE(bytes.toBase64(), GetFieldValue(f.t.db(), u"cq_doc_template"_s, u"FContent"_s,
                                             {u"where FName=?"_s, {u"送货单-A4"_s}})
                                   .toUtf8()
                                   .toBase64());
    // Each export is logged once in piOperation.
    QCOMPARE(GetCount(f.t.db(), u"piOperation"_s, u"FModule"_s, {u"where FModule=?"_s, {u"提取打印模板"_s}}), 1);

    // A damaged file is not loaded over a working template.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file cut to 40 bytes is refused before any overwrite question.
    file.write(bytes.left(40));
    file.close();
    f.dialogs.fileChoices << file.fileName();
    dialog.importTemplate();
    QVERIFY(f.dialogs.lastMessage().startsWith(u"所选文件不是可用的打印模板"_s));
    QVERIFY(f.dialogs.questions.isEmpty());

    // Only the content changes. The import overwrites the selected template, whose name appears in
    // the question.
    bytes.replace("送货单-A4", "改过的A4");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    f.dialogs.fileChoices << file.fileName();
    dialog.importTemplate();
    QCOMPARE(f.dialogs.questions.last(), u"加载将覆盖数据库原有的模板，是否要加载并覆盖模板【送货单-A4】？"_s);
    QCOMPARE(f.dialogs.lastMessage(), u"加载成功！"_s);
    QVERIFY(GetFieldValue(f.t.db(), u"cq_doc_template"_s, u"FContent"_s, {u"where FName=?"_s, {u"送货单-A4"_s}})
                .contains(u"改过的A4"_s));
    QCOMPARE(GetCount(f.t.db(), u"piOperation"_s, u"FModule"_s, {u"where FModule=?"_s, {u"加载模板"_s}}), 1);

    // Exporting over an existing file asks first.
    f.dialogs.fileChoices << file.fileName();
    // Overwrite is declined, so no new message follows and the last one is still the import's.
    f.dialogs.answers << false;
    dialog.exportTemplate();
    QCOMPARE(f.dialogs.questions.last(), u"模板文件已存在，下载将覆盖原模板文件，继续吗？"_s);
    QCOMPARE(f.dialogs.lastMessage(), u"加载成功！"_s);
}

void TestBillPrintSelect::addDialogChecks_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("path"); // "template": a readable template file
    QTest::addColumn<QString>("message");
    QTest::newRow("not an administrator") << false << u"新模板"_s << u"销售(送货)单"_s << u"template"_s
                                          << u"您没有权限进行此操作！请咨询系统管理员。"_s;
    QTest::newRow("no name") << true << u"  "_s << u"销售(送货)单"_s << u"template"_s
                             << u"必须输入【打印模板名称】！"_s;
    QTest::newRow("no function") << true << u"新模板"_s << QString() << u"template"_s
                                 << u"必须选择【模板所属功能】！"_s;
    QTest::newRow("no path") << true << u"新模板"_s << u"销售(送货)单"_s << QString()
                             << u"必须输入【模板文件路径】！"_s;
    QTest::newRow("missing file") << true << u"新模板"_s << u"销售(送货)单"_s << u"/nonexistent/x.grf"_s
                                  << u"必须选择正确的【模板文件路径】！"_s;
    QTest::newRow("not a template") << true << u"新模板"_s << u"销售(送货)单"_s << u"garbage"_s
                                    << u"所选文件不是可用的打印模板"_s;
    // "送货单-a4" collides with "送货单-A4", so names are compared ignoring case.
    QTest::newRow("name in use") << true << u"送货单-a4"_s << u"销售(送货)单"_s << u"template"_s
                                 << u"【打印模板名称】已经使用，请重新输入！"_s;
}

void TestBillPrintSelect::addDialogChecks()
{
    QFETCH(bool, administrator);
    QFETCH(QString, name);
    QFETCH(QString, function);
    QFETCH(QString, path);
    QFETCH(QString, message);
    Fixture f;
    f.administrator = administrator;
    const QString file = f.t.context.home.root() + u"/chosen.grf"_s;
    if (path == u"template" || path == u"garbage") {
        // "template" writes a readable template to chosen.grf and "garbage" writes other bytes.
        // Any other path is used as given.
        QVERIFY(path == u"garbage" || RewriteTemplateFile(f.t.db(), u"送货单-A4"_s, file));
        if (path == u"garbage") {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write("GRF binary");
        }
        path = file;
    }
    TfrmAddPrintModule dialog(f.t.context, f.permission());
    dialog.l_FunctionName = function;
    dialog.show();
    dialog.edName->setText(name);
    dialog.edpath->setText(path);
    dialog.confirm();
    QVERIFY2(f.dialogs.lastMessage().startsWith(message), qPrintable(f.dialogs.lastMessage()));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Information);
    QVERIFY(!dialog.l_IFOK);
    // The five shipped templates are still the only ones stored.
    QCOMPARE(ListTemplates(f.t.db(), 0).size(), 5); // the shipped ones only
}

void TestBillPrintSelect::addDialogStoresTheTemplate()
{
    Fixture f;
    const QString file = f.t.context.home.root() + u"/chosen.grf"_s;
    QVERIFY(RewriteTemplateFile(f.t.db(), u"销售对账单-A4"_s, file));
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.show();
    // Runs once addTemplate's modal loop has started, when the active modal widget is the add
    // dialog.
    QTimer::singleShot(0, this, [&] {
        auto *add = qobject_cast<TfrmAddPrintModule *>(QApplication::activeModalWidget());
        QVERIFY(add);
        QCOMPARE(add->windowTitle(), u"管理打印模板 - 新增"_s);
        QCOMPARE(add->edGongneng->currentText(), u"销售(送货)单"_s);
        QVERIFY(!add->cbnofile->isChecked());
        // The padded name is stored trimmed, as the listed name below shows.
        add->edName->setText(u" 我的送货单 "_s);
        add->edpath->setText(file);
        add->edDescription->setText(u"说明"_s);
        add->confirm();
    });
    dialog.addTemplate();
    QVERIFY(listedNames(dialog).contains(u"我的送货单"_s));
    QVERIFY(QFile::exists(TemplateFilePath(f.t.context.home, u"我的送货单"_s)));
    // The new template is listed last for its function.
    const QList<TemplateRow> rows = ListTemplates(f.t.db(), 103);
    QCOMPARE(rows.last().name, u"我的送货单"_s);
    QCOMPARE(rows.last().description, u"说明"_s);
}

void TestBillPrintSelect::renameWithoutFileWritesANewWorkingCopy()
{
    Fixture f;
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    const QString oldCopy = showOn(f, dialog, u"送货单-A4"_s);
    QTimer::singleShot(0, this, [&] {
        auto *edit = qobject_cast<TfrmAddPrintModule *>(QApplication::activeModalWidget());
        QVERIFY(edit);
        QCOMPARE(edit->windowTitle(), u"管理打印模板 - 编辑"_s);
        QCOMPARE(edit->edName->text(), u"送货单-A4"_s);
        // When editing, "no file" is checked, so the stored content is kept. Renaming writes a
        // working copy under the new name and leaves the old one.
        QVERIFY(edit->cbnofile->isChecked());
        edit->edName->setText(u"送货单-A4-新"_s);
        edit->confirm();
    });
    dialog.editTemplate();
    QCOMPARE(selectedName(dialog), u"送货单-A4-新"_s);
    QVERIFY(QFile::exists(TemplateFilePath(f.t.context.home, u"送货单-A4-新"_s)));
    QVERIFY(QFile::exists(oldCopy));
}

void TestBillPrintSelect::designatedTemplatePrintsWithoutTheDialog()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    InsertBill(f.t.db(), 58, u"甲"_s, 1);
    // A designated template skips the selection dialog. Its printer name and saved offset go into
    // the setup.
    f.t.context.sys.ONLYMODULE = u"送货单-241x140"_s;
    f.t.context.sys.PRINTERNAME = u"EPSON LQ-630K"_s;
    // The offset is stored per template as "x,y" in millimetres.
    WriteSetting(f.t.context.home.settingFile(), u"PRINTOFFSET"_s, u"送货单-241x140"_s, u"1.5,-0.5"_s);
    // A preview returns false and does not mark the bill. A real print returns true and marks it.
    QVERIFY(!PrintSaleBill(f.t.context, f.output, f.permission(), f.t.bills, 57, true, nullptr));
    QCOMPARE(f.output.previewed.size(), 1);
    QCOMPARE(f.status(57), u"未打印"_s);
    QVERIFY(PrintSaleBill(f.t.context, f.output, f.permission(), f.t.bills, 57, false, nullptr));
    QCOMPARE(f.output.printed.size(), 1);
    QVERIFY(!f.output.printSetups[0].showDialog);
    QCOMPARE(f.output.printSetups[0].printerName, u"EPSON LQ-630K"_s);
    QCOMPARE(f.output.printSetups[0].offsetMm, QPointF(1.5, -0.5));
    QCOMPARE(f.status(57), u"已打印"_s);

    // Both bills print with the designated template, and the count of printed bills is returned.
    QCOMPARE(PrintSaleBills(f.t.context, f.output, f.permission(), f.t.bills, {58, 57}, nullptr), 2);
    QCOMPARE(f.output.printed.size(), 3);
    QCOMPARE(f.status(58), u"已打印"_s);

    // An unknown designated template gives a message and nothing is printed.
    f.t.context.sys.ONLYMODULE = u"没有的模板"_s;
    QVERIFY(!PrintSaleBill(f.t.context, f.output, f.permission(), f.t.bills, 57, false, nullptr));
    QCOMPARE(f.dialogs.lastMessage(),
             u"打印模板不存在，请检查！如果此情况还存在，请到参数设置中取消指定送货单打印模板。"_s);
    QCOMPARE(f.output.printed.size(), 3);
}

void TestBillPrintSelect::mailedPdfTakesTheDesignatedOrTheLastTemplateAndMarksNothing()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    const QString billNo = GetFieldValue(f.t.db(), u"cqsalebill"_s, u"FBillNo"_s, {u"where FInterID=?"_s, {57}});
    // Nothing chosen yet: the print dialog previews the bill, whose preview sends it.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<Tfrmbillprintselect *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->reject();
    });
    QVERIFY(!MailSaleBillPdf(f.t.context, f.output, f.permission(), f.t.bills, 57, nullptr));
    QVERIFY(f.dialogs.mailed.isEmpty());

    // Either a designated template alone or a remembered one alone is enough. The PDF is named
    // after the bill number, and its folder is removed after each round.
    for (const auto &[designated, last] : {std::pair{u"送货单-241x140"_s, QString()}, {QString(), u"送货单-A4"_s}}) {
        f.t.context.sys.ONLYMODULE = designated;
        f.setSetting(u"TEMPLATENAME"_s, last);
        QVERIFY(MailSaleBillPdf(f.t.context, f.output, f.permission(), f.t.bills, 57, nullptr));
        const QString sent = f.dialogs.mailed.last();
        QCOMPARE(QFileInfo(sent).fileName(), billNo + u".pdf"_s);
        QDir(QFileInfo(sent).absolutePath()).removeRecursively();
    }
    QCOMPARE(f.dialogs.mailed.size(), 2);
    // Mailing neither prints nor marks the bill.
    QVERIFY(f.output.printed.isEmpty());
    QCOMPARE(f.status(57), u"未打印"_s);
}

void TestBillPrintSelect::saleBillOpensThePrintDialogWithoutDesignatedTemplate()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    // The dialog opens on the bill asked for, and printing from it marks the bill.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<Tfrmbillprintselect *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->l_InterID, 57);
        dialog->printSelected();
    });
    QVERIFY(PrintSaleBill(f.t.context, f.output, f.permission(), f.t.bills, 57, false, nullptr));
    QCOMPARE(f.status(57), u"已打印"_s);
}

void TestBillPrintSelect::calibrationIsKeptPerTemplateAndMovesThePrint()
{
    Fixture f;
    InsertBill(f.t.db(), 57, u"甲"_s, 2);
    f.setSetting(u"AUTOCLOSE"_s, u"0"_s);
    Tfrmbillprintselect dialog(f.t.context, f.output, f.permission(), f.t.bills);
    dialog.l_InterID = 57;
    dialog.show();
    selectByName(dialog, u"送货单-241x140"_s);
    // In the calibration dialog: type the X offset, set Y, choose tractor feed, print the test
    // page, then accept with Return.
    QTimer::singleShot(0, this, [&] {
        QWidget *calibration = QApplication::activeModalWidget();
        QVERIFY(calibration);
        auto *x = calibration->findChild<QDoubleSpinBox *>(u"offsetX"_s);
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, u"1.5"_s);
        QTest::keyClick(x, Qt::Key_Tab);
        auto *y = calibration->findChild<QDoubleSpinBox *>(u"offsetY"_s);
        y->setValue(-0.5);
        auto *source = calibration->findChild<QComboBox *>(u"source"_s);
        source->setCurrentIndex(source->findData(int(QPrinter::Tractor)));
        for (QPushButton *button : calibration->findChildren<QPushButton *>())
            if (WithoutMnemonic(button->text()) == u"打印测试页")
                QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(calibration, Qt::Key_Return);
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"calibrate"_s), Qt::LeftButton);

    // The test page: a ruler along the edges and the form's boxes, moved like the form.
    QCOMPARE(f.output.printed.size(), 1);
    const PreparedReport &test = f.output.printed[0];
    QVERIFY(test.title.endsWith(u"校准测试页"_s));
    // The ruler's labels include 230.
    QVERIFY(PageTexts(test.pages[0]).contains(u"230"_s));
    QVERIFY(std::count_if(test.pages[0].ops.begin(), test.pages[0].ops.end(),
                          [](const DrawOp &op) { return op.kind == DrawOp::Kind::Rect; }) > 10);
    // The test page is moved by the offsets just entered.
    QCOMPARE(f.output.printSetups[0].offsetMm, QPointF(1.5, -0.5));

    dialog.printSelected();
    QCOMPARE(f.output.printSetups[1].offsetMm, QPointF(1.5, -0.5));
    QCOMPARE(f.output.printSetups[1].paperSource, int(QPrinter::Tractor));
    // The offset is saved under the template's name.
    QCOMPARE(ReadSetting(f.t.context.home.settingFile(), u"PRINTOFFSET"_s, u"送货单-241x140"_s),
             u"1.5,-0.5"_s);
    // Another template prints where it always did.
    selectByName(dialog, u"送货单-A4"_s);
    dialog.printSelected();
    // The other template keeps the default setup: zero offset and paper source -1.
    QCOMPARE(f.output.printSetups[2].offsetMm, QPointF());
    QCOMPARE(f.output.printSetups[2].paperSource, -1);
}

QTEST_MAIN(TestBillPrintSelect)
#include "tst_billprintselect.moc"
