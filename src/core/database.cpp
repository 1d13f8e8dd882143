#include "database.h"

#include "passwordhash.h"
#include "printviews.h"
#include "sqldialect.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QThread>

#include <algorithm>
#include <unordered_map>
#include <limits>

using namespace Qt::StringLiterals;

DatabaseError::DatabaseError(const QString &message, Kind kind)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_technical(message)
{
}

DatabaseError::DatabaseError(const QSqlError &error, const QString &sql, const QSqlDriver *driver)
    : std::runtime_error(userMessage(classify(error, driver)).toStdString()),
      m_kind(classify(error, driver)),
      m_technical(error.text() + u" ["_s + error.nativeErrorCode() + u"]\n"_s + sql)
{
    // The driver's words are for support; the user sees the sentence of the kind.
    qWarning("database error: %s", qPrintable(m_technical));
}

namespace {

// The server connection of the driver, or null for an SQLite file.
PGconn *serverConnection(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    // The driver names the handle by libpq's struct: PGconn is a typedef of pg_conn.
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Whether the server connection is gone, asked without a round trip. libpq marks its connection bad
// only once it reads the end of the socket, and a statement that failed because the server went away
// may not have read it yet: reading what the socket holds (the server's last words and its end) tells.
// A server connection that a failed reconnect left closed is broken too.
bool connectionBroken(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    PGconn *connection = serverConnection(driver);
    if (!driver->isOpen() || !connection)
        return true;
    if (PQstatus(connection) == CONNECTION_OK)
        PQconsumeInput(connection);
    return PQstatus(connection) == CONNECTION_BAD;
}

} // namespace

// SQLite reports its primary result codes (extended codes keep them in the low byte); PostgreSQL
// reports SQLSTATE codes.
DatabaseError::Kind DatabaseError::classify(const QSqlError &error, const QSqlDriver *driver)
{
    if (connectionBroken(driver))
        return Kind::ConnectionLost;
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric) & 0xff;
    if (numeric) {
        switch (sqliteCode) {
        case 5: case 6: return Kind::Busy;          // SQLITE_BUSY, SQLITE_LOCKED
        case 13: return Kind::DiskFull;             // SQLITE_FULL
        case 8: return Kind::ReadOnly;              // SQLITE_READONLY
        case 11: case 26: return Kind::Damaged;     // SQLITE_CORRUPT, SQLITE_NOTADB
        default: return Kind::Other;
        }
    }
    if (code == u"40P01"_s || code == u"55P03"_s || code == u"40001"_s)
        return Kind::Busy;
    if (code == u"53100"_s)
        return Kind::DiskFull;
    if (code == u"25006"_s)
        return Kind::ReadOnly;
    if (code.startsWith(u"08"_s) || code.startsWith(u"57P"_s)
        || (code.isEmpty() && error.type() == QSqlError::ConnectionError))
        return Kind::ConnectionLost;
    return Kind::Other;
}

QString DatabaseError::userMessage(Kind kind)
{
    switch (kind) {
    case Kind::Busy: return u"数据库正被其他工作站占用，等待超时。请稍后再试。"_s;
    case Kind::DiskFull: return u"磁盘空间已满，数据未能写入。请清理磁盘后再试。"_s;
    case Kind::ReadOnly: return u"数据库文件是只读的，无法写入。请检查文件和文件夹的权限。"_s;
    case Kind::Damaged: return u"数据库文件已损坏，无法读取。请从备份恢复数据。"_s;
    case Kind::ConnectionLost: return u"与数据库服务器的连接已断开。请检查网络和服务器后再试。"_s;
    case Kind::Newer: return u"数据库版本比程序新，请升级程序。"_s;
    case Kind::Foreign: return u"数据库文件不是本系统的账套。"_s;
    case Kind::Other: break;
    }
    return u"数据库操作失败。请重试；如仍失败，请联系技术支持。"_s;
}

