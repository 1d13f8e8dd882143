#pragma once

#include "reports/reportdates.h"

#include <QWidget>

#include <functional>

class DataGrid;
class QDateEdit;
class QPushButton;
struct AppContext;

// "应收账款": what every customer owes at a date, aged by the delivery dates of the amounts still
// unpaid, with the totals in the footer. Enter or a double-click on a customer opens the customer's
// statement of account.
class TfrmReceivables : public QWidget
{
    Q_OBJECT

public:
    // Opens the customer's statement of account over the range, next to this window.
    using StatementOpener =
        std::function<void(AppContext &ctx, QWidget *owner, const QString &customer, const DateRange &range)>;

    explicit TfrmReceivables(AppContext &ctx, QWidget *parent = nullptr);

    void setStatementOpener(StatementOpener opener) { m_openStatement = std::move(opener); }

    DataGrid *grid() const { return m_grid; }
    QDateEdit *dateEdit() const { return m_date; }

    void search();
    void exportGrid();
    // The statement of the grid row's customer; nothing on an empty row.
    void openStatement(int row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitlePanel();
    QWidget *buildStrip();

    AppContext &m_ctx;
    StatementOpener m_openStatement;
    QDateEdit *m_date = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_export = nullptr;
    DataGrid *m_grid = nullptr;
    QDate m_shownDate; // the date the grid shows
    bool m_shown = false;
};
