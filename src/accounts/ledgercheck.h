#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The rules that keep the firm's money right, stated once as queries over the stored tables, apart
// from the code that writes them, so that whatever path broke one is caught:
// - a delivery line's live returns never exceed its quantity, and its returned quantity is their sum;
// - a live return line is linked to a live delivery line of the same product on the same customer's
//   note, or its return has no links at all; a delivery note has none;
// - a void or deleted note holds no receipt money; no note holds more than it asks (its amount less
//   its live returns) and no receipt gives more than its amount; a note's paid amount and last payment
//   date are those of its allocations;
// - every row of a bill carries the same header; ids come from counters that are ahead of every id in
//   use; prints and allocations belong to bills that exist.
// One line per broken rule, naming the bills or receipts that break it; empty when the ledger holds.
QStringList CheckLedger(const QSqlDatabase &db);
