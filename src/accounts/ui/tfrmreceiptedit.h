#pragma once

#include "accounts/receipts.h"

#include <QDialog>

#include <optional>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

// "收款单": money a customer paid. The customer's open delivery notes are listed with the amount
// applied to each, proposed oldest first and changeable per note; what no note takes stays on the
// customer's account. Enter moves from field to field and on to the notes; F3 or Ctrl+S saves; closing
// with something typed asks whether to save it.
class TfrmReceiptEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmReceiptEdit(AppContext &ctx, QWidget *parent = nullptr);

    bool l_IFOK = false;             // a receipt was saved
    const Receipt &saved() const { return m_saved; }

    QComboBox *customerBox() const { return m_customer; }
    QLineEdit *amountEdit() const { return m_amount; }
    DataGrid *notesGrid() const { return m_grid; }

public Q_SLOTS:
    void accept() override; // "保存"
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void pickCustomer();
    // The notes of the customer typed, when it is not the one whose notes are shown.
    void loadNotesOfCustomer();
    void fillNotes();
    void proposeAllocation();
    void clearAllocation();
    void showAllocation();
    std::optional<double> amount() const;
    std::optional<double> applied(int row) const;
    bool changed() const;
    bool save();

    AppContext &m_ctx;
    Receipt m_saved;
    QList<PayableNote> m_notes;
    QString m_notesCustomer;
    bool m_shown = false;

    QComboBox *m_customer = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_memo = nullptr;
    QLabel *m_balance = nullptr;
    QLabel *m_rest = nullptr;
    DataGrid *m_grid = nullptr;
    QPushButton *m_save = nullptr;
};
