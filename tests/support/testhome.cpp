/*
 * Builds the database each test runs against: a SQLite file in a temporary home or, when the run
 * targets PostgreSQL, a uniquely named database created on the test server and dropped afterwards.
 * Server databases are created and dropped through a short-lived connection to the server's
 * maintenance database. TestHome opens the chosen target with SchemaMigrations and
 * CreateIfMissing, so each test starts from the current schema. FailInsideTheDatabase and
 * StopFailing add and remove an error-raising trigger, written in each backend's own syntax.
 */
#include "testhome.h"

#include "core/homedatabase.h"
#include "schema/schemamigrations.h"

#include <QSqlError>
#include <QUuid>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

bool TestingOnServer()
{
    return qEnvironmentVariable("MERIDO_TEST_DB") == u"postgres"_s;
}

namespace {

DatabaseTarget serverTarget(const QString &name)
{
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::PostgreSQL;
    // Each setting falls back to a default when its variable is unset. An unset or non-numeric
    // port reads as 0 and is then replaced.
    target.host = qEnvironmentVariable("MERIDO_TEST_PGHOST", u"/tmp/merido-test-pg"_s);
    target.port = qEnvironmentVariableIntValue("MERIDO_TEST_PGPORT");
    if (target.port == 0)
        target.port = 54329;
    target.user = qEnvironmentVariable("MERIDO_TEST_PGUSER", u"postgres"_s);
    target.name = name;
    return target;
}

// Runs one statement on the server's maintenance database; an unreachable server skips the program.
void onMaintenanceDatabase(const QString &sql)
{
    const QString connection = u"test-maintenance"_s;
    {
        const DatabaseTarget target = serverTarget(u"postgres"_s);
        // A named connection leaves the default connection alone. The inner block ends the db
        // handle before removeDatabase, because Qt warns when a connection is removed while a
        // handle to it still lives.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connection);
        db.setHostName(target.host);
        db.setPort(target.port);
        db.setUserName(target.user);
        db.setDatabaseName(target.name);
        if (!db.open()) {
            std::printf("SKIP: no PostgreSQL test server (%s)\n", qPrintable(db.lastError().text()));
            std::fflush(stdout);
            // _Exit ends the process at once, without destructors or atexit handlers, and the exit
            // code marks the run as skipped.
            std::_Exit(77);
        }
        ExecSql(db, sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// The Id128 form is 32 hex digits with no braces or dashes, so with the t_ prefix the name is a
// plain unquoted identifier and separate runs do not share a database.
EmptyServerDatabase::EmptyServerDatabase()
    : m_target(serverTarget(u"t_"_s + QUuid::createUuid().toString(QUuid::Id128)))
{
    onMaintenanceDatabase(u"CREATE DATABASE "_s + m_target.name);
}

EmptyServerDatabase::~EmptyServerDatabase()
{
    // WITH (FORCE) ends connections still open to the database, such as a second workstation
    // opened by a test, so the drop does not fail on them.
    onMaintenanceDatabase(u"DROP DATABASE IF EXISTS "_s + m_target.name + u" WITH (FORCE)"_s);
}

TestHome::TestHome() : m_home(m_dir.path()), m_database(u"test"_s)
{
    // m_server is emplaced before open so the database exists. The target is written into the home
    // so code reading the home finds the same database.
    if (TestingOnServer()) {
        m_server.emplace();
        m_target = m_server->target();
        WriteHomeDatabaseTarget(m_home, m_target);
    } else {
        m_target = DatabaseTarget::sqliteFile(m_home.databaseFile());
    }
    if (!m_database.open(m_target, SchemaMigrations(), Database::OpenMode::CreateIfMissing))
        qFatal("test database could not be created: %s", qPrintable(m_database.errorText()));
}

TestHome::~TestHome()
{
    m_database.close();
}

void FailInsideTheDatabase(const QSqlDatabase &db, const QString &table, const QString &event,
                           const QString &condition)
{
    const QString name = u"fail_"_s + table + u'_' + event;
    if (db.driverName() != u"QPSQL"_s) {
        // SQLite needs no function: RAISE(ABORT) in the trigger body stops the statement.
        ExecSql(db, u"CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(
                        name, event, table, condition));
        return;
    }
    // PostgreSQL triggers call a function. CREATE OR REPLACE lets several failing triggers share
    // this one function without an error on the second call.
    ExecSql(db, u"CREATE OR REPLACE FUNCTION fail_refused() RETURNS trigger LANGUAGE plpgsql AS "
                u"$$ BEGIN RAISE EXCEPTION 'refused'; END $$"_s);
    ExecSql(db, u"CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION fail_refused()"_s.arg(
                    name, event, table, condition));
}

void StopFailing(const QSqlDatabase &db, const QString &table, const QString &event)
{
    const QString name = u"fail_"_s + table + u'_' + event;
    // PostgreSQL trigger names belong to their table and must name it, while SQLite drops a
    // trigger by its name alone.
    ExecSql(db, db.driverName() == u"QPSQL"_s ? u"DROP TRIGGER %1 ON %2"_s.arg(name, table) : u"DROP TRIGGER "_s + name);
}
