#pragma once

#include "billing/billstatus.h"
#include "billing/billparas.h"
#include "management/billquery.h"

#include <QWidget>

#include <memory>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class ReportOutput;
struct AppContext;

// "单据列表": finds sale bills by kind, date range and search words, one row per line or per bill,
// coloured by status, a return's text in red; opens, adds, deletes, exports, prints and signs back bills
// and starts the batch windows.
class Tfrmsalebillmanagement : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrmsalebillmanagement(AppContext &ctx, QWidget *parent = nullptr);
    ~Tfrmsalebillmanagement() override;

    // Where previews and prints go; the printer unless a test puts its double here.
    void setReportOutput(ReportOutput *output) { m_output = output; }

    // The commands, as buttons, menus and keys run them.
    void search(); // "查找(刷新)"
    void applyQuickDate(int item);
    void openBill(int row); // the grid row's bill in the sale bill window
    void newBill();
    // "按送货单退货": a return note against the selected delivery note, in the sale bill window.
    void returnAgainstBill();
    void deleteBill();
    void exportGrid();
    void printBill();
    void changeStatus(BillStatusCommand command); // "签回", "反审(标记为未打印)", "作废"
    void batchPrint();
    void batchStatus();
    void gridSettings();

    DataGrid *grid() const { return m_grid; }
    QComboBox *searchBox() const { return m_edsearchcontent; }
    QComboBox *kindBox() const { return m_kinds; }
    QDateEdit *fromDate() const { return m_dtpfrom; }
    QDateEdit *toDate() const { return m_dtpto; }
    QCheckBox *subtotalBox() const { return m_cbshowxiaoji; }
    QMenu *moreMenu() const { return m_moreMenu; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildMenus();
    void loadTitlePicture();
    void chooseTitlePicture();
    // The bill of the current row: its id and grid row; nothing on a subtotal row or without an
    // FInterID column.
    std::optional<std::pair<qint64, int>> currentBill() const;
    // Runs the query again and puts the cursor back on the grid row, as near as the new rows allow:
    // a change to one bill may change others' rows too (a voided return, its delivery note's mark).
    void refreshAt(int row);
    // The caption of the bill's type, the module of its log entries.
    QString billCaption(qint64 interId) const;
    void showError(const QString &text);

    AppContext &m_ctx;
    TBillParas m_paras;
    std::optional<BillListStyle> m_style;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
    bool m_shown = false;

    QLabel *m_title = nullptr;
    QComboBox *m_edsearchcontent = nullptr;
    QComboBox *m_kinds = nullptr;
    QDateEdit *m_dtpfrom = nullptr;
    QDateEdit *m_dtpto = nullptr;
    QPushButton *m_quickDates = nullptr;
    QPushButton *m_sbsearch = nullptr;
    QCheckBox *m_cbshowxiaoji = nullptr;
    QMenu *m_moreMenu = nullptr;
    DataGrid *m_grid = nullptr;
};
