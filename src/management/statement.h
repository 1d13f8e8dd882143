#pragma once

#include "management/billquery.h"
#include "management/billrows.h"

#include <QDate>
#include <QSqlDatabase>

// What the statement of account asks for.
struct StatementRequest
{
    QDate from;
    QDate to;
    QString words;
    QString userName; // printed as FUserName
};

inline const QString kStatementGridKey = QStringLiteral("销售对账单");
inline const QString kStatementTitle = QStringLiteral("  销售对账单");

// From today minus "自动查单天数" days to the last day of the current month.
std::pair<QDate, QDate> DefaultStatementRange(const QDate &today, const QString &autoSearchDays);

// What the statement says in the place of entries that the search words leave out: "其他往来" as their
// kind (fsalesyle) and "（未列出）" as their product (fxinghao, FXinghaoguige). The two columns stand side
// by side in the grid and on the printed statement, whose kind column is as narrow as "期初余额".
inline const QString kUnlistedKind = QStringLiteral("其他往来");
inline const QString kUnlistedNote = QStringLiteral("（未列出）");

// Each customer's account over the range: a row "期初余额" with the balance before the range, every
// delivery and return line of the bills that are not void and every receipt (fsalesyle "收款", its amount
// in FReceived) in date order with the balance after it (FBalance), and a row "期末余额". Only the lines
// and receipts matching the words are listed, of the customers that have any, but the balances count
// every entry of the customer: each run of entries left out between two listed rows is one row
// kUnlistedKind in its place, dated as its last entry, with the net amount of its bills in famount, its
// receipts in FReceived and the balance after it. So every balance is the one above it plus the
// row's famount less its FReceived. The same statement fills the grid and the printed statement: it
// carries the print texts, FBegDate, FEndDate and FUserName as constant columns. Throws DatabaseError
// (reading the print texts).
BoundSql StatementQuery(const QSqlDatabase &db, const StatementRequest &request);

// How the statement's rows are written for a grid whose column fields are given.
BillRowsOptions StatementRowsOptions(const QStringList &gridFields);
