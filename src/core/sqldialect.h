#pragma once

#include "database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// A text index that finds the rows in which search words may occur without reading every row. A row
// is named by two whole-number columns (a bill and its line, the line below 2^20).
struct TextIndex
{
    QString name;
    QString table;
    QString billColumn;
    QString lineColumn;
    QStringList columns; // the text columns searched
};

// Everything that differs between the embedded SQLite file and a PostgreSQL server, in one place.
// The schema is written once, in SQLite's words (resources/sql/*.sql and the migration steps); the
// server's dialect translates it. Every other statement of the program is written so that both accept it.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect of an open connection (by its Qt driver).
    static const SqlDialect &of(const QSqlDatabase &db);
    static const SqlDialect &sqlite();
    static const SqlDialect &postgres();

    virtual QString driverName() const = 0;
    // Statements that set up a fresh connection (journal mode, caches, extensions).
    virtual void configureConnection(const QSqlDatabase &db) const = 0;
    // Runs once before the first schema step of a new database.
    virtual void prepareNewDatabase(const QSqlDatabase &db) const = 0;
    // A statement of the schema, translated for this database.
    virtual QString schemaStatement(const QString &sqliteStatement) const = 0;
    // After rows were inserted with explicit autonumber keys, the next key follows the largest one.
    virtual void afterSchemaStep(const QSqlDatabase &db) const = 0;

    // Schema version: 0 for a database that has none yet (new, or not ours).
    virtual int schemaVersion(const QSqlDatabase &db) const = 0;
    virtual void setSchemaVersion(const QSqlDatabase &db, int version) const = 0;

    // SQLite has one writer at a time for the whole file: a transaction that will write must take its
    // lock with its first statement, as a read before it could see a state its write may no longer
    // follow (SQLite then refuses the write at once). A server locks rows, and late is better there.
    virtual bool writesOneAtATime() const = 0;
    // Begins a transaction that will write. SQLite takes the write lock at once (BEGIN IMMEDIATE), so
    // that a transaction which reads first waits for another writer under the busy timeout instead of
    // failing at its first write. The database's error when it refused; an invalid error on success.
    virtual QSqlError beginWriting(QSqlDatabase &db) const = 0;
    // Takes the row lock that serialises bill numbering for the rest of the transaction.
    virtual void lockRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                         const QVariant &key) const = 0;
    // SQLite steps through a result on demand; the server's driver would lose a result still being
    // read when the next statement runs on the connection, so there every result is read whole.
    virtual bool streamsResults() const = 0;
    // Creates the text index with what the database offers (a schema step), or the parts of it an
    // earlier version did not make; the database keeps it up to date on every change of the table.
    virtual void createTextIndex(const QSqlDatabase &db, const TextIndex &index) const = 0;
    // A condition that keeps at least every row in which each word (not blank) occurs in one of the
    // index's columns, letter case aside; the caller still tests the words exactly. An empty clause
    // when the index cannot narrow these words (too short, or no index on this database).
    virtual SqlCondition textCandidates(const QSqlDatabase &db, const TextIndex &index,
                                        const QStringList &words) const = 0;
    // The column as a condition writes it when its index must not be chosen: a query that finds many
    // rows then reads them in the order it hands them out, and its first rows come without sorting all.
    virtual QString withoutIndex(const QString &column) const = 0;

    // Names of the tables of the program's schema (lower case).
    QStringList tableNames(const QSqlDatabase &db) const;
};
