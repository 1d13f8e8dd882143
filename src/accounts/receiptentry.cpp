/*
 * Helpers for the receipt window: the status a note would reach after an extra payment, and the
 * part of a receipt left unallocated.
 */
#include "accounts/receiptentry.h"

QString NoteStatusAfter(const PayableNote &note, double applying)
{
    PayableNote after = note;
    after.paid += applying;
    if (after.settled())
        return kSettled;
    return after.paid >= 0.005 ? kPartlyPaid : kUnpaid;
}

double Unallocated(double amount, const QList<Allocation> &allocations)
{
    for (const Allocation &allocation : allocations)
        amount -= allocation.amount;
    return amount;
}
