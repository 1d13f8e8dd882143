/*
 * Fills a drop-down grid of customers under the customer field, finds the typed name in it, moves
 * and takes its selection, and applies the customer when the field is left. m_customers and the
 * grid hold the same rows in the same order. The code addresses customer i as grid row i + 1
 * throughout, both in setCurrentCell and in pickCustomer. m_filling is held while the window
 * writes the field itself, and it is restored by a scoped rollback.
 */
#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "tfrmcustomerselect.h"
#include "billing/billnumber.h"
#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;
using namespace salebill;

// ---- The customer field and its list ----

void TfrmSaleBill::LoadCustomerList()
{
    m_customers = ::LoadCustomerList(m_ctx.db());
    // There are seven columns: a running number, then ID, code, name, phone, address and pinyin.
    QList<GridColumn> columns(7);
    const QStringList captions{QString(), u"ID"_s, u"编号"_s, u"客户名称"_s, u"电话"_s, u"地址"_s, u"拼音"_s};
    for (int col = 0; col < 7; ++col)
        columns[col].caption = captions[col];
    std::vector<GridRow> rows;
    rows.reserve(m_customers.size());
    for (const CustomerListRow &c : m_customers)
        rows.push_back(GridRow{GridRowCells(QStringList{QString::number(rows.size() + 1), c.itemId, c.code,
                                                        c.name, c.phone, c.address, c.quanpin}),
                               {},
                               {},
                               {}});
    m_advcsgrid->gridModel()->setContent(std::move(columns), std::move(rows));
    // The six widths are for columns 1 to 6, so ID and pinyin get width 0 and column 0 keeps its
    // default. For example, column 3, the name, gets widths[2] = 160.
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
    // The list shows at most 12 rows of 20 pixels plus 6: 30 customers give 246, and 3 give 66.
    const int height = std::min<int>(int(m_customers.size()), 12) * 20 + 6;
    m_advcsgrid->setGeometry(below.x(), below.y(), 560, height);
    m_advcsgrid->show();
    m_advcsgrid->raise();
    // hideListWhenUnfocused stops this timer once the list is hidden.
    m_hideTimer.start();
}

void TfrmSaleBill::SearchCustomerList()
{
    const int found = ::SearchCustomerList(m_customers, m_edcs->text());
    // A negative result means nothing matched, so the list closes.
    if (found < 0) {
        m_advcsgrid->hide();
        return;
    }
    // Column 3 is the customer name.
    m_advcsgrid->setCurrentCell(3, found + 1);
    m_advcsgrid->scrollTo(m_advcsgrid->currentIndex());
    showCustomerList();
}

void TfrmSaleBill::moveCustomerSelection(int delta)
{
    const int count = int(m_customers.size());
    if (count == 0)
        return;
    // The selection wraps around. With 10 customers and the first one current, Up gives -1 and
    // goes to row 9, the last.
    int row = m_advcsgrid->currentRow() - 1 + delta;
    if (row < 0)
        row = count - 1;
    else if (row >= count)
        row = 0;
    m_advcsgrid->setCurrentCell(3, row + 1);
    m_advcsgrid->scrollTo(m_advcsgrid->currentIndex());
    m_edcs->setText(m_customers[row].name); // which searches the list again
}

void TfrmSaleBill::pickCustomer(int row, bool toAddress)
{
    // A row out of range, or a customer without a name, only closes the list and moves the focus.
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
    // Filling in a customer that was already there is no change of the clerk's.
    const bool wasClean = !hasUnsavedChanges();
    try {
        ApplyCustomerEntered(m_ctx, m_bill, b_IfEdit);
        // Only when this setting is "3" is the product list loaded again for the new customer.
        if (m_ctx.sys.xsdqslzy.trimmed() == u"3")
            loadProductList();
        // The address the clerk typed is kept while the drop-down's items are replaced by the
        // customer's delivery addresses.
        const QString address = m_edaddress->currentText();
        m_edaddress->clear();
        m_edaddress->addItems(DeliveryAddresses(m_ctx.db(), m_bill.header.customer.trimmed()));
        m_edaddress->setEditText(address);
    } catch (const BillNoError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Warning);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
    // The header is refreshed from the bill even after an error.
    billToHeader();
    if (wasClean)
        markClean();
}

void TfrmSaleBill::openCustomerPicker()
{
    if (!b_IfEdit)
        return;
    m_advcsgrid->hide();
    // The picker starts from the typed text. Its choice is written only when it is not empty, and
    // the focus always returns to the field.
    TfrmCustomerSelect picker(m_ctx, this);
    picker.l_SearchContent = m_edcs->text().trimmed();
    picker.exec();
    if (!picker.l_SelectName.isEmpty()) {
        const QScopedValueRollback filling(m_filling, true);
        m_edcs->setText(picker.l_SelectName);
    }
    m_edcs->setFocus();
}

void TfrmSaleBill::hideListWhenUnfocused()
{
    if (!m_advcsgrid->isVisible()) {
        m_hideTimer.stop();
        return;
    }
    // The list closes only when neither the field nor the list has the focus, so clicking into the
    // list keeps it open.
    if (!m_edcs->hasFocus() && !m_advcsgrid->hasFocus())
        m_advcsgrid->hide();
}
