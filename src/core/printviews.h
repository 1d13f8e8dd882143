#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The print views pntSaleBill, pntSaleBillNoPrice and pntSaleBillNoPriceNoAmount (one row per bill
// line with the header values and the company's own data, under the Chinese names that print templates
// bind to) and the one-row blank table piNullPntTable with the same names.
// A return note's quantities and amounts, stored negative, are given as returned (positive).
void CreatePrintViews(const QSqlDatabase &db);
// Creates the three views again as the program defines them now (a schema step).
void ReplacePrintViews(const QSqlDatabase &db);

// The Chinese column names of pntSaleBill, in order.
QStringList PrintViewColumns();
