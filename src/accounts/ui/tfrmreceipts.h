#pragma once

#include "accounts/receipts.h"
#include "reports/reportdates.h"

#include <QWidget>

class DataGrid;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
struct AppContext;

// "收款单" list: the receipts of a date range (this month at first) whose number, customer, method,
// note or maker hold the search words, with the totals in the footer; new receipts are entered from
// here, and a receipt is deleted after a question.
class TfrmReceipts : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmReceipts(AppContext &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    DateRange dateRange() const;
    void setDateRange(const DateRange &range);

    void search();
    void applyQuickDate(QuickDate item);
    void newReceipt();
    void deleteReceipt();
    void exportGrid();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitlePanel();
    QWidget *buildStrip();
    // The receipt of the grid row; 0 on an empty row.
    qint64 receiptOfRow(int row) const;
    void selectReceipt(qint64 itemId);

    AppContext &m_ctx;
    QLineEdit *m_searchEdit = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_export = nullptr;
    DataGrid *m_grid = nullptr;
    bool m_shown = false;
};
