#pragma once

#include <QSqlDatabase>
#include <QString>

// The single-bill status commands. Printing sets its status by itself; deleting is a command of the
// bill list.
enum class BillStatusCommand
{
    SignBack, // "签回": the customer returned the signed delivery note
    Reverse,  // "反审": back to "未打印"
    Void,     // "作废"
};

// The permission code a status command needs, and the function name of its operation-log entry.
int BillStatusPermission(BillStatusCommand command);
QString BillStatusLogFunction(BillStatusCommand command);

// What a command does to a bill in the given (trimmed) stored status: a refusal to show, or the new
// status and the question to be answered with yes before the change (empty when none is asked).
struct BillStatusDecision
{
    QString refusal;
    QString question;
    QString newStatus;

    bool refused() const { return !refusal.isEmpty(); }
};
BillStatusDecision DecideBillStatus(BillStatusCommand command, const QString &storedStatus);

// The decision for a bill of the database, on its status read now. A bill without rows (never saved,
// or deleted meanwhile; id 0 is the unsaved bill) is refused with the command's "not saved" text.
BillStatusDecision DecideBillStatusChange(const QSqlDatabase &db, qint64 interId, BillStatusCommand command);

// Carries the command out on every row of the bill in one transaction. The status is read again
// inside it, so a change made meanwhile elsewhere cannot lead to a forbidden transition; the outcome
// then carries that refusal and nothing is written. Throws DatabaseError with the bill unchanged.
struct BillStatusOutcome
{
    bool changed = false;
    QString refusal;
    QString status; // the new status when changed
};
BillStatusOutcome ChangeBillStatus(const QSqlDatabase &db, qint64 interId, BillStatusCommand command);
