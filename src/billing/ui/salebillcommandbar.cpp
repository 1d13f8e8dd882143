/*
 * Builds the sale bill window's title bar of command buttons, its bottom bar of totals and
 * notices, and the "更多" and grid menus, and routes the window's key presses. Buttons and menu
 * actions each call a TfrmSaleBill method. eventFilter handles focus and double-clicks on the
 * customer field, leaving the barcode field, and double-clicks and resizes of the title bar. It
 * then hands key presses to handleKey only once, when they reach the focused control of this
 * window. handleKey maps the function keys and decides where Enter moves the focus. buildMenus
 * must run before "更多" is clicked, since the click pops up m_moreMenu.
 */
#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "salebilldelegate.h"
#include "admin/ui/tfrmtitlesetting.h"
#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/elidedlabel.h"
#include "widgets/gridlayout.h"
#include "widgets/mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace salebill;

namespace {

// Title buttons never take the focus, so a click leaves it in the field or cell being edited, and
// with autoDefault off Enter in the dialog never presses them.
QPushButton *titleButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// ---- The command bar, the bottom bar, the menus and the keys ----

QWidget *TfrmSaleBill::buildTitleBar()
{
    m_aptitle = new QWidget(this);
    m_aptitle->setObjectName(u"aptitle"_s);
    m_aptitle->setFixedHeight(41);
    m_aptitle->setAutoFillBackground(true);
    // The window's eventFilter takes a double-click here to choose the title picture, and a resize
    // to stretch the picture over the whole bar.
    m_aptitle->installEventFilter(this);
    m_titlePicture = new QLabel(m_aptitle);
    m_titlePicture->setScaledContents(true);
    // Lowered beneath the caption and buttons added later, the picture label serves as the bar's
    // background.
    m_titlePicture->lower();

    m_pResult = new QLabel(m_aptitle);
    m_pResult->setObjectName(u"pResult"_s);
    QFont captionFont = m_pResult->font();
    // The caption is four points larger than the label's default font, and bold.
    captionFont.setPointSize(captionFont.pointSize() + 4);
    captionFont.setBold(true);
    m_pResult->setFont(captionFont);

    m_btnNew = titleButton(u"新增F2(&N)"_s, u"btnNew"_s, m_aptitle);
    m_btnEdit = titleButton(u"修改(&E)"_s, u"btnEdit"_s, m_aptitle);
    m_btnSave = titleButton(u"保存F3(&S)"_s, u"btnSave"_s, m_aptitle);
    m_btnPreview = titleButton(u"预览F7(&V)"_s, u"btnPreview"_s, m_aptitle);
    m_btnPrint = titleButton(u"打印F8(&P)"_s, u"btnPrint"_s, m_aptitle);
    m_btnSignBack = titleButton(u"签回(&B)"_s, u"btnSignBack"_s, m_aptitle);
    m_btnPrev = titleButton(u"上一张(&U)"_s, u"btnPrev"_s, m_aptitle);
    m_btnNext = titleButton(u"下一张(&D)"_s, u"btnNext"_s, m_aptitle);
    m_btnCopy = titleButton(u"拷贝(&Y)"_s, u"btnCopy"_s, m_aptitle);
    m_btnMore = titleButton(u"更多(&M)..."_s, u"btnMore"_s, m_aptitle);
    m_btnClose = titleButton(u"关闭(&C)"_s, u"btnClose"_s, m_aptitle);

    auto *layout = new QHBoxLayout(m_aptitle);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    // Stretch 1 gives the caption all spare width, which pushes the buttons to the right end.
    layout->addWidget(m_pResult, 1);
    for (QPushButton *button : {m_btnNew, m_btnEdit, m_btnSave, m_btnPreview, m_btnPrint, m_btnSignBack,
                                m_btnPrev, m_btnNext, m_btnCopy, m_btnMore, m_btnClose}) {
        // Each button is at least as wide as its caption plus 16 pixels, so a narrow window cannot
        // clip a caption such as "保存F3(&S)".
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
        layout->addWidget(button);
    }

    connect(m_btnNew, &QPushButton::clicked, this, &TfrmSaleBill::newBill);
    connect(m_btnEdit, &QPushButton::clicked, this, &TfrmSaleBill::modifyBill);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmSaleBill::saveBill);
    // Preview and print share printBill: true previews, false prints.
    connect(m_btnPreview, &QPushButton::clicked, this, [this] { printBill(true); });
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { printBill(false); });
    connect(m_btnPrev, &QPushButton::clicked, this, [this] { stepBill(BillStep::Previous); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { stepBill(BillStep::Next); });
    connect(m_btnCopy, &QPushButton::clicked, this, &TfrmSaleBill::copyBill);
    connect(m_btnSignBack, &QPushButton::clicked, this,
            [this] { changeBillStatus(BillStatusCommand::SignBack); });
    // The menu pops up at the mouse pointer, not under the button.
    connect(m_btnMore, &QPushButton::clicked, this, [this] { m_moreMenu->popup(QCursor::pos()); });
    // Closing rejects the dialog.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return m_aptitle;
}

