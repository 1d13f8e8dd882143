#pragma once

#include "reports/salesreport.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
struct AppContext;

// The single lines of one key of a sales report (one customer, one product ...), opened from a row of
// the summary. It stays over the program's windows without blocking them; a double click or Enter on
// a line opens its bill.
class TfrmSalesDetail : public QDialog
{
    Q_OBJECT

public:
    TfrmSalesDetail(AppContext &ctx, const SalesReportDef &report, const QStringList &key,
                    const DateRange &range, ReportBills bills, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    const QList<QComboBox *> &keyBoxes() const { return m_keys; }
    QCheckBox *withReturnsBox() const { return m_withReturns; }

    void search();
    void exportGrid();
    // Opens the bill of the grid row in the sale bill window.
    void openBill(int row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTopPanel(ReportBills bills);
    void FormShow();

    AppContext &m_ctx;
    const SalesReportDef &m_report;
    QStringList m_initialKey;
    QStringList m_shownKey; // the key the grid shows, for the export title
    QList<QComboBox *> m_keys;
    QCheckBox *m_withReturns = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_export = nullptr;
    DataGrid *m_grid = nullptr;
    bool m_shown = false;
};
