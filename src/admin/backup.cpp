/*
 * Backs up and restores the local SQLite account file and keeps the state of automatic backups.
 * WriteBackup copies the database with VACUUM INTO on a worker thread into target + ".part",
 * polling the file's size for progress. It renames the file to the target only after success and
 * removes it on cancel or failure. Restore takes two steps. PreparedRestore copies the chosen file
 * next to the database and checks that copy. ApplyRestore then saves the current data with
 * WriteBackup, copies the checked pages into the open connection through the SQLite backup API and
 * reopens the database through the schema migrations. Auto-backup times, folders and failures are
 * kept in one section of a setting file; a failure notice is returned once and then cleared.
 */
#include "backup.h"
#include "schema/schemamigrations.h"

#include "core/appcontext.h"
#include "core/database.h"
#include "core/settingfile.h"
#include "core/sysparas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kBackupDateParameter = u"上次保存数据库的日期"_s;
const QString kExtension = u".merido"_s;
// Used for the partial backup file and for the restore copy.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Tables every database of this system has had since its first version.
const char16_t *const kRequiredTables[] = {u"cq_user",        u"cq_UserPermission", u"cq_Module",
                                           u"pisysparameter", u"cqStockBillType",   u"cqsalebill",
                                           u"picuslink",      u"cqproduct",         u"piOperation"};

// The handle is only accepted when the driver hands out a "sqlite3*", so a server connection
// throws here instead of being cast.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(u"备份只能用于本机账套文件。"_s);
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A query with no row gives 0.
qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = ExecSql(db, sql);
    return query.next() ? query.value(0).toLongLong() : 0;
}


// The snapshot runs on a connection of its own in a worker thread, so that the program's connection
// stays free for the windows while the progress is shown, and a cancel interrupts it.
class SnapshotWorker
{
public:
    // If the source cannot be opened, no thread is started: done() is true at once and finish
    // throws the open error as a plain database error. The busy timeout waits up to 5000 ms for
    // locks held by other connections.
    SnapshotWorker(const QString &source, const QString &target)
    {
        m_result = sqlite3_open_v2(QFile::encodeName(source).constData(), &m_connection,
                                   SQLITE_OPEN_READWRITE, nullptr);
        if (m_result != SQLITE_OK) {
            m_message = QString::fromUtf8(sqlite3_errstr(m_result));
            return;
        }
        m_sourceOpen = true;
        sqlite3_busy_timeout(m_connection, 5000);
        // The target path is captured as encoded bytes by value and bound with SQLITE_TRANSIENT,
        // so the thread keeps its own copy.
        m_thread = std::thread([this, path = QFile::encodeName(target)] {
            sqlite3_stmt *statement = nullptr;
            m_result = sqlite3_prepare_v2(m_connection, "VACUUM INTO ?", -1, &statement, nullptr);
            if (m_result == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
                m_result = sqlite3_step(statement);
                if (m_result != SQLITE_DONE)
                    m_message = QString::fromUtf8(sqlite3_errmsg(m_connection));
            }
            sqlite3_finalize(statement);
            // Atomic because the caller's thread polls it while this thread writes it.
            m_done = true;
        });
    }
    ~SnapshotWorker()
    {
        // Joins before closing, so the thread never steps on a closed connection.
        if (m_thread.joinable())
            m_thread.join();
        sqlite3_close(m_connection);
    }

