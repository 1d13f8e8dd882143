#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The print views pntSaleBill, pntSaleBillNoPrice and pntSaleBillNoPriceNoAmount (one row per bill
// line with the header values and the company's own data, under the Chinese names that print templates
// bind to) and the one-row blank table piNullPntTable with the same names.
void CreatePrintViews(const QSqlDatabase &db);

// The Chinese column names of pntSaleBill, in order.
QStringList PrintViewColumns();
