#pragma once

#include "management/billquery.h"

#include <QWidget>

#include <memory>
#include <optional>

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;
class ReportOutput;
struct AppContext;

// "销售对账单": every delivery and return line of the bills that are not void in a date range, by
// customer, printed through the print dialog on a statement template (function 1001).
class TfrmRptSale11 : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmRptSale11(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmRptSale11() override;

    void setReportOutput(ReportOutput *output) { m_output = output; }

    void search(); // "查找(刷新)"
    void applyQuickDate(int item);
    // One customer's lines over the range, the customer's name as the search words.
    void showCustomer(const QString &customer, const QDate &from, const QDate &to);
    void printStatement(); // "打印对账单"
    void exportGrid();
    void gridSettings();
    void openBill(int row);

    DataGrid *grid() const { return m_grid; }
    QComboBox *searchBox() const { return m_edsearchcontent; }
    QDateEdit *fromDate() const { return m_dtpfrom; }
    QDateEdit *toDate() const { return m_dtpend; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void showError(const QString &text);

    AppContext &m_ctx;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
    std::optional<BoundSql> m_keptQuery; // the statement the grid shows, for printing
    bool m_shown = false;

    QComboBox *m_edsearchcontent = nullptr;
    QDateEdit *m_dtpfrom = nullptr;
    QDateEdit *m_dtpend = nullptr;
    QPushButton *m_search = nullptr;
    DataGrid *m_grid = nullptr;
};
