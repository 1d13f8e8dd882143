#pragma once

#include "import/importtable.h"

#include <QSqlDatabase>

#include <functional>

// Checks the rows of a tidied working table against the database and inserts them all into one
// class, in one transaction: a failure or a cancel halfway leaves the tables as they were.

// How a row's row-number cell is coloured after the check.
enum class RowMark
{
    Clear,      // white: the row may be imported
    Existing,   // blue: the customer, or the product's name and specification, exists already
    Incomplete, // red: a product row without name and specification
};

// Called as the work goes on, with the rows done and the rows in all (the check and the insert each
// count every row); returning false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportResult
{
    enum class Status
    {
        Imported,  // every row was inserted
        Refused,   // a row is marked; nothing was written
        Cancelled, // nothing was written
        Failed,    // a statement failed at failedRow; nothing was written
    };
    Status status = Status::Imported;
    QList<RowMark> marks; // one per row, when the check ran to its end
    int imported = 0;
    int failedRow = 0; // the data row (from 1) whose insert failed
    QString error;     // the database's sentence for the failure
};

// The file a class is imported into.
struct ImportClass
{
    qint64 id = 0;
    QString name;
};

// A customer row may be imported when its trimmed name is not empty and is not the name of any row of
// picuslink, customer or class, letter case ignored. Two rows of one sheet with the same new name both
// pass. A product row needs a name or a specification, and its name and specification run together
// must not be those of any product (name "A" with specification "BC" meets "AB" with "C").
ImportResult ImportRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target,
                        const ImportTable &rows, const ImportProgress &progress = {});

// What the window says about the result, and with which weight.
struct ImportMessage
{
    QString text;
    bool error = false; // the error icon; otherwise information
};
ImportMessage ImportResultMessage(ImportKind kind, const QString &className, const ImportResult &result);

// "最大库存" and "最小库存" as stored: the number the text shows; empty or not a number (such as
// "不限") gives -1. "件数" gives 0 instead.
double ImportStockLimit(const QString &text);
double ImportPieceCount(const QString &text);
