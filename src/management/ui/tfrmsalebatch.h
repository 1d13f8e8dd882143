#pragma once

#include "management/batchbills.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class ReportOutput;
struct AppContext;

// What the two batch windows share: a customer or search box, the date range, the grid of bills with
// a check box per bill, "查找(刷新)", "全选", "取消" and "导出".
class SaleBatchWindow : public QDialog
{
    Q_OBJECT

public:
    // The range the window lists; the current month unless the opener gives one.
    void setDates(const QDate &from, const QDate &to);

    void search(); // "查找(刷新)"
    void checkAll(bool checked);
    void exportGrid();
    // The bills whose box is ticked, in grid order.
    QList<qint64> checkedBills() const;

    DataGrid *grid() const { return m_grid; }
    QComboBox *searchBox() const { return m_search; }

protected:
    SaleBatchWindow(AppContext &ctx, const QString &searchCaption, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    virtual BoundSql query() const = 0;
    QHBoxLayout *filterBar() const { return m_filters; }
    QHBoxLayout *commandBar() const { return m_commands; }
    // The caption on the window frame and the title in the band along its top; the log names the title.
    void setTitles(const QString &caption, const QString &title);
    QString title() const;
    void showError(const QString &text);

    AppContext &m_ctx;
    QComboBox *m_search = nullptr;
    QDateEdit *m_dtpfrom = nullptr;
    QDateEdit *m_dtpto = nullptr;

private:
    QLabel *m_title = nullptr;
    DataGrid *m_grid = nullptr;
    QHBoxLayout *m_filters = nullptr;
    QHBoxLayout *m_commands = nullptr;
    QPushButton *m_export = nullptr;
    bool m_shown = false;
};

// "批量打印": prints the ticked bills on the designated template or through the print dialog.
class TfrmSaleBatch : public SaleBatchWindow
{
    Q_OBJECT

public:
    explicit TfrmSaleBatch(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmSaleBatch() override;

    void setReportOutput(ReportOutput *output) { m_output = output; }
    void printChecked(); // "批量打印"

protected:
    BoundSql query() const override;

private:
    void openBill(int row);

    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
};

// "批量更改送货单状态": gives the ticked bills of the chosen kinds (delivery notes unless the clerk
// picks others) the chosen status, whatever status they have.
class TfrmSaleBatchUpdateStatus : public SaleBatchWindow
{
    Q_OBJECT

public:
    explicit TfrmSaleBatchUpdateStatus(AppContext &ctx, QWidget *parent = nullptr);

    void changeChecked(); // "批量更改状态"
    QRadioButton *statusButton(int index) const { return m_statuses.at(index); }
    QComboBox *kindBox() const { return m_kinds; }

protected:
    BoundSql query() const override;

private:
    QList<QRadioButton *> m_statuses;
    QComboBox *m_kinds = nullptr;
};
