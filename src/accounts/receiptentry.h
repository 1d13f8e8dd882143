#pragma once

#include "accounts/receipts.h"

#include <QList>
#include <QString>

// The rules of the receipt window beyond the save itself.

inline const QString kPartlyPaid = QStringLiteral("部分收款");
inline const QString kUnpaid = QStringLiteral("未收款");

// What the note will be once the amount applied now is paid as well: "已结清", "部分收款" or "未收款".
QString NoteStatusAfter(const PayableNote &note, double applying);

// The part of the amount that no note takes: it stays on the customer's account.
double Unallocated(double amount, const QList<Allocation> &allocations);