namespace {

// What the program keeps for each open connection: its prepared statements and whether a transaction
// is open on it. A connection belongs to the thread that opened it, and so does its state.
struct ConnectionState
{
    std::unordered_map<QString, QSqlQuery> statements;
    int transactions = 0;
};

thread_local std::unordered_map<QString, ConnectionState> t_connections;

ConnectionState &stateOf(const QSqlDatabase &db)
{
    return t_connections[db.connectionName()];
}

// The prepared statements die with the connection they were prepared on.
void forgetConnection(const QString &connectionName)
{
    t_connections.erase(connectionName);
}

// A few hundred texts at most are ever prepared; a program that makes texts on the fly (multi-row
// inserts of every size) starts afresh rather than growing without end.
constexpr int kMaxPreparedStatements = 300;

bool isRead(const QString &sql)
{
    static const QRegularExpression pattern(u"^\\s*(select|with|pragma)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

QVariant boundValue(const QVariant &value)
{
    // A null QString or QByteArray is an empty text or an empty picture, never NULL (the drivers
    // would store it as NULL): only an invalid QVariant stores NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(u""_s);
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return QVariant(QByteArray("", 0));
    return value;
}

// A failed statement; the status bar learns at once when it failed because the server went away.
[[noreturn]] void throwFailure(const QSqlQuery &query, const QString &sql)
{
    DatabaseError error(query.lastError(), sql, query.driver());
    if (error.kind() == DatabaseError::Kind::ConnectionLost)
        ServerReachability::instance().report(false);
    throw error;
}

// The prepared statement of the text on this connection, prepared now when it is not yet.
QSqlQuery &preparedStatement(const QSqlDatabase &db, const QString &sql)
{
    std::unordered_map<QString, QSqlQuery> &statements = stateOf(db).statements;
    const auto found = statements.find(sql);
    if (found != statements.end() && found->second.driver() == db.driver())
        return found->second;
    if (statements.size() >= kMaxPreparedStatements)
        statements.clear();
    QSqlQuery query(db);
    query.setForwardOnly(SqlDialect::of(db).streamsResults());
    if (!query.prepare(sql))
        throwFailure(query, sql);
    return statements.insert_or_assign(sql, std::move(query)).first->second;
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, boundValue(values[i]));
}

QSqlQuery runOnce(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(SqlDialect::of(db).streamsResults());
    // PostgreSQL prepares only queries and data changes; a statement without values (the schema's,
    // the connection's settings) runs as it is.
    if (values.isEmpty()) {
        // Tables are written in SQLite's words wherever a migration step creates them.
        static const QRegularExpression tableStatement(u"^\\s*(CREATE|ALTER)\\s+TABLE\\b"_s,
                                                       QRegularExpression::CaseInsensitiveOption);
        const QString statement = tableStatement.match(sql).hasMatch() ? SqlDialect::of(db).schemaStatement(sql) : sql;
        if (!query.exec(statement))
            throwFailure(query, statement);
        return query;
    }
    if (!query.prepare(sql))
        throwFailure(query, sql);
    bindAll(query, values);
    if (!query.exec())
        throwFailure(query, sql);
    return query;
}

DatabaseError connectionLost()
{
    ServerReachability::instance().report(false);
    return DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::ConnectionLost),
                         DatabaseError::Kind::ConnectionLost);
}

// Before a statement: a connection found lost is opened again, unless a transaction was open on it.
void ensureConnected(const QSqlDatabase &db)
{
    if (!connectionBroken(db.driver()))
        return;
    if (stateOf(db).transactions > 0 || !Reconnect(db))
        throw connectionLost();
}

// A statement that may safely run again when the loss of the connection cut it off: a read outside
// any transaction.
template<typename Run>
auto withReconnect(const QSqlDatabase &db, const QString &sql, Run run)
{
    ensureConnected(db);
    try {
        return run();
    } catch (const DatabaseError &error) {
        if (error.kind() != DatabaseError::Kind::ConnectionLost)
            throw;
        if (stateOf(db).transactions > 0 || !isRead(sql) || !Reconnect(db))
            throw;
        return run();
    }
}

} // namespace

