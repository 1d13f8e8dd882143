/*
 * Customer picker built on PickerWindow. It hands the base a table, a key field, a search hint, a
 * list caption, a number and an export caption. It fills the class tree and the rows from customer
 * queries on the context's database, and on a choice it stores the row's FName and accepts.
 */
#include "tfrmcustomerselect.h"

#include "core/appcontext.h"
#include "masterdata/ui/classtree.h"

#include <QLabel>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

TfrmCustomerSelect::TfrmCustomerSelect(AppContext &ctx, QWidget *parent)
    : PickerWindow(ctx,
                   {u"picuslink"_s, u"FItemID"_s, u"可输入: 名称或电话. 如果有多个条件, 请使用空格分隔."_s,
                    u"客户清单"_s, 100313, u"导出客户资料"_s},
                   parent)
{
    setObjectName(u"frmCustomerSelect"_s);
    setWindowTitle(u"客户资料 - 选择"_s);
    m_title->setText(u"客户名单列表（双击选择客户）"_s);
}

void TfrmCustomerSelect::showEvent(QShowEvent *event)
{
    PickerWindow::showEvent(event);
    // Only the first show loads the tree and runs the preset search, so showing the picker again
    // keeps its list as it is.
    if (m_shown)
        return;
    m_shown = true;
    loadTree();
    if (!l_SearchContent.trimmed().isEmpty())
        search(l_SearchContent.trimmed());
    else if (classTree()->topLevelItemCount() > 1)
        classTree()->setCurrentItem(classTree()->topLevelItem(0));
}

void TfrmCustomerSelect::fillClassTree(QTreeWidget *tree)
{
    LoadCustomerClassTree(tree, m_ctx.db());
}

QSqlQuery TfrmCustomerSelect::rows(const QStringList &fields, qint64 classId, const QString &search)
{
    return CustomerPickerRows(m_ctx.db(), fields, classId, search);
}

void TfrmCustomerSelect::chosen(int row)
{
    // A row whose FName is empty leaves the picker open.
    l_SelectName = rowValue(row, u"FName"_s);
    if (!l_SelectName.isEmpty())
        accept();
}
