#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class Database;
struct TSysParas;

// Told the share done so far, 0 to 100; answering false stops the work.
using BackupProgress = std::function<bool(int percent)>;

// A database on a server (PostgreSQL) is not a file of this program: the backup command writes it with
// the server's own tool (serverbackup.h), and restoring it over a database everyone works on is the
// administrator's job outside the program (pg_restore).
bool IsServerDatabase(const QSqlDatabase &db);
inline const QString kServerBackupText =
    QStringLiteral("账套数据库在数据库服务器上，恢复请由管理员用服务器自己的工具 pg_restore 进行（见使用说明）。");

// "岚拓云票通-启航版2014-01-15.merido": what the backup dialog proposes.
QString ManualBackupFileName(const QDate &today);
// Why a backup file could not be made in the target's folder.
QString CannotCreateBackupText(const QString &target);
// "20140305090703.merido": the backup made when the program closes.
QString AutoBackupFileName(const QDateTime &now);

// Writes a consistent snapshot of the open database to the file, replacing an existing one. Other
// connections keep reading and saving meanwhile; the snapshot holds everything committed before it
// began. The file appears only when complete. False when the progress asked to stop; throws
// DatabaseError when the snapshot fails.
bool WriteBackup(const QSqlDatabase &db, const QString &target, const BackupProgress &progress = {});

// "上次保存数据库的日期" after a backup.
void RecordBackupDate(const QSqlDatabase &db, TSysParas &sys, const QDate &date);

// Why a file cannot be restored.
enum class BackupFileProblem
{
    None,
    Unreadable,   // cannot be read at all
    NotADatabase, // not an SQLite database
    Damaged,      // the integrity check finds errors
    Foreign,      // a database of another program
    Newer,        // made by a newer version of this program
};
QString BackupFileProblemText(BackupFileProblem problem);

// Checks a database file without changing it: it opens, passes the integrity check, holds the tables
// of this system and has a schema version this program understands.
BackupFileProblem CheckBackupFile(const QString &path);

// A backup file copied beside the database and checked there, so that what was checked is what is
// restored. The copy is removed when the object goes.
class PreparedRestore
{
public:
    PreparedRestore(const Database &database, const QString &backupFile);
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore &) = delete;
    PreparedRestore &operator=(const PreparedRestore &) = delete;

    BackupFileProblem problem() const { return m_problem; }
    QString checkedCopy() const { return m_copy; }

private:
    QString m_copy;
    BackupFileProblem m_problem = BackupFileProblem::Unreadable;
};

// Replaces the data of the open database by the checked copy. First the current data are kept in a
// snapshot beside the database (its path is returned); then the copy is written into the open
// database in one write transaction, so no other connection ever sees half of it and a failure or a
// cancel leaves the current data; then the database is opened anew (an older copy is upgraded).
// An empty result means cancelled; throws DatabaseError.
QString ApplyRestore(Database &database, const PreparedRestore &restore, const QDateTime &now,
                     const BackupProgress &progress = {});

struct AppContext;

// The backup when the program closes: a file named by the time into the folder, replacing one of the
// same name; the backup date is recorded. Nothing happens on a server database. Throws DatabaseError.
void MakeAutoBackup(AppContext &context, const QString &folder);

// What this computer's setting file keeps of the backups made at closing: the last that worked, and
// the last that failed and was not yet told.
struct AutoBackupState
{
    QDateTime lastSuccess;
    QString lastFolder;
    QDateTime failedAt;
    QString failedFolder;
    QString failure; // why, as the backup said it
};
AutoBackupState ReadAutoBackupState(const QString &settingFile);
void RecordAutoBackupSucceeded(const QString &settingFile, const QDateTime &when, const QString &folder);
void RecordAutoBackupFailed(const QString &settingFile, const QDateTime &when, const QString &folder,
                            const QString &reason);
// The sentence for the start after a failed backup at closing, which backup and when; empty when none
// failed since it was last told. Telling it clears it.
QString TakeAutoBackupFailureNotice(const QString &settingFile);
// "上次自动备份：2026-12-12 09:30:00（D:/备份）" for the settings page.
QString LastAutoBackupText(const QString &settingFile);