QSqlQuery ExecSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return withReconnect(db, sql, [&] { return runOnce(db, sql, values); });
}

namespace {

// SQLite's own statement under a query the driver prepared; null on a server. The lookups and changes
// that run thousands of times step it directly: the driver would copy the column descriptions and the
// first row on every run, which costs more than the lookup itself.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// Binds the values as the driver would; false when one is of a type only the driver knows how to
// write (dates and the like), which then runs through the driver.
bool bindDirectly(sqlite3_stmt *statement, const QVariantList &values)
{
    sqlite3_reset(statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant value = boundValue(values[i]);
        const int at = i + 1;
        int result = SQLITE_OK;
        switch (value.isValid() ? value.typeId() : QMetaType::UnknownType) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(statement, at);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            result = sqlite3_bind_int64(statement, at, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(statement, at, value.toDouble());
            break;
        case QMetaType::QString: {
            // The file keeps UTF-8: text bound as UTF-8 is compared without converting it first.
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result = sqlite3_bind_blob(statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            return false;
        }
        if (result != SQLITE_OK)
            return false;
    }
    return true;
}

// A column of the current row as the driver reads it.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

[[noreturn]] void throwSqliteFailure(sqlite3_stmt *statement, const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *connection = sqlite3_db_handle(statement);
    const QSqlError error(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(connection)));
    sqlite3_reset(statement);
    throw DatabaseError(error, sql, db.driver());
}

// Steps the statement to its end or to maxRows rows and resets it, so that it holds no read snapshot.
QList<QVariantList> stepRows(sqlite3_stmt *statement, const QSqlDatabase &db, const QString &sql,
                             qsizetype maxRows)
{
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(statement);
    while (rows.size() < maxRows) {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            break;
        if (result != SQLITE_ROW)
            throwSqliteFailure(statement, db, sql);
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << columnValue(statement, column);
        rows << row;
    }
    sqlite3_reset(statement);
    return rows;
}

// Runs the connection's prepared statement of the text and reads at most maxRows rows whole, so that
// no caller ever holds the statement itself.
QList<QVariantList> readPrepared(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                 qsizetype maxRows)
{
    return withReconnect(db, sql, [&] {
        QSqlQuery &prepared = preparedStatement(db, sql);
        if (sqlite3_stmt *statement = sqliteStatement(prepared); statement && bindDirectly(statement, values))
            return stepRows(statement, db, sql, maxRows);
        bindAll(prepared, values);
        if (!prepared.exec())
            throwFailure(prepared, sql);
        QList<QVariantList> rows;
        const int columns = prepared.record().count();
        while (rows.size() < maxRows && prepared.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row << (prepared.isNull(column) ? QVariant() : prepared.value(column));
            rows << row;
        }
        // An SQLite statement left unfinished would hold its read snapshot open.
        prepared.finish();
        return rows;
    });
}

} // namespace

int ExecChange(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // A change cut off by a lost connection may have been made: it is never run twice.
    ensureConnected(db);
    QSqlQuery &prepared = preparedStatement(db, sql);
    if (sqlite3_stmt *statement = sqliteStatement(prepared); statement && bindDirectly(statement, values)) {
        stepRows(statement, db, sql, std::numeric_limits<qsizetype>::max());
        return sqlite3_changes(sqlite3_db_handle(statement));
    }
    bindAll(prepared, values);
    if (!prepared.exec())
        throwFailure(prepared, sql);
    const int changed = prepared.numRowsAffected();
    prepared.finish();
    return changed;
}

std::optional<QVariant> ExecScalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const QList<QVariantList> rows = readPrepared(db, sql, values, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0);
}

