#pragma once

#include "core/database.h"

#include <QStringList>

#include <functional>

// Moves a firm from its SQLite file to an empty database on a PostgreSQL server: the server gets the
// schema, then every row of every table (pictures and templates included) in the program's own
// order of tables, and the row counts of both sides are compared. Nothing is written to the file.
class ServerMove
{
public:
    // Called with rows done and rows in all; false cancels (the server database stays empty).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    struct TableCount
    {
        QString table;
        qint64 source = 0;
        qint64 target = 0;
    };

    ServerMove(Database &source, const DatabaseTarget &server, const std::vector<Migration> &migrations);

    // False with errorText() when the server cannot be reached, is not empty, the copy fails or is
    // cancelled, or the counts differ. A refused, failed or killed move leaves the server database empty.
    bool run(const Progress &progress = {});
    QString errorText() const { return m_error; }
    const QList<TableCount> &counts() const { return m_counts; }

private:
    QStringList sourceTables() const;
    qint64 copyTable(const QSqlDatabase &to, const QString &table, qint64 done, qint64 total, const Progress &progress);

    Database &m_source;
    DatabaseTarget m_server;
    const std::vector<Migration> &m_migrations;
    QString m_error;
    QList<TableCount> m_counts;
};
