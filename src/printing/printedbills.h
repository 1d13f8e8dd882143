#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// What the printing subsystem asks of the bills it prints. Printing reads a bill's print rows through
// its print views; which bill is the newest and what a print does to a bill's status are the billing
// subsystem's rules, and billing answers through this interface (SaleBillPrinting). The windows that
// print hand their printing entry points an implementation.
class PrintedBills
{
public:
    virtual ~PrintedBills() = default;

    // The newest saved bill, whose data fills the designer's preview; none in a firm without bills.
    virtual std::optional<qint64> newestBill(const QSqlDatabase &db) const = 0;

    // The end of a real print, inside the transaction of its print log row: the bill's printed mark
    // with the user as printer at `moment`. True when the bill was marked.
    virtual bool markPrinted(const QSqlDatabase &db, qint64 interId, const QString &userName,
                             const QDateTime &moment) const = 0;
};
