#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The money receipts applied to delivery notes, as the notes see it. A note never holds more than it
// asks: its amount less the live returns against it. When a note asks less (edited down, goods came
// back) or nothing (voided, deleted), the money above goes back to its receipts as unallocated.

// Money is compared to the cent.
inline constexpr double kCent = 0.005;

// One receipt's part on a note.
struct NoteAllocation
{
    qint64 receiptId = 0;
    QString receiptNo;
    double amount = 0.0;
};

// The receipts applied to the note, newest first.
QList<NoteAllocation> NoteAllocations(const QSqlDatabase &db, qint64 interId);
double AllocatedTotal(const QList<NoteAllocation> &allocations);
// "SK-0001、SK-0002".
QString ReceiptNumbers(const QList<NoteAllocation> &allocations);

// What the delivery note asks: its amount less the live returns against it; 0 for a void or missing note.
double NoteDue(const QSqlDatabase &db, qint64 interId);

// Takes back from the note's allocations, newest receipt first, whatever lies above `keep`, and
// refreshes the note's paid amount. The amount freed.
double FreeAllocationsAbove(const QSqlDatabase &db, qint64 interId, double keep);

// The question a change asks when it leaves the note asking less than was paid on it: the note, its
// receipts and what goes back to them. Empty when the note still holds all its allocations.
QString PaidBeyondDueQuestion(const QSqlDatabase &db, qint64 interId, const QString &billNo);

// Recomputes the note's paid amount (FAleadyPayAmount) and last payment date (FLastPayDate) from the
// receipts applied to it; every row of the note carries them.
void RefreshNotePayment(const QSqlDatabase &db, qint64 interId);

// On a server, locks the bills' rows in ascending id order, so that a save, a receipt and a status
// change touching the same note wait for one another and cannot deadlock (the numbering lock, when a
// change takes it, comes first). SQLite's write transaction holds the whole file already.
void LockBills(const QSqlDatabase &db, QList<qint64> interIds);
