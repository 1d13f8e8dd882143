/*
 * TfrmModCustomer edits one customer on tabbed pages of labelled fields keyed by column name.
 * TfrmAddCustomerClass and TfrmChangeCustomerClass plug the customer class functions into the
 * shared class-name and change-class dialogs. The l_ fields are read by load and save, and
 * l_ItemID, l_ClassID and l_IFOK carry results back. The record dialog loads on its first show. On
 * OK it runs CheckCustomer, then SaveCustomer, and accepts only when the save returned.
 */
#include "masterdata/ui/customerdialogs.h"

#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include "core/appcontext.h"
#include "masterdata/customers.h"
#include "masterdata/ui/classtree.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The memo column gets a multi-line editor spanning the page instead of a grid cell.
const QString kMemo = u"fmemo"_s;

} // namespace

TfrmModCustomer::TfrmModCustomer(AppContext &ctx, QWidget *parent)
    : RecordDialog(ctx, parent), m_pages(new QTabWidget(this))
{
    setWindowTitle(u"客户资料"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    addPage(u"基本信息"_s, {{u"fname"_s, u"客户名称:"_s},
                            {u"fphone"_s, u"电        话:"_s},
                            {u"ffax"_s, u"传        真:"_s},
                            {u"flinker"_s, u"联  系  人:"_s},
                            {u"flinkerphone"_s, u"联系电话:"_s},
                            {u"faddress"_s, u"地        址:"_s},
                            {u"fgroup"_s, u"分组:"_s},
                            {u"fcountry"_s, u"国家:"_s},
                            {u"fprovince"_s, u"省份:"_s},
                            {u"fcity"_s, u"城市:"_s},
                            {u"fpostcode"_s, u"邮编:"_s},
                            {u"fbianma"_s, u"客户编号:"_s},
                            {u"FZHEKOU"_s, u"客户折扣率:"_s},
                            {u"FPRICESTYLE"_s, u"关联产品价格:"_s}});
    addPage(u"详细资料"_s, {{u"ffaren"_s, u"法        人:"_s},
                            {u"fkaihuhang"_s, u"开  户  行:"_s},
                            {u"femployees"_s, u"员工人数:"_s},
                            {u"fregamount"_s, u"注册资本:"_s},
                            {u"fannualsale"_s, u"年营业额:"_s},
                            {u"fyingyezhizhao"_s, u"营业执照:"_s},
                            {u"fzhanghao"_s, u"帐号:"_s},
                            {u"fshuihao"_s, u"税号:"_s},
                            {u"fhangye"_s, u"行业:"_s},
                            {u"fiso"_s, u"ISO编号:"_s},
                            {u"fhttp"_s, u"网址:"_s},
                            {u"femail"_s, u"邮件:"_s},
                            {u"ffirstdate"_s, u"初次交易日期:"_s}});
    addPage(u"  注    释  "_s, {{kMemo, u"注释 (回车:Ctrl+Enter)"_s}});
    // A background tint sets the name field apart from the others.
    field(u"fname"_s)->setStyleSheet(u"background: #fff3c4;"_s);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"btnok"_s);
    ok->setDefault(true);
    // Cancel is not auto-default, so Enter in a field triggers only OK.
    box->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, &TfrmModCustomer::save);
    connect(box, &QDialogButtonBox::rejected, this, &TfrmModCustomer::reject);
    layout->addWidget(box);
    resize(640, 420);
    SetReadingTabOrder(this);
}

void TfrmModCustomer::addPage(const QString &title, const QList<std::pair<QString, QString>> &fields)
{
    auto *page = new QWidget(m_pages);
    auto *grid = new QGridLayout(page);
    const int pageIndex = m_pages->addTab(page, title);
    // Fields fill two columns top to bottom. With 14 fields there are 7 per column, so field 9
    // lands on row 2 in grid columns 2 and 3. With 13 fields there are also 7 per column.
    const int perColumn = (int(fields.size()) + 1) / 2;
    for (int i = 0; i < fields.size(); ++i) {
        const auto &[column, label] = fields.at(i);
        QWidget *widget = nullptr;
        if (column == kMemo) {
            widget = new QPlainTextEdit(page);
        } else if (column == u"fgroup" || column == u"FPRICESTYLE") {
            auto *combo = new QComboBox(page);
            combo->setEditable(column == u"fgroup");
            if (column == u"FPRICESTYLE")
                combo->addItems(QStringList{QString()} + kCustomerPriceStyles);
            widget = combo;
        } else {
            widget = new QLineEdit(page);
        }
        widget->setObjectName(u"ed"_s + column);
        if (column == kMemo) {
            grid->addWidget(new QLabel(label, page), 0, 0);
            // The memo's label sits in row 0, and its editor spans row 1 across all four grid
            // columns.
            grid->addWidget(widget, 1, 0, 1, 4);
        } else {
            const int row = i % perColumn;
            const int col = i / perColumn * 2;
            grid->addWidget(new QLabel(label, page), row, col);
            grid->addWidget(widget, row, col + 1);
        }
        m_fields.insert(column, widget);
        // m_pageOf lets save switch to the tab that holds a failing field.
        m_pageOf.insert(column, pageIndex);
        watch(widget);
    }
    // Only the editor columns stretch, and the empty row below the last field takes the spare
    // height.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(perColumn, 1);
}

