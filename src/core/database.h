#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <vector>

// A statement that failed. Services throw it; windows catch it and show the text.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message);
    QString text() const { return QString::fromStdString(what()); }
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
