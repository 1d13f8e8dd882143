/*
 * Chooses, records and opens the database of an application home. HomeDatabaseTarget reads the
 * [DATABASE] section of the home's setting file and picks a PostgreSQL server or the home's SQLite
 * file; WriteHomeDatabaseTarget writes the same keys back. OpenHomeDatabase uses IsUsedHome to
 * decide whether a missing SQLite file may be created. CreateNewHomeDatabase and
 * RestoreHomeDatabaseFrom are the recovery paths, and both first move an empty database file aside
 * with setAsideEmptyFile.
 */
#include "homedatabase.h"

#include "settingfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"DATABASE"_s;

// A zero-byte file is kept, renamed, rather than written over: it is the user's, not ours.
bool setAsideEmptyFile(const QString &file)
{
    // True when there is no file, false for a file holding data so callers stop, otherwise the
    // result of the rename.
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    if (info.size() != 0)
        return false;
    // The timestamp to the second keeps later set-asides apart; QFile::rename fails rather than
    // overwrite an existing file.
    const QString aside = file + u".empty-"_s + QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_s);
    return QFile::rename(file, aside);
}

} // namespace

DatabaseTarget HomeDatabaseTarget(const AppHome &home)
{
    const QString file = home.settingFile();
    // Trimmed and lower-cased, so "PostgreSQL" or " postgres " select the server; any other or
    // missing kind falls back to SQLite.
    const QString kind = ReadSetting(file, kSection, u"KIND"_s).trimmed().toLower();
    if (kind != u"postgresql"_s && kind != u"postgres"_s)
        return DatabaseTarget::sqliteFile(home.databaseFile());
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::PostgreSQL;
    target.host = ReadSetting(file, kSection, u"HOST"_s).trimmed();
    // PORT defaults to "5432"; text that is not a number gives toInt's 0.
    target.port = ReadSetting(file, kSection, u"PORT"_s, u"5432"_s).trimmed().toInt();
    target.name = ReadSetting(file, kSection, u"NAME"_s).trimmed();
    target.user = ReadSetting(file, kSection, u"USER"_s).trimmed();
    return target;
}

bool WriteHomeDatabaseTarget(const AppHome &home, const DatabaseTarget &target)
{
    const QString file = home.settingFile();
    // Only KIND is written for SQLite; HOST and the rest stay in the file, read again only when
    // KIND names a server.
    if (!target.isServer())
        return WriteSetting(file, kSection, u"KIND"_s, u"sqlite"_s);
    // KIND is written last and && stops at the first failed write, so KIND turns to postgresql
    // only after every server key was written.
    return WriteSetting(file, kSection, u"HOST"_s, target.host)
           && WriteSetting(file, kSection, u"PORT"_s, QString::number(target.port))
           && WriteSetting(file, kSection, u"NAME"_s, target.name)
           && WriteSetting(file, kSection, u"USER"_s, target.user)
           && WriteSetting(file, kSection, u"KIND"_s, u"postgresql"_s);
}

bool IsUsedHome(const AppHome &home)
{
    return QFileInfo::exists(home.settingFile()) || QFileInfo(home.root() + u"/data"_s).isDir();
}

bool OpenHomeDatabase(Database &database, const AppHome &home, const std::vector<Migration> &migrations)
{
    const DatabaseTarget target = HomeDatabaseTarget(home);
    // A server database is opened with CreateIfMissing and no working folders are made.
    if (target.isServer())
        return database.open(target, migrations, Database::OpenMode::CreateIfMissing);
    // Computed before createWorkingFolders, since creating the data folder would make IsUsedHome
    // true.
    const bool newHome = !IsUsedHome(home);
    if (newHome)
        home.createWorkingFolders();
    return database.open(target, migrations,
                         newHome ? Database::OpenMode::CreateIfMissing : Database::OpenMode::Existing);
}

bool CreateNewHomeDatabase(Database &database, const AppHome &home, const std::vector<Migration> &migrations)
{
    if (!setAsideEmptyFile(home.databaseFile()))
        return false;
    home.createWorkingFolders();
    return database.open(DatabaseTarget::sqliteFile(home.databaseFile()), migrations,
                         Database::OpenMode::CreateIfMissing);
}

bool RestoreHomeDatabaseFrom(Database &database, const AppHome &home, const QString &backupFile,
                             const std::vector<Migration> &migrations)
{
    // The backup is checked where it lies, read-only: a newer or foreign file is refused untouched.
    if (!database.inspect(backupFile, migrations.back().version))
        return false;
    // migrations must not be empty, since its last version is read above.
    const QString target = home.databaseFile();
    if (!setAsideEmptyFile(target))
        return false;
    // The data folder may be missing, and QFile::copy needs the target's folder to exist.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so a file holding data at the target makes this fail.
    if (!QFile::copy(backupFile, target))
        return false;
    // The copy takes the backup's mode; the home's database is its owner's alone.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return database.open(DatabaseTarget::sqliteFile(target), migrations, Database::OpenMode::Existing);
}
