#include "tfrmsalebill.h"

#include "billing/billnumber.h"
#include "billing/billstore.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/settingfile.h"
#include "widgets/tfrmgridsetting.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/reportoutput.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/griddelegate.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString kFormShow = u"FORMSHOW"_s;
const QString kPanelKey = u"SALEBILLPANEL"_s;
const QString kPanel2Key = u"SALEBILLPANEL2"_s;
const QColor kReadOnlyCell(233, 236, 237);
const QColor kMaroon(128, 0, 0);
constexpr int kEditPermission = 110211;
constexpr int kPrintPermission = 110213;
constexpr int kReviewPermission = 110214;

const TCols *colsOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    return model ? model->cols(index.column()) : nullptr;
}

QString editorTypeOf(const QModelIndex &index)
{
    const TCols *cols = colsOf(index);
    return cols ? cols->FEDITORTYPE.trimmed() : QString();
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The editors of the line grid, chosen by each column's editor kind. Drop-down lists are asked for
// when the editor opens, so they show what is stored at that moment.
class SaleBillDelegate : public GridDelegate
{
public:
    using ItemsProvider = std::function<std::optional<QStringList>(int col, int row)>;

    SaleBillDelegate(ItemsProvider items, QObject *parent) : GridDelegate(parent), m_items(std::move(items)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const QString kind = editorTypeOf(index);
        if (same(kind, u"edFloat"_s)) {
            auto *edit = new QLineEdit(parent);
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(u"[-+]?[0-9,]{0,18}(\\.[0-9]{0,10})?"_s), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        if (same(kind, u"edDateEdit"_s)) {
            auto *edit = new QDateEdit(parent);
            edit->setDisplayFormat(u"yyyy-MM-dd"_s);
            edit->setCalendarPopup(true);
            return edit;
        }
        if (same(kind, u"edEditBtn"_s)) {
            auto *edit = new QLineEdit(parent);
            // The ellipsis opens the product picker, which this program does not have yet.
            QAction *pick = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
            pick->setText(u"..."_s);
            pick->setEnabled(false);
            return edit;
        }
        if (same(kind, u"edComboEdit"_s)) {
            const std::optional<QStringList> items = m_items(index.column(), index.row() + 1);
            if (items) {
                auto *combo = new QComboBox(parent);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->addItems(*items);
                combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
                combo->completer()->setFilterMode(Qt::MatchContains);
                return combo;
            }
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setEditText(text);
            return;
        }
        if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            const QDate value = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
            date->setDate(value.isValid() ? value : QDate::currentDate());
            return;
        }
        GridDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            model->setData(index, date->date().toString(u"yyyy-MM-dd"_s));
            return;
        }
        GridDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (const TCols *cols = colsOf(index); cols && cols->FReadOnly == 0)
            painter->fillRect(option.rect, kReadOnlyCell);
        GridDelegate::paint(painter, option, index);
    }

private:
    ItemsProvider m_items;
};

QPushButton *titleButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QColor delphiColor(const QString &name)
{
    QString color = name.trimmed().toLower();
    if (color.startsWith(u"cl"_s))
        color = color.mid(2);
    static const QHash<QString, QColor> extra{{u"ltgray"_s, QColor(192, 192, 192)},
                                              {u"dkgray"_s, QColor(128, 128, 128)},
                                              {u"medgray"_s, QColor(160, 160, 164)},
                                              {u"moneygreen"_s, QColor(192, 220, 192)},
                                              {u"skyblue"_s, QColor(166, 202, 240)},
                                              {u"cream"_s, QColor(255, 251, 240)}};
    if (const auto found = extra.constFind(color); found != extra.cend())
        return *found;
    const QColor named = QColor::fromString(color);
    return named.isValid() ? named : QColor(Qt::black);
}

} // namespace

TfrmSaleBill::TfrmSaleBill(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    m_output = m_printer.get();
    setObjectName(u"frmSaleBill"_s);
    setMinimumSize(900, 550);
    resize(1000, 640);
    m_hideTimer.setInterval(300);
    connect(&m_hideTimer, &QTimer::timeout, this, &TfrmSaleBill::hideListWhenUnfocused);
    buildUi();
    qApp->installEventFilter(this);
}

TfrmSaleBill::~TfrmSaleBill()
{
    qApp->removeEventFilter(this);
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
    m_advgrid->setItemDelegate(new SaleBillDelegate(
        [this](int col, int row) { return comboItems(col, row); }, m_advgrid));
    m_advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_advgrid, 1);
    setTabOrder(m_edmemo5, m_advgrid);
    layout->addWidget(buildBottomBar());

    // The customer list floats over the header and the grid, under the customer field.
    m_advcsgrid = new DataGrid(this);
    m_advcsgrid->setObjectName(u"advcsgrid"_s);
    m_advcsgrid->setRowSelect(true);
    m_advcsgrid->setFocusPolicy(Qt::NoFocus);
    m_advcsgrid->setColumnsMovable(false);
    m_advcsgrid->verticalHeader()->setDefaultSectionSize(20);
    m_advcsgrid->hide();

    buildMenus();

    connect(m_advgrid, &DataGrid::cellEdited, this, &TfrmSaleBill::afterCellEdit);
    connect(m_advgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_gridMenu->popup(m_advgrid->viewport()->mapToGlobal(at)); });
    connect(m_advgrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { gridSettings(); });
    connect(m_advcsgrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { pickCustomer(index.row() + 1, false); });
    connect(m_edcs, &QLineEdit::textChanged, this, [this] {
        if (!m_filling && m_edcs->hasFocus())
            SearchCustomerList();
    });
}