QList<QVariantList> ExecRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return readPrepared(db, sql, values, std::numeric_limits<qsizetype>::max());
}

ServerReachability &ServerReachability::instance()
{
    static ServerReachability reachability;
    return reachability;
}

void ServerReachability::report(bool reachable)
{
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit changed(reachable);
}

bool Reconnect(const QSqlDatabase &db, int tries)
{
    if (!connectionBroken(db.driver()))
        return true;
    if (stateOf(db).transactions > 0)
        return false;
    // Each try waits at most for libpq's connect_timeout; a stopped server refuses at once.
    static const int kWaitBeforeTryMs[] = {0, 500, 1500};
    forgetConnection(db.connectionName());
    QSqlDatabase connection = db;
    for (int attempt = 0; attempt < std::min<int>(tries, std::size(kWaitBeforeTryMs)); ++attempt) {
        QThread::msleep(kWaitBeforeTryMs[attempt]);
        connection.close();
        if (connection.open()) {
            try {
                SqlDialect::of(connection).configureConnection(connection);
            } catch (const DatabaseError &) {
                continue;
            }
            qWarning("database connection: reconnected to the server");
            ServerReachability::instance().report(true);
            return true;
        }
    }
    qWarning("database connection: the server is unreachable: %s", qPrintable(connection.lastError().text()));
    ServerReachability::instance().report(false);
    return false;
}

static QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        if (!inQuote && line.trimmed().startsWith(u"--"_s))
            continue;
        for (QChar c : line)
            if (c == u'\'')
                inQuote = !inQuote;
        current += line + u'\n';
        if (!inQuote && line.trimmed().endsWith(u';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void ExecSqlScript(const QSqlDatabase &db, const QString &script)
{
    const QStringList statements = splitScript(script);
    for (const QString &statement : statements)
        ExecSql(db, statement);
}

bool IsSqlIdentifier(const QString &name)
{
    // A letter or underscore, then letters, digits and underscores: checked on every numbering, so no
    // regular expression.
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

static QString resourceText(const QString &path)
{
    Q_INIT_RESOURCE(resources);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(u"missing resource "_s + path);
    return QString::fromUtf8(file.readAll());
}

void ExecSchemaScript(const QSqlDatabase &db, const QString &script)
{
    const SqlDialect &dialect = SqlDialect::of(db);
    const QStringList statements = splitScript(script);
    for (const QString &statement : statements)
        ExecSql(db, dialect.schemaStatement(statement));
}

// The delivered administrator logs in with the empty password.
void CreateBaseSchema(const QSqlDatabase &db)
{
    ExecSchemaScript(db, resourceText(u":/sql/schema.sql"_s));
    CreatePrintViews(db);
    ExecSqlScript(db, resourceText(u":/sql/seed.sql"_s));
    ExecSql(db, u"update cq_user set FPassword=? where FUserName=?"_s,
            {HashPassword(QString()), u"系统管理员"_s});
}

const QStringList &RequiredTables()
{
    static const QStringList tables = {u"cq_user"_s, u"pisysparameter"_s, u"cqstockbilltype"_s, u"cqsalebill"_s,
                                       u"picxgridsetting"_s};
    return tables;
}

// Why a connection could not be made, in words an administrator can act on. libpq reports these
// failures only as text.
static QString ConnectionFailureText(const QSqlError &error)
{
    qWarning("database connection: %s", qPrintable(error.text()));
    const QString text = error.text();
    if (text.contains(u"password"_s, Qt::CaseInsensitive))
        return u"数据库服务器拒绝登录：用户名或密码不对。请检查本机的 .pgpass 密码文件，或联系管理员。"_s;
    if (text.contains(u"does not exist"_s))
        return u"数据库服务器上没有这个账套数据库。请检查 setting.ini 中的数据库名称。"_s;
    if (text.contains(u"could not connect"_s, Qt::CaseInsensitive) || text.contains(u"timeout"_s, Qt::CaseInsensitive)
        || text.contains(u"could not translate host"_s, Qt::CaseInsensitive)
        || text.contains(u"Connection refused"_s, Qt::CaseInsensitive))
        return u"无法连接数据库服务器。请检查服务器是否已启动、网络是否连通。"_s;
    return DatabaseError(error, QString()).text();
}

// SQLite quietly opens a file it may not write read-only; the login says so instead of the first save.
static bool IsReadOnlyConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return connection && sqlite3_db_readonly(connection, "main") == 1;
}

DatabaseTarget DatabaseTarget::sqliteFile(const QString &filePath)
{
    DatabaseTarget target;
    target.filePath = filePath;
    return target;
}

QString DatabaseTarget::displayName() const
{
    if (!isServer())
        return QDir::toNativeSeparators(filePath);
    return u"%1@%2:%3/%4"_s.arg(user, host.isEmpty() ? u"localhost"_s : host).arg(port).arg(name);
}

Database::Database(const QString &connectionName) : m_connectionName(connectionName) {}

Database::~Database()
{
    close();
}

bool Database::open(const QString &filePath, const std::vector<Migration> &steps)
{
    return open(DatabaseTarget::sqliteFile(filePath), steps, OpenMode::CreateIfMissing);
}

bool Database::fail(Failure failure, const QString &reason)
{
    m_failure = failure;
    m_error = reason;
    close();
    return false;
}

bool Database::open(const DatabaseTarget &target, const std::vector<Migration> &steps, OpenMode mode)
{
    close();
    m_target = target;
    m_error.clear();
    m_failure = Failure::None;
    if (!target.isServer() && !checkSqliteFile(mode, steps.back().version))
        return false;
    if (!connect())
        return false;
    try {
        checkIdentity(steps.back().version);
        const QSqlDatabase db = connection();
        SqlDialect::of(db).configureConnection(db);
        upgrade(steps);
    } catch (const DatabaseError &error) {
        return fail(Failure::Refused, error.text());
    }
    return true;
}

namespace {

// The 100-byte header of a SQLite file: magic text, page size and the page count of the file.
struct SqliteHeader
{
    bool valid = false;
    qint64 pageSize = 0;
    qint64 pageCount = 0;
};

SqliteHeader readSqliteHeader(const QString &filePath)
{
    SqliteHeader header;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray bytes = file.read(100);
    if (bytes.size() < 100 || !bytes.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return header;
    const auto byte = [&](int at) { return qint64(quint8(bytes.at(at))); };
    header.valid = true;
    header.pageSize = byte(16) << 8 | byte(17);
    if (header.pageSize == 1)
        header.pageSize = 65536;
    header.pageCount = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    return header;
}

bool hasWriteAheadLog(const QString &filePath)
{
    return QFileInfo(filePath + u"-wal"_s).size() > 0;
}

} // namespace

bool Database::checkSqliteFile(OpenMode mode, int newestVersion)
{
    const QFileInfo info(m_target.filePath);
    if (mode == OpenMode::CreateIfMissing && (!info.exists() || info.size() == 0)) {
        // A firm's data are the business of the account that keeps them: the folder we make and the
        // file are the owner's alone, and SQLite gives its -wal and -shm files the file's mode.
        const QString folder = info.absolutePath();
        if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile file(m_target.filePath);
        if (info.exists())
            file.setPermissions(ownerOnly);
        else if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            file.close();
        return true;
    }
    if (!inspect(m_target.filePath, newestVersion))
        return false;
    if (!QFileInfo(info.absolutePath()).isWritable() || !info.isWritable())
        return fail(Failure::Refused, DatabaseError::userMessage(DatabaseError::Kind::ReadOnly));
    return true;
}

// Everything that can be known of the file without opening it for writing. A file whose header
// counts more pages than it holds was cut short (a copy that stopped half-way). Identity and version
// are read through a read-only connection: a file of another program, or of a newer program, is
// refused before a single byte of it changes.
bool Database::inspect(const QString &filePath, int newestVersion)
{
    close();
    m_error.clear();
    m_failure = Failure::None;
    const QFileInfo info(filePath);
    if (!info.exists())
        return fail(Failure::Missing, u"找不到账套数据库文件。"_s);
    if (info.size() == 0)
        return fail(Failure::Empty, u"账套数据库文件是空的（0 字节）。"_s);
    const SqliteHeader header = readSqliteHeader(filePath);
    if (!info.isFile() || !header.valid)
        return fail(Failure::Refused, DatabaseError::userMessage(DatabaseError::Kind::Foreign));
    // A file whose header counts more pages than it holds was cut short, unless quick_check finds it whole.
    const bool cutShort = header.pageSize > 0 && header.pageCount > 0 && !hasWriteAheadLog(filePath)
                          && info.size() < header.pageSize * header.pageCount;
    // Identity and version through a read-only connection. First an immutable one: no lock, no journal
    // or shared-memory file beside it. It ignores the write-ahead log, so while another program saves it
    // can meet pages a checkpoint is moving; what it cannot read is read again as any reader reads it
    // (the log included, waiting for a writer), and the file is called damaged only when SQLite's
    // quick_check agrees.
    const auto openReader = [&](bool immutable) {
        close();
        QSqlDatabase probe = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
        if (immutable) {
            probe.setDatabaseName(QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) + u"?immutable=1"_s);
            probe.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        } else {
            probe.setDatabaseName(filePath);
            probe.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1"_s.arg(m_target.busyTimeoutMs));
        }
        return probe;
    };
    const auto readIdentity = [&](bool immutable) -> std::optional<DatabaseError> {
        QSqlDatabase probe = openReader(immutable);
        if (!probe.open())
            return DatabaseError(probe.lastError(), QString());
        try {
            checkIdentity(newestVersion);
        } catch (const DatabaseError &error) {
            return error;
        }
        return std::nullopt;
    };
    const auto quickCheckPasses = [&](bool immutable) {
        QSqlDatabase probe = openReader(immutable);
        if (!probe.open())
            return false;
        QSqlQuery check(probe);
        return check.exec(u"PRAGMA quick_check"_s) && check.next() && check.value(0).toString() == u"ok"_s;
    };
    using Kind = DatabaseError::Kind;
    const DatabaseError damaged(DatabaseError::userMessage(Kind::Damaged), Kind::Damaged);
    // Without a log beside the file the immutable reader sees all there is, and reading again as a
    // normal reader would only leave -wal and -shm files beside a file that may not be ours.
    const bool logBeside = hasWriteAheadLog(filePath);
    std::optional<DatabaseError> failure = cutShort ? std::optional(damaged) : readIdentity(true);
    const bool decided = failure && !logBeside && (failure->kind() == Kind::Foreign || failure->kind() == Kind::Newer);
    if (failure && !decided) {
        failure = cutShort ? std::nullopt : readIdentity(!logBeside);
        if (cutShort || (failure && failure->kind() == Kind::Damaged)) {
            if (!quickCheckPasses(!logBeside))
                failure = damaged;
            else if (cutShort)
                failure = readIdentity(!logBeside);
            else // whole, yet not readable this moment: another program holds it
                failure = DatabaseError(DatabaseError::userMessage(Kind::Busy), Kind::Busy);
        }
    }
    close();
    if (failure)
        return fail(Failure::Refused, failure->text());
    return true;
}

bool Database::connectOnly(const DatabaseTarget &target)
{
    close();
    m_target = target;
    m_error.clear();
    m_failure = Failure::None;
    return connect();
}

bool Database::connect()
{
    const SqlDialect &dialect = m_target.isServer() ? SqlDialect::postgres() : SqlDialect::sqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), m_connectionName);
    if (m_target.isServer()) {
        db.setHostName(m_target.host);
        db.setPort(m_target.port);
        db.setDatabaseName(m_target.name);
        db.setUserName(m_target.user);
        db.setConnectOptions(u"connect_timeout=10;options='-c lock_timeout=%1'"_s.arg(m_target.busyTimeoutMs));
    } else {
        db.setDatabaseName(m_target.filePath);
        // Another workstation's save holds the file for a moment; a save waits for it rather than failing.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(m_target.busyTimeoutMs));
    }
    if (!db.open())
        return fail(Failure::Refused, ConnectionFailureText(db.lastError()));
    if (!m_target.isServer() && IsReadOnlyConnection(db))
        return fail(Failure::Refused, DatabaseError::userMessage(DatabaseError::Kind::ReadOnly));
    return true;
}

