/*
 * Backs up a server database by running the PostgreSQL client tools as child processes.
 * WriteServerBackup creates an owner-only partial file next to the target, has pg_dump fill it
 * while counting tables from its verbose report for the progress callback, then has pg_restore
 * list the file before renaming it into place. Missing tools, failing tools and a refused rename
 * all become DatabaseError; a stop from the progress callback returns false. The partial file is
 * removed on every way out.
 */
#include "admin/serverbackup.h"

#include "core/sqldialect.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString toolPath(const QString &name)
{
    // findExecutable searches the PATH; an absent tool is reported before any work starts.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        throw DatabaseError(u"找不到数据库服务器的备份工具 %1。请安装 PostgreSQL 客户端（postgresql-client）后再备份。"_s.arg(name));
    return path;
}

QStringList connectionArguments(const DatabaseTarget &server)
{
    // --no-password makes the tool fail rather than wait for a password nobody can type, so the
    // password must come from libpq's own sources.
    QStringList arguments = {u"--no-password"_s, u"--port=%1"_s.arg(server.port), u"--username="_s + server.user,
                             u"--dbname="_s + server.name};
    // With no host the option is left out and libpq's default connection is used.
    if (!server.host.isEmpty())
        arguments << u"--host="_s + server.host;
    return arguments;
}

DatabaseError toolFailed(const QString &tool, const QByteArray &errors)
{
    // The tool's own report goes only to the log; the user sees the tool name. The error is
    // returned so the caller throws it.
    qWarning("%s failed: %s", qPrintable(tool), errors.constData());
    return DatabaseError(u"备份服务器上的账套失败（%1 报告了错误）。请检查服务器和本机的 .pgpass 密码文件后再试。"_s.arg(tool));
}

// Runs pg_dump, telling the share of tables written from its verbose report; false when stopped.
bool dump(const QStringList &arguments, int tables, const BackupProgress &progress)
{
    QProcess process;
    process.start(toolPath(u"pg_dump"_s), arguments);
    if (!process.waitForStarted())
        throw toolFailed(u"pg_dump"_s, process.errorString().toUtf8());
    // pg_dump's verbose report prints this phrase once per table whose rows it writes.
    static const QRegularExpression tableDone(u"dumping contents of table"_s);
    QByteArray errors;
    int dumped = 0;
    do {
        const QByteArray report = process.readAllStandardError();
        errors += report;
        dumped += int(QString::fromUtf8(report).count(tableDone));
        // Progress is capped at 99 so 100 is only reported after the file is checked and renamed;
        // max(1, tables) avoids dividing by zero. With 40 tables and 10 done it reports 25.
        if (progress && !progress(std::min(99, dumped * 100 / std::max(1, tables)))) {
            process.kill();
            process.waitForFinished();
            return false;
        }
    } while (!process.waitForFinished(100));
    // Output written between the last poll and the exit is read here so the error text is
    // complete.
    errors += process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw toolFailed(u"pg_dump"_s, errors);
    return true;
}

// pg_restore reads the file's table of contents: a cut or damaged file fails here.
void checkReadable(const QString &file)
{
    QProcess process;
    process.start(toolPath(u"pg_restore"_s), {u"--list"_s, file});
    // A file passes only if the listing exits normally with code 0 and names at least one table's
    // data; waiting has no time limit.
    if (!process.waitForFinished(-1) || process.exitCode() != 0
        || !process.readAllStandardOutput().contains("TABLE DATA"))
        throw toolFailed(u"pg_restore"_s, process.readAllStandardError());
}

} // namespace

QString ServerBackupFileName(const QDate &today)
{
    // The manual backup name without its directory and last suffix, with .dump added.
    return QFileInfo(ManualBackupFileName(today)).completeBaseName() + u".dump"_s;
}

bool WriteServerBackup(const QSqlDatabase &db, const DatabaseTarget &server, const QString &target,
                       const BackupProgress &progress)
{
    const QString partial = target + u".part"_s;
    // A partial file left by an earlier run is removed first, since NewOnly refuses to open an
    // existing file.
    QFile::remove(partial);
    // Every customer, price and bill is in the file: the owner's alone, from its first byte.
    QFile created(partial);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DatabaseError(CannotCreateBackupText(target), DatabaseError::Kind::ReadOnly);
    created.close();
    // Runs on every exit; after a successful rename the partial file no longer exists and the
    // removal does nothing.
    const auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    const QStringList arguments =
        QStringList{u"--format=custom"_s, u"--verbose"_s, u"--file="_s + partial} + connectionArguments(server);
    // The database's table count is the denominator for the progress shares.
    if (!dump(arguments, int(SqlDialect::of(db).tableNames(db).size()), progress))
        return false;
    checkReadable(partial);
    // QFile::rename does not overwrite an existing file, so an older backup of the same name is
    // removed first.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        throw DatabaseError(CannotCreateBackupText(target), DatabaseError::Kind::ReadOnly);
    if (progress)
        progress(100);
    return true;
}
