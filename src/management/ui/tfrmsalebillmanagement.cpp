/*
 * Shows the bill list window: search words, bill kinds and a date range feed search(), which loads
 * the grid layout for the list style and hands rows to the grid through a BillRowSource built on a
 * BillRowsReader. Single-bill commands each start from currentBill(), which reads the FInterID
 * column of the current row. Each then checks a permission and acts through a modal bill window or
 * a status decision, and refreshAt() searches again and returns the cursor near the same row. The
 * first showing loads customer names, sets the range back AutoSearchDay days and searches.
 * eventFilter routes Enter, Delete and the title double-click, and the title picture is rescaled
 * on each resize.
 */
#include "management/ui/tfrmsalebillmanagement.h"
#include "listwindowparts.h"

#include "billing/billflow.h"
#include "billing/returns.h"
#include "billing/salebillprinting.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "widgets/tfrmgridsetting.h"
#include "management/billrows.h"
#include "management/ui/billrowsource.h"
#include "management/ui/tfrmsalebatch.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/reportoutput.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"
#include "widgets/mnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Codes for RequirePermission and CheckPermission, plus the background given to subtotal rows.
constexpr int kMinimumWidth = 794;
constexpr int kQueryPermission = 110210;
constexpr int kNewPermission = 110211;
constexpr int kPrintPermission = 110213;
constexpr int kAllMakersPermission = 110218;
constexpr int kBatchStatusPermission = 110219;
const QColor kSubtotalColour(255, 128, 255);

// Fields whose totals go in the footer. The Lines style lists eleven fields (flirun and two
// discount amounts added); the other style lists eight.
QStringList footerFields(BillListStyle style)
{
    QStringList fields{u"fqty"_s, u"famount"_s, u"fweight"_s};
    if (style == BillListStyle::Lines)
        fields << u"flirun"_s;
    fields << u"FTDQty1"_s << u"FTDQty2"_s << u"FTDQty3"_s << u"FTDQty4"_s << u"FJIANQTY"_s;
    if (style == BillListStyle::Lines)
        fields << u"FZhekouAmount"_s << u"FAmountBefore"_s;
    return fields;
}

} // namespace

Tfrmsalebillmanagement::Tfrmsalebillmanagement(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    // The window's own printer is the output for single and batch printing unless
    // setReportOutput() replaces it.
    m_output = m_printer.get();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"单据列表"_s);
    setMinimumWidth(kMinimumWidth);
    // Loaded once; BillName_ss names delivery bills in the log and is the fallback caption in
    // billCaption().
    m_paras = LoadBillParas(ctx.db());
    // m_style stays empty for an unrecognised BILLSHOWSTYLE, and then search() and gridSettings()
    // do nothing.
    m_style = BillListStyleOf(ctx.sys.BILLSHOWSTYLE);
    buildUi();
    buildMenus();
}

Tfrmsalebillmanagement::~Tfrmsalebillmanagement() = default;

