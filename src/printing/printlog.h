#pragma once

#include "printing/printedbills.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Every real print of a sale bill is a row of the print log cqprintlog: which bill, when, by whom, on
// which template and printer, how many copies. Previews and cancelled prints leave no row.
struct BillPrint
{
    qint64 interId = 0;
    QDateTime moment;
    QString userName;
    QString templateName;
    QString printer;
    int copies = 1;
};

// The table of a database that has none yet.
void CreatePrintLogTable(const QSqlDatabase &db);

// A bill went to the printer: the log row and the printed mark (PrintedBills::markPrinted) in one
// transaction. True when the bill was marked printed ("已签回" and "已作废" keep their status).
bool RecordBillPrint(const QSqlDatabase &db, const PrintedBills &bills, const BillPrint &print);

// The bill's prints go with it when it is deleted.
void DeleteBillPrints(const QSqlDatabase &db, qint64 interId);

// How often the bill was printed.
int BillPrintCount(const QSqlDatabase &db, qint64 interId);

// The bill's prints, earliest first.
QList<BillPrint> BillPrints(const QSqlDatabase &db, qint64 interId);
