#pragma once

#include "billing/salebill.h"
#include "management/billquery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <vector>

struct TSysParas;

// The bills the batch windows list: sale bills in the date range that are not void, one row per bill
// with its lines' quantities and amounts summed (a return's negative, as stored).
struct BatchBill
{
    qint64 interId = 0;
    BillKind kind = BillKind::Delivery;
    QString date;
    QString billNo;
    QString status;
    QString customer;
    QString qty;    // in "数量精度"
    QString amount; // in "金额精度"
    QString memo;
};

// The batch print window: the customer's delivery notes (every customer's when the name is blank),
// oldest first. Return notes print on templates of their own, so a batch holds one kind.
BoundSql BatchPrintQuery(const QDate &from, const QDate &to, const QString &customer);
// The batch status window: the bills of the kinds with every search word in one of their lines,
// newest first.
BoundSql BatchStatusQuery(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &words,
                          BillKindFilter kinds = BillKindFilter::Deliveries);

// Runs one of the two queries. Throws DatabaseError.
std::vector<BatchBill> ReadBatchBills(const QSqlDatabase &db, const BoundSql &query, const TSysParas &sys);

// The footer sums of the quantity and amount columns, in the footer's float format.
std::pair<QString, QString> BatchTotals(const std::vector<BatchBill> &bills, const TSysParas &sys);
