#include "tfrmproductselect.h"

#include "core/appcontext.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

TfrmProductSelect::TfrmProductSelect(AppContext &ctx, QWidget *parent)
    : PickerWindow(ctx,
                   {u"cqproduct"_s, u"FModelID"_s,
                    u"可输入: 产品编码、产品描述、产品名称或规格. 如果有多个条件, 请使用空格分隔."_s,
                    u"产品列表"_s, 100013, u"导出产品资料"_s},
                   parent)
{
    setObjectName(u"frmProductSelect"_s);
    setWindowTitle(u"产品资料"_s);
    m_title->setText(u"   产品资料列表 "_s);
    m_btnAdd = new QPushButton(u"新增"_s, this);
    m_btnAdd->setObjectName(u"btnAddProduct"_s);
    addButton(m_btnAdd);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmProductSelect::addNewProduct);
}

void TfrmProductSelect::showEvent(QShowEvent *event)
{
    PickerWindow::showEvent(event);
    m_btnAdd->setEnabled(bool(addProduct));
    if (m_shown)
        return;
    m_shown = true;
    loadTree();
    if (l_Select)
        m_title->setText(u"   产品资料列表 (操作方法:双击某个产品进行选择)"_s);
    if (!l_SQLSTR.trimmed().isEmpty())
        search(l_SQLSTR.trimmed());
    else if (classTree()->topLevelItemCount() > 1)
        classTree()->setCurrentItem(classTree()->topLevelItem(0));
    list()->setFocus();
}

QList<PickerClass> TfrmProductSelect::loadClasses()
{
    return ProductClasses(m_ctx.db());
}

QSqlQuery TfrmProductSelect::rows(const QStringList &fields, qint64 classId, const QString &search)
{
    return ProductPickerRows(m_ctx.db(), fields, classId, search);
}

void TfrmProductSelect::chosen(int row)
{
    const qint64 id = rowId(row);
    if (l_Select && id > 0 && productPicked)
        productPicked(id);
}

void TfrmProductSelect::addNewProduct()
{
    if (!addProduct || !RequirePermission(m_ctx, this, 100011))
        return;
    const qint64 classId = selectedClass();
    if (classId <= 0) {
        m_ctx.dialogs->message(this, u"请先选择产品分类！"_s, Dialogs::Icon::Information);
        return;
    }
    if (!addProduct(classId, this))
        return;
    m_ctx.log(windowTitle(), u"新增产品"_s);
    if (!searchEdit()->text().trimmed().isEmpty())
        search(searchEdit()->text());
    else
        listClass(classId);
}
