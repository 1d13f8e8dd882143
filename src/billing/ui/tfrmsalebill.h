#pragma once

#include "billing/billflow.h"
#include "billing/billlists.h"
#include "billing/billparas.h"
#include "billing/billstatus.h"
#include "billing/linearithmetic.h"
#include "billing/productfill.h"
#include "billing/salebill.h"
#include "widgets/dialogs.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <functional>
#include <memory>

class DataGrid;
class ElidedLabel;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class ReportOutput;
struct AppContext;

// The window in which one sale bill is entered, viewed, changed, copied, saved and printed. Always
// shown modally; the opener sets l_InterID ("0" for a new bill) before showing it.
class TfrmSaleBill : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSaleBill(AppContext &ctx, QWidget *parent = nullptr);
    ~TfrmSaleBill() override;

    QString l_InterID = QStringLiteral("0"); // the bill shown; "0" while it has never been saved
    bool b_IfEdit = true;                    // editing, or only viewing
    BillKind l_Kind = BillKind::Delivery;    // a new bill's kind; a loaded bill brings its own
    qint64 l_ReturnAgainst = 0;              // a new return starts with what is left on this delivery note

    // The pickers: the customer picker by double-click in the customer field, the product picker by
    // the ellipsis of the code cell.
    void openCustomerPicker();
    void openProductPicker();

    // Where previews and prints go; the printer unless a test puts its double here.
    void setReportOutput(ReportOutput *output) { m_output = output; }

    // The commands of the window, as its buttons, menus and keys run them.
    void newBill();
    void modifyBill();
    bool saveBill(); // true when the bill was stored
    void printBill(bool preview);
    bool mayPrint();
    // "发送PDF": the saved bill as a PDF attached to a new mail.
    void mailBillPdf();
    void changeBillStatus(BillStatusCommand command); // "签回", "反审本单(标记为未打印)", "作废本单"
    void copyBill();
    // "按送货单退货": a return note against the saved delivery note shown, in a window of its own.
    void returnAgainstBill();
    void stepBill(BillStep step);
    void addRow();
    void deleteCurrentRow();
    void moveCurrentRow(int delta);
    void copyCellDown();
    void copyRowDown();
    void copyDown(int firstCol, int lastCol);
    void exportGrid();
    void gridSettings();

    // The header height in pixels of the old layout: 100, 156 or 188.
    int headerHeight() const;
    void toggleHeaderRows();     // "更多项目" on the phone row
    void toggleHeaderMemoRows(); // "更多项目" on the delivery-address row

    DataGrid *grid() const { return m_advgrid; }
    DataGrid *customerList() const { return m_advcsgrid; }
    QLineEdit *customerEdit() const { return m_edcs; }
    QString captionText() const;
    QString statusText() const;
    const SaleBill &bill() const { return m_bill; }

    // Whether the bill on screen differs from what was loaded, started or saved last.
    bool hasUnsavedChanges();

    void reject() override; // Esc, "关闭" and the window's close button

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildTitleBar();
    QWidget *buildHeader();
    QWidget *buildBottomBar();
    void buildMenus();
    void startReturnAgainst(qint64 deliveryInterId);
    void showReturnedLines(); // what came back against each line of the delivery note shown
    void FormShow();
    void ShowBillTitle();
    void GetBillStatus();
    void SetBillState(bool editing);
    void setCaption();
    void markClean();
    bool confirmLeave();
    void applyReadOnlyLook(bool editing);
    void applyHeaderHeight();
    void loadCombos();
    void loadTitlePicture();
    void chooseTitlePicture();

    // Between the controls and the bill.
    void headerToBill();
    void billToHeader();
    void gridToBill();
    void billToGrid();
    void showTotals(const BillTotals &totals);
    void refreshTotals();
    void renumberRows();

    // The line grid.
    void setUpGridColumns();
    void clearSelectedCells();
    void openDropDownOnClick(const QModelIndex &index);
    void afterCellEdit(int col, int row);
    void addProductLine(qint64 modelId);
    void loadProductList();
    void productChosen(int row, const DropDownProduct &product);
    void applyPendingMove();
    void showLastSale(int row);
    void showCustomerBalance();
    void gridEnter();
    int nextEnterColumn(int col) const;
    int startColumn() const;
    bool moveToNextRowStart(int row);
    bool beginRowCommand();
    void finishGridEdit();
    std::optional<QStringList> comboItems(int col, int row) const;

    // The barcode field.
    void barcodeTyped();
    void barcodeLeft();
    bool barcodeEntered();
    bool postBarcodeProduct(bool onlyWhenUnique);

    // The customer field and its drop-down list.
    void LoadCustomerList();
    void SearchCustomerList();
    void showCustomerList();
    void moveCustomerSelection(int delta);
    void pickCustomer(int row, bool toAddress);
    void customerLeft();
    void hideListWhenUnfocused();

    bool handleKey(QWidget *receiver, QKeyEvent *key);
    void showError(const QString &text);

    AppContext &m_ctx;
    TBillParas m_paras;
    LineRules m_rules;
    SaleBill m_bill;
    SaleBill m_clean; // the bill as last loaded, started or saved
    std::optional<std::pair<int, int>>
        m_pendingMove; // the cell (col, row) a product fill sends the cursor to
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_printer;
    bool m_shown = false;
    bool m_filling = false; // controls are being filled by the program, not typed into
    QList<CustomerListRow> m_customers;
    QList<DropDownProduct> m_productList; // the product drop-down of the pinyin-code cell
    QTimer m_hideTimer;

    // Title bar.
    QWidget *m_aptitle = nullptr;
    QLabel *m_titlePicture = nullptr;
    QLabel *m_pResult = nullptr;
    QPushButton *m_btnNew = nullptr, *m_btnEdit = nullptr, *m_btnSave = nullptr, *m_btnPreview = nullptr,
                *m_btnPrint = nullptr, *m_btnSignBack = nullptr, *m_btnPrev = nullptr, *m_btnNext = nullptr,
                *m_btnCopy = nullptr, *m_btnMore = nullptr, *m_btnClose = nullptr;
    QMenu *m_moreMenu = nullptr;
    QAction *m_returnAction = nullptr;
    QAction *m_mailPdfAction = nullptr;
    QMenu *m_gridMenu = nullptr;

    // Header.
    QWidget *m_ptitle = nullptr;
    QWidget *m_rowsMiddle = nullptr; // fax to delivery address: shown from 156 pixels
    QWidget *m_rowsMemo = nullptr;   // 备注1 to 备注4: shown at 188 pixels
    QToolButton *m_btnMoreRows = nullptr, *m_btnMoreMemo = nullptr;
    QHash<int, QLabel *> m_labels; // by FCOLID
    QLineEdit *m_edBillNo = nullptr, *m_edcs = nullptr, *m_edcsbianma = nullptr, *m_edcsaddress = nullptr,
              *m_edcsphone = nullptr, *m_edcslinker = nullptr, *m_edcsfax = nullptr,
              *m_edcslinkerphone = nullptr, *m_edzbbillno = nullptr, *m_edorderno = nullptr,
              *m_edcontractno = nullptr, *m_edinvoiceno = nullptr, *m_edmemo = nullptr, *m_eddayin = nullptr,
              *m_edtiaoma = nullptr, *m_edzhidan = nullptr, *m_edmemo2 = nullptr, *m_edmemo3 = nullptr,
              *m_edmemo4 = nullptr, *m_edmemo5 = nullptr;
    QLabel *m_tiaomaLabel = nullptr;
    QComboBox *m_edpaystyle = nullptr, *m_edyewuyuan = nullptr, *m_edsiji = nullptr, *m_edchepai = nullptr,
              *m_edaddress = nullptr;
    QDateEdit *m_eddate = nullptr;
    QLabel *m_ldayintime = nullptr, *m_lzhidantime = nullptr, *m_lBillStatus = nullptr;

    // Grid and bottom bar.
    DataGrid *m_advgrid = nullptr;
    DataGrid *m_advcsgrid = nullptr;
    QLabel *m_pqty = nullptr, *m_pamount = nullptr, *m_pweight = nullptr, *m_pdaxie = nullptr;
    QLabel *m_lastSale = nullptr; // the customer's last price of the current line's product
    QLabel *m_balance = nullptr;  // what the customer owes today
    QLabel *m_priceWarning = nullptr; // lines priced at zero or below
    ElidedLabel *m_returnedLines = nullptr; // "部分退货：第1行【螺丝】已退3" on a delivery note
    bool m_scanAwaitsEnter = false;   // a scan just emptied the barcode field; its Enter is still to come
    QWidget *m_weightPair = nullptr, *m_daxiePair = nullptr;
};
