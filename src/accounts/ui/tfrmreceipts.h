#pragma once

#include "accounts/receipts.h"
#include "reports/reportdates.h"

#include <QWidget>

#include <memory>

class DataGrid;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class ReportOutput;
struct AppContext;

// "收款单" list: the receipts of a date range (this month at first) whose number, customer, method,
// note or maker hold the search words, with the totals in the footer; new receipts are entered from
// here, a receipt is deleted after a question, and the list is printed as it is shown.
class TfrmReceipts : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmReceipts(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmReceipts() override;

    void setReportOutput(ReportOutput *output) { m_output = output; }

    DataGrid *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    DateRange dateRange() const;
    void setDateRange(const DateRange &range);

    void search();
    void applyQuickDate(QuickDate item);
    void newReceipt();
    void deleteReceipt();
    void exportGrid();
    // Previews the listed receipts, from where they are printed.
    void printList();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitlePanel();
    QWidget *buildStrip();
    // The receipt of the grid row; 0 on an empty row.
    qint64 receiptOfRow(int row) const;
    void selectReceipt(qint64 itemId);
    // What the list is called in file and job names: "收款单(2026-12-01至2026-12-31)".
    QString listName() const;

    AppContext &m_ctx;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
    QLineEdit *m_searchEdit = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_print = nullptr;
    DataGrid *m_grid = nullptr;
    // The range and search words of the receipts the grid lists, which the dates and the search box
    // may no longer show.
    DateRange m_listedRange;
    QString m_listedWords;
    bool m_shown = false;
};
