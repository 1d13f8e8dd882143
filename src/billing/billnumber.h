#pragma once

#include <QSqlDatabase>
#include <QString>

#include <stdexcept>

class Clock;
struct TSysParas;

// A bill number that cannot be made: the latest bill's number does not continue the series (it was
// numbered under another style or prefix). The operation that asked for the number is abandoned.
class BillNoError : public std::runtime_error
{
public:
    explicit BillNoError(const QString &message);
    QString text() const { return QString::fromStdString(what()); }
};

// The next number of the bill type in the numbering style of the system parameters (BILLNOSTYLE,
// BILLNODECIMAL, BEGINBILLNO). customerCode is the bill customer's code, empty when it has none.
// Reads the clock once and changes nothing; the number is not reserved. Throws BillNoError when the
// latest bill's serial is not a whole number and DatabaseError when a read fails.
QString MakeBillNo(const QSqlDatabase &db, const TSysParas &sys, const Clock &clock, int billType,
                   const QString &customerCode);

// The code of the customer whose name is the trimmed text; empty when there is no such customer.
QString CustomerCodeOf(const QSqlDatabase &db, const QString &customerName);

// Makes every other save of the bill type wait until the caller's transaction ends, so that a number
// made inside that transaction cannot be taken meanwhile. The first statement of a save's transaction.
void LockBillNumbering(const QSqlDatabase &db, int billType);