QWidget *TfrmSaleBill::buildTitleBar()
{
    m_aptitle = new QWidget(this);
    m_aptitle->setObjectName(u"aptitle"_s);
    m_aptitle->setFixedHeight(41);
    m_aptitle->setAutoFillBackground(true);
    m_aptitle->installEventFilter(this);
    m_titlePicture = new QLabel(m_aptitle);
    m_titlePicture->setScaledContents(true);
    m_titlePicture->lower();

    m_pResult = new QLabel(m_aptitle);
    m_pResult->setObjectName(u"pResult"_s);
    QFont captionFont = m_pResult->font();
    captionFont.setPointSize(captionFont.pointSize() + 4);
    captionFont.setBold(true);
    m_pResult->setFont(captionFont);

    m_btnNew = titleButton(u"新增F2"_s, u"btnNew"_s, m_aptitle);
    m_btnEdit = titleButton(u"修改"_s, u"btnEdit"_s, m_aptitle);
    m_btnSave = titleButton(u"保存F3"_s, u"btnSave"_s, m_aptitle);
    m_btnPreview = titleButton(u"预览F7"_s, u"btnPreview"_s, m_aptitle);
    m_btnPrint = titleButton(u"打印F8"_s, u"btnPrint"_s, m_aptitle);
    m_btnSignBack = titleButton(u"签回"_s, u"btnSignBack"_s, m_aptitle);
    m_btnPrev = titleButton(u"上一张"_s, u"btnPrev"_s, m_aptitle);
    m_btnNext = titleButton(u"下一张"_s, u"btnNext"_s, m_aptitle);
    m_btnCopy = titleButton(u"拷贝"_s, u"btnCopy"_s, m_aptitle);
    m_btnMore = titleButton(u"更多..."_s, u"btnMore"_s, m_aptitle);
    m_btnClose = titleButton(u"关闭"_s, u"btnClose"_s, m_aptitle);

    auto *layout = new QHBoxLayout(m_aptitle);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    layout->addWidget(m_pResult, 1);
    for (QPushButton *button : {m_btnNew, m_btnEdit, m_btnSave, m_btnPreview, m_btnPrint, m_btnSignBack, m_btnPrev,
                                m_btnNext, m_btnCopy, m_btnMore, m_btnClose}) {
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
        layout->addWidget(button);
    }

    connect(m_btnNew, &QPushButton::clicked, this, &TfrmSaleBill::newBill);
    connect(m_btnEdit, &QPushButton::clicked, this, &TfrmSaleBill::modifyBill);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmSaleBill::saveBill);
    connect(m_btnPreview, &QPushButton::clicked, this, [this] { printBill(true); });
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { printBill(false); });
    connect(m_btnPrev, &QPushButton::clicked, this, [this] { stepBill(BillStep::Previous); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { stepBill(BillStep::Next); });
    connect(m_btnCopy, &QPushButton::clicked, this, &TfrmSaleBill::copyBill);
    connect(m_btnSignBack, &QPushButton::clicked, this, [this] { changeBillStatus(BillStatusCommand::SignBack); });
    connect(m_btnMore, &QPushButton::clicked, this, [this] { m_moreMenu->popup(QCursor::pos()); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return m_aptitle;
}

QWidget *TfrmSaleBill::buildHeader()
{
    m_ptitle = new QWidget(this);
    m_ptitle->setObjectName(u"ptitle"_s);
    m_ptitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(m_ptitle);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(2);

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
    auto combo = [this](const QString &name) {
        auto *c = new QComboBox(m_ptitle);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        return c;
    };
    auto pair = [](QWidget *parent, QWidget *a, QWidget *b) {
        auto *w = new QWidget(parent);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };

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
    m_edcs->installEventFilter(this);
    QAction *dropDown = m_edcs->addAction(m_edcs->style()->standardIcon(QStyle::SP_ArrowDown),
                                          QLineEdit::TrailingPosition);
    connect(dropDown, &QAction::triggered, this, [this] {
        m_edcs->setFocus();
        showCustomerList();
    });
    m_edcsbianma = edit(u"edcsbianma"_s);
    m_edcsbianma->setMaximumWidth(90);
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
    m_eddate = new QDateEdit(m_ptitle);
    m_eddate->setObjectName(u"eddate"_s);
    m_eddate->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_eddate->setCalendarPopup(true);
    m_edmemo = edit(u"edmemo"_s);
    m_eddayin = edit(u"eddayin"_s);
    m_eddayin->setEnabled(false);
    m_ldayintime = new QLabel(m_ptitle);
    m_edtiaoma = edit(u"edtiaoma"_s);
    m_edsiji = combo(u"edsiji"_s);
    m_edchepai = combo(u"edchepai"_s);
    m_edaddress = combo(u"edaddress"_s);
    m_edzhidan = edit(u"edzhidan"_s);
    m_edzhidan->setEnabled(false);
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
    m_btnMoreRows = new QToolButton(m_ptitle);
    m_btnMoreRows->setText(u"更多项目"_s);
    m_btnMoreRows->setFocusPolicy(Qt::NoFocus);
    m_btnMoreMemo = new QToolButton(m_ptitle);
    m_btnMoreMemo->setText(u"更多项目"_s);
    m_btnMoreMemo->setFocusPolicy(Qt::NoFocus);
    connect(m_btnMoreRows, &QToolButton::clicked, this, &TfrmSaleBill::toggleHeaderRows);
    connect(m_btnMoreMemo, &QToolButton::clicked, this, &TfrmSaleBill::toggleHeaderMemoRows);

    // Four columns of label and field; the rows below the phone row and the memo row can be folded away.
    auto grid = [](QWidget *owner) {
        auto *g = new QGridLayout(owner);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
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
    m_tiaomaLabel = label(0, u"条码(F9):"_s);
    g->addWidget(m_tiaomaLabel, 2, 6);
    g->addWidget(m_edtiaoma, 2, 7);
    g->addWidget(label(4, u"客户电话:"_s), 3, 0);
    g->addWidget(pair(top, m_edcsphone, m_btnMoreRows), 3, 1);
    g->addWidget(label(5, u"联  系  人:"_s), 3, 2);
    g->addWidget(m_edcslinker, 3, 3);
    g->addWidget(label(25, u"联系电话:"_s), 3, 4);
    g->addWidget(m_edcslinkerphone, 3, 5);
    outer->addWidget(top);

    m_rowsMiddle = new QWidget(m_ptitle);
    g = grid(m_rowsMiddle);
    sameColumns(g);
    g->addWidget(label(14, u"客户传真:"_s), 0, 0);
    g->addWidget(m_edcsfax, 0, 1);
    g->addWidget(label(15, u"制单人员:"_s), 0, 2);
    g->addWidget(pair(m_rowsMiddle, m_edzhidan, m_lzhidantime), 0, 3);
    g->addWidget(label(13, u"打印人员:"_s), 0, 4);
    g->addWidget(pair(m_rowsMiddle, m_eddayin, m_ldayintime), 0, 5, 1, 3);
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
    const QList<QWidget *> order{m_edcs, m_edcsbianma, m_edcsaddress, m_edcsphone, m_edzbbillno, m_edorderno, m_edmemo,
                 m_edcslinker, m_eddate, m_edpaystyle, m_edyewuyuan, m_edcslinkerphone, m_edtiaoma, m_edcsfax,
                 m_edcontractno, m_edinvoiceno, m_edsiji, m_edchepai, m_edaddress, m_edmemo2, m_edmemo3,
                 m_edmemo4, m_edmemo5};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    return m_ptitle;
}

QWidget *TfrmSaleBill::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"pbottom"_s);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(4);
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
    m_weightPair = pairOf(u"合计重量:"_s, m_pweight);
    layout->addWidget(m_weightPair);
    m_daxiePair = pairOf(u"大写金额:"_s, m_pdaxie);
    layout->addWidget(m_daxiePair, 2);
    return bar;
}

void TfrmSaleBill::buildMenus()
{
    auto rowActions = [this](QMenu *menu, bool accelerators) {
        auto add = [&](const QString &plain, const QString &withKey, auto slot) {
            QAction *action = menu->addAction(accelerators ? withKey : plain);
            connect(action, &QAction::triggered, this, slot);
        };
        add(u"增加行"_s, u"增加行(&A)"_s, [this] { addRow(); });
        add(u"删除当前行"_s, u"删除当前行(&D)"_s, [this] { deleteCurrentRow(); });
        add(u"上移当前行(&S)"_s, u"上移当前行(&S)"_s, [this] { moveCurrentRow(-1); });
        add(u"下移当前行(&X)"_s, u"下移当前行(&X)"_s, [this] { moveCurrentRow(1); });
        add(u"复制上一格"_s, u"复制上一格(&F)"_s, [this] { copyCellDown(); });
        add(u"复制上一行"_s, u"复制上一行(&H)"_s, [this] { copyRowDown(); });
    };

    m_moreMenu = new QMenu(this);
    m_moreMenu->setObjectName(u"moreMenu"_s);
    QAction *review = m_moreMenu->addAction(u"反审本单(标记为未打印)"_s);
    QAction *cancel = m_moreMenu->addAction(u"作废本单"_s);
    review->setObjectName(u"actReverse"_s);
    cancel->setObjectName(u"actVoid"_s);
    connect(review, &QAction::triggered, this, [this] { changeBillStatus(BillStatusCommand::Reverse); });
    connect(cancel, &QAction::triggered, this, [this] { changeBillStatus(BillStatusCommand::Void); });
    m_moreMenu->addSeparator();
    rowActions(m_moreMenu, false);
    m_moreMenu->addSeparator();
    connect(m_moreMenu->addAction(u"导出表格数据"_s), &QAction::triggered, this, &TfrmSaleBill::exportGrid);
    connect(m_moreMenu->addAction(u"表格属性设置"_s), &QAction::triggered, this, &TfrmSaleBill::gridSettings);
    QAction *saveLayout = m_moreMenu->addAction(kSaveGridLayoutCaption);
    connect(saveLayout, &QAction::triggered, this,
            [this] { SaveGridLayoutCommand(m_ctx, *m_advgrid, m_paras.BillName_ss, this); });
    // The header-label settings window is not part of this program yet.
    m_moreMenu->addAction(u"单据标题文字设置"_s)->setEnabled(false);

    m_gridMenu = new QMenu(this);
    rowActions(m_gridMenu, true);
}

// ---- Opening ----

void TfrmSaleBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_advcsgrid->hide();
    if (m_shown)
        return;
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TfrmSaleBill::FormShow()
{
    const QSqlDatabase db = m_ctx.db();
    m_paras = LoadBillParas(db);
    m_rules = LineRules::fromSysParas(m_ctx.sys);
    setWindowTitle(m_paras.BillName_ss);

    LoadGridLayout(*m_advgrid, db, u"cqsalebill"_s, 2);
    setUpGridColumns();
    m_bill = SaleBill(ReadBillColumns(db), 2);
    ShowBillTitle();
    m_eddate->setDate(m_ctx.clock->today());
    m_lBillStatus->clear();
    m_ldayintime->clear();
    m_lzhidantime->clear();
    applyHeaderHeight();
    loadTitlePicture();
    loadCombos();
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
    for (int col = 1; col < m_advgrid->colCount(); ++col) {
        const TCols *cols = m_advgrid->cols(col);
        model->setColumnEditable(col, cols && cols->FReadOnly != 0);
    }
    m_advgrid->setEditable(b_IfEdit);
}

void TfrmSaleBill::ShowBillTitle()
{
    const QList<BillHeaderLabel> labels = ReadBillHeaderLabels(m_ctx.db());
    for (const BillHeaderLabel &setting : labels) {
        QLabel *label = m_labels.value(setting.colId);
        if (!label)
            continue;
        label->setText(setting.text);
        QFont font(setting.fontName);
        font.setPointSize(setting.pointSize);
        font.setBold(setting.bold);
        font.setItalic(setting.italic);
        font.setUnderline(setting.underline);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, delphiColor(setting.colorName));
        label->setPalette(palette);
    }
}