QWidget *TfrmSaleBill::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"pbottom"_s);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(4);
    // Makes the bold, mouse-selectable value label of a total, at least 80 pixels wide.
    auto value = [bar](const QString &name) {
        auto *l = new QLabel(bar);
        l->setObjectName(name);
        l->setMinimumWidth(80);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    // Puts a caption label before its value; the zero margins let the pairs line up with the rest
    // of the bar.
    auto pairOf = [bar](const QString &caption, QLabel *valueLabel) {
        auto *w = new QWidget(bar);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(caption, w));
        l->addWidget(valueLabel, 1);
        return w;
    };
    m_pqty = value(u"pqty"_s);
    m_pamount = value(u"pamount"_s);
    m_pweight = value(u"pweight"_s);
    m_pdaxie = value(u"pdaxie"_s);
    layout->addWidget(pairOf(u"合计数量:"_s, m_pqty));
    layout->addWidget(pairOf(u"合计金额:"_s, m_pamount));
    // Unlike the quantity and amount pairs, the weight and uppercase-amount pairs are kept in
    // members, so they can be reached as whole pairs.
    m_weightPair = pairOf(u"合计重量:"_s, m_pweight);
    layout->addWidget(m_weightPair);
    m_daxiePair = pairOf(u"大写金额:"_s, m_pdaxie);
    // Stretch 2 gives the uppercase amount twice the spare width that the returned-lines label
    // gets.
    layout->addWidget(m_daxiePair, 2);
    m_returnedLines = new ElidedLabel(bar);
    m_returnedLines->setObjectName(u"lReturnedLines"_s);
    m_returnedLines->setStyleSheet(u"color: #800000; font-weight: bold;"_s);
    // The returned-lines label starts hidden.
    m_returnedLines->hide();
    layout->addWidget(m_returnedLines, 1);
    m_priceWarning = new QLabel(bar);
    m_priceWarning->setObjectName(u"lPriceWarning"_s);
    m_priceWarning->setStyleSheet(u"color: #c00000; font-weight: bold;"_s);
    layout->addWidget(m_priceWarning);
    m_lastSale = new QLabel(bar);
    m_lastSale->setObjectName(u"lLastSale"_s);
    layout->addWidget(m_lastSale);
    m_balance = new QLabel(bar);
    m_balance->setObjectName(u"lBalance"_s);
    // A 16-pixel gap sets the balance apart from the other notices.
    layout->addSpacing(16);
    layout->addWidget(m_balance);
    return bar;
}

