#pragma once

#include "database.h"

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class AppHome;
struct TextIndex;

// Table and column names come from the code and are checked to be plain names; every value of a
// condition is bound. A failing statement throws DatabaseError.

// The ids of bills and receipts come from counters kept with the data, never from the largest id in
// use: an id used once (its bill deleted, the bills cleared) would come back and inherit the payments
// and prints still recorded under it. A counter is named after its table.
struct IdCounter
{
    QString table;
    QString idColumn;
};
inline const IdCounter kBillIds{QStringLiteral("cqsalebill"), QStringLiteral("FInterID")};
inline const IdCounter kReceiptIds{QStringLiteral("cqreceipt"), QStringLiteral("FItemID")};

// Schema step: the counters, each starting after the largest id its table or anything pointing at it
// ever used.
void CreateIdCounters(const QSqlDatabase &db);

// The counter's next id, taken for good inside the caller's transaction (on a server the counter's row
// stays locked until it ends); never below an id of the table, whoever wrote it. Throws DatabaseError
// when there is no such counter.
qint64 TakeNextId(const QSqlDatabase &db, const IdCounter &counter);

// Largest value of the column plus one, as text; "1" when there is none. Throws when the largest
// value is not a whole number.
QString GetNextID(const QSqlDatabase &db, const QString &table, const QString &column,
                  const SqlCondition &condition = {});

// The expression's value in the first row, as text; empty when there is no row.
QString GetFieldValue(const QSqlDatabase &db, const QString &table, const QString &expression,
                      const SqlCondition &condition = {});

// Number of rows whose column is not NULL.
int GetCount(const QSqlDatabase &db, const QString &table, const QString &column,
             const SqlCondition &condition = {});

// Number of distinct values of the column, NULL counting as one value when present.
int GetDistinctCount(const QSqlDatabase &db, const QString &table, const QString &column);

// Appends one entry to the operation log; module, function and memo are trimmed.
void WriteOperationLog(const QSqlDatabase &db, const QString &userName, const QString &module,
                       const QString &function, const QString &memo);

// "a,,b," split by "," gives "a", "", "b": items are not trimmed and a final separator adds no item.
QStringList SplitText(const QString &text, const QString &separator);

// Search words: runs of blanks count as one; a leading blank gives an empty first word.
QStringList SplitWords(const QString &text);

// Names that must be unique "without regard to letter case" are compared the way the database's text
// columns compare them: A to Z are the same as a to z, and every other character stands for itself
// (full-width Ａ and ａ differ, as they do in an SQLite NOCASE column). Dialogs and imports use these,
// so a name one of them lets in is never refused by the other.
QString FoldLetterCase(const QString &text);
bool SameIgnoringLetterCase(const QString &a, const QString &b);

// A pattern for "like ? escape '\'" that finds the text anywhere, its own %, _ and \ taken literally.
QString ContainsPattern(const QString &text);
// Every word must be found in one of the columns: "(a like ? escape '\' or b like ? ...) and (...)",
// one pattern per word and column; blank words are skipped, and no words give an empty clause.
SqlCondition WordsCondition(const QStringList &words, const QStringList &columns);
// The same rule over columns of a text index: the index first narrows the rows to those that may hold
// the words, so a search reads those instead of every row of the range. A word the index cannot serve
// (too short for it, or so common that narrowing would not pay) is tested on every row of the range.
// The columns must be among the index's. Throws DatabaseError.
struct IndexedWords
{
    SqlCondition condition;
    bool readsEveryRow = false; // some word is tested on every row of the range
};
IndexedWords IndexedWordsCondition(const QSqlDatabase &db, const TextIndex &index, const QStringList &words,
                                   const QStringList &columns);
// Creates the text index on the connection's database (a schema step).
void CreateTextIndex(const QSqlDatabase &db, const TextIndex &index);

// Stored pictures (cq_doc_photo), names matched without regard to letter case; the working copy is
// gif/<name> in the home. None of these throws: a failure leaves the picture or file as it was.
// LoadStoredPicture writes the working copy and returns the picture (null when none is stored).
QImage LoadStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name);
// Saves the picture to the working copy and stores its bytes under the name; true on success.
bool SaveStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name,
                       const QImage &picture);
// Writes the working copy only; nothing happens when no picture is stored. True when a file was written.
bool ExtractStoredPicture(const QSqlDatabase &db, const AppHome &home, const QString &name);

// Deletes the files directly inside the folder; subfolders and files in use are skipped.
void DeleteFolderFiles(const QString &folder);
