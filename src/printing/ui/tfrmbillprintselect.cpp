/*
 * Lists the print templates of the function in l_Gongneng and prints the selected one for a single
 * bill, a batch of bills or a query-bound statement. The opener must set the l_ fields before the
 * first show, because showEvent reads them once to load the grid and restore saved settings.
 * Printing goes through printSelected, which loads the working template and builds a job, and then
 * printWith, which picks the mode and counts the bills marked printed. The Manage menu, design,
 * calibration, export and import all act on the row that selectedTemplate reports. Only some of
 * these commands check permission 0 first, through allowed.
 */
#include "tfrmbillprintselect.h"

#include "users/permission.h"

#include "printing/templatejson.h"
#include "printing/templatestore.h"
#include "printing/ui/reportoutput.h"
#include "printing/ui/tfrmaddprintmodule.h"
#include "printing/ui/tfrmprintcalibration.h"
#include "printing/ui/treportdesignform.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column indexes into m_model, in the same order as the header labels. RowNumber holds a 1-based
// running count; ItemId and FunctionId are hidden.
enum Column { RowNumber, ItemId, FunctionId, Name, Description };

const QString kTemplateFilter = u"打印模板 (*.grf)"_s;

} // namespace

Tfrmbillprintselect::Tfrmbillprintselect(AppContext &context, ReportOutput &output,
                                         PermissionCheck permission, const PrintedBills &bills,
                                         QWidget *parent)
    : QDialog(parent), m_context(context), m_output(output), m_permission(std::move(permission)),
      m_bills(bills)
{
    setWindowTitle(u"单据打印格式"_s);
    auto *layout = new QVBoxLayout(this);

    QFrame *title = makePanel();
    auto *caption = new QLabel(u"选择单据打印格式"_s, title);
    caption->setObjectName(u"caption"_s);
    // Only the caption is filtered, so eventFilter counts double-clicks on the caption alone.
    caption->installEventFilter(this);
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() + 2);
    caption->setFont(captionFont);
    // makePanel gives every panel a QHBoxLayout. That is why layout() can be used directly here,
    // and why the later static_cast to QHBoxLayout holds.
    title->layout()->addWidget(caption);
    layout->addWidget(title);

    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QString(), u"FItemID"_s, u"FGongnengID"_s, u"打印模板名称"_s, u"说明"_s});
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setColumnHidden(ItemId, true);
    m_grid->setColumnHidden(FunctionId, true);
    m_grid->setColumnWidth(Name, 220);
    m_grid->horizontalHeader()->setMinimumSectionSize(16);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click on a row prints it, the same as the print button.
    connect(m_grid, &QTableView::doubleClicked, this, &Tfrmbillprintselect::printSelected);
    layout->addWidget(m_grid, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(u"打印选项:"_s, this));
    m_option = new QComboBox(this);
    m_option->setObjectName(u"option"_s);
    m_option->addItems(PrintOptionTexts());
    options->addWidget(m_option);
    options->addStretch();
    layout->addLayout(options);
    m_autoClose = new QCheckBox(u"打印完毕自动关闭本窗口"_s, this);
    m_showDialog = new QCheckBox(u"打印时显示打印机选择框"_s, this);
    m_autoClose->setObjectName(u"autoClose"_s);
    m_showDialog->setObjectName(u"showDialog"_s);
    layout->addWidget(m_autoClose);
    layout->addWidget(m_showDialog);

    QFrame *buttons = makePanel();
    auto *manage = new QPushButton(u"管理(&M)"_s, buttons);
    manage->setAutoDefault(false);
    auto *menu = new QMenu(manage);
    connect(menu->addAction(u"新增打印模板(&N)"_s), &QAction::triggered, this, &Tfrmbillprintselect::addTemplate);
    connect(menu->addAction(u"编辑选中的打印模板(&E)"_s), &QAction::triggered, this, &Tfrmbillprintselect::editTemplate);
    connect(menu->addAction(u"删除选中的打印模板(&D)"_s), &QAction::triggered, this, &Tfrmbillprintselect::deleteTemplate);
    menu->addSeparator();
    connect(menu->addAction(u"提取选中模板(&X)"_s), &QAction::triggered, this, &Tfrmbillprintselect::exportTemplate);
    connect(menu->addAction(u"加载模板(覆盖选中模板)(&L)"_s), &QAction::triggered, this,
            &Tfrmbillprintselect::importTemplate);
    manage->setMenu(menu);
    auto *print = new QPushButton(u"确定打印 (&S)"_s, buttons);
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, &Tfrmbillprintselect::printSelected);
    m_design = new QPushButton(u"设计(&D)"_s, buttons);
    m_design->setObjectName(u"design"_s);
    m_design->setAutoDefault(false);
    // The design button starts hidden; only the six-double-click toggle in eventFilter shows it.
    m_design->hide();
    connect(m_design, &QPushButton::clicked, this, &Tfrmbillprintselect::designTemplate);
    auto *close = new QPushButton(u"关闭(&C)"_s, buttons);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->layout()->addWidget(manage);
    buttons->layout()->addWidget(m_design);
    auto *calibrate = new QPushButton(u"校准(&A)"_s, buttons);
    calibrate->setObjectName(u"calibrate"_s);
    calibrate->setAutoDefault(false);
    calibrate->setToolTip(u"本机打印这个模板时用的打印机、纸张来源和偏移"_s);
    connect(calibrate, &QPushButton::clicked, this, &Tfrmbillprintselect::calibrateTemplate);
    buttons->layout()->addWidget(calibrate);
    static_cast<QHBoxLayout *>(buttons->layout())->addStretch();
    buttons->layout()->addWidget(print);
    buttons->layout()->addWidget(close);
    layout->addWidget(buttons);

    resize(560, 420);
}