    bool done() const { return m_done || !m_thread.joinable(); }
    // Called from the polling thread, this makes the running VACUUM return SQLITE_INTERRUPT.
    void cancel() { sqlite3_interrupt(m_connection); }
    // Waits for the end; throws DatabaseError for a failure other than a cancel. A failure to write
    // the target says so, with the file: the database itself is fine then.
    void finish(const QString &target)
    {
        if (m_thread.joinable())
            m_thread.join();
        // An interrupt is not an error here; callers learn of it through interrupted().
        if (m_result == SQLITE_DONE || m_result == SQLITE_INTERRUPT)
            return;
        const QSqlError error(m_message, QString(), QSqlError::StatementError, QString::number(m_result));
        // These codes only concern the target when the source opened; an open failure falls
        // through to the plain error below.
        if (m_sourceOpen) {
            // Masking with 0xff takes the primary code from an extended one. For example,
            // SQLITE_IOERR_WRITE (778) becomes 10, which is SQLITE_IOERR.
            switch (m_result & 0xff) {
            case SQLITE_FULL:
                qWarning("backup to %s: %s", qPrintable(target), qPrintable(m_message));
                throw DatabaseError(u"磁盘空间不足，备份没有完成，没有生成备份文件。\n请清理磁盘或选择其他磁盘后再备份。"_s,
                                    DatabaseError::Kind::DiskFull);
            case SQLITE_CANTOPEN:
            case SQLITE_READONLY:
            case SQLITE_PERM:
                qWarning("backup to %s: %s", qPrintable(target), qPrintable(m_message));
                throw DatabaseError(CannotCreateBackupText(target), DatabaseError::Kind::ReadOnly);
            case SQLITE_IOERR:
                qWarning("backup to %s: %s", qPrintable(target), qPrintable(m_message));
                throw DatabaseError(u"写入备份文件“%1”时出错（磁盘已满或设备故障），备份没有完成。\n"
                                    u"请检查磁盘或选择其他位置后再备份。"_s.arg(QDir::toNativeSeparators(target)));
            default:
                break;
            }
        }
        throw DatabaseError(error, u"VACUUM INTO"_s);
    }
    bool interrupted() const { return m_result == SQLITE_INTERRUPT; }

private:
    sqlite3 *m_connection = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_done = false;
    bool m_sourceOpen = false;
    int m_result = SQLITE_OK;
    QString m_message;
};

// Removes the file and its WAL, shared-memory and journal companions. Files that are not there are
// skipped without an error.
void removeDatabaseFile(const QString &path)
{
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(path + suffix);
}

// A connection of its own to a file, closed and removed when it goes.
class FileConnection
{
public:
    // Each instance gets a new UUID name, so several checks never share a connection with each
    // other or with the program.
    explicit FileConnection(const QString &path)
        : m_name(u"check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

// The 16 bytes compared include the header's trailing NUL, the standard start of every SQLite
// file.
bool hasSQLiteHeader(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// The checks run in order: integrity, then user_version, then the required tables. A version of 0
// or less, or a missing table (names compared without case), means the file is foreign; a version
// above CurrentSchemaVersion means it is newer.
BackupFileProblem checkOpenDatabase(const QSqlDatabase &db)
{
    QSqlQuery integrity = ExecSql(db, u"PRAGMA integrity_check"_s);
    if (!integrity.next() || integrity.value(0).toString() != u"ok"_s)
        return BackupFileProblem::Damaged;
    const qint64 version = scalar(db, u"PRAGMA user_version"_s);
    if (version <= 0)
        return BackupFileProblem::Foreign;
    if (version > CurrentSchemaVersion())
        return BackupFileProblem::Newer;
    const QStringList tables = db.tables();
    for (const char16_t *table : kRequiredTables)
        if (!tables.contains(QString::fromUtf16(table), Qt::CaseInsensitive))
            return BackupFileProblem::Foreign;
    return BackupFileProblem::None;
}

// Copies the pages of the source file into the open database, inside one write transaction of the
// destination that commits only when every page is there.
bool copyInto(sqlite3 *destination, const QString &sourcePath, const BackupProgress &progress)
{
    // The source handle is closed even when opening fails, since SQLite may still hand one back.
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(source);
        throw DatabaseError(BackupFileProblemText(BackupFileProblem::Unreadable));
    }
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(destination));
        sqlite3_close(source);
        throw DatabaseError(QSqlError(error, QString(), QSqlError::StatementError,
                                      QString::number(sqlite3_errcode(destination))),
                            u"restore"_s);
    }
    int result = SQLITE_OK;
    int busyWaits = 0;
    bool cancelled = false;
    // Copies 256 pages per step. Busy or locked steps are retried up to 500 times, 10 ms apart,
    // about five seconds in all; after that the loop stops and the result is thrown as an error.
    while (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED) {
        result = sqlite3_backup_step(backup, 256);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
            if (++busyWaits > 500)
                break;
            QThread::msleep(10);
            continue;
        }
        const int total = std::max(1, sqlite3_backup_pagecount(backup));
        // Remaining pages give the percent. For example, 1000 pages with 300 left gives 70. The
        // total is at least 1 so the division never fails, and 99 is the cap until the caller
        // reports 100.
        const int percent = 100 - sqlite3_backup_remaining(backup) * 100 / total;
        if (result == SQLITE_OK && progress && !progress(std::min(percent, 99))) {
            cancelled = true;
            break;
        }
    }
    // Finishing before the end rolls the destination back.
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    // A cancel returns false with the destination unchanged.
    if (cancelled)
        return false;
    if (result != SQLITE_DONE)
        throw DatabaseError(QSqlError(QString::fromUtf8(sqlite3_errstr(result)), QString(),
                                      QSqlError::StatementError, QString::number(result)),
                            u"restore"_s);
    return true;
}

} // namespace

