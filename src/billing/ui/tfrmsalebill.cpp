/*
 * Sale bill window: a title bar, a header, a line grid, a bottom bar and a customer list that
 * floats over them. The first show reads the bill parameters, the grid layout and the product
 * list, then opens either the stored bill named by l_InterID or a new one. headerToBill and
 * gridToBill copy the screen into m_bill, and billToHeader and billToGrid copy it back. markClean
 * keeps a copy of m_bill in m_clean, and comparing against that copy tells whether there are
 * unsaved changes. SetBillState switches between editing and viewing through b_IfEdit, and each
 * command checks a permission, calls the billing functions and shows any exception as an error.
 */
#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "salebilldelegate.h"
#include "billing/billnumber.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "billing/salebillprinting.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/reportoutput.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/elidedlabel.h"
#include "widgets/dialogs.h"
#include "widgets/gridlayout.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace Qt::StringLiterals;
using namespace salebill;

namespace {

// Notes whether a preview was shown or a print really made, so that only those are logged.
class ShownOutput : public ReportOutput
{
public:
    // Holds the wrapped output by reference, so that output must outlive this object.
    explicit ShownOutput(ReportOutput &output) : m_output(output) {}
    bool shown = false;

    PrintOutcome print(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) override
    {
        const PrintOutcome outcome = m_output.print(report, setup, parent);
        // A print counts only when it reports Printed, so a cancelled print dialog is not logged;
        // a preview counts as soon as it is asked for.
        shown = shown || outcome == PrintOutcome::Printed;
        return outcome;
    }
    PrintOutcome preview(const PreparedReport &report, const PrinterSetup &setup, QWidget *parent) override
    {
        shown = true;
        return m_output.preview(report, setup, parent);
    }

private:
    ReportOutput &m_output;
};

} // namespace

// m_printer owns the default output, and m_output points at it unless setReportOutput points it
// elsewhere.
TfrmSaleBill::TfrmSaleBill(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    m_output = m_printer.get();
    setObjectName(u"frmSaleBill"_s);
    setMinimumSize(900, 550);
    resize(1000, 640);
    // While running, the timer checks every 300 ms whether the customer list should be hidden.
    m_hideTimer.setInterval(300);
    connect(&m_hideTimer, &QTimer::timeout, this, &TfrmSaleBill::hideListWhenUnfocused);
    buildUi();
    // The filter is application-wide, so the destructor must remove it.
    qApp->installEventFilter(this);
}

TfrmSaleBill::~TfrmSaleBill()
{
    qApp->removeEventFilter(this);
    // Hiding the dialog below commits an editor still open; its rules must not run on a half-gone window.
    disconnect(m_advgrid, nullptr, this, nullptr);
}

// ---- Building the window ----

void TfrmSaleBill::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildHeader());

    m_advgrid = new DataGrid(this);
    m_advgrid->setObjectName(u"advgrid"_s);
    // The delegate asks comboItems for the choices of each cell.
    auto *delegate =
        new SaleBillDelegate([this](int col, int row) { return comboItems(col, row); }, m_advgrid);
    delegate->setEllipsisHandler(
        [this](int, int) { QTimer::singleShot(0, this, &TfrmSaleBill::openProductPicker); });
    delegate->setProductDropDown(
        [this]() -> const QList<DropDownProduct> & { return m_productList; },
        [this](int row, const DropDownProduct &product) { productChosen(row, product); });
    m_advgrid->setItemDelegate(delegate);
    m_advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Shift+arrows, Shift+click and a drag select a block of lines to move together.
    m_advgrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    layout->addWidget(m_advgrid, 1);
    // Tab moves from the last header memo field into the grid.
    setTabOrder(m_edmemo5, m_advgrid);
    layout->addWidget(buildBottomBar());

    // The customer list floats over the header and the grid, under the customer field.
    m_advcsgrid = new DataGrid(this);
    m_advcsgrid->setObjectName(u"advcsgrid"_s);
    m_advcsgrid->setRowSelect(true);
    // With no focus policy, clicking the list leaves the focus in the customer field; the list
    // stays hidden until a search shows it.
    m_advcsgrid->setFocusPolicy(Qt::NoFocus);
    m_advcsgrid->setColumnsMovable(false);
    m_advcsgrid->verticalHeader()->setDefaultSectionSize(20);
    m_advcsgrid->hide();

    buildMenus();

    connect(m_advgrid, &DataGrid::cellEdited, this, &TfrmSaleBill::afterCellEdit);
    connect(m_advgrid, &QAbstractItemView::clicked, this, &TfrmSaleBill::openDropDownOnClick);
    m_advgrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_advgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_gridMenu->popup(m_advgrid->viewport()->mapToGlobal(at)); });
    connect(m_advgrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this] { gridSettings(); });
    connect(m_advcsgrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { pickCustomer(index.row() + 1, false); });
    connect(m_edtiaoma, &QLineEdit::textChanged, this, &TfrmSaleBill::barcodeTyped);
    connect(m_advgrid, &DataGrid::currentCellChanged, this, [this](int, int row) { showLastSale(row); });
    connect(m_edcs, &QLineEdit::textChanged, this, [this] {
        // m_filling and the focus check keep text set by code from starting a search; only typing
        // in the field does.
        if (!m_filling && m_edcs->hasFocus())
            SearchCustomerList();
    });
}