void Tfrmsalebillmanagement::buildUi()
{
    m_title = new QLabel(u"  单据列表"_s, this);
    m_title->setObjectName(u"ptitle"_s);
    QFont big = m_title->font();
    // The title is drawn 1.4 times the default size and bold, until loadTitlePicture() finds a
    // picture to cover it.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setMinimumHeight(36);

    m_edsearchcontent = new QComboBox(this);
    m_edsearchcontent->setObjectName(u"edsearchcontent"_s);
    m_edsearchcontent->setEditable(true);
    m_edsearchcontent->setInsertPolicy(QComboBox::NoInsert);
    m_edsearchcontent->setMinimumWidth(260);
    m_edsearchcontent->lineEdit()->setPlaceholderText(u"客户、单号、产品……多个词用空格分开"_s);
    const BillKindChoice kinds = MakeBillKindChoice(this);
    m_kinds = kinds.box;
    m_dtpfrom = new QDateEdit(this);
    m_dtpto = new QDateEdit(this);
    m_dtpfrom->setObjectName(u"dtpfrom"_s);
    m_dtpto->setObjectName(u"dtpto"_s);
    for (QDateEdit *date : {m_dtpfrom, m_dtpto}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    m_quickDates = new QPushButton(u"快捷日期(&Q)"_s, this);
    m_sbsearch = new QPushButton(u"查找(刷新)(&F)"_s, this);
    m_sbsearch->setObjectName(u"sbsearch"_s);
    m_cbshowxiaoji = new QCheckBox(u"显示小计"_s, this);
    m_cbshowxiaoji->setObjectName(u"cbshowxiaoji"_s);
    auto *add = new QPushButton(u"新增(&N)"_s, this);
    auto *remove = new QPushButton(u"删除(&D)"_s, this);
    auto *exportButton = new QPushButton(u"导出(&E)"_s, this);
    auto *more = new QPushButton(u"更多(&M)"_s, this);
    m_moreMenu = new QMenu(more);
    more->setMenu(m_moreMenu);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"检索内容:"_s, this));
    bar->addWidget(m_edsearchcontent, 1);
    bar->addWidget(kinds.label);
    bar->addWidget(m_kinds);
    bar->addWidget(new QLabel(u"从"_s, this));
    bar->addWidget(m_dtpfrom);
    bar->addWidget(new QLabel(u"到"_s, this));
    bar->addWidget(m_dtpto);
    bar->addWidget(m_quickDates);
    bar->addWidget(m_sbsearch);
    bar->addWidget(m_cbshowxiaoji);
    bar->addSpacing(12);
    for (QPushButton *button : {add, remove, exportButton, more})
        bar->addWidget(button);

    m_grid = new DataGrid(this);
    m_grid->setRowSelect(true);
    m_grid->setFooterVisible(true);
    // The footer row is coloured on this grid; search() fills its texts through the finished
    // callback.
    PaintFooterPink(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    // A find request in the window puts focus in the search box.
    FindGoesToSearchBox(this, m_edsearchcontent);
    connect(m_sbsearch, &QPushButton::clicked, this, &Tfrmsalebillmanagement::search);
    connect(add, &QPushButton::clicked, this, &Tfrmsalebillmanagement::newBill);
    connect(remove, &QPushButton::clicked, this, &Tfrmsalebillmanagement::deleteBill);
    connect(exportButton, &QPushButton::clicked, this, &Tfrmsalebillmanagement::exportGrid);
    // A double-click on any column opens the row's bill.
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { openBill(row); });
    // Toggling subtotals reruns the search, since subtotal rows come from the reader, not from the
    // grid.
    connect(m_cbshowxiaoji, &QCheckBox::toggled, this, &Tfrmsalebillmanagement::search);
    connect(m_kinds, &QComboBox::activated, this, &Tfrmsalebillmanagement::search);
    // Enter in the search widgets and the grid, Delete in the grid, and a double-click on the
    // title are handled in eventFilter(). Both the combo and its line edit are watched, and only
    // the to-date of the two date edits.
    m_edsearchcontent->installEventFilter(this);
    m_kinds->installEventFilter(this);
    m_edsearchcontent->lineEdit()->installEventFilter(this);
    m_dtpto->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_title->installEventFilter(this);
}

void Tfrmsalebillmanagement::buildMenus()
{
    auto *quick = new QMenu(m_quickDates);
    const QStringList items = QuickDateItems();
    // item is captured by value, so each numbered entry calls applyQuickDate() with its own index.
    for (int item = 0; item < items.size(); ++item)
        quick->addAction(NumberedCaption(items[item], item), this, [this, item] { applyQuickDate(item); });
    m_quickDates->setMenu(quick);

    m_moreMenu->addAction(u"打印 - 送货单(&P)"_s, this, &Tfrmsalebillmanagement::printBill);
    m_moreMenu->addAction(u"签回 - 送货单(&B)"_s, this, [this] { changeStatus(BillStatusCommand::SignBack); });
    m_moreMenu->addAction(u"按送货单退货(&T)"_s, this, &Tfrmsalebillmanagement::returnAgainstBill)
        ->setObjectName(u"actReturn"_s);
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(u"批量打印 - 送货单(&R)"_s, this, &Tfrmsalebillmanagement::batchPrint);
    m_moreMenu->addAction(u"批量更改单据状态 - 送货单(&S)"_s, this, &Tfrmsalebillmanagement::batchStatus);
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(u"表格属性设置(&G)"_s, this, &Tfrmsalebillmanagement::gridSettings);
    // The saved layout is stored under "销售查单".
    m_moreMenu->addAction(CreateSaveGridLayoutAction(m_ctx, m_grid, u"销售查单"_s, this));
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(u"反审(标记为未打印)(&U)"_s, this,
                          [this] { changeStatus(BillStatusCommand::Reverse); });
    m_moreMenu->addAction(u"作废(&V)"_s, this, [this] { changeStatus(BillStatusCommand::Void); });
}