void Database::checkIdentity(int newestVersion) const
{
    const QSqlDatabase db = connection();
    const SqlDialect &dialect = SqlDialect::of(db);
    const int version = dialect.schemaVersion(db);
    const QStringList tables = dialect.tableNames(db);
    const bool ours = version == 0 ? tables.isEmpty()
                                   : std::all_of(RequiredTables().begin(), RequiredTables().end(),
                                                 [&](const QString &table) { return tables.contains(table); });
    if (!ours)
        throw DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::Foreign), DatabaseError::Kind::Foreign);
    if (version > newestVersion)
        throw DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::Newer), DatabaseError::Kind::Newer);
}

void Database::upgrade(const std::vector<Migration> &steps)
{
    applySteps(steps, true);
}

void Database::createSchemaInTransaction(const std::vector<Migration> &steps)
{
    const QSqlDatabase db = connection();
    SqlDialect::of(db).configureConnection(db);
    applySteps(steps, false);
}

void Database::applySteps(const std::vector<Migration> &steps, bool stepByStep)
{
    const QSqlDatabase db = connection();
    const SqlDialect &dialect = SqlDialect::of(db);
    const int version = dialect.schemaVersion(db);
    if (version == 0)
        dialect.prepareNewDatabase(db);
    for (const Migration &step : steps) {
        if (step.version <= version)
            continue;
        std::optional<Transaction> transaction;
        if (stepByStep)
            transaction.emplace(db);
        step.apply(db);
        dialect.afterSchemaStep(db);
        dialect.setSchemaVersion(db, step.version);
        if (transaction)
            transaction->commit();
    }
    // A statement prepared before a step may describe a table the step changed.
    forgetConnection(m_connectionName);
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    forgetConnection(m_connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int Database::schemaVersion() const
{
    const QSqlDatabase db = connection();
    return SqlDialect::of(db).schemaVersion(db);
}

// A transaction begins on a live connection: one found lost since the last statement (a server
// restart) is opened again first, and so is one whose loss the BEGIN itself discovers.
Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    ensureConnected(m_db);
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QSqlError refused = dialect.beginWriting(m_db);
    if (refused.isValid() && connectionBroken(m_db.driver())) {
        if (!Reconnect(m_db))
            throw connectionLost();
        refused = dialect.beginWriting(m_db);
    }
    if (refused.isValid())
        throw DatabaseError(refused, QString(), m_db.driver());
    m_open = true;
    ++stateOf(m_db).transactions;
}

Transaction::~Transaction()
{
    if (m_open) {
        m_db.rollback();
        ended();
    }
}

void Transaction::ended()
{
    m_open = false;
    int &open = stateOf(m_db).transactions;
    open = std::max(0, open - 1);
}

void Transaction::commit()
{
    const bool committed = m_db.commit();
    if (!committed && !connectionBroken(m_db.driver()))
        throw DatabaseError(m_db.lastError(), QString(), m_db.driver());
    // A failed COMMIT on a lost connection ends the transaction too: the server rolled it back, or it
    // committed and the answer was lost. Only a lookup after reconnecting can tell which.
    ended();
    if (!committed)
        throw connectionLost();
}
