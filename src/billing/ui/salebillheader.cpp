/*
 * Builds the sale bill's header form, folds its extra rows by a setting, and copies header values
 * between the controls and m_bill.header. buildHeader creates every control and its layout, and
 * the other methods here use those controls, so it must run first. Rows are folded in two blocks:
 * m_rowsMiddle and m_rowsMemo. headerHeight reads two keys from the setting file, and
 * applyHeaderHeight shows or hides the blocks from that height. The two toggle methods flip those
 * keys. headerToBill reads every control into the bill header. billToHeader does the reverse with
 * m_filling set, then refreshes the caption, the customer balance and the returned lines.
 */
#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "core/appcontext.h"
#include "core/colourtext.h"
#include "core/settingfile.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace salebill;

namespace {

// A header text without a colour of its own is black.
QColor headerColour(const QString &text)
{
    // ColourFromText gives an invalid colour for text it cannot read, and that case falls back to
    // black.
    const QColor colour = ColourFromText(text);
    return colour.isValid() ? colour : QColor(Qt::black);
}

} // namespace

// ---- The header form ----

QWidget *TfrmSaleBill::buildHeader()
{
    m_ptitle = new QWidget(this);
    m_ptitle->setObjectName(u"ptitle"_s);
    m_ptitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(m_ptitle);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(2);

    // Only labels with a colId above zero are kept in m_labels; ShowBillTitle finds them there to
    // restyle them, and any label made with 0 keeps its built-in caption and font.
    auto label = [this](int colId, const QString &caption) {
        auto *l = new QLabel(caption, m_ptitle);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (colId > 0)
            m_labels.insert(colId, l);
        return l;
    };
    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(m_ptitle);
        e->setObjectName(name);
        return e;
    };
    // The drop-downs are editable, and NoInsert keeps typed text from being added as a new item;
    // the completer lists matches in a popup.
    auto combo = [this](const QString &name) {
        auto *c = new QComboBox(m_ptitle);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        return c;
    };
    // The first widget takes all the spare width (stretch 1), and the second keeps its own size.
    auto pair = [](QWidget *parent, QWidget *a, QWidget *b) {
        auto *w = new QWidget(parent);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };

    // The bill number is shown but not typed; NoFocus keeps it out of the focus chain, so Tab or
    // Enter never stops on it.
    m_edBillNo = edit(u"edBillNo"_s);
    m_edBillNo->setReadOnly(true);
    m_edBillNo->setFocusPolicy(Qt::NoFocus);
    {
        QFont bold = m_edBillNo->font();
        bold.setBold(true);
        m_edBillNo->setFont(bold);
        QPalette palette = m_edBillNo->palette();
        palette.setColor(QPalette::Text, kMaroon);
        m_edBillNo->setPalette(palette);
    }
    m_edcs = edit(u"edcs"_s);
    // The trailing arrow gives the customer field focus first, then opens the customer list for
    // it.
    QAction *dropDown =
        m_edcs->addAction(m_edcs->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(dropDown, &QAction::triggered, this, [this] {
        m_edcs->setFocus();
        showCustomerList();
    });
    // Wide enough for a firm's full name with its drop-down button.
    m_edcs->setMinimumWidth(m_edcs->fontMetrics().horizontalAdvance(u"宏达五金贸易有限公司"_s) + 40);
    m_edcsbianma = edit(u"edcsbianma"_s);
    // Beside the long name the code box was squeezed until "C001" showed as "001".
    m_edcsbianma->setMinimumWidth(m_edcsbianma->fontMetrics().horizontalAdvance(u"KH000000"_s) + 14);
    // The maximum is at least 90 and never below the minimum just set, so a large font cannot make
    // the maximum smaller than the minimum.
    m_edcsbianma->setMaximumWidth(std::max(90, m_edcsbianma->minimumWidth()));
    m_edcsaddress = edit(u"edcsaddress"_s);
    m_edcsphone = edit(u"edcsphone"_s);
    m_edcslinker = edit(u"edcslinker"_s);
    m_edcsfax = edit(u"edcsfax"_s);
    m_edcslinkerphone = edit(u"edcslinkerphone"_s);
    m_edzbbillno = edit(u"edzbbillno"_s);
    m_edorderno = edit(u"edorderno"_s);
    m_edpaystyle = combo(u"edpaystyle"_s);
    m_edyewuyuan = combo(u"edyewuyuan"_s);
    m_edcontractno = edit(u"edcontractno"_s);
    m_edinvoiceno = edit(u"edinvoiceno"_s);
    // The date shows as year-month-day with a calendar popup in the Chinese locale.
    m_eddate = new QDateEdit(m_ptitle);
    m_eddate->setObjectName(u"eddate"_s);
    m_eddate->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_eddate->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_eddate->setCalendarPopup(true);
    m_edmemo = edit(u"edmemo"_s);
    m_eddayin = edit(u"eddayin"_s);
    // The printer field is disabled, so it is filled only by billToHeader.
    m_eddayin->setEnabled(false);
    m_ldayintime = new QLabel(m_ptitle);
    m_edtiaoma = edit(u"edtiaoma"_s);
    m_edtiaoma->setPlaceholderText(u"请录入或扫入条码"_s);
    m_edsiji = combo(u"edsiji"_s);
    m_edchepai = combo(u"edchepai"_s);
    m_edaddress = combo(u"edaddress"_s);
    m_edzhidan = edit(u"edzhidan"_s);
    // The maker field is disabled in the same way, and its width (wide enough for the text
    // measured) is also given to the printer field.
    m_edzhidan->setEnabled(false);
    m_edzhidan->setMinimumWidth(m_edzhidan->fontMetrics().horizontalAdvance(u"系统管理员"_s) + 16);
    m_eddayin->setMinimumWidth(m_edzhidan->minimumWidth());
    m_lzhidantime = new QLabel(m_ptitle);
    m_edmemo2 = edit(u"edmemo2"_s);
    m_edmemo3 = edit(u"edmemo3"_s);
    m_edmemo4 = edit(u"edmemo4"_s);
    m_edmemo5 = edit(u"edmemo5"_s);
    m_lBillStatus = new QLabel(m_ptitle);
    m_lBillStatus->setObjectName(u"lBillStatus"_s);
    {
        QFont big = m_lBillStatus->font();
        big.setPointSize(big.pointSize() + 8);
        big.setBold(true);
        m_lBillStatus->setFont(big);
        QPalette palette = m_lBillStatus->palette();
        palette.setColor(QPalette::WindowText, kMaroon);
        m_lBillStatus->setPalette(palette);
        m_lBillStatus->setAlignment(Qt::AlignCenter);
    }
    // Both fold buttons take no focus, so the Enter walk through the header never stops on them.
    m_btnMoreRows = new QToolButton(m_ptitle);
    m_btnMoreRows->setText(u"更多项目(&G)"_s);
    m_btnMoreRows->setFocusPolicy(Qt::NoFocus);
    m_btnMoreMemo = new QToolButton(m_ptitle);
    m_btnMoreMemo->setText(u"更多项目(&K)"_s);
    m_btnMoreMemo->setFocusPolicy(Qt::NoFocus);
    connect(m_btnMoreRows, &QToolButton::clicked, this, &TfrmSaleBill::toggleHeaderRows);
    connect(m_btnMoreMemo, &QToolButton::clicked, this, &TfrmSaleBill::toggleHeaderMemoRows);

    // Four columns of label and field; the rows below the phone row and the memo row can be folded away.
    auto grid = [](QWidget *owner) {
        auto *g = new QGridLayout(owner);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        // Odd columns hold fields and share the spare width equally; sameColumns gives the even
        // label columns at least 64 pixels each, so the three blocks line their columns up.
        for (int c = 1; c < 8; c += 2)
            g->setColumnStretch(c, 1);
        return g;
    };
    auto sameColumns = [](QGridLayout *g) {
        for (int c = 0; c < 8; c += 2)
            g->setColumnMinimumWidth(c, 64);
    };

    auto *top = new QWidget(m_ptitle);
    QGridLayout *g = grid(top);
    sameColumns(g);
    g->addWidget(label(1, u"送货单号:"_s), 0, 0);
    g->addWidget(m_edBillNo, 0, 1);
    g->addWidget(label(6, u"自编单号:"_s), 0, 2);
    g->addWidget(m_edzbbillno, 0, 3);
    g->addWidget(label(10, u"送货日期:"_s), 0, 4);
    g->addWidget(m_eddate, 0, 5);
    // The status label spans rows 0 and 1 of columns 6 and 7, beside the bill number and customer
    // rows.
    g->addWidget(m_lBillStatus, 0, 6, 2, 2);
    g->addWidget(label(2, u"客户名称:"_s), 1, 0);
    g->addWidget(pair(top, m_edcs, m_edcsbianma), 1, 1);
    g->addWidget(label(7, u"订单号码:"_s), 1, 2);
    g->addWidget(m_edorderno, 1, 3);
    g->addWidget(label(16, u"付款方式:"_s), 1, 4);
    g->addWidget(m_edpaystyle, 1, 5);
    g->addWidget(label(3, u"客户地址:"_s), 2, 0);
    g->addWidget(m_edcsaddress, 2, 1);
    g->addWidget(label(12, u"单据备注:"_s), 2, 2);
    g->addWidget(m_edmemo, 2, 3);
    g->addWidget(label(17, u"业  务  员:"_s), 2, 4);
    g->addWidget(m_edyewuyuan, 2, 5);
    // The barcode label is made with colId 0, so ShowBillTitle never changes its caption.
    m_tiaomaLabel = label(0, u"条码(F9):"_s);
    g->addWidget(m_tiaomaLabel, 2, 6);
    g->addWidget(m_edtiaoma, 2, 7);
    g->addWidget(label(4, u"客户电话:"_s), 3, 0);
    g->addWidget(pair(top, m_edcsphone, m_btnMoreRows), 3, 1);
    g->addWidget(label(5, u"联  系  人:"_s), 3, 2);
    g->addWidget(m_edcslinker, 3, 3);
    g->addWidget(label(25, u"联系电话:"_s), 3, 4);
    g->addWidget(m_edcslinkerphone, 3, 5);
    g->addWidget(label(13, u"打印人员:"_s), 3, 6);
    g->addWidget(pair(top, m_eddayin, m_ldayintime), 3, 7);
    outer->addWidget(top);

    // Each folding block is its own widget with its own grid, so applyHeaderHeight can hide it
    // whole.
    m_rowsMiddle = new QWidget(m_ptitle);
    g = grid(m_rowsMiddle);
    sameColumns(g);
    g->addWidget(label(14, u"客户传真:"_s), 0, 0);
    g->addWidget(m_edcsfax, 0, 1);
    g->addWidget(label(15, u"制单人员:"_s), 0, 2);
    g->addWidget(pair(m_rowsMiddle, m_edzhidan, m_lzhidantime), 0, 3);
    g->addWidget(label(8, u"合同号码:"_s), 1, 0);
    g->addWidget(m_edcontractno, 1, 1);
    g->addWidget(label(9, u"发票号码:"_s), 1, 2);
    g->addWidget(m_edinvoiceno, 1, 3);
    g->addWidget(label(18, u"送货司机:"_s), 1, 4);
    g->addWidget(m_edsiji, 1, 5);
    g->addWidget(label(20, u"车牌号码:"_s), 1, 6);
    g->addWidget(m_edchepai, 1, 7);
    g->addWidget(label(19, u"送货地址:"_s), 2, 0);
    auto *addressRow = new QWidget(m_rowsMiddle);
    auto *addressLayout = new QHBoxLayout(addressRow);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->addWidget(m_edaddress, 1);
    addressLayout->addWidget(m_btnMoreMemo);
    // The delivery address and its fold button span the field columns 1 through 7.
    g->addWidget(addressRow, 2, 1, 1, 7);
    outer->addWidget(m_rowsMiddle);

    m_rowsMemo = new QWidget(m_ptitle);
    g = grid(m_rowsMemo);
    sameColumns(g);
    g->addWidget(label(21, u"备注1:"_s), 0, 0);
    g->addWidget(m_edmemo2, 0, 1);
    g->addWidget(label(22, u"备注2:"_s), 0, 2);
    g->addWidget(m_edmemo3, 0, 3);
    g->addWidget(label(23, u"备注3:"_s), 0, 4);
    g->addWidget(m_edmemo4, 0, 5);
    g->addWidget(label(24, u"备注4:"_s), 0, 6);
    g->addWidget(m_edmemo5, 0, 7);
    outer->addWidget(m_rowsMemo);

    // Enter walks the header in reading order.
    const QList<QWidget *> order{m_edcs,        m_edcsbianma,      m_edcsaddress, m_edcsphone, m_edzbbillno,
                                 m_edorderno,   m_edmemo,          m_edcslinker,  m_eddate,    m_edpaystyle,
                                 m_edyewuyuan,  m_edcslinkerphone, m_edtiaoma,    m_edcsfax,   m_edcontractno,
                                 m_edinvoiceno, m_edsiji,          m_edchepai,    m_edaddress, m_edmemo2,
                                 m_edmemo3,     m_edmemo4,         m_edmemo5};
    // Each widget is chained to the next in the list; the bill number, printer and maker fields
    // are not in the list and stay outside this chain.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    return m_ptitle;
}