void Tfrmsalebillmanagement::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Names, dates and the first search happen only on the first showing; later showings keep what
    // the clerk set.
    if (m_shown)
        return;
    m_shown = true;
    try {
        m_edsearchcontent->addItems(VisibleCustomerNames(m_ctx.db()));
        m_edsearchcontent->setCurrentIndex(-1);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    loadTitlePicture();
    const QDate today = m_ctx.clock->today();
    // AutoSearchDay is a number of days back from today: "30" lists the last 30 days up to today,
    // and an empty or non-numeric value gives 0, today alone.
    m_dtpfrom->setDate(today.addDays(-m_ctx.sys.AutoSearchDay.trimmed().toInt()));
    m_dtpto->setDate(today);
    search();
    m_edsearchcontent->setFocus();
}

void Tfrmsalebillmanagement::resizeEvent(QResizeEvent *event)
{
    // The picture is scaled to the title's current size with the aspect ratio ignored, so each
    // resize needs a fresh scale.
    QWidget::resizeEvent(event);
    loadTitlePicture();
}

void Tfrmsalebillmanagement::loadTitlePicture()
{
    const QString file = m_ctx.home.resourceDir() + u"/querytop.jpg"_s;
    // With no picture file, or one that does not load, the title keeps its text.
    if (!QFile::exists(file))
        return;
    const QPixmap picture(file);
    if (!picture.isNull())
        m_title->setPixmap(picture.scaled(m_title->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// An administrator puts the firm's own picture over the list: a double-click on the title chooses a
// JPG, kept as querytop.jpg in the resource folder for every later opening.
void Tfrmsalebillmanagement::chooseTitlePicture()
{
    if (!RequirePermission(m_ctx, this, 0))
        return;
    const QString chosen =
        m_ctx.dialogs->openFile(this, u"选择标题图片"_s, QDir::homePath(), u"JPG图片格式 (*.jpg *.JPG *.jpeg)"_s);
    if (chosen.isEmpty())
        return;
    QFile source(chosen);
    // A file that cannot be opened gives empty bytes, which fail the image check below.
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (QImage::fromData(bytes).isNull()) {
        m_ctx.dialogs->message(this, u"所选文件不是可以显示的图片：%1"_s.arg(chosen), Dialogs::Icon::Warning);
        return;
    }
    // A save file replaces the old picture only once the new one is whole, read-only or not.
    QDir().mkpath(m_ctx.home.resourceDir());
    QSaveFile target(m_ctx.home.resourceDir() + u"/querytop.jpg"_s);
    // A failed open, a short write or a failed commit all report errorString() and leave any
    // earlier picture in place.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        m_ctx.dialogs->message(this, u"标题图片不能保存：%1"_s.arg(target.errorString()), Dialogs::Icon::Warning);
        return;
    }
    loadTitlePicture();
}

bool Tfrmsalebillmanagement::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed, so the title does nothing else with it.
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick) {
        chooseTitlePicture();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Both the main Return key and the keypad Enter count.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (watched == m_edsearchcontent || watched == m_edsearchcontent->lineEdit() ||
                  watched == m_kinds || watched == m_dtpto)) {
        // Consumed, so the key goes no further than this search.
        search();
        return true;
    }
    if (watched == m_grid && enter) {
        // Enter opens the current row; openBill() ignores rows without a positive id.
        openBill(m_grid->currentRow());
        return true;
    }
    if (watched == m_grid && key->key() == Qt::Key_Delete) {
        deleteBill();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrmsalebillmanagement::search()
{
    // In order: a known list style, the query permission, then a date range that acceptDateRange()
    // accepts. Any failure leaves the grid as it was.
    if (!m_style || !RequirePermission(m_ctx, this, kQueryPermission) ||
        !m_ctx.dialogs->acceptDateRange(this, m_dtpfrom->date(), m_dtpto->date()))
        return;
    const BillListStyle style = *m_style;
    // Re-enabled at the end even after a DatabaseError.
    m_sbsearch->setEnabled(false);
    try {
        // The layout for this style is loaded before GridFields() reads it, so the query asks for
        // exactly the fields the loaded columns show.
        LoadGridLayout(*m_grid, m_ctx.db(), BillListGridKey(style), 1);
        // Subtotals exist only in the Lines style, whatever the check box says.
        const bool subtotals = style == BillListStyle::Lines && m_cbshowxiaoji->isChecked();
        BillRowsOptions options;
        options.gridFields = GridFields(*m_grid);
        options.subtotals = subtotals;
        options.footerFields = footerFields(style);
        options.footerCaptionField = u"fcs"_s;
        options.footerCaption = style == BillListStyle::Lines ? u"合计"_s : u"所有合计"_s;
        // The user name and the all-makers permission go into the request for BillListQuery.
        const BillListRequest request{style,
                                      m_dtpfrom->date(),
                                      m_dtpto->date(),
                                      m_edsearchcontent->currentText(),
                                      m_ctx.sys.UserName,
                                      CheckPermission(m_ctx.db(), m_ctx.sys, kAllMakersPermission),
                                      ChosenBillKinds(m_kinds)};
        auto reader = std::make_unique<BillRowsReader>(m_ctx.db(), BillListQuery(m_ctx.db(), request, options.gridFields),
                                                       m_ctx.sys, options);
        // Subtotal rows get the pink colour only. Other rows take a first colour from their status
        // and kReturnTextColour as the second when their type matches BillKind::Return.
        auto look = [this](const BillListRow &row) {
            if (row.kind == BillListRow::Kind::Subtotal)
                return RowLook{kSubtotalColour, {}};
            const bool isReturn = row.type.toInt() == static_cast<int>(BillKind::Return);
            return RowLook{StatusColor(m_ctx.sys, row.status), isReturn ? kReturnTextColour : QColor()};
        };
        // Writes each footer text to the column given by its key.
        auto finished = [this](const QHash<int, QString> &footer) {
            for (auto text = footer.cbegin(); text != footer.cend(); ++text)
                m_grid->gridModel()->setFooterText(text.key(), text.value());
        };
        auto failed = [this](const QString &text) { showError(text); };
        // With subtotals, sorting is off, so the grid shows the rows in the order the reader
        // gives, subtotals included.
        m_grid->setSortable(!subtotals);
        ShowRows(*m_grid, std::make_unique<BillRowSource>(std::move(reader), look, finished, failed));
        m_ctx.log(m_paras.BillName_ss, u"查询"_s);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    m_sbsearch->setEnabled(true);
}

void Tfrmsalebillmanagement::applyQuickDate(int item)
{
    // QuickDateRange maps the item's index and today's date to a range; the new range is searched
    // at once.
    const auto [from, to] = QuickDateRange(item, m_ctx.clock->today());
    m_dtpfrom->setDate(from);
    m_dtpto->setDate(to);
    search();
}

std::optional<std::pair<qint64, int>> Tfrmsalebillmanagement::currentBill() const
{
    // Returns nothing when the loaded layout has no FInterID column, no bill row is current (row 0
    // or none), or the id is not above 0. Otherwise it returns the id with its row.
    const int idCol = m_grid->columnByField(u"FInterID"_s);
    const int row = m_grid->currentRow();
    if (idCol < 0 || row < 1)
        return std::nullopt;
    const qint64 id = m_grid->cell(idCol, row).toLongLong();
    if (id <= 0)
        return std::nullopt;
    return std::make_pair(id, row);
}

void Tfrmsalebillmanagement::refreshAt(int row)
{
    search();
    // After the search, the cursor returns to the same row, clamped to the last one: row 12 in a
    // list now 10 rows long (rowCount 11) goes to row 10. The column is at least 1.
    m_grid->setCurrentCell(std::max(1, m_grid->currentCol()), std::min(row, m_grid->rowCount() - 1));
}

QString Tfrmsalebillmanagement::billCaption(qint64 interId) const
{
    // A bill of another stored kind is named by that kind's parameters; a delivery note, or a bill
    // whose kind is unknown, uses the window's own name.
    const std::optional<BillKind> kind = StoredBillKind(m_ctx.db(), interId);
    return kind && *kind != BillKind::Delivery ? LoadBillParas(m_ctx.db(), BillTypeOfKind(*kind)).BillName_ss
                                               : m_paras.BillName_ss;
}

void Tfrmsalebillmanagement::openBill(int row)
{
    const int idCol = m_grid->columnByField(u"FInterID"_s);
    // Same checks as currentBill(), applied to the row that was double-clicked or had Enter.
    if (idCol < 0 || row < 1 || m_grid->cell(idCol, row).toLongLong() <= 0)
        return;
    const qint64 interId = m_grid->cell(idCol, row).toLongLong();
    TfrmSaleBill window(m_ctx, this);
    window.l_InterID = QString::number(interId);
    // The edit is logged when the window opens, before the clerk changes anything.
    m_ctx.log(billCaption(interId), u"编辑"_s, StoredBillNo(m_ctx.db(), interId));
    window.exec();
    // The bill may have been changed, printed or signed back there.
    refreshAt(row);
}

void Tfrmsalebillmanagement::returnAgainstBill()
{
    const auto bill = currentBill();
    // Needs a current bill and the permission to create bills.
    if (!bill || !RequirePermission(m_ctx, this, kNewPermission))
        return;
    try {
        // A return note cannot itself be returned against; only delivery notes go on.
        if (StoredBillKind(m_ctx.db(), bill->first) == BillKind::Return) {
            m_ctx.dialogs->message(this, u"所选的是退货单，请选择要退货的送货单。"_s,
                                   Dialogs::Icon::Information);
            return;
        }
        if (const std::optional<QString> refusal = ReturnAgainstRefusal(m_ctx.db(), bill->first)) {
            m_ctx.dialogs->message(this, *refusal, Dialogs::Icon::Information);
            return;
        }
    } catch (const DatabaseError &error) {
        showError(error.text());
        // On a database error no return window opens.
        return;
    }
    TfrmSaleBill window(m_ctx, this);
    // The bill window opens as a new return linked to the chosen note and prints through this
    // window's output.
    window.l_Kind = BillKind::Return;
    window.l_ReturnAgainst = bill->first;
    window.setReportOutput(m_output);
    window.exec();
    // The note's mark follows what was returned.
    refreshAt(bill->second);
}

void Tfrmsalebillmanagement::newBill()
{
    if (!RequirePermission(m_ctx, this, kNewPermission))
        return;
    TfrmSaleBill window(m_ctx, this);
    m_ctx.log(m_paras.BillName_ss, u"新增"_s);
    window.exec();
    // A new bill has no row yet, so a plain search is enough.
    search();
}

void Tfrmsalebillmanagement::deleteBill()
{
    const auto bill = currentBill();
    if (!bill || !RequirePermission(m_ctx, this, BillStatusPermission(BillStatusCommand::Delete)))
        return;
    try {
        const BillStatusDecision decision =
            DecideBillStatusChange(m_ctx.db(), bill->first, BillStatusCommand::Delete);
        if (decision.refused())
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
        else if (m_ctx.dialogs->question(this, decision.question, decision.discards ? Dialogs::Answer::No : Dialogs::Answer::Yes)) {
            const BillStatusOutcome outcome =
                ChangeBillStatus(m_ctx.db(), bill->first, BillStatusCommand::Delete);
            if (!outcome.changed)
                m_ctx.dialogs->message(this, outcome.refusal, Dialogs::Icon::Information);
        }
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    // Runs after a refusal, a no, a change or an error; the clamp in refreshAt() covers the row
    // the deleted bill leaves behind.
    refreshAt(bill->second);
}

void Tfrmsalebillmanagement::changeStatus(BillStatusCommand command)
{
    const auto bill = currentBill();
    if (!bill || !RequirePermission(m_ctx, this, BillStatusPermission(command)))
        return;
    try {
        const BillStatusDecision decision = DecideBillStatusChange(m_ctx.db(), bill->first, command);
        if (decision.refused()) {
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
            return;
        }
        // A decision with no question goes straight to the change; with one, discards again makes
        // No the default.
        if (!decision.question.isEmpty() && !m_ctx.dialogs->question(this, decision.question, decision.discards ? Dialogs::Answer::No : Dialogs::Answer::Yes))
            return;
        const BillStatusOutcome outcome = ChangeBillStatus(m_ctx.db(), bill->first, command);
        if (!outcome.changed) {
            m_ctx.dialogs->message(this, outcome.refusal, Dialogs::Icon::Information);
            return;
        }
        // Only a change that took effect is logged.
        m_ctx.log(billCaption(bill->first), BillStatusLogFunction(command),
                  StoredBillNo(m_ctx.db(), bill->first));
    } catch (const DatabaseError &error) {
        showError(error.text());
        // On a database error the grid is not refreshed.
        return;
    }
    // Every line of the bill shows its new status, and a delivery note the mark its returns give it.
    refreshAt(bill->second);
}

void Tfrmsalebillmanagement::printBill()
{
    const auto bill = currentBill();
    if (!bill || !RequirePermission(m_ctx, this, kPrintPermission))
        return;
    try {
        const PermissionCheck permission = [this](int code) {
            return CheckPermission(m_ctx.db(), m_ctx.sys, code);
        };
        // A return note prints on the templates of its own type.
        if (StoredBillKind(m_ctx.db(), bill->first) == BillKind::Return)
            PrintReturnNote(m_ctx, *m_output, permission, SaleBillPrinting(), kReturnBillType, bill->first,
                            true, this);
        else
            PrintSaleBill(m_ctx, *m_output, permission, SaleBillPrinting(), bill->first, true, this);
        m_ctx.log(billCaption(bill->first), u"打印"_s, StoredBillNo(m_ctx.db(), bill->first));
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
    refreshAt(bill->second);
}

void Tfrmsalebillmanagement::batchPrint()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    // The batch window starts on this window's range and prints through the same output.
    TfrmSaleBatch window(m_ctx, this);
    window.setDates(m_dtpfrom->date(), m_dtpto->date());
    window.setReportOutput(m_output);
    window.exec();
    m_ctx.log(m_paras.BillName_ss, u"打印"_s, u"批量打印"_s);
}

void Tfrmsalebillmanagement::batchStatus()
{
    if (!RequirePermission(m_ctx, this, kBatchStatusPermission))
        return;
    // After the batch window closes, this list is searched again to show the new statuses.
    TfrmSaleBatchUpdateStatus window(m_ctx, this);
    window.setDates(m_dtpfrom->date(), m_dtpto->date());
    window.exec();
    m_ctx.log(m_paras.BillName_ss, u"其它"_s, u"批量更改单据状态"_s);
    search();
}

void Tfrmsalebillmanagement::exportGrid()
{
    // Export uses the same permission code as printing.
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    if (ExportGridToExcel(m_ctx, *m_grid, {QString(), u"销售查单-单据列表"_s}, this))
        m_ctx.log(u"销售查单"_s, u"导出"_s, u"单据查询界面导出查询结果"_s);
}

void Tfrmsalebillmanagement::gridSettings()
{
    if (!m_style || !RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    Tfrmgridsetting window(m_ctx, this);
    window.setWindowTitle(BillListGridTitle(*m_style));
    // Same key that search() passes to LoadGridLayout, so the search after the dialog shows its
    // settings.
    window.l_tn = BillListGridKey(*m_style);
    window.l_flag = u"REPORT"_s;
    window.exec();
    search();
}

void Tfrmsalebillmanagement::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}
