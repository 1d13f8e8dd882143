#pragma once

#include "printing/printedbills.h"

// The sale bills as the printing subsystem sees them: the newest is the one the bill window's "上一张"
// reaches first (GetPreNextBill), and a print marks a bill as UpdatePrintedStatus does.
class SaleBillPrinting : public PrintedBills
{
public:
    std::optional<qint64> newestBill(const QSqlDatabase &db) const override;
    bool markPrinted(const QSqlDatabase &db, qint64 interId, const QString &userName,
                     const QDateTime &moment) const override;
};
