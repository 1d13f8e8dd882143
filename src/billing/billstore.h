#pragma once

#include "billing/linearithmetic.h"
#include "billing/salebill.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

struct AppContext;
struct TBillParas;

// The control of the bill window that a save's message points at.
enum class BillFocus
{
    None,
    Customer,
    BillNo,
    OwnNo,
    Cell
};

// What the window shows after SaveBill.
struct SaveOutcome
{
    enum class Kind
    {
        Information,
        Warning,
        Error
    };

    bool saved = false;
    QString message; // to show in a box with the kind's icon; empty for none
    Kind kind = Kind::Information;
    BillFocus focus = BillFocus::None;
    int row = -1, column = -1;        // the cell with BillFocus::Cell
    std::optional<BillTotals> totals; // the new totals after a save
    // Not saved, but it can be: the change leaves a delivery note asking less than its receipts paid on
    // it. Asked with "no" as the default; a yes saves again with SaveOptions::freeExcessPayments.
    QString question;
};

struct SaveOptions
{
    // The money receipts paid on a note above what it asks after this save goes back to the receipts
    // as unallocated (the clerk agreed to the question).
    bool freeExcessPayments = false;
};

// Checks the bill and stores it as one row per line, all in one transaction: a refusal or a failure
// leaves the database as it was. A new bill is numbered again at this moment (while no other save can
// write), gets its id, maker time and status "未打印"; a saved bill keeps its number, id, maker time and
// print data. Lines without product are removed from the bill first. On success the bill holds what
// was stored (ids and line numbers in its cells); on a failure while writing it is left as it was.
// The stored status is kept: another workstation may have printed or signed the bill since it was loaded.
SaveOutcome SaveBill(const AppContext &ctx, const TBillParas &paras, SaleBill &bill, const SaveOptions &options = {});

// Replaces the bill's header and lines with the stored bill of that id: one line per stored row,
// numbers in the patterns and 0 shown as blank. False, with the bill unchanged,
// when there is no such bill.
bool LoadBill(const QSqlDatabase &db, const BillPatterns &patterns, qint64 interId, SaleBill &bill);
