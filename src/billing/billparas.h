#pragma once

#include <QSqlDatabase>
#include <QString>

// The bill type every sale bill is numbered and logged under.
inline constexpr int kSaleBillType = 103;
// The bill type return notes are numbered and printed under (a row of cqStockBillType of its own).
inline constexpr int kReturnBillType = 104;

// The sale bill's type as loaded at start.
struct TBillParas
{
    QString BillPrefix_ss; // number prefix of the sale bill type
    QString c_RPT_SONGHUO; // kept for the print side; not filled by the load
    QString BillName_ss;   // caption of the sale bill: window title, operation-log module
};

// Reads the prefix and caption of the bill type (the sale bill's, or the return note's for the window
// that enters returns). Throws DatabaseError when the type is missing.
TBillParas LoadBillParas(const QSqlDatabase &db, int billType = kSaleBillType);