// In the viewing state the boxes that cannot be typed into look like it.
void TfrmSaleBill::applyReadOnlyLook(bool editing)
{
    // Drop-downs and the date edit hold a QLineEdit of their own; those are skipped, so only plain
    // header fields are recoloured.
    for (QLineEdit *e : m_ptitle->findChildren<QLineEdit *>()) {
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QDateEdit *>(e->parentWidget()))
            continue;
        QPalette palette = e->palette();
        // A field looks read-only when the form is not editing, or when the field itself is
        // read-only or disabled; for example, the disabled printer field keeps the window colour
        // even while editing.
        const bool looksReadOnly = !editing || e->isReadOnly() || !e->isEnabled();
        palette.setColor(QPalette::Base, looksReadOnly ? m_ptitle->palette().color(QPalette::Window)
                                                       : m_ptitle->palette().color(QPalette::Base));
        e->setPalette(palette);
    }
}

void TfrmSaleBill::ShowBillTitle()
{
    // Label settings are read from the database on each call; a setting whose colId has no label
    // here is skipped (no label is made with 11, for example).
    const QList<BillHeaderLabel> labels = ReadBillHeaderLabels(m_ctx.db());
    for (const BillHeaderLabel &setting : labels) {
        QLabel *label = m_labels.value(setting.colId);
        if (!label)
            continue;
        label->setText(setting.text);
        // The font is built fresh from the setting, so the label does not keep any part of its
        // earlier font.
        QFont font(setting.fontName);
        font.setPointSize(setting.pointSize);
        font.setBold(setting.bold);
        font.setItalic(setting.italic);
        font.setUnderline(setting.underline);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, headerColour(setting.colorName));
        label->setPalette(palette);
    }
}

