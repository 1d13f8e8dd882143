/*
 * Keeps the print log table cqprintlog, with one row for each real print of a bill. It creates the
 * table and records a print together with the bill's printed mark. It also counts, lists and
 * deletes a bill's rows. Rows are found by FInterID and kept in insertion order by FItemID.
 */
#include "printlog.h"

#include "core/clock.h"
#include "core/database.h"

using namespace Qt::StringLiterals;

void CreatePrintLogTable(const QSqlDatabase &db)
{
    ExecSql(db, u"CREATE TABLE cqprintlog ("
                "FItemID INTEGER PRIMARY KEY, "
                "FInterID INTEGER NOT NULL, "
                "FPrintTime TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FUserName TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FTemplate TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FPrinter TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                "FCopies INTEGER NOT NULL DEFAULT 1)"_s);
    // Serves the per-bill count and delete, and the list ordered by FItemID.
    ExecSql(db, u"CREATE INDEX ix_cqprintlog_bill ON cqprintlog (FInterID, FItemID)"_s);
}

bool RecordBillPrint(const QSqlDatabase &db, const PrintedBills &bills, const BillPrint &print)
{
    // The log row and the printed mark commit together.
    Transaction transaction(db);
    // Copies below 1 are stored as 1, so 0 or -3 copies log one copy.
    ExecSql(db,
            u"insert into cqprintlog(FInterID, FPrintTime, FUserName, FTemplate, FPrinter, FCopies) "
            "values(?, ?, ?, ?, ?, ?)"_s,
            {print.interId, DateTimeText(print.moment), print.userName, print.templateName, print.printer,
             std::max(1, print.copies)});
    const bool marked = bills.markPrinted(db, print.interId, print.userName, print.moment);
    // Commits even when markPrinted returns false, so a bill whose status stays as it is still
    // gets its log row.
    transaction.commit();
    return marked;
}

void DeleteBillPrints(const QSqlDatabase &db, qint64 interId)
{
    ExecChange(db, u"delete from cqprintlog where FInterID=?"_s, {interId});
}

int BillPrintCount(const QSqlDatabase &db, qint64 interId)
{
    QSqlQuery query = ExecSql(db, u"select count(*) from cqprintlog where FInterID=?"_s, {interId});
    // A bill with no rows counts 0.
    return query.next() ? query.value(0).toInt() : 0;
}

QList<BillPrint> BillPrints(const QSqlDatabase &db, qint64 interId)
{
    QSqlQuery query = ExecSql(db,
                              u"select FPrintTime, FUserName, FTemplate, FPrinter, FCopies from cqprintlog "
                              "where FInterID=? order by FItemID"_s,
                              {interId});
    QList<BillPrint> prints;
    while (query.next()) {
        // The time is read with a fixed pattern; a stored time in another form reads as an invalid
        // QDateTime.
        prints << BillPrint{interId,
                            QDateTime::fromString(query.value(0).toString(), u"yyyy-MM-dd hh:mm:ss"_s),
                            query.value(1).toString(),
                            query.value(2).toString(),
                            query.value(3).toString(),
                            query.value(4).toInt()};
    }
    return prints;
}
