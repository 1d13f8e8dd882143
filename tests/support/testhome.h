#pragma once

#include "core/apphome.h"
#include "core/database.h"

#include <QTemporaryDir>

#include <optional>

// A new empty database on the test server, dropped at the end; for a server run only.
class EmptyServerDatabase
{
public:
    EmptyServerDatabase();
    ~EmptyServerDatabase();
    const DatabaseTarget &target() const { return m_target; }

private:
    DatabaseTarget m_target;
};

// A fresh home folder with a newly created database, removed when the test ends. The database is the
// home's SQLite file, or, when the test program runs with MERIDO_TEST_DB=postgres, a new database on
// the test server (MERIDO_TEST_PGHOST, MERIDO_TEST_PGPORT, MERIDO_TEST_PGUSER) that is dropped at
// the end. Without a reachable server such a run ends at once as skipped (exit code 77).
class TestHome
{
public:
    TestHome();
    ~TestHome();

    const AppHome &home() const { return m_home; }
    Database &database() { return m_database; }
    QSqlDatabase db() const { return m_database.connection(); }
    // Where a second connection (another workstation) finds the same database.
    const DatabaseTarget &target() const { return m_target; }
    bool onServer() const { return m_target.isServer(); }

private:
    QTemporaryDir m_dir;
    AppHome m_home;
    std::optional<EmptyServerDatabase> m_server;
    DatabaseTarget m_target;
    Database m_database;
};

// True when this test program runs against the PostgreSQL test server.
bool TestingOnServer();

// Makes every later `event` (INSERT or UPDATE) on the table whose row meets the condition (written
// with new. or old.) fail inside the database, as a full disk or a broken connection would.
void FailInsideTheDatabase(const QSqlDatabase &db, const QString &table, const QString &event,
                           const QString &condition);
void StopFailing(const QSqlDatabase &db, const QString &table, const QString &event);
