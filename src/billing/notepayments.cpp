/*
 * Keeps the money that receipts apply to a delivery note in step with what the note asks.
 * NoteAllocations reads the note's receipt parts, newest first. AllocatedTotal and ReceiptNumbers
 * summarise those parts, and NoteDue sums the note's delivery rows together with the return rows
 * that point at it. FreeAllocationsAbove trims the parts down to a kept amount and then calls
 * RefreshNotePayment, which rewrites the cached paid amount and last payment date on the note's
 * rows. PaidBeyondDueQuestion builds the confirmation text for such a change, and LockBills takes
 * row locks in a fixed order.
 */
#include "billing/notepayments.h"

#include "billing/salebill.h"
#include "core/database.h"
#include "core/sqldialect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<NoteAllocation> NoteAllocations(const QSqlDatabase &db, qint64 interId)
{
    QList<NoteAllocation> allocations;
    // FreeAllocationsAbove depends on this order to take money back from the latest receipts
    // first; receipts with the same date fall back to the higher receipt id.
    for (const QVariantList &row : ExecRows(db,
                                            u"select a.FReceiptID,r.FBillNo,a.FAmount from cqreceiptalloc a join cqreceipt r"
                                            " on r.FItemID=a.FReceiptID where a.FInterID=?"
                                            " order by r.FDate desc,a.FReceiptID desc"_s,
                                            {interId}))
        allocations.append({row[0].toLongLong(), row[1].toString(), row[2].toDouble()});
    return allocations;
}

double AllocatedTotal(const QList<NoteAllocation> &allocations)
{
    double total = 0.0;
    for (const NoteAllocation &allocation : allocations)
        total += allocation.amount;
    return total;
}

QString ReceiptNumbers(const QList<NoteAllocation> &allocations)
{
    QStringList numbers;
    for (const NoteAllocation &allocation : allocations)
        numbers << allocation.receiptNo;
    return numbers.join(u"、"_s);
}

double NoteDue(const QSqlDatabase &db, qint64 interId)
{
    // The sum covers the note's own delivery rows and the return rows whose FSrcInterID names it,
    // and skips void rows. The FSrcInterID<>0 test keeps unlinked rows out when interId is 0. The
    // exists clause makes the sum NULL when the note has no non-void row.
    const std::optional<QVariant> due =
        ExecScalar(db,
                   u"select sum(famount) from cqsalebill where (FInterID=? and ftype=?"
                   " or FSrcInterID=? and FSrcInterID<>0 and ftype=?) and FBillStatus<>?"
                   " and exists (select 1 from cqsalebill n where n.FInterID=? and n.FBillStatus<>?)"_s,
                   {interId, static_cast<int>(BillKind::Delivery), interId, static_cast<int>(BillKind::Return),
                    kStatusVoid, interId, kStatusVoid});
    // A missing row and a NULL sum both end as 0.0, because a null QVariant converts to 0.
    return due ? due->toDouble() : 0.0;
}

double FreeAllocationsAbove(const QSqlDatabase &db, qint64 interId, double keep)
{
    const QList<NoteAllocation> allocations = NoteAllocations(db, interId);
    // A negative keep counts as zero. Example: parts of 300 (newest) and 200 with keep 350 give an
    // excess of 150.
    double excess = AllocatedTotal(allocations) - std::max(0.0, keep);
    // An excess under half a cent is rounding noise, so nothing is changed and the note is not
    // refreshed.
    if (excess < kCent)
        return 0.0;
    const double freed = excess;
    for (const NoteAllocation &allocation : allocations) {
        if (excess < kCent)
            break;
        // In the example, 300 is more than 150 + kCent, so that part becomes 150 and the loop
        // ends. If the newest part were 100, it would be deleted and the next part cut by the
        // remaining 50. The kCent slack deletes a part that lies within half a cent of the excess
        // instead of leaving a sub-cent remainder.
        if (allocation.amount <= excess + kCent)
            ExecChange(db, u"delete from cqreceiptalloc where FReceiptID=? and FInterID=?"_s,
                       {allocation.receiptId, interId});
        else
            ExecChange(db, u"update cqreceiptalloc set FAmount=? where FReceiptID=? and FInterID=?"_s,
                       {allocation.amount - excess, allocation.receiptId, interId});
        // min keeps excess from going below zero when the deleted part was slightly larger than
        // the excess.
        excess -= std::min(excess, allocation.amount);
    }
    RefreshNotePayment(db, interId);
    // The amount returned is the excess measured before the loop.
    return freed;
}

QString PaidBeyondDueQuestion(const QSqlDatabase &db, qint64 interId, const QString &billNo)
{
    const QList<NoteAllocation> allocations = NoteAllocations(db, interId);
    const double paid = AllocatedTotal(allocations);
    // A negative due is clamped to zero, the same way FreeAllocationsAbove clamps keep. Example:
    // paid 500 and due 350 give a question that names 150 going back; paid 350.004 against due 350
    // gives an empty string.
    const double due = std::max(0.0, NoteDue(db, interId));
    if (paid <= due + kCent)
        return {};
    return u"送货单%1已收款%2元（收款单%3），改动后只应收%4元。\n多收的%5元退回收款单，成为未分配的预收款。"
           "确实要保存吗？"_s.arg(billNo.trimmed(), QString::number(paid, 'f', 2), ReceiptNumbers(allocations),
                                  QString::number(due, 'f', 2), QString::number(paid - due, 'f', 2));
}

void RefreshNotePayment(const QSqlDatabase &db, qint64 interId)
{
    // coalesce gives a note with no allocations a paid amount of 0 and an empty last date. Only
    // the note's delivery rows are updated; return rows keep their own values.
    ExecChange(db,
               u"update cqsalebill set FAleadyPayAmount=coalesce((select sum(a.FAmount) from cqreceiptalloc a"
               " where a.FInterID=?),0), FLastPayDate=coalesce((select max(r.FDate) from cqreceiptalloc a join"
               " cqreceipt r on r.FItemID=a.FReceiptID where a.FInterID=?),'') where FInterID=? and ftype=?"_s,
               {interId, interId, interId, static_cast<int>(BillKind::Delivery)});
}

void LockBills(const QSqlDatabase &db, QList<qint64> interIds)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    // This dialect serialises writes already, so row locks would add nothing.
    if (dialect.writesOneAtATime())
        return;
    // Sorting gives every caller the same lock order, and dropping duplicates avoids locking a row
    // twice. The list is taken by value, so the caller's copy keeps its order. Id 0 is skipped
    // below.
    std::sort(interIds.begin(), interIds.end());
    interIds.erase(std::unique(interIds.begin(), interIds.end()), interIds.end());
    for (const qint64 interId : std::as_const(interIds))
        if (interId != 0)
            dialect.lockRow(db, u"cqsalebill"_s, u"FInterID"_s, interId);
}
