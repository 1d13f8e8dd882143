#include "tfrmsalebill.h"

#include "salebillconstants.h"
#include "accounts/balances.h"
#include "billing/pricefill.h"
#include "billing/productfill.h"
#include "tfrmproductselect.h"
#include "core/appcontext.h"
#include "core/clock.h"
#include "core/numberpattern.h"
#include "widgets/tfrmgridsetting.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace salebill;

// ---- Between the grid and the bill ----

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
    refreshTotals(); // whatever filled the lines: typing, a picker, the barcode field, loading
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
    m_priceWarning->setText(totals.priceWarning);
}

void TfrmSaleBill::refreshTotals()
{
    showTotals(ComputeTotals(m_bill, m_rules.patterns));
}

// ---- Grid commands ----

// Every command on the lines starts from what the clerk sees: text still in an open editor is
// committed first (and runs its rules), so no command drops it or works on the old text.
bool TfrmSaleBill::beginRowCommand()
{
    if (!b_IfEdit || !RequirePermission(m_ctx, this, kEditPermission))
        return false;
    m_advgrid->commitEdit();
    return true;
}

void TfrmSaleBill::addRow()
{
    if (!beginRowCommand())
        return;
    m_advgrid->setRowCount(m_advgrid->rowCount() + 1);
    renumberRows();
}

void TfrmSaleBill::deleteCurrentRow()
{
    if (!beginRowCommand())
        return;
    const int row = m_advgrid->currentRow();
    if (row < 1)
        return;
    gridToBill();
    m_bill.deleteRow(row - 1);
    billToGrid();
}

// The selected block of rows (the current row when nothing is selected) moves one row up or down
// and stays selected.
void TfrmSaleBill::moveCurrentRow(int delta)
{
    if (!beginRowCommand())
        return;
    int first = m_advgrid->currentRow(), last = first;
    for (const QModelIndex &index : m_advgrid->selectionModel()->selectedIndexes()) {
        first = std::min(first, index.row() + 1);
        last = std::max(last, index.row() + 1);
    }
    if (first < 1 || first + delta < 1 || last + delta >= m_advgrid->rowCount())
        return;
    gridToBill();
    // The row beside the block goes round to its other end.
    const int passed = delta < 0 ? first - 1 : last + 1;
    const int landing = delta < 0 ? last : first;
    for (int c = 0; c < m_bill.columns().size(); ++c) {
        const QString moved = m_bill.cell(passed - 1, c);
        for (int row = passed; row != landing; row -= delta)
            m_bill.setCell(row - 1, c, m_bill.cell(row - delta - 1, c));
        m_bill.setCell(landing - 1, c, moved);
    }
    // A return line keeps the delivery line it gives back.
    const int movedSource = m_bill.sourceEntry(passed - 1);
    for (int row = passed; row != landing; row -= delta)
        m_bill.setSourceEntry(row - 1, m_bill.sourceEntry(row - delta - 1));
    m_bill.setSourceEntry(landing - 1, movedSource);
    billToGrid();
    const int col = m_advgrid->currentCol();
    m_advgrid->setCurrentCell(col, m_advgrid->currentRow() + delta);
    QItemSelectionModel *selection = m_advgrid->selectionModel();
    const QModelIndex topLeft = m_advgrid->model()->index(first + delta - 1, 1);
    const QModelIndex bottomRight = m_advgrid->model()->index(last + delta - 1, m_advgrid->colCount() - 1);
    selection->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

// Delete empties the selected cells of the editable columns; each emptied cell runs its line's rules.
void TfrmSaleBill::clearSelectedCells()
{
    if (!b_IfEdit)
        return;
    QModelIndexList cells = m_advgrid->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && m_advgrid->currentIndex().isValid())
        cells << m_advgrid->currentIndex();
    for (const QModelIndex &index : std::as_const(cells))
        if (m_advgrid->gridModel()->column(index.column()).editable && !index.data().toString().isEmpty())
            m_advgrid->model()->setData(index, QString());
}

// A click on a drop-down cell opens its list at once.
void TfrmSaleBill::openDropDownOnClick(const QModelIndex &index)
{
    const TCols *cols = m_advgrid->cols(index.column());
    if (!b_IfEdit || !cols ||
        cols->FEDITORTYPE.trimmed().compare(u"edComboEdit"_s, Qt::CaseInsensitive) != 0 ||
        !m_advgrid->gridModel()->column(index.column()).editable)
        return;
    m_advgrid->edit(index);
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
    if (!beginRowCommand())
        return;
    const int row = m_advgrid->currentRow();
    if (row < 1 || firstCol < 1)
        return;
    if (row == m_advgrid->rowCount() - 1)
        m_advgrid->setRowCount(row + 2);
    for (int col = firstCol; col <= lastCol; ++col)
        m_advgrid->setCell(col, row + 1, m_advgrid->cell(col, row));
    if (firstCol == 1 && lastCol == m_advgrid->colCount() - 1) {
        // A copied return line gives back the same delivery line, never the one its row had before.
        gridToBill();
        m_bill.setSourceEntry(row, m_bill.sourceEntry(row - 1));
    }
    renumberRows();
}

