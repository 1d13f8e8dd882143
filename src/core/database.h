#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QSqlDriver;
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
    // A failure reported by the driver, classified by its error code and, given the driver, by the
    // state of its connection: after a server restart the driver reports no code at all.
    DatabaseError(const QSqlError &error, const QString &sql, const QSqlDriver *driver = nullptr);

    QString text() const { return QString::fromStdString(what()); }
    QString technicalText() const { return m_technical; }
    Kind kind() const { return m_kind; }

    static Kind classify(const QSqlError &error, const QSqlDriver *driver = nullptr);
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
// positioned before the first row. A server connection that was lost is opened again first (outside
// a transaction), and a read cut off by the loss is run once more on the new connection.
QSqlQuery ExecSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// An insert, update or delete with bound values, prepared once per connection and reused: for the
// changes that run many times (a save's). Returns the number of rows changed.
int ExecChange(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// The first column of the first row of a query (an invalid QVariant for NULL), std::nullopt when it
// returns no row. Prepared once per
// connection and reused: for the lookups that run many times (numbers, counts, prices).
std::optional<QVariant> ExecScalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Every row of a query, read whole, each as its column values (an invalid QVariant for NULL); prepared
// once per connection and reused, for the small reads of a save.
QList<QVariantList> ExecRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Whether a server connection is reachable now, told to whoever shows it (the status bar). Every
// connection of the program reports here; SQLite files are always reachable.
class ServerReachability : public QObject
{
    Q_OBJECT
public:
    static ServerReachability &instance();
    bool reachable() const { return m_reachable; }
    void report(bool reachable);

signals:
    void changed(bool reachable);

private:
    bool m_reachable = true;
};

// Opens a lost server connection again: up to three tries, a short moment apart. True when the
// connection is usable (also when it was never lost). Never inside a transaction: the work of a
// transaction cut off by the loss is gone, and only its owner may begin it again.
bool Reconnect(const QSqlDatabase &db, int tries = 3);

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

// Where the program's data lives: the SQLite file of the home (the default), or a database on a
// PostgreSQL server for a firm with several workstations. The server's password is never ours to
// keep: libpq finds it in ~/.pgpass, a service file, or the server trusts the user (peer, certificate).
struct DatabaseTarget
{
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString filePath;  // SQLite
    QString host;      // PostgreSQL: empty for the local socket
    int port = 5432;
    QString name;
    QString user;
    // How long a statement waits for another workstation's write before it gives up. Normal
    // contention (four workstations saving at once) never comes near it.
    int busyTimeoutMs = 30000;

    static DatabaseTarget sqliteFile(const QString &filePath);
    bool isServer() const { return kind == Kind::PostgreSQL; }
    // The path, or user@host:port/name, for messages and the log.
    QString displayName() const;
};

// Owns the connection to the program's database. Opening checks that the database is this system's
// and of a version the program understands before anything is written to it; an older one is then
// upgraded step by step, each step in a transaction, so an interrupted upgrade leaves the previous
// version intact. The steps come from the caller: the subsystems contribute them.
class Database
{
public:
    // Existing: a missing or empty SQLite file is an error (a used home must not silently become a
    // new firm). CreateIfMissing: such a file becomes a new database with the whole schema.
    enum class OpenMode { Existing, CreateIfMissing };
    // Why opening failed, so that the start can offer the right way out.
    enum class Failure { None, Missing, Empty, Refused };

    explicit Database(const QString &connectionName = QStringLiteral("merido"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(const DatabaseTarget &target, const std::vector<Migration> &migrations,
              OpenMode mode = OpenMode::Existing);
    // The SQLite file, created when it does not exist yet.
    bool open(const QString &filePath, const std::vector<Migration> &migrations);
    void close();
    // Only the connection: no identity check, no schema. For the administrator's own work on an
    // empty server database.
    bool connectOnly(const DatabaseTarget &target);
    // Brings the empty database of a connectOnly() connection to the last step inside the caller's open
    // transaction: on a server the schema and what follows are then kept or undone together.
    void createSchemaInTransaction(const std::vector<Migration> &migrations);
    // Whether the SQLite file is a readable database of this system, not newer than newestVersion;
    // reads it without changing it and leaves it closed.
    bool inspect(const QString &filePath, int newestVersion);

    QSqlDatabase connection() const;
    const DatabaseTarget &target() const { return m_target; }
    QString filePath() const { return m_target.filePath; }
    bool isServer() const { return m_target.isServer(); }
    // The reason opening failed, as a sentence for the user.
    QString errorText() const { return m_error; }
    Failure failure() const { return m_failure; }
    int schemaVersion() const;

private:
    bool fail(Failure failure, const QString &reason);
    bool checkSqliteFile(OpenMode mode, int newestVersion);
    bool connect();
    void checkIdentity(int newestVersion) const;
    void upgrade(const std::vector<Migration> &migrations);
    void applySteps(const std::vector<Migration> &migrations, bool stepByStep);

    QString m_connectionName;
    DatabaseTarget m_target;
    QString m_error;
    Failure m_failure = Failure::None;
};

// The first step of every schema: every table, the print views and the rows a new firm starts with.
void CreateBaseSchema(const QSqlDatabase &db);
// Runs a schema script, statement by statement, in the words of the connection's database.
void ExecSchemaScript(const QSqlDatabase &db, const QString &script);
// Tables that every database of this system has; a database without them is not ours.
const QStringList &RequiredTables();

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
    void ended();

    QSqlDatabase m_db;
    bool m_open = false;
};
