#pragma once

#include "reports/salesreport.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class ReportChart;
struct AppContext;

// The summary window of a sales report, inside the main window: the lines of the date range grouped by
// the report's key with their sums, a footer with the totals, the detail of a row one click (or Enter)
// away, and the same figures as a chart.
class TfrmSalesSummary : public QWidget
{
    Q_OBJECT

public:
    TfrmSalesSummary(AppContext &ctx, SalesReportKind kind, QWidget *parent = nullptr);

    const SalesReportDef &report() const { return m_report; }
    DataGrid *grid() const { return m_grid; }
    const QList<QComboBox *> &filterBoxes() const { return m_filters; }
    DateRange dateRange() const;
    void setDateRange(const DateRange &range);
    ReportChart *chart() const { return m_chart; }
    QCheckBox *withReturnsBox() const { return m_withReturns; }
    bool chartShown() const;

    // The window's commands, as its buttons, menu and keys run them.
    void search();
    void applyQuickDate(QuickDate item);
    void exportGrid();
    void setChartShown(bool shown);
    // Opens the detail of the grid row; nothing for a row whose key is blank. The window opened, if any.
    QWidget *openDetail(int row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitlePanel();
    QWidget *buildStrip();
    void FormShow();
    void refreshChart();
    void showQuickDateMenu();

    AppContext &m_ctx;
    const SalesReportDef &m_report;
    QList<ReportRow> m_rows;
    DateRange m_shownRange; // what the grid shows, for the chart
    QStringList m_shownFilters;
    ReportBills m_shownBills = ReportBills::WithReturns;
    QList<QComboBox *> m_filters;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_withReturns = nullptr;
    QPushButton *m_quickDates = nullptr;
    QMenu *m_quickMenu = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_chartButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    DataGrid *m_grid = nullptr;
    ReportChart *m_chart = nullptr;
    bool m_shown = false;
    bool m_chartStale = true;
};

// One class per report, so that the main window keeps one window of each.
class TfrmRptSale01 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale01(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Customer, parent)
    {
    }
};

class TfrmRptSale02 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale02(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Product, parent)
    {
    }
};

class TfrmRptSale20 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale20(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Salesman, parent)
    {
    }
};

class TfrmRptSale21 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale21(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Driver, parent)
    {
    }
};

class TfrmRptSale22 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale22(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Vehicle, parent)
    {
    }
};

class TfrmRptSale10 : public TfrmSalesSummary
{
    Q_OBJECT
public:
    explicit TfrmRptSale10(AppContext &ctx, QWidget *parent = nullptr)
        : TfrmSalesSummary(ctx, SalesReportKind::Profit, parent)
    {
    }
};
