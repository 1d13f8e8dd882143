#pragma once

#include "import/importtable.h"
#include "masterdata/products.h"

#include <QSqlDatabase>

#include <functional>
#include <optional>

// Checks the rows of a working table against the database and inserts them all into one class, in
// one transaction: a failure or a cancel halfway leaves the tables as they were. A row is checked by
// the rules of the customer or product dialog, so everything the import stores can later be edited
// and saved there unchanged.

// How a row is coloured after the check.
enum class RowMark
{
    Clear,      // white: the row may be imported
    Existing,   // blue: the name (or barcode, product code) is used in the database already
    Duplicate,  // blue: another row of the sheet has the same name (or barcode, product code)
    Incomplete, // red: a required value is missing
    Invalid,    // red: a number that is not one
};

// Called as the work goes on, with the rows done and the rows in all (the check and the insert each
// count every row); returning false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportOptions
{
    // "产品重复处理方式": a product whose name and specification another product has is refused,
    // asked about (once for all such rows), or let in.
    DuplicateNames duplicateNames = DuplicateNames::Refused;
    bool duplicateNamesAccepted = false; // the clerk said yes to the question
};

// What stops a row, or several rows that are the same: the rows (table indices) and the sentence.
struct ImportProblem
{
    QList<int> rows;
    RowMark mark = RowMark::Clear;
    QString text; // names the sheet's row numbers: "第5行和第9行：客户名称【张三】重复。"
};

struct ImportResult
{
    enum class Status
    {
        Imported,  // every row that holds a value was inserted
        Refused,   // rows or the columns are wrong; nothing was written
        Asked,     // products whose name and specification are used: question asks whether to go on
        Cancelled, // nothing was written
        Failed,    // a statement failed at failedRow; nothing was written
    };
    Status status = Status::Imported;
    QList<RowMark> marks; // one per table row, when the check ran to its end
    QList<ImportProblem> problems;
    QString refusal;  // why the table as a whole cannot be imported (a required column is missing)
    QString question; // for Asked
    int imported = 0;
    int skipped = 0;   // empty rows
    int failedRow = 0; // the sheet's number of the row whose insert failed
    QString error;     // the database's sentence for the failure
};

// The file a class is imported into.
struct ImportClass
{
    qint64 id = 0;
    QString name;
};

// Rows whose imported cells are all empty are skipped. A customer row needs a name that is neither
// the name of any row of picuslink (customer or class) nor of another row of the sheet, letter case of
// A to Z ignored. A product row follows the product dialog: a name or a specification, a unit,
// numbers where numbers belong (currency signs and thousands separators are read; "不限" in a stock
// limit means no limit), a barcode (letter case ignored) and a product code (exactly) that no other
// product and no other row has, and a name and specification as the duplicate setting says.
ImportResult ImportRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target,
                        const ImportTable &table, const ImportOptions &options = {},
                        const ImportProgress &progress = {});

// What the window says about the result, and with which weight.
struct ImportMessage
{
    QString text;
    bool error = false; // the error icon; otherwise information
};
ImportMessage ImportResultMessage(ImportKind kind, const QString &className, const ImportResult &result);

// The list grid's captions, by which a sheet exported from the customer or product list is known.
ImportGridCaptions LoadImportGridCaptions(const QSqlDatabase &db, ImportKind kind);

// A number as a clerk types it into a sheet: optional sign, an optional currency sign (¥ ￥ $ € £),
// digits with "," between groups of three, a decimal part and an exponent. Returns the plain number
// text ("¥1,200.50" gives "1200.50"), or nothing when the text is no finite number ("1,5", "inf").
std::optional<QString> ReadImportNumber(const QString &text);
