#pragma once

#include <QSqlDatabase>
#include <QString>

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
    // Takes the row lock that serialises bill numbering for the rest of the transaction.
    virtual void lockRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                         const QVariant &key) const = 0;
    // SQLite steps through a result on demand; the server's driver would lose a result still being
    // read when the next statement runs on the connection, so there every result is read whole.
    virtual bool streamsResults() const = 0;
    // Names of the tables of the program's schema (lower case).
    QStringList tableNames(const QSqlDatabase &db) const;
};