void TfrmSaleBill::buildMenus()
{
    // Adds the same six row commands to a menu. Both the "更多" menu and the grid menu get their own
    // actions from it.
    auto rowActions = [this](QMenu *menu) {
        // The window is the context of each connection, so the connection ends with the window.
        auto add = [&](const QString &caption, auto slot) {
            connect(menu->addAction(caption), &QAction::triggered, this, slot);
        };
        add(u"增加行(&A)"_s, [this] { addRow(); });
        add(u"删除当前行(&D)"_s, [this] { deleteCurrentRow(); });
        // Moving by -1 goes up one row, and by 1 goes down one row.
        add(u"上移当前行(&S)"_s, [this] { moveCurrentRow(-1); });
        add(u"下移当前行(&X)"_s, [this] { moveCurrentRow(1); });
        add(u"复制上一格(&F)"_s, [this] { copyCellDown(); });
        add(u"复制上一行(&H)"_s, [this] { copyRowDown(); });
    };

    m_moreMenu = new QMenu(this);
    m_moreMenu->setObjectName(u"moreMenu"_s);
    QAction *review = m_moreMenu->addAction(u"反审本单(标记为未打印)(&R)"_s);
    QAction *cancel = m_moreMenu->addAction(u"作废本单(&V)"_s);
    review->setObjectName(u"actReverse"_s);
    cancel->setObjectName(u"actVoid"_s);
    connect(review, &QAction::triggered, this, [this] { changeBillStatus(BillStatusCommand::Reverse); });
    connect(cancel, &QAction::triggered, this, [this] { changeBillStatus(BillStatusCommand::Void); });
    m_returnAction = m_moreMenu->addAction(u"按送货单退货(&B)"_s);
    m_returnAction->setObjectName(u"actReturn"_s);
    connect(m_returnAction, &QAction::triggered, this, &TfrmSaleBill::returnAgainstBill);
    m_moreMenu->addSeparator();
    rowActions(m_moreMenu);
    m_moreMenu->addSeparator();
    m_mailPdfAction = m_moreMenu->addAction(u"发送PDF(&P)"_s);
    m_mailPdfAction->setObjectName(u"actMailPdf"_s);
    connect(m_mailPdfAction, &QAction::triggered, this, &TfrmSaleBill::mailBillPdf);
    connect(m_moreMenu->addAction(u"导出表格数据(&E)"_s), &QAction::triggered, this, &TfrmSaleBill::exportGrid);
    connect(m_moreMenu->addAction(u"表格属性设置(&G)"_s), &QAction::triggered, this, &TfrmSaleBill::gridSettings);
    // The caption of the layout command is shared with other windows; here it gets L as its
    // mnemonic.
    QAction *saveLayout = m_moreMenu->addAction(WithMnemonic(kSaveGridLayoutCaption, u'L'));
    connect(saveLayout, &QAction::triggered, this,
            [this] { SaveGridLayoutCommand(m_ctx, *m_advgrid, m_paras.BillName_ss, this); });
    QAction *titles = m_moreMenu->addAction(u"单据标题文字设置(&T)"_s);
    titles->setObjectName(u"actTitles"_s);
    // The bill title is redrawn only when the title setting dialog reports a change.
    connect(titles, &QAction::triggered, this, [this] {
        if (OpenBillTitleSetting(m_ctx, this, m_paras.BillName_ss))
            ShowBillTitle();
    });

    // The grid's context menu holds the row commands only.
    m_gridMenu = new QMenu(this);
    rowActions(m_gridMenu);
}

// ---- Keys ----