void TfrmSaleBill::exportGrid()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    m_advgrid->setEnabled(false);
    const bool exported =
        ExportGridToExcel(m_ctx, *m_advgrid, TSAVEGRID{QString(), m_paras.BillName_ss, m_edBillNo->text()}, this);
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
    headerToBill();
    gridToBill();
    const QString field = cols->ffieldname.trimmed().toUpper();
    const QSqlDatabase db = m_ctx.db();
    try {
        LineFillResult result;
        if (field == u"FBIANMA")
            result = ProductCodeEntered(db, m_ctx.sys, m_rules, m_bill, row - 1);
        else if (field == u"FXINGHAO" || field == u"FGUIGE")
            result = NameOrSpecificationEntered(db, m_ctx.sys, m_rules, m_bill, row - 1, field);
        else {
            const CellEditResult edit = ApplyCellEdit(db, m_rules, m_bill, row - 1, field);
            result = {edit.totals, edit.warning, false};
        }
        billToGrid();
        if (result.toQuantity)
            if (const int qtyCol = m_advgrid->columnByField(u"FQTY"_s); qtyCol > 0) {
                // The cursor moves once the edit that is closing now has finished.
                m_pendingMove = {qtyCol, row};
                QTimer::singleShot(0, this, &TfrmSaleBill::applyPendingMove);
            }
        showLastSale(row);
        if (!result.warning.isEmpty())
            m_ctx.dialogs->message(this, result.warning, Dialogs::Icon::Warning);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TfrmSaleBill::applyPendingMove()
{
    if (!m_pendingMove)
        return;
    const auto [col, row] = *m_pendingMove;
    m_pendingMove.reset();
    if (row < m_advgrid->rowCount())
        m_advgrid->setCurrentCell(col, row);
}

void TfrmSaleBill::openProductPicker()
{
    if (!b_IfEdit || !RequirePermission(m_ctx, this, kEditPermission))
        return;
    finishGridEdit();
    m_advgrid->setFocus();
    TfrmProductSelect picker(m_ctx, this);
    picker.l_Select = true;
    picker.productPicked = [this](qint64 id) {
        QTimer::singleShot(0, this, [this, id] { addProductLine(id); });
    };
    picker.exec();
}

void TfrmSaleBill::loadProductList()
{
    try {
        m_productList = ProductDropDownRows(m_ctx.db(), m_ctx.sys.xsdqslzy, m_edcs->text());
    } catch (const std::exception &) {
        // The list stays as it was.
    }
}

void TfrmSaleBill::productChosen(int row, const DropDownProduct &product)
{
    headerToBill();
    gridToBill();
    try {
        if (!ProductChosen(m_ctx.db(), m_ctx.sys, m_bill, row - 1, product.modelId, product.name,
                           product.specification))
            return;
        billToGrid();
        showLastSale(row);
        if (const int qtyCol = m_advgrid->columnByField(u"FQTY"_s); qtyCol > 0) {
            m_pendingMove = {qtyCol, row};
            QTimer::singleShot(0, this, &TfrmSaleBill::applyPendingMove);
        }
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

// The product message of the picker and the barcode field: a new line below the last filled one.
void TfrmSaleBill::addProductLine(qint64 modelId)
{
    if (!b_IfEdit)
        return;
    headerToBill();
    gridToBill();
    try {
        const int row = AddProductLine(m_ctx.db(), m_ctx.sys, m_rules, m_bill, modelId);
        billToGrid();
        if (row >= 0)
            showLastSale(row + 1);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

// Beside the totals: what the customer paid for the line's product last time, and when.
void TfrmSaleBill::showLastSale(int row)
{
    std::optional<LastSale> last;
    if (row >= 1 && row < m_advgrid->rowCount()) {
        try {
            last = CustomerLastSale(m_ctx.db(), m_edcs->text(),
                                    m_advgrid->cell(m_advgrid->columnByField(u"FXINGHAO"_s), row),
                                    m_advgrid->cell(m_advgrid->columnByField(u"FGUIGE"_s), row));
        } catch (const std::exception &) {
            last.reset(); // only a hint
        }
    }
    m_lastSale->setText(last ? u"该客户上次价格: %1 (%2)"_s.arg(last->price, last->date) : QString());
}

// Beside the last price: what the chosen customer owes today.
void TfrmSaleBill::showCustomerBalance()
{
    const QString customer = m_edcs->text().trimmed();
    QString text;
    if (!customer.isEmpty()) {
        try {
            const double balance = CustomerBalance(m_ctx.db(), customer, m_ctx.clock->today());
            text = u"客户余额: %1"_s.arg(FormatNumber(balance, m_ctx.sys.jineround));
        } catch (const std::exception &) {
            text.clear(); // only a hint
        }
    }
    m_balance->setText(text);
}

int TfrmSaleBill::nextEnterColumn(int col) const
{
    const QHeaderView *header = m_advgrid->horizontalHeader();
    for (int visual = header->visualIndex(col) + 1; visual < header->count(); ++visual) {
        const int next = header->logicalIndex(visual);
        if (next >= 1 && m_advgrid->colWidth(next) > 4)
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
    applyPendingMove();
    m_advgrid->setFocus();
}