QFrame *Tfrmbillprintselect::makePanel()
{
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    new QHBoxLayout(panel);
    // Panels are kept so that showEvent can paint the background image onto them once the resource
    // directory is known.
    m_panels << panel;
    return panel;
}

void Tfrmbillprintselect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up runs on the first show only, so hiding and re-showing the dialog keeps the user's
    // changes.
    if (m_loaded)
        return;
    m_loaded = true;
    const QPixmap background(QDir(m_context.home.resourceDir()).filePath(u"basetop.jpg"_s));
    for (QFrame *panel : std::as_const(m_panels)) {
        // If the image is missing or unreadable, the loop stops at once and every panel keeps its
        // default palette.
        if (background.isNull())
            break;
        QPalette palette = panel->palette();
        palette.setBrush(QPalette::Window, background);
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    loadTemplates();
    const PrintDialogSettings settings = ReadPrintDialogSettings(m_context.home.settingFile());
    m_autoClose->setChecked(settings.autoClose);
    m_showDialog->setChecked(settings.showDialog);
    m_option->setCurrentIndex(0);
    // The print option combo stays enabled only when no statement query was given.
    m_option->setEnabled(l_DataQuery.sql.isEmpty()); // the print views are for bills
    // Saved option and template are restored only for function 103. An option text that is no
    // longer in the list gives index -1, which printSelected later resets to 0.
    if (l_Gongneng == 103) {
        if (!settings.option.isEmpty())
            m_option->setCurrentIndex(m_option->findText(settings.option, Qt::MatchExactly));
        // With an id of 0, selectTemplate matches by name. If no row has the saved name, the first
        // row stays selected from loadTemplates.
        if (!settings.templateName.trimmed().isEmpty())
            selectTemplate(0, settings.templateName);
        m_grid->setColumnWidth(RowNumber, 22);
    }
    m_grid->setFocus();
}

void Tfrmbillprintselect::loadTemplates()
{
    // The grid is cleared first, so a failed query leaves it empty with no selection instead of
    // showing stale rows.
    m_model->removeRows(0, m_model->rowCount());
    try {
        const QList<TemplateRow> rows = ListTemplates(m_context.db(), l_Gongneng);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TemplateRow &row = rows[i];
            QList<QStandardItem *> items;
            // The first column shows i + 1, so the rows are numbered 1, 2, 3 in the order
            // ListTemplates returns them.
            items << new QStandardItem(QString::number(i + 1)) << new QStandardItem(QString::number(row.itemId))
                  << new QStandardItem(QString::number(row.function)) << new QStandardItem(row.name)
                  << new QStandardItem(row.description);
            m_model->appendRow(items);
        }
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The first row is selected after every reload, so commands have a target without a click.
    // Callers that want another row reselect it afterwards.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void Tfrmbillprintselect::selectTemplate(qint64 itemId, const QString &name)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // A positive id takes priority and matches the hidden FItemID column; otherwise the name
        // column is compared exactly. The first match wins.
        const bool match = itemId > 0 ? m_model->item(row, ItemId)->text().toLongLong() == itemId
                                      : m_model->item(row, Name)->text() == name;
        if (match) {
            m_grid->selectRow(row);
            return;
        }
    }
}

