#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>

// A customer's balance is what was delivered minus what came back minus what was paid, over the bills
// that are not void; returns are stored negative, so the bills' amounts simply add up.

// The balance after every bill and receipt dated up to and including the day.
double CustomerBalance(const QSqlDatabase &db, const QString &customer, const QDate &date);

// The balances of the customers at the date, by name folded to one letter case (as the database
// compares names); a customer without bills or receipts has none.
QHash<QString, double> CustomerBalances(const QSqlDatabase &db, const QStringList &customers, const QDate &date);

// The ageing buckets of an open balance: 0–30, 31–60, 61–90 and over 90 days.
inline constexpr int kAgeingBuckets = 4;

// One customer's receivable at a date. The balance is aged by the delivery dates of the amounts still
// unpaid: payments and returns settle the oldest deliveries first, so the newest deliveries make up
// the balance. A credit balance has no ageing.
struct Receivable
{
    QString customer;
    double balance = 0.0;
    std::array<double, kAgeingBuckets> ageing{};
};

// Every customer whose balance at the date is not zero, by name.
QList<Receivable> ReceivablesAt(const QSqlDatabase &db, const QDate &date);

// One row of a customer's account: a bill line or a receipt, with the balance after it.
struct LedgerEntry
{
    enum class Kind
    {
        Delivery = 1,
        Return = 2,
        Receipt = 3
    };
    QDate date;
    Kind kind = Kind::Delivery;
    QString billNo;
    qint64 id = 0; // the bill's FInterID, or the receipt's FItemID
    int entry = 0; // the bill line; 0 for a receipt
    QString product, specification, unit;
    double qty = 0.0, price = 0.0;
    double amount = 0.0; // what it adds to the balance: negative for returns and receipts
    double balance = 0.0;
    QString kindText() const; // "送货", "退货", "收款"
};

// The customer's account over the range: the balance before it, every entry in date order (on one
// day deliveries, then returns, then receipts, each by number and line) and the closing balance.
struct CustomerLedger
{
    QString customer;
    double opening = 0.0;
    QList<LedgerEntry> entries;
    double closing = 0.0;
};
CustomerLedger LedgerOf(const QSqlDatabase &db, const QString &customer, const QDate &from, const QDate &to);
