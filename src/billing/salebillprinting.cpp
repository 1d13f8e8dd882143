/*
 * Adapts sale bills to the printing interface: the newest bill is one previous step from id 0, and
 * printing updates the printed status.
 */
#include "billing/salebillprinting.h"

#include "billing/billflow.h"
#include "billing/billstatus.h"

std::optional<qint64> SaleBillPrinting::newestBill(const QSqlDatabase &db) const
{
    return GetPreNextBill(db, 0, BillStep::Previous);
}

bool SaleBillPrinting::markPrinted(const QSqlDatabase &db, qint64 interId, const QString &userName,
                                   const QDateTime &moment) const
{
    return UpdatePrintedStatus(db, interId, userName, moment);
}
