#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct AppContext;

// The bill type receipts are numbered under (a row of cqStockBillType of its own).
inline constexpr int kReceiptBillType = 105;
inline const QString kReceiptModule = QStringLiteral("收款单");
inline const QString kSettled = QStringLiteral("已结清");

// Permission codes of the receipts.
inline constexpr int kReceiptView = 110610;
inline constexpr int kReceiptEdit = 110611;
inline constexpr int kReceiptDelete = 110612;
inline constexpr int kReceiptExport = 110613;

// Schema step: the receipts, their allocation to delivery notes, the list of payment methods, the
// receipt's bill type and its permission codes.
void CreateReceiptsSchema(const QSqlDatabase &db);

// Money a customer paid.
struct Receipt
{
    qint64 itemId = 0; // 0 until saved
    QString billNo;    // made at the save
    QDate date;
    QString customer;
    double amount = 0.0;
    QString method; // 现金, 转账, 支票, 其他 or another entry of the list
    QString memo;
    QString maker;
    double allocated = 0.0; // applied to delivery notes; the rest stays on account
};

// A part of a receipt applied to one delivery note.
struct Allocation
{
    qint64 interId = 0;
    double amount = 0.0;
};

// A delivery note of a customer as payments see it: its amount net of the returns against it.
struct PayableNote
{
    qint64 interId = 0;
    QString billNo;
    QDate date;
    double due = 0.0;
    double paid = 0.0;
    double open() const { return due - paid; }
    bool settled() const;
};

// The customer's delivery notes that are not void, oldest first; only those still open when asked.
QList<PayableNote> CustomerNotes(const QSqlDatabase &db, const QString &customer, bool openOnly);

// The amount applied to the open notes oldest first, each up to what it still owes.
QList<Allocation> AllocateOldestFirst(const QList<PayableNote> &notes, double amount);

// The payment methods offered, in list order.
QStringList PaymentMethods(const QSqlDatabase &db);

// Checks and stores a new receipt with its number and its allocations in one transaction, the notes'
// paid amount and last payment date following, and logs it. The refusal message, empty when saved.
QString SaveReceipt(const AppContext &ctx, Receipt &receipt, const QList<Allocation> &allocations);

// Removes the receipt and its allocations, the notes following, and logs it.
void DeleteReceipt(const AppContext &ctx, qint64 itemId);

// The receipts dated in the range whose number, customer, method, note or maker hold every word,
// by date and number.
QList<Receipt> ListReceipts(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &words);