void TfrmSaleBill::loadTitlePicture()
{
    const QString file = m_ctx.home.resourceDir() + u"/billtop.jpg"_s;
    // A missing or unreadable file gives a null pixmap, which hides the picture; the picture is
    // sized to cover m_aptitle.
    const QPixmap picture = QFile::exists(file) ? QPixmap(file) : QPixmap();
    m_titlePicture->setPixmap(picture);
    m_titlePicture->setVisible(!picture.isNull());
    m_titlePicture->setGeometry(m_aptitle->rect());
}

void TfrmSaleBill::chooseTitlePicture()
{
    if (!RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    const QString chosen =
        m_ctx.dialogs->openFile(this, QString(), m_ctx.home.root(), u"JPG图片格式 (*.JPG *.jpg)"_s);
    if (chosen.isEmpty() || !QFile::exists(chosen))
        return;
    const QString target = m_ctx.home.resourceDir() + u"/billtop.jpg"_s;
    // QFile::copy does not overwrite an existing file, so the old picture is made writable and
    // removed first.
    if (QFile::exists(target)) {
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::remove(target);
    }
    // After a failed copy the picture is still reloaded, so the label shows whatever file is at
    // the target now.
    if (!QFile::copy(chosen, target))
        m_ctx.dialogs->message(this, u"图片保存失败：无法写入 "_s + target, Dialogs::Icon::Warning);
    loadTitlePicture();
}

// ---- Header heights ----

int TfrmSaleBill::headerHeight() const
{
    // Both keys default to "1". If the first key is not "2", the height is 100 whatever the second
    // says. If the first key is "2", the height is 188 when the second is also "2" and 156
    // otherwise.
    const QString file = m_ctx.home.settingFile();
    if (ReadSetting(file, kFormShow, kPanelKey, u"1"_s) != u"2"_s)
        return 100;
    return ReadSetting(file, kFormShow, kPanel2Key, u"1"_s) == u"2"_s ? 188 : 156;
}

void TfrmSaleBill::applyHeaderHeight()
{
    const int height = headerHeight();
    // At 100 both blocks are hidden, and at 156 only the middle rows show. The memo rows need 188,
    // so they show only when both keys are "2". Activating both layouts resizes the form at once.
    m_rowsMiddle->setVisible(height >= 156);
    m_rowsMemo->setVisible(height >= 188);
    m_ptitle->layout()->activate();
    layout()->activate();
}

void TfrmSaleBill::toggleHeaderRows()
{
    const QString file = m_ctx.home.settingFile();
    // Any stored value other than "2" counts as folded and is written back as "2".
    const bool tall = ReadSetting(file, kFormShow, kPanelKey, u"1"_s) == u"2"_s;
    WriteSetting(file, kFormShow, kPanelKey, tall ? u"1"_s : u"2"_s);
    applyHeaderHeight();
}

void TfrmSaleBill::toggleHeaderMemoRows()
{
    const QString file = m_ctx.home.settingFile();
    // This writes only the second key; while the first key is not "2" the header stays at 100, and
    // the memo change shows once the middle rows are unfolded.
    const bool memo = ReadSetting(file, kFormShow, kPanel2Key, u"1"_s) == u"2"_s;
    WriteSetting(file, kFormShow, kPanel2Key, memo ? u"1"_s : u"2"_s);
    applyHeaderHeight();
}

// ---- Between the controls and the bill ----

void TfrmSaleBill::headerToBill()
{
    // Drop-down fields give their current text, typed or chosen. The maker and print times come
    // from label text.
    SaleBillHeader &h = m_bill.header;
    h.billNo = m_edBillNo->text();
    h.ownNo = m_edzbbillno->text();
    h.date = m_eddate->date();
    h.customer = m_edcs->text();
    h.customerCode = m_edcsbianma->text();
    h.customerAddress = m_edcsaddress->text();
    h.customerPhone = m_edcsphone->text();
    h.customerFax = m_edcsfax->text();
    h.contact = m_edcslinker->text();
    h.contactPhone = m_edcslinkerphone->text();
    h.orderNo = m_edorderno->text();
    h.contractNo = m_edcontractno->text();
    h.invoiceNo = m_edinvoiceno->text();
    h.payment = m_edpaystyle->currentText();
    h.salesman = m_edyewuyuan->currentText();
    h.driver = m_edsiji->currentText();
    h.plate = m_edchepai->currentText();
    h.deliveryAddress = m_edaddress->currentText();
    h.memo = m_edmemo->text();
    h.memo2 = m_edmemo2->text();
    h.memo3 = m_edmemo3->text();
    h.memo4 = m_edmemo4->text();
    h.memo5 = m_edmemo5->text();
    h.maker = m_edzhidan->text();
    h.makerTime = m_lzhidantime->text();
    h.printer = m_eddayin->text();
    h.printTime = m_ldayintime->text();
    h.status = m_lBillStatus->text();
}

void TfrmSaleBill::billToHeader()
{
    // m_filling stays true for the whole fill and goes back to its previous value when the method
    // returns, exceptions included.
    const QScopedValueRollback filling(m_filling, true);
    const SaleBillHeader &h = m_bill.header;
    m_edBillNo->setText(h.billNo);
    m_edzbbillno->setText(h.ownNo);
    // A header without a valid date shows today's date from the context clock, so a later
    // headerToBill reads today back into the bill.
    m_eddate->setDate(h.date.isValid() ? h.date : m_ctx.clock->today());
    m_edcs->setText(h.customer);
    m_edcsbianma->setText(h.customerCode);
    m_edcsaddress->setText(h.customerAddress);
    m_edcsphone->setText(h.customerPhone);
    m_edcsfax->setText(h.customerFax);
    m_edcslinker->setText(h.contact);
    m_edcslinkerphone->setText(h.contactPhone);
    m_edorderno->setText(h.orderNo);
    m_edcontractno->setText(h.contractNo);
    m_edinvoiceno->setText(h.invoiceNo);
    // setEditText puts the stored text in the box even when it matches no item in the list.
    m_edpaystyle->setEditText(h.payment);
    m_edyewuyuan->setEditText(h.salesman);
    m_edsiji->setEditText(h.driver);
    m_edchepai->setEditText(h.plate);
    m_edaddress->setEditText(h.deliveryAddress);
    m_edmemo->setText(h.memo);
    m_edmemo2->setText(h.memo2);
    m_edmemo3->setText(h.memo3);
    m_edmemo4->setText(h.memo4);
    m_edmemo5->setText(h.memo5);
    m_edzhidan->setText(h.maker);
    m_lzhidantime->setText(h.makerTime);
    m_eddayin->setText(h.printer);
    m_ldayintime->setText(h.printTime);
    m_lBillStatus->setText(h.status);
    // l_InterID holds the header's interId as a decimal string.
    l_InterID = QString::number(h.interId);
    // These run after every control is filled; showCustomerBalance reads the customer from m_edcs,
    // so it must come after that field is set.
    setCaption();
    showCustomerBalance();
    showReturnedLines();
}
