#include "database.h"

#include "passwordhash.h"
#include "printviews.h"
#include "printing/printlog.h"
#include "printing/templatestore.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

DatabaseError::DatabaseError(const QString &message, Kind kind)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_technical(message)
{
}

DatabaseError::DatabaseError(const QSqlError &error, const QString &sql)
    : std::runtime_error(userMessage(classify(error)).toStdString()),
      m_kind(classify(error)),
      m_technical(error.text() + u" ["_s + error.nativeErrorCode() + u"]\n"_s + sql)
{
    // The driver's words are for support; the user sees the sentence of the kind.
    qWarning("database error: %s", qPrintable(m_technical));
}

// SQLite reports its primary result codes (extended codes keep them in the low byte); PostgreSQL
// reports SQLSTATE codes.
DatabaseError::Kind DatabaseError::classify(const QSqlError &error)
{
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

QSqlQuery ExecSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(query.lastError(), sql);
    for (const QVariant &value : values) {
        // A null QString is an empty text, never NULL: only an invalid QVariant stores NULL.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(u""_s) : value);
    }
    if (!query.exec())
        throw DatabaseError(query.lastError(), sql);
    return query;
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
    static const QRegularExpression pattern(u"^[\\p{L}_][\\p{L}\\p{N}_]*$"_s);
    return pattern.match(name).hasMatch();
}

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

static QString resourceText(const QString &path)
{
    initResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(u"missing resource "_s + path);
    return QString::fromUtf8(file.readAll());
}

// A new database: every table, the print views and the rows a new firm starts with. The delivered
// administrator logs in with the empty password.
static void createVersion1(const QSqlDatabase &db)
{
    ExecSqlScript(db, resourceText(u":/sql/schema.sql"_s));
    CreatePrintViews(db);
    ExecSqlScript(db, resourceText(u":/sql/seed.sql"_s));
    ExecSql(db, u"update cq_user set FPassword=? where FUserName=?"_s,
            {HashPassword(QString()), u"系统管理员"_s});
}

// The print templates that come with the program, for new and existing databases alike.
static void installShippedTemplates(const QSqlDatabase &db)
{
    initResources();
    InstallShippedTemplates(db);
}

// The bill window offers the payment methods, salesmen, drivers and plates of earlier bills; on a
// million lines each list is a full scan without an index of its own (0.9 s against 0.07 s).
static void indexBillChoiceColumns(const QSqlDatabase &db)
{
    for (const char16_t *column : {u"fpaystyle", u"fyewuyuan", u"fsiji", u"fchepai"}) {
        const QString name = QString::fromUtf16(column);
        ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_cqsalebill_%1 ON cqsalebill (%1)"_s.arg(name));
    }
}

const std::vector<Migration> &Database::migrations()
{
    static const std::vector<Migration> list = {
        {1, createVersion1},
        {2, installShippedTemplates},
        {3, indexBillChoiceColumns},
        {4, CreatePrintLogTable},
    };
    return list;
}

int Database::currentSchemaVersion()
{
    return migrations().back().version;
}

Database::Database(const QString &connectionName) : m_connectionName(connectionName) {}

Database::~Database()
{
    close();
}

bool Database::open(const QString &filePath)
{
    return open(filePath, migrations());
}

bool Database::open(const QString &filePath, const std::vector<Migration> &steps)
{
    close();
    m_filePath = filePath;
    m_error.clear();
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
        db.setDatabaseName(filePath);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (!db.open()) {
            m_error = db.lastError().text();
            close();
            return false;
        }
    }
    try {
        QSqlDatabase db = connection();
        ExecSql(db, u"PRAGMA foreign_keys=ON"_s);
        ExecSql(db, u"PRAGMA journal_mode=WAL"_s);
        // A million bill lines: a larger page cache and memory-mapped reads keep saves and lists off
        // the disk; synchronous=NORMAL is safe with WAL (a power cut loses at most the last commit,
        // never consistency).
        ExecSql(db, u"PRAGMA cache_size=-65536"_s);
        ExecSql(db, u"PRAGMA mmap_size=268435456"_s);
        ExecSql(db, u"PRAGMA synchronous=NORMAL"_s);
        upgrade(steps);
    } catch (const DatabaseError &error) {
        m_error = error.text();
        close();
        return false;
    }
    return true;
}

void Database::upgrade(const std::vector<Migration> &steps)
{
    const QSqlDatabase db = connection();
    const int version = schemaVersion();
    if (version == 0 && !db.tables().isEmpty())
        throw DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::Foreign), DatabaseError::Kind::Foreign);
    if (version > steps.back().version)
        throw DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::Newer), DatabaseError::Kind::Newer);
    for (const Migration &step : steps) {
        if (step.version <= version)
            continue;
        Transaction transaction(db);
        step.apply(db);
        ExecSql(db, u"PRAGMA user_version=%1"_s.arg(step.version));
        transaction.commit();
    }
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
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
    QSqlQuery query = ExecSql(connection(), u"PRAGMA user_version"_s);
    return query.next() ? query.value(0).toInt() : 0;
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    m_open = m_db.transaction();
    if (!m_open)
        throw DatabaseError(m_db.lastError(), QString());
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DatabaseError(m_db.lastError(), QString());
    m_open = false;
}