// ---- Opening ----

void TfrmSaleBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is hidden on every show, not only the first.
    m_advcsgrid->hide();
    if (m_shown)
        return;
    m_shown = true;
    // An exception from FormShow is shown as an error, and the window still opens with whatever
    // was filled.
    try {
        FormShow();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TfrmSaleBill::FormShow()
{
    const QSqlDatabase db = m_ctx.db();
    // The stored kind of the bill wins over l_Kind; for example " 42 " trims to 42, and if no kind
    // is found l_Kind stays.
    if (const qint64 id = l_InterID.trimmed().toLongLong(); id != 0)
        l_Kind = StoredBillKind(db, id).value_or(l_Kind);
    // Parameters are read for the bill type of the kind just settled.
    m_paras = LoadBillParas(db, BillTypeOfKind(l_Kind));
    // 发送PDF knows the delivery templates only, and only a delivery note can take a return.
    m_mailPdfAction->setEnabled(l_Kind == BillKind::Delivery);
    m_returnAction->setVisible(l_Kind == BillKind::Delivery);
    m_rules = LineRules::fromSysParas(m_ctx.sys);
    setWindowTitle(m_paras.BillName_ss);

    LoadGridLayout(*m_advgrid, db, u"cqsalebill"_s, 2);
    setUpGridColumns();
    loadProductList();
    // A fresh bill with the stored columns and the default line count; GetBillStatus may replace
    // it with a stored one.
    m_bill = SaleBill(ReadBillColumns(db), DefaultLineCount(m_ctx.sys));
    ShowBillTitle();
    m_eddate->setDate(m_ctx.clock->today());
    m_lBillStatus->clear();
    m_ldayintime->clear();
    m_lzhidantime->clear();
    applyHeaderHeight();
    loadTitlePicture();
    loadCombos();
    // These options count as on only when their trimmed value is "1".
    m_weightPair->setVisible(m_ctx.sys.SHOWWEIGHT.trimmed() == u"1");
    m_daxiePair->setVisible(m_ctx.sys.showdaxie.trimmed() == u"1");
    const bool barcode = m_ctx.sys.tiaomastart.trimmed() == u"1";
    m_tiaomaLabel->setVisible(barcode);
    m_edtiaoma->setVisible(barcode);
    m_edzhidan->setText(m_ctx.sys.UserName);
    GetBillStatus();
    LoadCustomerList();
    m_advcsgrid->hide();
}

void TfrmSaleBill::setUpGridColumns()
{
    GridModel *model = m_advgrid->gridModel();
    // Column 0 is left alone; a column is made editable when its FReadOnly is non-zero, and not
    // editable when it has no TCols.
    for (int col = 1; col < m_advgrid->colCount(); ++col) {
        const TCols *cols = m_advgrid->cols(col);
        model->setColumnEditable(col, cols && cols->FReadOnly != 0);
    }
    m_advgrid->setEditable(b_IfEdit);
}

void TfrmSaleBill::loadCombos()
{
    const QSqlDatabase db = m_ctx.db();
    const QList<std::pair<QComboBox *, QString>> combos{{m_edpaystyle, u"fpaystyle"_s},
                                                        {m_edyewuyuan, u"fyewuyuan"_s},
                                                        {m_edsiji, u"fsiji"_s},
                                                        {m_edchepai, u"fchepai"_s}};
    for (const auto &[combo, column] : combos) {
        // The typed text survives the refill: for example, a value not in the new list stays in
        // the edit field.
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(DistinctBillValues(db, column));
        combo->setEditText(text);
    }
}

void TfrmSaleBill::GetBillStatus()
{
    // toLongLong gives 0 for blank or non-numeric text, so such text starts a new bill.
    const qint64 id = l_InterID.trimmed().toLongLong();
    if (id != 0) {
        SaleBill loaded(m_bill.columns());
        if (LoadBill(m_ctx.db(), m_rules.patterns, id, loaded)) {
            // The stored lines are padded to the default count: for example, 3 stored lines with a
            // default of 10 show 10 rows.
            loaded.setRowCount(std::max(loaded.rowCount(), DefaultLineCount(m_ctx.sys)));
            m_bill = std::move(loaded);
            l_InterID = QString::number(m_bill.header.interId);
            billToHeader();
            billToGrid();
            SetBillState(false);
            markClean();
            m_advgrid->setCurrentCell(startColumn(), 1);
            m_edzbbillno->setFocus();
            return;
        }
        // A stored bill that is not found falls back to a new bill, and resetting l_InterID makes
        // the caption say 新增.
        l_InterID = u"0"_s;
    }
    try {
        m_bill.header.kind = l_Kind;
        // A BillNoError only warns; the new bill is still shown and the window is left in the
        // editing state.
        StartNewBill(m_ctx, m_bill, NewBillOccasion::WindowOpened);
        // Set only for a window opened by returnAgainstBill; the return note replaces the new bill
        // but keeps its number.
        if (l_ReturnAgainst != 0)
            startReturnAgainst(l_ReturnAgainst);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
    }
    billToHeader();
    billToGrid();
    SetBillState(true);
    markClean();
    m_advgrid->setCurrentCell(startColumn(), 1);
    m_edcs->setFocus();
}

void TfrmSaleBill::SetBillState(bool editing)
{
    b_IfEdit = editing;
    for (QWidget *w : std::initializer_list<QWidget *>{m_edcs, m_edcsbianma, m_eddate, m_edpaystyle,
                                                       m_edyewuyuan, m_edsiji, m_edchepai, m_edaddress})
        w->setEnabled(editing);
    for (QLineEdit *e :
         {m_edcsaddress, m_edcsphone, m_edcslinker, m_edcsfax, m_edcslinkerphone, m_edzbbillno, m_edorderno,
          m_edcontractno, m_edinvoiceno, m_edmemo, m_edtiaoma, m_edmemo2, m_edmemo3, m_edmemo4, m_edmemo5})
        e->setReadOnly(!editing);
    m_advgrid->setEditable(editing);
    // The customer list is hidden as soon as the bill becomes read-only.
    if (!editing)
        m_advcsgrid->hide();
    applyReadOnlyLook(editing);
    setCaption();
}

void TfrmSaleBill::setCaption()
{
    QString state = u"新增"_s;
    // 新增 is shown when the id is "0" or blank; otherwise 编辑 or 查看, according to b_IfEdit.
    if (l_InterID.trimmed() != u"0"_s && !l_InterID.trimmed().isEmpty())
        state = b_IfEdit ? u"编辑"_s : u"查看"_s;
    m_pResult->setText(u" "_s + m_paras.BillName_ss + u" - "_s + state);
}

QString TfrmSaleBill::captionText() const
{
    return m_pResult->text();
}

QString TfrmSaleBill::statusText() const
{
    return m_lBillStatus->text();
}

void TfrmSaleBill::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}

