#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <vector>

class QSqlError;

// A statement that failed. Services throw it; windows catch it and show text(), a short Chinese
// sentence that says what happened and what to do. The driver's own words and the SQL stay in
// technicalText() for the operation log and stderr, never in a message box.
class DatabaseError : public std::runtime_error
{
public:
    // What went wrong, as far as the user can do something about it.
    enum class Kind { Other, Busy, DiskFull, ReadOnly, Damaged, ConnectionLost, Newer, Foreign };

    // A failure the program words itself: the message is shown as it is.
    explicit DatabaseError(const QString &message, Kind kind = Kind::Other);
    // A failure reported by the driver, classified by its error code.
    DatabaseError(const QSqlError &error, const QString &sql);

    QString text() const { return QString::fromStdString(what()); }
    QString technicalText() const { return m_technical; }
    Kind kind() const { return m_kind; }

    static Kind classify(const QSqlError &error);
    static QString userMessage(Kind kind);

private:
    Kind m_kind = Kind::Other;
    QString m_technical;
};

// A WHERE (or other trailing) clause written by the code, with its values bound in order. No value
// ever becomes part of the SQL text.
struct SqlCondition
{
    QString clause;
    QVariantList values;
};

// Runs one statement with bound values; throws DatabaseError when it fails. The query is returned
// positioned before the first row.
QSqlQuery ExecSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Runs a script of statements separated by ';' at line ends (outside quotes); '--' comments are skipped.
void ExecSqlScript(const QSqlDatabase &db, const QString &script);

// True for a plain table or column name that the code may place into SQL text.
bool IsSqlIdentifier(const QString &name);

// One step of the schema's history: from version-1 to version.
struct Migration
{
    int version;
    std::function<void(const QSqlDatabase &)> apply;
};

// Owns the connection to the program's database file. Opening a file that does not exist creates it
// with the whole schema and the seed rows; an older file is upgraded step by step, each step in a
// transaction, so an interrupted upgrade leaves the previous version intact.
class Database
{
public:
    explicit Database(const QString &connectionName = QStringLiteral("merido"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(const QString &filePath);
    bool open(const QString &filePath, const std::vector<Migration> &migrations);
    void close();

    QSqlDatabase connection() const;
    QString filePath() const { return m_filePath; }
    QString errorText() const { return m_error; }
    int schemaVersion() const;

    static const std::vector<Migration> &migrations();
    static int currentSchemaVersion();

private:
    void upgrade(const std::vector<Migration> &migrations);

    QString m_connectionName;
    QString m_filePath;
    QString m_error;
};

// Rolls back on destruction unless committed, so an early return or exception undoes a half-done change.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