// Only the PostgreSQL driver counts as a server database.
bool IsServerDatabase(const QSqlDatabase &db)
{
    return db.driverName() == u"QPSQL"_s;
}

QString ManualBackupFileName(const QDate &today)
{
    return u"岚拓云票通-启航版"_s + DateText(today) + kExtension;
}

QString CannotCreateBackupText(const QString &target)
{
    return u"无法在文件夹“%1”中创建备份文件，备份没有完成。\n请确认该文件夹存在并且可以写入，或选择其他文件夹。"_s.arg(
        QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
}

// The name is a 14-digit stamp from year to second plus the extension, so names made within the
// same second are equal.
QString AutoBackupFileName(const QDateTime &now)
{
    return now.toString(u"yyyyMMddHHmmss"_s) + kExtension;
}

bool WriteBackup(const QSqlDatabase &db, const QString &target, const BackupProgress &progress)
{
    // Only the SQLite driver can be snapshotted; every other driver throws.
    if (db.driverName() != u"QSQLITE"_s)
        throw DatabaseError(kServerBackupText);
    // Writing under another name means the target only appears once the copy is complete.
    const QString partial = target + u".part"_s;
    removeDatabaseFile(partial);
    {
        // The copy holds every customer, price and bill: it is made readable by its owner alone, and
        // SQLite keeps the mode of the empty file it writes into.
        QFile created(partial);
        // NewOnly fails when a stale partial file could not be removed or the folder cannot be
        // written; both are reported as a folder that cannot take the backup.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
            qWarning("backup to %s: %s", qPrintable(partial), qPrintable(created.errorString()));
            throw DatabaseError(CannotCreateBackupText(target), DatabaseError::Kind::ReadOnly);
        }
    }
    // VACUUM INTO drops free pages, so the expected size counts only used pages. For example,
    // (1000 - 100) × 4096 = 3,686,400 bytes. The floor of 1 keeps the division below safe.
    const qint64 expectedBytes =
        std::max<qint64>(1, (scalar(db, u"PRAGMA page_count"_s) - scalar(db, u"PRAGMA freelist_count"_s)) *
                                scalar(db, u"PRAGMA page_size"_s));
    bool cancelled = false;
    {
        // One read transaction on the worker's connection: other connections go on saving (WAL), and
        // what they commit after the start is not in the copy.
        SnapshotWorker worker(db.databaseName(), partial);
        // Polls only when progress is given; otherwise finish simply waits for the thread.
        while (progress && !worker.done()) {
            const int percent = int(std::min<qint64>(99, QFileInfo(partial).size() * 100 / expectedBytes));
            // The worker is interrupted once, and polling continues until its thread has ended.
            if (!cancelled && !progress(percent)) {
                cancelled = true;
                worker.cancel();
            }
            QThread::msleep(30);
        }
        // A failed snapshot never leaves a partial file behind.
        try {
            worker.finish(target);
        } catch (const DatabaseError &) {
            removeDatabaseFile(partial);
            throw;
        }
        // An interrupt seen by the worker counts as a cancel even if progress never returned
        // false.
        cancelled = cancelled || worker.interrupted();
    }
    if (cancelled) {
        removeDatabaseFile(partial);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error) {
        removeDatabaseFile(partial);
        throw DatabaseError(u"备份文件无法写入：%1"_s.arg(QDir::toNativeSeparators(target)));
    }
    // 100 is reported only after the rename succeeded.
    if (progress)
        progress(100);
    return true;
}