bool Tfrmbillprintselect::selectedTemplate(qint64 *itemId, QString *name) const
{
    const QModelIndex current = m_grid->currentIndex();
    // A current index alone is not enough; its row must also be selected, so a cleared selection
    // counts as no choice.
    if (!current.isValid() || !m_grid->selectionModel()->isRowSelected(current.row(), {}))
        return false;
    const QString id = m_model->item(current.row(), ItemId)->text().trimmed();
    *name = m_model->item(current.row(), Name)->text();
    *itemId = id.toLongLong();
    // The outputs are written even when false is returned. Blank id or name texts count as no
    // selection.
    return !id.isEmpty() && !name->trimmed().isEmpty();
}

bool Tfrmbillprintselect::allowed()
{
    // A missing permission callable counts as a refusal, and the user is told.
    if (m_permission && m_permission(0))
        return true;
    m_context.dialogs->message(this, kPermissionRefused, Dialogs::Icon::Information);
    return false;
}

void Tfrmbillprintselect::printSelected()
{
    qint64 itemId = 0;
    QString name;
    if (!selectedTemplate(&itemId, &name)) {
        m_context.dialogs->message(this, u"请选择一个打印模板！"_s, Dialogs::Icon::Warning);
        return;
    }
    const TemplateLoad load = LoadWorkingTemplate(m_context, name);
    // Missing and malformed templates get different messages; only the malformed case carries the
    // loader's error text.
    if (load.problem == TemplateProblem::Missing) {
        m_context.dialogs->message(this, u"打印模板不存在，请重新下载此打印模板！"_s, Dialogs::Icon::Warning);
        return;
    }
    if (load.problem == TemplateProblem::Malformed) {
        m_context.dialogs->message(this, load.error, Dialogs::Icon::Error);
        return;
    }
    // A -1 index, for example from a saved option that no longer exists, falls back to the first
    // option before it is cast to PrintOption.
    if (m_option->currentIndex() < 0)
        m_option->setCurrentIndex(0);
    try {
        ReportJob job = MakeReportJob(m_context, name, load.report);
        printWith(job, PrintOption(m_option->currentIndex()));
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // Settings are remembered and auto-close applies once printWith returns without a
    // DatabaseError. printWith does not report whether anything was actually printed.
    rememberSettings(name);
    if (m_autoClose->isChecked())
        accept();
}

void Tfrmbillprintselect::printWith(ReportJob &job, PrintOption option)
{
    const PrinterSetup setup = TemplatePrinterSetup(m_context, job.templateName, m_showDialog->isChecked());
    // Batch mode takes priority: with a non-empty l_BillList, l_InterID and l_DataQuery are
    // ignored, and PrintBillBatch's result is added to the count.
    if (!l_BillList.isEmpty()) {
        m_printedBills += PrintBillBatch(m_context, m_output, m_bills, job, l_BillList, option, setup, this);
        return;
    }
    // Without a batch, a positive l_InterID binds that bill; otherwise the statement query is
    // bound if there is one. With neither, the job is prepared unbound.
    const bool bill = l_InterID > 0;
    if (bill)
        BindBill(m_context.db(), job, l_InterID, option);
    else if (!l_DataQuery.sql.isEmpty())
        BindQuery(m_context.db(), job, l_DataQuery);
    const PreparedReport report = job.prepare();
    const PrintOutcome outcome =
        l_Preview == 1 ? m_output.preview(report, setup, this) : m_output.print(report, setup, this);
    // The count rises only for a single bill whose outcome is Printed and whose record call
    // succeeds. Previews and statements never change it.
    if (outcome == PrintOutcome::Printed && bill &&
        RecordPrintedBill(m_context, m_output, m_bills, job.templateName, l_InterID))
        ++m_printedBills;
}

void Tfrmbillprintselect::rememberSettings(const QString &templateName)
{
    WritePrintDialogSettings(
        m_context.home.settingFile(),
        {m_autoClose->isChecked(), m_showDialog->isChecked(), m_option->currentText(), templateName},
        l_Gongneng == 103);
}

void Tfrmbillprintselect::openAddDialog(bool adding, qint64 itemId, const QString &name,
                                        const QString &description)
{
    TfrmAddPrintModule dialog(m_context, m_permission, this);
    dialog.l_IFNEW = adding;
    dialog.l_ItemID = QString::number(itemId);
    dialog.l_TemplateName = name;
    dialog.l_Description = description;
    try {
        // A new template takes the dialog's own function. An edited one takes the hidden
        // FunctionId of the current row, which may differ from l_Gongneng. The id is turned into a
        // bill type name because the add dialog selects its function by name.
        const int function = adding ? l_Gongneng : m_model->item(m_grid->currentIndex().row(), FunctionId)->text().toInt();
        dialog.l_FunctionName = BillTypeName(m_context.db(), function);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    dialog.exec();
    if (!dialog.l_IFOK)
        return;
    // The grid is reloaded only after the add dialog reports a stored template, and the reload
    // moves the selection to row 0.
    loadTemplates();
    if (!adding && l_Gongneng == 103) {
        // For function 103 the edited row is found again by its FItemID, so a renamed template
        // stays selected.
        selectTemplate(itemId, name);
        m_grid->setColumnWidth(RowNumber, 22);
    }
}

void Tfrmbillprintselect::addTemplate()
{
    if (allowed())
        openAddDialog(true, 0, {}, {});
}

bool Tfrmbillprintselect::templateToChange(const QString &noSelection, qint64 *itemId, QString *name)
{
    // Permission is checked before selection, so a user without permission is told that first,
    // even when no row is chosen.
    if (!allowed())
        return false;
    if (selectedTemplate(itemId, name))
        return true;
    m_context.dialogs->message(this, noSelection, Dialogs::Icon::Warning);
    return false;
}

void Tfrmbillprintselect::editTemplate()
{
    qint64 itemId = 0;
    QString name;
    if (!templateToChange(u"请选中一个打印模板，再使用编辑功能！"_s, &itemId, &name))
        return;
    const QString description = m_model->item(m_grid->currentIndex().row(), Description)->text();
    openAddDialog(false, itemId, name, description);
}

void Tfrmbillprintselect::deleteTemplate()
{
    qint64 itemId = 0;
    QString name;
    if (!templateToChange(u"请选中一个打印模板，再使用删除功能！"_s, &itemId, &name))
        return;
    // The question defaults to No, so pressing Enter keeps the template.
    if (!m_context.dialogs->question(this, u"确实要删除打印模板【"_s + name + u"】吗？"_s, Dialogs::Answer::No))
        return;
    try {
        DeleteTemplate(m_context.db(), itemId);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The grid is reloaded even when the delete raised an error, so it shows what the database now
    // holds.
    loadTemplates();
}

void Tfrmbillprintselect::exportTemplate()
{
    qint64 itemId = 0;
    QString name;
    // Export and import need no permission, and do nothing silently when no row is selected.
    if (!selectedTemplate(&itemId, &name))
        return;
    QString path = m_context.dialogs->saveFile(this, u"提取选中模板"_s, TemplateFilePath(m_context.home, name),
                                               kTemplateFilter);
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .grf, so "bill" becomes "bill.grf" before the existence
    // check runs on the final path.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".grf"_s;
    if (QFileInfo::exists(path)
        && !m_context.dialogs->question(this, u"模板文件已存在，下载将覆盖原模板文件，继续吗？"_s, Dialogs::Answer::No))
        return;
    // A false result is reported as the template missing from the database.
    if (!RefreshTemplateFile(m_context.db(), name, path)) {
        m_context.dialogs->message(this, u"打印模板不存在，请重新下载此打印模板！"_s, Dialogs::Icon::Warning);
        return;
    }
    m_context.dialogs->message(this, u"提取成功！"_s, Dialogs::Icon::Information);
    logTemplateWork(u"提取打印模板"_s);
}

void Tfrmbillprintselect::importTemplate()
{
    qint64 itemId = 0;
    QString name;
    if (!selectedTemplate(&itemId, &name))
        return;
    const QString path = m_context.dialogs->openFile(this, u"加载模板(覆盖选中模板)"_s,
                                                     m_context.home.templateDir(), kTemplateFilter);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    // The chosen file must load as a template before the user is asked to overwrite, so an
    // unusable file never replaces the stored one.
    if (!LoadTemplateFile(path, &error)) {
        m_context.dialogs->message(this, u"所选文件不是可用的打印模板：%1"_s.arg(error), Dialogs::Icon::Warning);
        return;
    }
    if (!m_context.dialogs->question(
            this, u"加载将覆盖数据库原有的模板，是否要加载并覆盖模板【"_s + name + u"】？"_s, Dialogs::Answer::No))
        return;
    if (!StoreTemplateFile(m_context.db(), name, path)) {
        m_context.dialogs->message(this, u"加载失败，数据库中的模板保持不变。"_s, Dialogs::Icon::Error);
        return;
    }
    m_context.dialogs->message(this, u"加载成功！"_s, Dialogs::Icon::Information);
    logTemplateWork(u"加载模板"_s);
}

bool Tfrmbillprintselect::eventFilter(QObject *watched, QEvent *event)
{
    // The counter advances only on double-click events, because the && stops evaluation for any
    // other event. The sixth double-click toggles the button and resets the count, so every
    // further six toggle it again.
    if (event->type() == QEvent::MouseButtonDblClick && ++m_captionClicks == 6) {
        m_captionClicks = 0;
        m_design->setVisible(!m_design->isVisible());
    }
    // The event is always passed on, so the caption keeps its normal handling.
    return QDialog::eventFilter(watched, event);
}

void Tfrmbillprintselect::designTemplate()
{
    if (!allowed())
        return;
    qint64 itemId = 0;
    QString name;
    if (!selectedTemplate(&itemId, &name)) {
        m_context.dialogs->message(this, u"请选择一个打印模板！"_s, Dialogs::Icon::Warning);
        return;
    }
    const QString path = TemplateFilePath(m_context.home, name);
    // The stored template is first written to the local path that the design window opens. A false
    // result means there is nothing to design.
    if (!RewriteTemplateFile(m_context.db(), name, path)) {
        m_context.dialogs->message(this, u"此打印模板不存在，请检查！"_s, Dialogs::Icon::Warning);
        return;
    }
    // An option index of -1 is clamped to 0 so that PrintOption gets a valid value.
    TReportDesignForm form(m_context, m_bills, name, path, PrintOption(std::max(0, m_option->currentIndex())),
                           this);
    if (!form.load())
        return;
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
    // Whatever is in the local file when the design window closes is stored back, including when
    // nothing was changed. If load fails, nothing is stored.
    StoreTemplateFile(m_context.db(), name, path);
}

void Tfrmbillprintselect::calibrateTemplate()
{
    qint64 itemId = 0;
    QString name;
    if (!selectedTemplate(&itemId, &name)) {
        m_context.dialogs->message(this, u"请选择一个打印模板！"_s, Dialogs::Icon::Warning);
        return;
    }
    const TemplateLoad load = LoadWorkingTemplate(m_context, name);
    // Both problems block calibration, because the test page is built from the loaded report. Both
    // are shown as warnings.
    if (load.problem != TemplateProblem::None) {
        m_context.dialogs->message(this,
                                   load.problem == TemplateProblem::Missing
                                       ? u"打印模板不存在，请重新下载此打印模板！"_s
                                       : load.error,
                                   Dialogs::Icon::Warning);
        return;
    }
    TfrmPrintCalibration dialog(m_context, m_output, name, load.report, this);
    dialog.exec();
}

void Tfrmbillprintselect::logTemplateWork(const QString &module)
{
    try {
        // A logging failure is shown, but the export or import it follows is already done and
        // stays done.
        m_context.log(module, u"模板相关"_s);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}