bool TfrmSaleBill::eventFilter(QObject *watched, QEvent *event)
{
    // Focus-in on the customer field in edit mode drops down the customer list.
    if (watched == m_edcs) {
        if (event->type() == QEvent::FocusIn && b_IfEdit)
            showCustomerList();
        else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to another window or to a popup is not leaving the field. Switching
            // windows or opening a menu therefore applies no customer.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                customerLeft();
        } else if (event->type() == QEvent::MouseButtonDblClick && b_IfEdit) {
            // The modal picker is opened from a zero timer, after the double-click has been
            // handled. Returning true keeps the line edit from acting on the double-click.
            QTimer::singleShot(0, this, &TfrmSaleBill::openCustomerPicker);
            return true;
        }
    }
    // Leaving the barcode field looks up a short code. The event is not consumed, so the field
    // still loses focus normally.
    if (watched == m_edtiaoma && event->type() == QEvent::FocusOut)
        barcodeLeft();
    if (watched == m_aptitle) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            chooseTitlePicture();
            return true;
        }
        // The picture label follows the bar's size and covers it fully.
        if (event->type() == QEvent::Resize)
            m_titlePicture->setGeometry(m_aptitle->rect());
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *receiver = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    // A drop-down's open list lives in its own popup window, so Enter goes there and not to the
    // cell editor.
    if (receiver && receiver->window()->windowType() == Qt::Popup &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter in the open list of a drop-down cell takes the highlighted item and moves on.
        QComboBox *combo = SaleBillDelegate::dropDownOf(receiver);
        // When no combo encloses the popup, the combo is sought from the focused widget instead.
        if (!combo)
            combo = SaleBillDelegate::dropDownOf(QApplication::focusWidget());
        // Only drop-downs inside the bill grid are handled here; any other popup gets the default
        // handling.
        if (combo && m_advgrid->viewport()->isAncestorOf(combo)) {
            SaleBillDelegate::takeHighlightedItem(combo);
            gridEnter();
            return true;
        }
    }
    // The window sees the keys of its own controls first, once per key press.
    if (!receiver || receiver->window() != this || receiver != QApplication::focusWidget())
        return QDialog::eventFilter(watched, event);
    return handleKey(receiver, key);
}

bool TfrmSaleBill::handleKey(QWidget *receiver, QKeyEvent *key)
{
    // These function keys act from any control of the window and are always consumed.
    switch (key->key()) {
    case Qt::Key_F2:
        newBill();
        return true;
    case Qt::Key_F3:
        saveBill();
        return true;
    case Qt::Key_F7:
        printBill(true);
        return true;
    case Qt::Key_F8:
        printBill(false);
        return true;
    case Qt::Key_F9:
        // F9 jumps to the barcode field only when it is shown, but the key is consumed in either
        // case.
        if (m_edtiaoma->isVisible())
            m_edtiaoma->setFocus();
        return true;
    default:
        break;
    }
    // "{" starts a new bill but returns false, so the control that received it still gets the key.
    if (key->text() == u"{"_s) {
        newBill();
        return false;
    }
    // Cell editors are descendants of the grid, so a key typed in an editor counts as in the grid.
    const bool inGrid = receiver == m_advgrid || m_advgrid->isAncestorOf(receiver);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // While the customer list is open, Up and Down move its selection and Enter takes the current
    // customer, then moves to the address field.
    if (receiver == m_edcs && m_advcsgrid->isVisible()) {
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            moveCustomerSelection(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (enter) {
            pickCustomer(m_advcsgrid->currentRow(), true);
            return true;
        }
    }
    if (enter) {
        // In a grid drop-down, the highlighted item is committed before gridEnter moves on.
        if (QComboBox *combo = inGrid ? SaleBillDelegate::dropDownOf(receiver) : nullptr)
            SaleBillDelegate::takeHighlightedItem(combo);
        if (inGrid)
            gridEnter();
        else if (receiver == m_edcs)
            m_edcsaddress->setFocus();
        else if (receiver == m_edtiaoma && barcodeEntered())
            return true;
        else if (!qobject_cast<QPushButton *>(receiver))
            focusNextChild();
        return true;
    }
    // Delete on the grid itself, not inside an editor, clears the selected cells.
    if (receiver == m_advgrid && key->key() == Qt::Key_Delete) {
        clearSelectedCells();
        return true;
    }
    // Down on the last row in edit mode appends a row. For example, 5 rows with row 4 current
    // become 6. Drop-downs are excluded because Down steps their items. Returning false lets the
    // view move onto the new row.
    if (inGrid && key->key() == Qt::Key_Down && b_IfEdit && !qobject_cast<QComboBox *>(receiver) &&
        !qobject_cast<QComboBox *>(receiver->parentWidget()) &&
        m_advgrid->currentRow() == m_advgrid->rowCount() - 1) {
        m_advgrid->setRowCount(m_advgrid->rowCount() + 1);
        renumberRows();
    }
    return false;
}