void RecordBackupDate(const QSqlDatabase &db, TSysParas &sys, const QDate &date)
{
    SaveSysParameter(db, sys, kBackupDateParameter, DateText(date));
}

QString BackupFileProblemText(BackupFileProblem problem)
{
    switch (problem) {
    case BackupFileProblem::None:
        return QString();
    case BackupFileProblem::Unreadable:
        return u"备份文件无法读取，数据未恢复。"_s;
    case BackupFileProblem::NotADatabase:
        return u"所选文件不是本系统的备份文件，数据未恢复。"_s;
    case BackupFileProblem::Damaged:
        return u"备份文件已损坏，数据未恢复。"_s;
    case BackupFileProblem::Foreign:
        return u"所选文件不是本系统的账套数据库，数据未恢复。"_s;
    case BackupFileProblem::Newer:
        return u"备份文件来自更新版本的程序，请先升级程序，数据未恢复。"_s;
    }
    return QString();
}

BackupFileProblem CheckBackupFile(const QString &path)
{
    // A missing path, a folder or an unreadable file all count as unreadable.
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        return BackupFileProblem::Unreadable;
    if (!hasSQLiteHeader(path))
        return BackupFileProblem::NotADatabase;
    FileConnection connection(path);
    if (!connection.isOpen())
        return BackupFileProblem::Unreadable;
    try {
        // Errors raised while checking are mapped: a damaged database stays damaged, and anything
        // else is taken as not a database.
        return checkOpenDatabase(connection.db());
    } catch (const DatabaseError &error) {
        return error.kind() == DatabaseError::Kind::Damaged ? BackupFileProblem::Damaged
                                                            : BackupFileProblem::NotADatabase;
    }
}

// The backup is copied into the database's own folder under a new UUID name, and that copy, not
// the chosen file, is checked and later restored. Changes to the chosen file afterwards therefore
// do not matter.
PreparedRestore::PreparedRestore(const Database &database, const QString &backupFile)
{
    const QFileInfo target(database.filePath());
    m_copy = target.absoluteDir().filePath(u"restore-"_s +
                                           QUuid::createUuid().toString(QUuid::WithoutBraces) + u".db"_s);
    if (!QFile::copy(backupFile, m_copy)) {
        m_problem = BackupFileProblem::Unreadable;
        return;
    }
    QFile(m_copy).setPermissions(kOwnerOnly);
    m_problem = CheckBackupFile(m_copy);
}

// Removes the copy and its companion files whether or not it was restored.
PreparedRestore::~PreparedRestore()
{
    removeDatabaseFile(m_copy);
}

QString ApplyRestore(Database &database, const PreparedRestore &restore, const QDateTime &now,
                     const BackupProgress &progress)
{
    // A copy that failed its check is never applied.
    if (restore.problem() != BackupFileProblem::None)
        throw DatabaseError(BackupFileProblemText(restore.problem()));
    const QString file = database.filePath();
    // The current data is kept beside the database under a name stamped with the time; its path is
    // what the function returns.
    const QString kept = QFileInfo(file).absoluteDir().filePath(
        u"恢复前的数据-"_s + now.toString(u"yyyyMMddHHmmss"_s) + kExtension);
    // The snapshot counts for the first tenth of the work.
    const BackupProgress first =
        progress ? BackupProgress([&progress](int p) { return progress(p / 10); }) : BackupProgress();
    // A cancel during the snapshot returns an empty string before anything is overwritten.
    if (!WriteBackup(database.connection(), kept, first))
        return QString();
    const BackupProgress second =
        progress ? BackupProgress([&progress](int p) { return progress(10 + p * 9 / 10); })
                 : BackupProgress();
    // A cancel during the copy leaves the database rolled back, so the kept snapshot is removed
    // and an empty string returned.
    if (!copyInto(sqliteHandle(database.connection()), restore.checkedCopy(), second)) {
        removeDatabaseFile(kept);
        return QString();
    }
    // Reopening runs the migrations, so a backup made by an older schema version is brought up to
    // date.
    if (!database.open(file, SchemaMigrations()))
        throw DatabaseError(database.errorText());
    if (progress)
        progress(100);
    return kept;
}