// ---- Commands ----

void TfrmSaleBill::markClean()
{
    // The screen is copied in first, so the snapshot matches exactly what is shown.
    headerToBill();
    gridToBill();
    m_clean = m_bill;
}

bool TfrmSaleBill::hasUnsavedChanges()
{
    // A bill being viewed, or a window not yet shown, never counts as changed.
    if (!b_IfEdit || !m_shown)
        return false;
    // Committing the open editor makes its text part of the comparison.
    if (m_advgrid->viewport()->isAncestorOf(QApplication::focusWidget()))
        m_advgrid->commitEdit();
    headerToBill();
    gridToBill();
    return !m_bill.sameContent(m_clean);
}

// Before the bill on screen is replaced or the window closes: unsaved changes are saved, dropped or
// kept on screen as the clerk answers. True when the bill may go.
bool TfrmSaleBill::confirmLeave()
{
    if (!hasUnsavedChanges())
        return true;
    switch (m_ctx.dialogs->askSave(this, u"本单已修改但还未保存，是否保存？"_s)) {
    case Dialogs::SaveChoice::Save:
        // A failed save returns false, so the bill stays on screen.
        return saveBill();
    case Dialogs::SaveChoice::Discard:
        return true;
    case Dialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

void TfrmSaleBill::reject()
{
    if (confirmLeave())
        QDialog::reject();
}

void TfrmSaleBill::newBill()
{
    // The permission is checked before confirmLeave, so a refused clerk is never asked to save.
    if (!RequirePermission(m_ctx, this, kEditPermission) || !confirmLeave())
        return;
    m_advcsgrid->hide();
    try {
        // The new bill is built apart and moved in only on success, so a failed number leaves the
        // old bill on screen.
        SaleBill fresh(m_bill.columns());
        fresh.header.kind = l_Kind;
        StartNewBill(m_ctx, fresh, NewBillOccasion::NewCommand);
        m_bill = std::move(fresh);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
        return;
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    billToHeader();
    billToGrid();
    m_pqty->clear();
    m_pamount->clear();
    m_pweight->clear();
    m_pdaxie->clear();
    SetBillState(true);
    markClean();
    m_advgrid->setCurrentCell(startColumn(), 1);
    m_edcs->setFocus();
}

void TfrmSaleBill::modifyBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    try {
        // A non-empty refusal stops the edit; some bills also need the review permission.
        const EditCheck check = CheckBillEditable(m_ctx.db(), m_bill);
        if (!check.refusal.isEmpty()) {
            m_ctx.dialogs->message(this, check.refusal, Dialogs::Icon::Information);
            return;
        }
        if (check.needsReviewPermission && !RequirePermission(m_ctx, this, kReviewPermission))
            return;
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    // m_clean is not retaken, so later edits are compared with the stored bill.
    SetBillState(true);
    m_edzbbillno->setFocus();
}

void TfrmSaleBill::finishGridEdit()
{
    // Moving the focus out of the grid closes an open editor and commits what it holds; the explicit
    // commit covers a window that is not active, where the focus does not move.
    if (m_advgrid->viewport()->isAncestorOf(QApplication::focusWidget()))
        m_advgrid->commitEdit();
    m_edzbbillno->setFocus();
}

bool TfrmSaleBill::saveBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return false;
    if (!b_IfEdit) {
        m_ctx.dialogs->message(this, u"本单不在编辑状态，不能保存！"_s, Dialogs::Icon::Information);
        return false;
    }
    finishGridEdit();
    headerToBill();
    gridToBill();
    // Both save attempts use this lambda; the scope guard restores the cursor even when SaveBill
    // throws.
    auto save = [this](const SaveOptions &options) {
        // A save may wait for another workstation's save; the clerk sees that it is busy.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return SaveBill(m_ctx, m_paras, m_bill, options);
    };
    SaveOutcome outcome;
    try {
        // The first save runs without options; a non-empty question is asked with No as the
        // default, and only a yes saves again with freeExcessPayments.
        outcome = save({});
        // Paid beyond what the note now asks: the excess goes back to the receipts only if the clerk says so.
        if (!outcome.question.isEmpty() && m_ctx.dialogs->question(this, outcome.question, Dialogs::Answer::No))
            outcome = save({.freeExcessPayments = true});
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return false;
    }
    // The screen shows what the save left in m_bill, whether or not it was saved.
    billToHeader();
    billToGrid();
    if (outcome.totals)
        showTotals(*outcome.totals);
    if (!outcome.message.isEmpty()) {
        using Kind = SaveOutcome::Kind;
        const Dialogs::Icon icon = outcome.kind == Kind::Warning ? Dialogs::Icon::Warning
                                   : outcome.kind == Kind::Error ? Dialogs::Icon::Error
                                                                 : Dialogs::Icon::Information;
        m_ctx.dialogs->message(this, outcome.message, icon);
    }
    if (!outcome.saved) {
        switch (outcome.focus) {
        case BillFocus::Customer:
            m_edcs->setFocus();
            break;
        case BillFocus::BillNo:
            m_edBillNo->setFocus();
            break;
        case BillFocus::OwnNo:
            m_edzbbillno->setFocus();
            break;
        case BillFocus::Cell:
            // outcome.column indexes the bill's columns and is mapped to a grid column by field
            // name; a column that is not found (0 or less) is skipped. Negative rows become 0, and
            // for example row 2 becomes grid row 3.
            if (outcome.column >= 0 && outcome.column < m_bill.columns().size()) {
                const int col = m_advgrid->columnByField(m_bill.columns()[outcome.column].field);
                if (col > 0) {
                    m_advgrid->setFocus();
                    m_advgrid->setCurrentCell(col, std::max(0, outcome.row) + 1);
                }
            }
            break;
        case BillFocus::None:
            break;
        }
        return false;
    }
    SetBillState(false);
    markClean();
    loadCombos();
    LoadCustomerList(); // a customer recorded by this save is offered from now on
    // After SetBillState(false), hasUnsavedChanges returns false, so newBill does not ask about
    // saving; it checks the permission again.
    if (m_ctx.sys.AutoNewBill.trimmed() == u"1")
        newBill();
    return true;
}

// Printing and sending need a saved bill and the print permission; a refusal is told.
bool TfrmSaleBill::mayPrint()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return false;
    if (!m_bill.isSaved()) {
        m_ctx.dialogs->message(this, u"单据保存后才能进行打印操作，请先保存单据!"_s,
                               Dialogs::Icon::Information);
        return false;
    }
    return true;
}

void TfrmSaleBill::mailBillPdf()
{
    if (!mayPrint())
        return;
    // The permission check is asked of the database for each code.
    const PermissionCheck permission = [this](int code) { return CheckPermission(m_ctx.db(), m_ctx.sys, code); };
    // A log line is written only when sending reports success.
    if (MailSaleBillPdf(m_ctx, *m_output, permission, SaleBillPrinting(), m_bill.header.interId, this))
        m_ctx.log(m_paras.BillName_ss, u"发送PDF"_s, m_bill.header.billNo);
}

void TfrmSaleBill::printBill(bool preview)
{
    if (!mayPrint())
        return;
    const qint64 id = m_bill.header.interId;
    try {
        const PermissionCheck permission = [this](int code) {
            return CheckPermission(m_ctx.db(), m_ctx.sys, code);
        };
        ShownOutput output(*m_output);
        // A return note prints with kReturnBillType; any other kind prints as a sale bill.
        if (m_bill.header.kind == BillKind::Return)
            PrintReturnNote(m_ctx, output, permission, SaleBillPrinting(), kReturnBillType, id, preview, this);
        else
            PrintSaleBill(m_ctx, output, permission, SaleBillPrinting(), id, preview, this);
        if (output.shown)
            m_ctx.log(m_paras.BillName_ss, u"打印"_s, m_bill.header.billNo);
        // The print may have marked the bill: show what is stored now.
        SaleBill stored(m_bill.columns());
        // Only the status, printer and print time are taken over, so unsaved edits in the other
        // fields stay; if the load fails, the screen stays as it was.
        if (LoadBill(m_ctx.db(), m_rules.patterns, id, stored)) {
            m_bill.header.status = stored.header.status;
            m_bill.header.printer = stored.header.printer;
            m_bill.header.printTime = stored.header.printTime;
            m_lBillStatus->setText(stored.header.status);
            m_eddayin->setText(stored.header.printer);
            m_ldayintime->setText(stored.header.printTime);
        }
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TfrmSaleBill::changeBillStatus(BillStatusCommand command)
{
    // The permission needed depends on the command.
    if (!RequirePermission(m_ctx, this, BillStatusPermission(command)))
        return;
    const qint64 id = m_bill.header.interId;
    try {
        const BillStatusDecision decision = DecideBillStatusChange(m_ctx.db(), id, command);
        if (decision.refused()) {
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
            return;
        }
        // The default answer is No when the change discards something, and Yes otherwise.
        if (!decision.question.isEmpty() && !m_ctx.dialogs->question(this, decision.question, decision.discards ? Dialogs::Answer::No : Dialogs::Answer::Yes))
            return;
        // The change itself can still refuse, and that refusal is reported the same way.
        const BillStatusOutcome outcome = ChangeBillStatus(m_ctx.db(), id, command);
        if (!outcome.changed) {
            m_ctx.dialogs->message(this, outcome.refusal, Dialogs::Icon::Information);
            return;
        }
        // The bill keeps the new status, so that saving it later in the editing state writes this one.
        m_bill.header.status = outcome.status;
        m_lBillStatus->setText(outcome.status);
        m_ctx.log(m_paras.BillName_ss, BillStatusLogFunction(command), m_bill.header.billNo);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TfrmSaleBill::copyBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    finishGridEdit();
    headerToBill();
    gridToBill();
    try {
        // CopyBill works on m_bill in place; on failure the screen is left as it was.
        CopyBill(m_ctx, m_bill);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
        return;
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    // Only the header is refreshed; the grid keeps its lines.
    billToHeader();
    SetBillState(true);
    m_clean = SaleBill(); // the copy is not stored yet
    m_edcs->setFocus();
}

void TfrmSaleBill::stepBill(BillStep step)
{
    // Unsaved changes are settled before the next bill is looked up.
    if (!confirmLeave())
        return;
    std::optional<qint64> id;
    try {
        // The neighbouring bill of the same kind is looked up; none is found past either end.
        id = GetPreNextBill(m_ctx.db(), m_bill.header.interId, step, l_Kind);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    if (!id) {
        m_ctx.dialogs->message(this,
                               step == BillStep::Previous ? u"已到第一张单据！"_s : u"已到最后一张单据！"_s,
                               Dialogs::Icon::Information);
        return;
    }
    l_InterID = QString::number(*id);
    // GetBillStatus loads the bill, and if it has gone, a new bill starts.
    GetBillStatus();
}

void TfrmSaleBill::startReturnAgainst(qint64 deliveryInterId)
{
    QMap<int, double> left;
    for (const ReturnableLine &line : ReturnableLines(m_ctx.db(), deliveryInterId))
        if (line.left() > 0.0)
            left.insert(line.entry, line.left());
    std::optional<SaleBill> note = ReturnNoteFrom(m_ctx.db(), m_rules.patterns, m_bill.columns(), deliveryInterId,
                                                  left, m_ctx.clock->today());
    // Without a note, the new bill started by StartNewBill stays as it is.
    if (!note)
        return;
    // The note keeps the number already allocated, the current user as maker, and at least one
    // row.
    note->header.billNo = m_bill.header.billNo;
    note->header.maker = m_ctx.sys.UserName;
    note->setRowCount(std::max(note->rowCount(), 1));
    m_bill = std::move(*note);
}

void TfrmSaleBill::returnAgainstBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    if (m_bill.header.kind != BillKind::Delivery || !m_bill.isSaved()) {
        m_ctx.dialogs->message(this, u"请先打开一张已保存的送货单，再按它退货。"_s, Dialogs::Icon::Information);
        return;
    }
    // The bill on screen is reloaded at the end, so unsaved changes are settled first.
    if (!confirmLeave())
        return;
    try {
        if (const std::optional<QString> refusal = ReturnAgainstRefusal(m_ctx.db(), m_bill.header.interId)) {
            m_ctx.dialogs->message(this, *refusal, Dialogs::Icon::Information);
            return;
        }
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    // A modal window of the same class, sharing this window's report output.
    TfrmSaleBill window(m_ctx, this);
    window.l_Kind = BillKind::Return;
    window.l_ReturnAgainst = m_bill.header.interId;
    window.setReportOutput(m_output);
    window.exec();
    // The note on screen shows the returned quantities now stored.
    GetBillStatus();
}

void TfrmSaleBill::showReturnedLines()
{
    QString hint;
    if (m_bill.isSaved() && m_bill.header.kind == BillKind::Delivery) {
        try {
            hint = ReturnedLinesHint(ReturnableLines(m_ctx.db(), m_bill.header.interId), m_rules.patterns.qty);
        } catch (const DatabaseError &error) {
            qWarning("returned lines: %s", qPrintable(error.text())); // only a hint: the bill itself is shown
        }
    }
    m_returnedLines->setFullText(hint);
    m_returnedLines->setVisible(!hint.isEmpty()); // the bottom bar keeps its room for the others
}