void TfrmSaleBill::loadCombos()
{
    const QSqlDatabase db = m_ctx.db();
    const QList<std::pair<QComboBox *, QString>> combos{{m_edpaystyle, u"fpaystyle"_s},
                                                        {m_edyewuyuan, u"fyewuyuan"_s},
                                                        {m_edsiji, u"fsiji"_s},
                                                        {m_edchepai, u"fchepai"_s}};
    for (const auto &[combo, column] : combos) {
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(DistinctBillValues(db, column));
        combo->setEditText(text);
    }
}

void TfrmSaleBill::loadTitlePicture()
{
    const QString file = m_ctx.home.resourceDir() + u"/billtop.jpg"_s;
    const QPixmap picture = QFile::exists(file) ? QPixmap(file) : QPixmap();
    m_titlePicture->setPixmap(picture);
    m_titlePicture->setVisible(!picture.isNull());
    m_titlePicture->setGeometry(m_aptitle->rect());
}

void TfrmSaleBill::chooseTitlePicture()
{
    if (!RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    const QString chosen = m_ctx.dialogs->openFile(this, QString(), m_ctx.home.root(), u"JPG图片格式 (*.JPG *.jpg)"_s);
    if (chosen.isEmpty() || !QFile::exists(chosen))
        return;
    const QString target = m_ctx.home.resourceDir() + u"/billtop.jpg"_s;
    if (QFile::exists(target)) {
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::remove(target);
    }
    if (!QFile::copy(chosen, target))
        m_ctx.dialogs->message(this, u"图片保存失败：无法写入 "_s + target, Dialogs::Icon::Warning);
    loadTitlePicture();
}

void TfrmSaleBill::GetBillStatus()
{
    const qint64 id = l_InterID.trimmed().toLongLong();
    if (id != 0) {
        SaleBill loaded(m_bill.columns(), 2);
        if (LoadBill(m_ctx.db(), m_rules.patterns, id, loaded)) {
            m_bill = std::move(loaded);
            l_InterID = QString::number(m_bill.header.interId);
            billToHeader();
            billToGrid();
            refreshTotals();
            SetBillState(false);
            m_advgrid->setCurrentCell(startColumn(), 1);
            m_edzbbillno->setFocus();
            return;
        }
        l_InterID = u"0"_s;
    }
    try {
        StartNewBill(m_ctx, m_bill, NewBillOccasion::WindowOpened);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
    }
    billToHeader();
    billToGrid();
    refreshTotals();
    SetBillState(true);
    m_advgrid->setCurrentCell(startColumn(), 1);
    m_edcs->setFocus();
}

void TfrmSaleBill::SetBillState(bool editing)
{
    b_IfEdit = editing;
    for (QWidget *w : std::initializer_list<QWidget *>{m_edcs, m_edcsbianma, m_eddate, m_edpaystyle, m_edyewuyuan,
                                                       m_edsiji, m_edchepai, m_edaddress})
        w->setEnabled(editing);
    for (QLineEdit *e : {m_edcsaddress, m_edcsphone, m_edcslinker, m_edcsfax, m_edcslinkerphone, m_edzbbillno,
                         m_edorderno, m_edcontractno, m_edinvoiceno, m_edmemo, m_edtiaoma, m_edmemo2, m_edmemo3,
                         m_edmemo4, m_edmemo5})
        e->setReadOnly(!editing);
    m_advgrid->setEditable(editing);
    if (!editing)
        m_advcsgrid->hide();
    setCaption();
}

void TfrmSaleBill::setCaption()
{
    QString state = u"新增"_s;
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

// ---- Header heights ----

int TfrmSaleBill::headerHeight() const
{
    const QString file = m_ctx.home.settingFile();
    if (ReadSetting(file, kFormShow, kPanelKey, u"1"_s) != u"2"_s)
        return 100;
    return ReadSetting(file, kFormShow, kPanel2Key, u"1"_s) == u"2"_s ? 188 : 156;
}

void TfrmSaleBill::applyHeaderHeight()
{
    const int height = headerHeight();
    m_rowsMiddle->setVisible(height >= 156);
    m_rowsMemo->setVisible(height >= 188);
    m_ptitle->layout()->activate();
    layout()->activate();
}

void TfrmSaleBill::toggleHeaderRows()
{
    const QString file = m_ctx.home.settingFile();
    const bool tall = ReadSetting(file, kFormShow, kPanelKey, u"1"_s) == u"2"_s;
    WriteSetting(file, kFormShow, kPanelKey, tall ? u"1"_s : u"2"_s);
    applyHeaderHeight();
}

void TfrmSaleBill::toggleHeaderMemoRows()
{
    const QString file = m_ctx.home.settingFile();
    const bool memo = ReadSetting(file, kFormShow, kPanel2Key, u"1"_s) == u"2"_s;
    WriteSetting(file, kFormShow, kPanel2Key, memo ? u"1"_s : u"2"_s);
    applyHeaderHeight();
}

// ---- Between the controls and the bill ----

void TfrmSaleBill::headerToBill()
{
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
    const QScopedValueRollback filling(m_filling, true);
    const SaleBillHeader &h = m_bill.header;
    m_edBillNo->setText(h.billNo);
    m_edzbbillno->setText(h.ownNo);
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
    l_InterID = QString::number(h.interId);
    setCaption();
}

void TfrmSaleBill::gridToBill()
{
    const int rows = m_advgrid->rowCount() - 1;
    m_bill.setRowCount(rows);
    const QList<BillColumn> &columns = m_bill.columns();
    for (int c = 0; c < columns.size(); ++c) {
        const int col = m_advgrid->columnByField(columns[c].field);
        for (int row = 0; row < rows; ++row)
            m_bill.setCell(row, c, col > 0 ? m_advgrid->cell(col, row + 1) : QString());
    }
}

void TfrmSaleBill::billToGrid()
{
    m_advgrid->setRowCount(m_bill.rowCount() + 1);
    const QList<BillColumn> &columns = m_bill.columns();
    for (int c = 0; c < columns.size(); ++c) {
        const int col = m_advgrid->columnByField(columns[c].field);
        if (col <= 0)
            continue;
        for (int row = 0; row < m_bill.rowCount(); ++row)
            if (m_advgrid->cell(col, row + 1) != m_bill.cell(row, c))
                m_advgrid->setCell(col, row + 1, m_bill.cell(row, c));
    }
    renumberRows();
}

void TfrmSaleBill::renumberRows()
{
    for (int row = 1; row < m_advgrid->rowCount(); ++row)
        m_advgrid->setCell(0, row, QString::number(row));
}

void TfrmSaleBill::showTotals(const BillTotals &totals)
{
    m_pqty->setText(totals.qty);
    m_pamount->setText(totals.amount);
    m_pweight->setText(totals.weight);
    m_pdaxie->setText(totals.amountInCapitals);
}

void TfrmSaleBill::refreshTotals()
{
    showTotals(ComputeTotals(m_bill, m_rules.patterns));
}

void TfrmSaleBill::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}

// ---- Commands ----

void TfrmSaleBill::newBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    m_advcsgrid->hide();
    try {
        SaleBill fresh(m_bill.columns(), 2);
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
    m_advgrid->setCurrentCell(startColumn(), 1);
    m_edcs->setFocus();
}

void TfrmSaleBill::modifyBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    try {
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

void TfrmSaleBill::saveBill()
{
    if (!RequirePermission(m_ctx, this, kEditPermission))
        return;
    if (!b_IfEdit) {
        m_ctx.dialogs->message(this, u"本单不在编辑状态，不能保存！"_s, Dialogs::Icon::Information);
        return;
    }
    finishGridEdit();
    headerToBill();
    gridToBill();
    SaveOutcome outcome;
    try {
        outcome = SaveBill(m_ctx, m_paras, m_bill);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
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
        case BillFocus::Customer: m_edcs->setFocus(); break;
        case BillFocus::BillNo: m_edBillNo->setFocus(); break;
        case BillFocus::OwnNo: m_edzbbillno->setFocus(); break;
        case BillFocus::Cell:
            if (outcome.column >= 0 && outcome.column < m_bill.columns().size()) {
                const int col = m_advgrid->columnByField(m_bill.columns()[outcome.column].field);
                if (col > 0) {
                    m_advgrid->setCurrentCell(col, std::max(0, outcome.row) + 1);
                    m_advgrid->setFocus();
                }
            }
            break;
        case BillFocus::None: break;
        }
        return;
    }
    SetBillState(false);
    loadCombos();
    if (m_ctx.sys.AutoNewBill.trimmed() == u"1")
        newBill();
}

void TfrmSaleBill::printBill(bool preview)
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    if (!m_bill.isSaved()) {
        m_ctx.dialogs->message(this, u"单据保存后才能进行打印操作，请先保存单据!"_s, Dialogs::Icon::Information);
        return;
    }
    const qint64 id = m_bill.header.interId;
    try {
        const PermissionCheck permission = [this](int code) {
            return CheckPermission(m_ctx.db(), m_ctx.sys, code);
        };
        PrintSaleBill(m_ctx, *m_output, permission, id, preview, this);
        m_ctx.log(m_paras.BillName_ss, u"打印"_s, m_bill.header.billNo);
        // The print may have marked the bill: show what is stored now.
        SaleBill stored(m_bill.columns(), 2);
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
    if (!RequirePermission(m_ctx, this, BillStatusPermission(command)))
        return;
    const qint64 id = m_bill.header.interId;
    try {
        const BillStatusDecision decision = DecideBillStatusChange(m_ctx.db(), id, command);
        if (decision.refused()) {
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
            return;
        }
        if (!decision.question.isEmpty() && !m_ctx.dialogs->question(this, decision.question))
            return;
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
        CopyBill(m_ctx, m_bill);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
        return;
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    billToHeader();
    SetBillState(true);
    m_edcs->setFocus();
}

void TfrmSaleBill::stepBill(BillStep step)
{
    std::optional<qint64> id;
    try {
        id = GetPreNextBill(m_ctx.db(), m_bill.header.interId, step);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    if (!id) {
        m_ctx.dialogs->message(this, step == BillStep::Previous ? u"已到第一张单据！"_s : u"已到最后一张单据！"_s,
                               Dialogs::Icon::Information);
        return;
    }
    l_InterID = QString::number(*id);
    GetBillStatus();
}

// ---- Grid commands ----

bool TfrmSaleBill::rowCommandAllowed()
{
    return b_IfEdit && RequirePermission(m_ctx, this, kEditPermission);
}

void TfrmSaleBill::addRow()
{
    if (!rowCommandAllowed())
        return;
    m_advgrid->setRowCount(m_advgrid->rowCount() + 1);
    renumberRows();
}

void TfrmSaleBill::deleteCurrentRow()
{
    if (!rowCommandAllowed())
        return;
    const int row = m_advgrid->currentRow();
    if (row < 1)
        return;
    if (m_advgrid->viewport()->isAncestorOf(QApplication::focusWidget()))
        m_advgrid->commitEdit();
    gridToBill();
    m_bill.deleteRow(row - 1);
    billToGrid();
    refreshTotals();
}

void TfrmSaleBill::moveCurrentRow(int delta)
{
    if (!rowCommandAllowed())
        return;
    const int row = m_advgrid->currentRow();
    const int target = row + delta;
    if (row < 1 || target < 1 || target >= m_advgrid->rowCount())
        return;
    gridToBill();
    for (int c = 0; c < m_bill.columns().size(); ++c) {
        const QString a = m_bill.cell(row - 1, c);
        m_bill.setCell(row - 1, c, m_bill.cell(target - 1, c));
        m_bill.setCell(target - 1, c, a);
    }
    billToGrid();
    m_advgrid->setCurrentCell(m_advgrid->currentCol(), target);
}

void TfrmSaleBill::copyCellDown()
{
    copyDown(m_advgrid->currentCol(), m_advgrid->currentCol());
}

void TfrmSaleBill::copyRowDown()
{
    copyDown(1, m_advgrid->colCount() - 1);
}

// Copies the current row's cells of columns first..last into the next row, adding a row at the end.
void TfrmSaleBill::copyDown(int firstCol, int lastCol)
{
    if (!rowCommandAllowed())
        return;
    const int row = m_advgrid->currentRow();
    if (row < 1 || firstCol < 1)
        return;
    if (row == m_advgrid->rowCount() - 1)
        m_advgrid->setRowCount(row + 2);
    for (int col = firstCol; col <= lastCol; ++col)
        m_advgrid->setCell(col, row + 1, m_advgrid->cell(col, row));
    renumberRows();
}

void TfrmSaleBill::exportGrid()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    m_advgrid->setEnabled(false);
    const bool exported = ExportGridToExcel(m_ctx, *m_advgrid, TSAVEGRID{QString(), m_paras.BillName_ss}, this);
    m_advgrid->setEnabled(true);
    if (exported)
        m_ctx.log(m_paras.BillName_ss, u"导出"_s, m_edBillNo->text());
}

void TfrmSaleBill::gridSettings()
{
    if (!RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    Tfrmgridsetting dialog(m_ctx, this);
    dialog.setWindowTitle(u"表格设置-"_s + m_paras.BillName_ss);
    dialog.l_tn = u"cqsalebill"_s;
    dialog.exec();
}

// ---- The line grid ----

std::optional<QStringList> TfrmSaleBill::comboItems(int col, int row) const
{
    const TCols *cols = m_advgrid->cols(col);
    if (!cols)
        return QStringList();
    // The lists narrow by the line and the customer as they are on screen now.
    SaleBill line(m_bill.columns(), 1);
    line.header.customer = m_edcs->text();
    for (int c = 0; c < m_bill.columns().size(); ++c)
        if (const int gridCol = m_advgrid->columnByField(m_bill.columns()[c].field); gridCol > 0)
            line.setCell(0, c, m_advgrid->cell(gridCol, row));
    try {
        return LineComboItems(m_ctx.db(), m_ctx.sys, line, 0, cols->ffieldname);
    } catch (const std::exception &) {
        return QStringList();
    }
}

void TfrmSaleBill::afterCellEdit(int col, int row)
{
    const TCols *cols = m_advgrid->cols(col);
    if (!cols || row < 1 || col < 1)
        return;
    gridToBill();
    try {
        const CellEditResult result = ApplyCellEdit(m_ctx.db(), m_rules, m_bill, row - 1, cols->ffieldname);
        billToGrid();
        if (result.totals)
            showTotals(*result.totals);
        if (!result.warning.isEmpty())
            m_ctx.dialogs->message(this, result.warning, Dialogs::Icon::Warning);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

int TfrmSaleBill::nextEnterColumn(int col) const
{
    const QHeaderView *header = m_advgrid->horizontalHeader();
    for (int visual = header->visualIndex(col) + 1; visual < header->count(); ++visual) {
        const int next = header->logicalIndex(visual);
        if (next < 1 || m_advgrid->colWidth(next) <= 4)
            continue;
        if (m_advgrid->gridModel()->column(next).editable)
            return next;
    }
    return -1;
}

int TfrmSaleBill::startColumn() const
{
    int col = m_advgrid->columnByField(u"FBIANMA"_s);
    if (col < 1 || m_advgrid->colWidth(col) < 5)
        col = m_advgrid->columnByField(u"FXINGHAO"_s);
    if (col < 1)
        col = nextEnterColumn(0);
    return col;
}

bool TfrmSaleBill::moveToNextRowStart(int row)
{
    if (row >= m_advgrid->rowCount() - 1) {
        m_advgrid->setRowCount(m_advgrid->rowCount() + 1);
        renumberRows();
    }
    const int col = startColumn();
    if (col < 1)
        return false;
    m_advgrid->setCurrentCell(col, row + 1);
    return true;
}

void TfrmSaleBill::gridEnter()
{
    const int row = std::max(1, m_advgrid->currentRow());
    const int col = m_advgrid->currentCol();
    // Moving the current cell commits and closes an open editor, which runs the line arithmetic.
    const int next = nextEnterColumn(col);
    if (next > 0)
        m_advgrid->setCurrentCell(next, row);
    else if (b_IfEdit)
        moveToNextRowStart(row);
    else if (row < m_advgrid->rowCount() - 1)
        m_advgrid->setCurrentCell(col, row + 1);
    m_advgrid->setFocus();
}

// ---- The customer field and its list ----

void TfrmSaleBill::LoadCustomerList()
{
    m_customers = ::LoadCustomerList(m_ctx.db());
    QList<GridColumn> columns(7);
    const QStringList captions{QString(), u"ID"_s, u"编号"_s, u"客户名称"_s, u"电话"_s, u"地址"_s, u"拼音"_s};
    for (int col = 0; col < 7; ++col)
        columns[col].caption = captions[col];
    std::vector<GridRow> rows;
    rows.reserve(m_customers.size());
    for (const CustomerListRow &c : m_customers)
        rows.push_back(GridRow{GridRowCells(QStringList{QString(), c.itemId, c.code, c.name, c.phone, c.address,
                                                        c.quanpin}),
                               {}, {}, {}});
    m_advcsgrid->gridModel()->setContent(std::move(columns), std::move(rows));
    const QList<int> widths{0, 70, 160, 100, 200, 0};
    for (int col = 1; col < 7; ++col)
        m_advcsgrid->setColWidth(col, widths[col - 1]);
    m_advcsgrid->horizontalHeader()->hide();
}

void TfrmSaleBill::showCustomerList()
{
    if (!b_IfEdit || m_customers.isEmpty())
        return;
    const QPoint below = m_edcs->mapTo(this, QPoint(0, m_edcs->height()));
    const int height = std::min<int>(int(m_customers.size()), 12) * 20 + 6;
    m_advcsgrid->setGeometry(below.x(), below.y(), 560, height);
    m_advcsgrid->show();
    m_advcsgrid->raise();
    m_hideTimer.start();
}

void TfrmSaleBill::SearchCustomerList()
{
    const int found = ::SearchCustomerList(m_customers, m_edcs->text());
    if (found < 0) {
        m_advcsgrid->hide();
        return;
    }
    m_advcsgrid->setCurrentCell(3, found + 1);
    m_advcsgrid->scrollTo(m_advcsgrid->currentIndex());
    showCustomerList();
}

void TfrmSaleBill::moveCustomerSelection(int delta)
{
    const int count = int(m_customers.size());
    if (count == 0)
        return;
    int row = m_advcsgrid->currentRow() - 1 + delta;
    if (row < 0)
        row = count - 1;
    else if (row >= count)
        row = 0;
    m_advcsgrid->setCurrentCell(3, row + 1);
    m_advcsgrid->scrollTo(m_advcsgrid->currentIndex());
    {
        const QScopedValueRollback filling(m_filling, true);
        m_edcs->setText(m_customers[row].name);
    }
}

void TfrmSaleBill::pickCustomer(int row, bool toAddress)
{
    if (row >= 1 && row <= m_customers.size() && !m_customers[row - 1].name.isEmpty()) {
        const QScopedValueRollback filling(m_filling, true);
        m_edcs->setText(m_customers[row - 1].name);
    }
    m_advcsgrid->hide();
    if (toAddress)
        m_edcsaddress->setFocus();
    else
        m_edcs->setFocus();
}

void TfrmSaleBill::customerLeft()
{
    m_advcsgrid->hide();
    if (!b_IfEdit || m_edcs->text().trimmed().isEmpty())
        return;
    headerToBill();
    try {
        ApplyCustomerEntered(m_ctx, m_bill, b_IfEdit);
        const QString address = m_edaddress->currentText();
        m_edaddress->clear();
        m_edaddress->addItems(DeliveryAddresses(m_ctx.db(), m_bill.header.customer.trimmed()));
        m_edaddress->setEditText(address);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
    billToHeader();
}

void TfrmSaleBill::hideListWhenUnfocused()
{
    if (!m_advcsgrid->isVisible()) {
        m_hideTimer.stop();
        return;
    }
    if (!m_edcs->hasFocus() && !m_advcsgrid->hasFocus())
        m_advcsgrid->hide();
}

// ---- Keys ----

bool TfrmSaleBill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edcs) {
        if (event->type() == QEvent::FocusIn && b_IfEdit)
            showCustomerList();
        else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                customerLeft();
        } else if (event->type() == QEvent::MouseButtonDblClick && b_IfEdit) {
            // The customer picker is another window, not part of this program yet.
        }
    }
    if (watched == m_aptitle) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            chooseTitlePicture();
            return true;
        }
        if (event->type() == QEvent::Resize)
            m_titlePicture->setGeometry(m_aptitle->rect());
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *receiver = qobject_cast<QWidget *>(watched);
    // The window sees the keys of its own controls first, once per key press.
    if (!receiver || receiver->window() != this || receiver != QApplication::focusWidget())
        return QDialog::eventFilter(watched, event);
    return handleKey(receiver, static_cast<QKeyEvent *>(event));
}

bool TfrmSaleBill::handleKey(QWidget *receiver, QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_F2: newBill(); return true;
    case Qt::Key_F3: saveBill(); return true;
    case Qt::Key_F7: printBill(true); return true;
    case Qt::Key_F8: printBill(false); return true;
    case Qt::Key_F9:
        if (m_edtiaoma->isVisible())
            m_edtiaoma->setFocus();
        return true;
    default: break;
    }
    if (key->text() == u"{"_s) {
        newBill();
        return false;
    }
    const bool inGrid = receiver == m_advgrid || m_advgrid->isAncestorOf(receiver);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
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
        if (inGrid)
            gridEnter();
        else if (receiver == m_edcs)
            m_edcsaddress->setFocus();
        else if (!qobject_cast<QPushButton *>(receiver))
            focusNextChild();
        return true;
    }
    if (inGrid && key->key() == Qt::Key_Down && b_IfEdit && !qobject_cast<QComboBox *>(receiver)
        && !qobject_cast<QComboBox *>(receiver->parentWidget())
        && m_advgrid->currentRow() == m_advgrid->rowCount() - 1) {
        m_advgrid->setRowCount(m_advgrid->rowCount() + 1);
        renumberRows();
    }
    return false;
}