namespace {

const QString kAutoSection = u"AUTOBACKUP"_s;
const QString kTimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

// A missing or malformed value gives an invalid QDateTime, which callers read as never.
QDateTime readTime(const QString &settingFile, const QString &key)
{
    return QDateTime::fromString(ReadSetting(settingFile, kAutoSection, key), kTimeFormat);
}

} // namespace

AutoBackupState ReadAutoBackupState(const QString &settingFile)
{
    AutoBackupState state;
    state.lastSuccess = readTime(settingFile, u"LASTSUCCESS"_s);
    state.lastFolder = ReadSetting(settingFile, kAutoSection, u"LASTFOLDER"_s);
    state.failedAt = readTime(settingFile, u"FAILEDAT"_s);
    state.failedFolder = ReadSetting(settingFile, kAutoSection, u"FAILEDFOLDER"_s);
    state.failure = ReadSetting(settingFile, kAutoSection, u"FAILURE"_s);
    return state;
}

void RecordAutoBackupSucceeded(const QString &settingFile, const QDateTime &when, const QString &folder)
{
    WriteSetting(settingFile, kAutoSection, u"LASTSUCCESS"_s, when.toString(kTimeFormat));
    WriteSetting(settingFile, kAutoSection, u"LASTFOLDER"_s, folder);
}

void RecordAutoBackupFailed(const QString &settingFile, const QDateTime &when, const QString &folder,
                            const QString &reason)
{
    // The setting file holds one line per key: the reason's lines are joined.
    const QString oneLine = reason.simplified();
    WriteSetting(settingFile, kAutoSection, u"FAILEDAT"_s, when.toString(kTimeFormat));
    WriteSetting(settingFile, kAutoSection, u"FAILEDFOLDER"_s, folder);
    WriteSetting(settingFile, kAutoSection, u"FAILURE"_s, oneLine);
}

// The failure entries are cleared after they are read, so each failure is reported once.
QString TakeAutoBackupFailureNotice(const QString &settingFile)
{
    const AutoBackupState state = ReadAutoBackupState(settingFile);
    if (!state.failedAt.isValid())
        return QString();
    QString text = u"上次关闭程序时（%1）的自动备份没有完成，数据没有备份到“%2”。"_s.arg(
        state.failedAt.toString(kTimeFormat), QDir::toNativeSeparators(state.failedFolder));
    if (!state.failure.isEmpty())
        text += u"\n原因：%1"_s.arg(state.failure);
    text += state.lastSuccess.isValid()
                ? u"\n最近一次成功的自动备份：%1。"_s.arg(state.lastSuccess.toString(kTimeFormat))
                : u"\n本机还没有成功的自动备份。"_s;
    text += u"\n请系统管理员在“系统设置”中检查备份存放目录，或用“数据备份”立即备份。"_s;
    WriteSetting(settingFile, kAutoSection, u"FAILEDAT"_s, QString());
    WriteSetting(settingFile, kAutoSection, u"FAILEDFOLDER"_s, QString());
    WriteSetting(settingFile, kAutoSection, u"FAILURE"_s, QString());
    return text;
}

QString LastAutoBackupText(const QString &settingFile)
{
    const AutoBackupState state = ReadAutoBackupState(settingFile);
    if (!state.lastSuccess.isValid())
        return u"上次自动备份：本机还没有成功的自动备份"_s;
    return u"上次自动备份：%1（%2）"_s.arg(state.lastSuccess.toString(kTimeFormat),
                                          QDir::toNativeSeparators(state.lastFolder));
}

// Does nothing on a server database. Any backup error propagates before the backup date is
// recorded, so the date changes only after a successful copy.
void MakeAutoBackup(AppContext &context, const QString &folder)
{
    if (IsServerDatabase(context.db()))
        return;
    const QDateTime now = context.clock->now();
    WriteBackup(context.db(), QDir(folder).filePath(AutoBackupFileName(now)));
    RecordBackupDate(context.db(), context.sys, now.date());
}