void TfrmModCustomer::showEvent(QShowEvent *event)
{
    // Loads only on the first show, so later shows keep what the user typed.
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
    RecordDialog::showEvent(event);
}

void TfrmModCustomer::load()
{
    m_pages->setCurrentIndex(0);
    field(u"fname"_s)->setFocus();
    RunShowingErrors(m_ctx, this, [&] {
        if (!l_IFNEW) {
            const Customer customer = LoadCustomer(m_ctx.db(), l_ItemID);
            for (const QString &column : CustomerFields())
                SetFieldText(field(column), customer.values.value(column));
        }
        // On the editable combo, addItems can replace the text with the first group. The loaded
        // text is therefore kept first and restored afterwards.
        auto *group = static_cast<QComboBox *>(field(u"fgroup"_s));
        const QString typed = group->currentText();
        group->addItems(CustomerGroups(m_ctx.db()));
        group->setEditText(typed);
    });
    // Marks the loaded values as the baseline, so only later edits count as changes.
    setUnchanged();
}

void TfrmModCustomer::save()
{
    Customer customer;
    // 0 makes SaveCustomer insert; otherwise the existing id is updated.
    customer.itemId = l_IFNEW ? 0 : l_ItemID;
    customer.parentId = l_ParentID;
    for (const QString &column : CustomerFields())
        customer.values.insert(column, FieldText(field(column)));
    bool saved = false;
    RunShowingErrors(m_ctx, this, [&] {
        if (const auto failure = CheckCustomer(m_ctx.db(), customer)) {
            // A field not in m_pageOf, an empty one included, maps to page 0.
            m_pages->setCurrentIndex(m_pageOf.value(failure->field));
            ShowRuleFailure(m_ctx, this, *failure, field(failure->field));
            return;
        }
        // l_ItemID takes the returned id, so a caller can find a newly inserted customer.
        l_ItemID = SaveCustomer(m_ctx.db(), customer, DateText(m_ctx.clock->today()));
        saved = true;
    });
    // A rule failure or an error leaves saved false, and the dialog stays open.
    if (!saved)
        return;
    l_IFOK = true;
    setUnchanged();
    accept();
}

TfrmAddCustomerClass::TfrmAddCustomerClass(AppContext &ctx, QWidget *parent)
    : ClassNameDialog(ctx, u"客户分类"_s, u"分类名称:"_s, parent)
{
}

std::optional<RuleFailure> TfrmAddCustomerClass::check(const QString &name)
{
    // A new class passes 0. An edit passes its own id so that its current name does not count as a
    // duplicate.
    return CheckCustomerClassName(m_ctx.db(), name, l_IFNEW ? 0 : l_ClassID);
}

void TfrmAddCustomerClass::save(const QString &name)
{
    // After a new class is saved, l_ClassID holds its id.
    l_ClassID = SaveCustomerClass(m_ctx.db(), name, l_IFNEW ? 0 : l_ClassID);
}

TfrmChangeCustomerClass::TfrmChangeCustomerClass(AppContext &ctx, QWidget *parent)
    : ChangeClassDialog(ctx, parent)
{
}

void TfrmChangeCustomerClass::loadTree()
{
    LoadCustomerClassTree(tree(), m_ctx.db());
}

QString TfrmChangeCustomerClass::recordTitle()
{
    return CustomerName(m_ctx.db(), l_ItemID);
}

void TfrmChangeCustomerClass::move(int classId)
{
    // l_ItemID names the customer being moved, and classId is the class picked in the tree.
    MoveCustomer(m_ctx.db(), l_ItemID, classId);
}
