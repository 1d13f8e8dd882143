#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The one place that says which status a bill may leave for which: the single-bill commands below,
// the end of a print (StatusesMarkedByPrint, UpdatePrintedStatus) and the batch status change
// (BatchStatuses).
enum class BillStatusCommand
{
    SignBack, // "签回": the customer returned the signed delivery note
    Reverse,  // "反审": back to "未打印"
    Void,     // "作废"
    Delete,   // "删除": every row of the bill goes; a bill that went out must be reversed first
};

// The four statuses in the order the batch status window offers them.
QStringList BatchStatuses();

// The stored statuses that the end of a real print turns into "已打印": "未打印" and "已打印";
// "已签回" and "已作废" keep their status.
QStringList StatusesMarkedByPrint();

// The end of a real print: a bill that is "未打印" or "已打印" becomes "已打印" with the user as its
// printer and the moment as its print time (yyyy-MM-dd hh:mm:ss); "已签回" and "已作废" stay as they
// are. True when the bill was marked.
bool UpdatePrintedStatus(const QSqlDatabase &db, qint64 interId, const QString &userName,
                         const QDateTime &moment);

// The permission code a status command needs, and the function name of its operation-log entry.
int BillStatusPermission(BillStatusCommand command);
// Empty for delete, which writes no log entry.
QString BillStatusLogFunction(BillStatusCommand command);

// What a command does to a bill in the given (trimmed) stored status: a refusal to show, or the new
// status and the question to be answered with yes before the change (empty when none is asked).
struct BillStatusDecision
{
    QString refusal;
    QString question;
    QString newStatus;

    bool refused() const { return !refusal.isEmpty(); }
    // Voiding and deleting take the bill out of use: their question defaults to no.
    bool discards = false;
};
// The delete question names the bill by its number and customer.
BillStatusDecision DecideBillStatus(BillStatusCommand command, const QString &storedStatus,
                                    const QString &billNo = {}, const QString &customer = {});

// The decision for a bill of the database, on its status read now. A bill without rows (never saved,
// or deleted meanwhile; id 0 is the unsaved bill) is refused with the command's "not saved" text.
BillStatusDecision DecideBillStatusChange(const QSqlDatabase &db, qint64 interId, BillStatusCommand command);

// Voiding or deleting a delivery note is refused while live returns stand against it, and asks the
// clerk to confirm that the money receipts applied to it goes back to them (unallocated).

// Carries the command out on every row of the bill in one transaction. The status is read again
// inside it, so a change made meanwhile elsewhere cannot lead to a forbidden transition; the outcome
// then carries that refusal and nothing is written. Throws DatabaseError with the bill unchanged.
struct BillStatusOutcome
{
    bool changed = false;
    QString refusal;
    QString status; // the new status when changed; empty after a delete
};
BillStatusOutcome ChangeBillStatus(const QSqlDatabase &db, qint64 interId, BillStatusCommand command);

// "批量更改状态": the status on every chosen bill, without the status checks of the single-bill commands
// but with the ledger's: voiding a delivery note whose live returns are not voided with it is refused,
// and the money receipts applied to voided notes goes back to them after the question. The status in
// newStatus, a refusal, or the question to confirm first.
BillStatusDecision DecideBatchStatus(const QSqlDatabase &db, const QList<qint64> &interIds, const QString &status);

// Carries the batch change out in one transaction, deciding again under the bills' locks: nothing
// changes when it is refused, or when a void return brought back no longer fits its delivery note.
// The refusal; empty when changed. Throws DatabaseError with no bill changed.
QString ChangeBatchStatus(const QSqlDatabase &db, const QList<qint64> &interIds, const QString &status);
