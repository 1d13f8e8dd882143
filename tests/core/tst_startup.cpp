/*
 * Tests what the program makes of a home folder's database at start. prepare builds one situation
 * per data row, and startSituations checks that OpenHomeDatabase reports the expected failure and
 * message and leaves a refused file and its folder unchanged. Other slots drive the login window
 * through FakeDialogs to restore a backup or create a new database, check that server settings are
 * saved without a password, and check that a file caught mid-checkpoint is not reported as
 * damaged.
 */
#include "fakedialogs.h"

#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/homedatabase.h"
#include "schema/schemamigrations.h"
#include "users/ui/tfrmlogin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// What the program finds in a home folder at its start, and what it must make of it.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startSituations_data();
    void startSituations();
    void usedHomeOffersABackupOrANewDatabaseOnlyOnConfirmation_data();
    void usedHomeOffersABackupOrANewDatabaseOnlyOnConfirmation();
    void serverSettingsNameTheDatabase();
    void fileBeingSavedByAnotherProgramIsNotDamaged();
};

namespace {

// The data rows carry these values as int, and startSituations casts them back.
enum Situation { NewHome, Missing, ZeroBytes, RandomBytes, ForeignSqlite, Newer, ReadOnly, Truncated };

// Returns an empty array when the file cannot be opened, so a missing file hashes the same before
// and after.
QByteArray hashOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A database of this program with some rows, written with another connection and closed.
void writeOurDatabase(const QString &file)
{
    Database database(u"writer"_s);
    QVERIFY(database.open(file, SchemaMigrations()));
    for (int i = 0; i < 200; ++i)
        ExecSql(database.connection(), u"insert into cqunit(FName) values(?)"_s, {u"单位%1"_s.arg(i)});
    // The TRUNCATE checkpoint moves the log into the main file. The -wal and -shm files are then
    // removed so the database is one file that later steps can hash, cut or restore.
    ExecSql(database.connection(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    database.close();
    QFile::remove(file + u"-wal"_s);
    QFile::remove(file + u"-shm"_s);
}

// Writes through plain QSqlDatabase, not through Database; an empty sql only sets user_version.
// The connection object lives in an inner block so that it is destroyed before removeDatabase is
// called.
void writeRawSqlite(const QString &file, const QString &sql, int userVersion)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery(db).exec(sql);
        QSqlQuery(db).exec(u"PRAGMA user_version=%1"_s.arg(userVersion));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"raw"_s);
}

// Returns false whenever chattr does not exit with 0, and prepare passes that on as a situation
// this machine cannot make.
bool makeImmutable(const QString &file, bool on)
{
    return QProcess::execute(u"chattr"_s, {on ? u"+i"_s : u"-i"_s, file}) == 0;
}

// Prepares the home for the situation; false when this machine cannot make it.
bool prepare(Situation situation, const AppHome &home)
{
    const QString file = home.databaseFile();
    // NewHome leaves even the folder absent; every other situation creates the folder, so in this
    // function Missing differs from NewHome only by that existing folder.
    if (situation != NewHome)
        QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    switch (situation) {
    case NewHome:
    case Missing:
        break;
    case ZeroBytes:
        // Opening WriteOnly creates the file or empties it, which leaves zero bytes.
        out.open(QIODevice::WriteOnly);
        break;
    case RandomBytes: {
        out.open(QIODevice::WriteOnly);
        QByteArray noise(8192, Qt::Uninitialized);
        // The fixed seed 7 gives the same noise on every run; fillRange writes 8192 / 4 = 2048
        // words of 32 bits.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        out.write(noise);
        break;
    }
    case ForeignSqlite:
        writeRawSqlite(file, u"create table notes(id integer primary key, text)"_s, 0);
        break;
    case Newer:
        writeOurDatabase(file);
        // Sets user_version one above CurrentSchemaVersion on an otherwise valid database, so the
        // version alone makes it newer.
        writeRawSqlite(file, QString(), CurrentSchemaVersion() + 1);
        break;
    case ReadOnly:
        writeOurDatabase(file);
        // Root writes through file modes; the immutable attribute stops even root.
        return makeImmutable(file, true);
    case Truncated: {
        writeOurDatabase(file);
        out.open(QIODevice::ReadWrite);
        // ReadWrite keeps the existing bytes, and resize then cuts the file to half its size.
        out.resize(out.size() / 2);
        break;
    }
    }
    return true;
}

} // namespace

// Each row gives the expected Database::Failure as an int and a piece of the expected error text.
// Only the new empty home opens.
void TestStartup::startSituations_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("says");

    using F = Database::Failure;
    QTest::newRow("new empty home") << int(NewHome) << true << int(F::None) << QString();
    QTest::newRow("used home, database missing") << int(Missing) << false << int(F::Missing) << u"找不到账套数据库文件"_s;
    QTest::newRow("zero-byte file") << int(ZeroBytes) << false << int(F::Empty) << u"0 字节"_s;
    QTest::newRow("random bytes") << int(RandomBytes) << false << int(F::Refused) << u"不是本系统的账套"_s;
    QTest::newRow("another program's database") << int(ForeignSqlite) << false << int(F::Refused) << u"不是本系统的账套"_s;
    QTest::newRow("newer schema version") << int(Newer) << false << int(F::Refused) << u"数据库版本比程序新，请升级程序"_s;
    QTest::newRow("read-only file") << int(ReadOnly) << false << int(F::Refused) << u"只读"_s;
    QTest::newRow("truncated file") << int(Truncated) << false << int(F::Refused) << u"已损坏"_s;
}

void TestStartup::startSituations()
{
    QFETCH(int, situation);
    QFETCH(bool, opens);
    QFETCH(int, failure);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const AppHome home(dir.path());
    if (!prepare(Situation(situation), home))
        QSKIP("this machine cannot make a file read-only for the test's user");
    const QString file = home.databaseFile();
    const QByteArray before = hashOf(file);
    // This list of files beside the database catches any journal, log or renamed copy that a
    // refused open leaves behind.
    const QStringList filesBefore = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);

    Database database(u"start"_s);
    const bool opened = OpenHomeDatabase(database, home, SchemaMigrations());
    database.close();
    // The immutable flag is cleared before any check, so even a failing comparison leaves a file
    // that QTemporaryDir can delete.
    if (situation == ReadOnly)
        makeImmutable(file, false);

    QCOMPARE(opened, opens);
    QCOMPARE(int(database.failure()), failure);
    QVERIFY2(database.errorText().contains(says), qPrintable(database.errorText()));
    if (opens)
        return;
    // Refused means untouched: the same bytes, and no journal or new file beside it.
    QCOMPARE(hashOf(file), before);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), filesBefore);
}

// choices are the options the fake dialog picks in turn, and answers are its replies to
// confirmations. In these rows, 0 restores a backup, 1 makes a new database and 2 quits. units
// counts cqunit rows beyond those a fresh database already has.
void TestStartup::usedHomeOffersABackupOrANewDatabaseOnlyOnConfirmation_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("units"); // rows of cqunit afterwards, -1 for no database

    QTest::newRow("quit") << QList<int>{2} << QList<bool>{} << false << false << -1;
    QTest::newRow("new database refused, then quit") << QList<int>{1, 2} << QList<bool>{false} << false << false << -1;
    QTest::newRow("new database confirmed") << QList<int>{1} << QList<bool>{true} << false << true << 0;
    QTest::newRow("backup restored") << QList<int>{0} << QList<bool>{} << true << true << 200;
}

void TestStartup::usedHomeOffersABackupOrANewDatabaseOnlyOnConfirmation()
{
    QFETCH(QList<int>, choices);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, withBackup);
    QFETCH(bool, connected);
    QFETCH(int, units);

    QTemporaryDir dir;
    const AppHome home(dir.path());
    // A zero-byte database file makes the login's connection fail, so the recovery choices are
    // offered.
    QVERIFY(prepare(ZeroBytes, home));
    QTemporaryDir backups;
    const QString backup = backups.filePath(u"岚拓云票通-启航版2024-01-15.merido"_s); // as 数据备份 names it
    writeOurDatabase(backup);
    // Counts the cqunit rows a freshly migrated database already holds, so the expected total is
    // that base plus the rows each case adds, 200 from the backup.
    const int seededUnits = [&] {
        Database fresh(u"fresh"_s);
        QTemporaryDir other;
        fresh.open(other.filePath(u"x.db"_s), SchemaMigrations());
        return GetCount(fresh.connection(), u"cqunit"_s, u"FItemID"_s);
    }();

    FakeDialogs dialogs;
    dialogs.choices = choices;
    dialogs.answers = answers;
    if (withBackup)
        dialogs.fileChoices << backup;
    Database database;
    AppContext context{home, &database, {}, nullptr, &dialogs};
    TfrmLogin login(context);
    login.show();
    // Pressing Return in the password field starts the login. Every choice, confirmation and file
    // request is answered from the FakeDialogs lists set above.
    QTest::keyClick(login.findChild<QLineEdit *>(u"edPassword"_s), Qt::Key_Return);

    QCOMPARE(login.connectionFailed(), !connected);
    QVERIFY(dialogs.chosenAmong.first().contains(u"连接账套失败！"_s));
    QVERIFY(dialogs.chosenAmong.first().contains(QDir::toNativeSeparators(home.databaseFile())));
    if (withBackup) {
        // The file dialog lists the program's own backups under its first filter.
        const QString filter = dialogs.fileRequests.first().filter.section(u";;"_s, 0, 0);
        const QStringList patterns = filter.section(u'(', 1).section(u')', 0, 0).split(u' ');
        QVERIFY2(QDir::match(patterns, QFileInfo(backup).fileName()), qPrintable(filter));
    }
    if (units < 0) {
        // When the clerk quits, the zero-byte file must still be there with size 0.
        QCOMPARE(QFileInfo(home.databaseFile()).size(), 0); // the empty file is still there, untouched
        return;
    }
    QCOMPARE(GetCount(database.connection(), u"cqunit"_s, u"FItemID"_s), seededUnits + units);
    // The empty file the clerk had is set aside, not overwritten.
    QCOMPARE(QDir(QFileInfo(home.databaseFile()).absolutePath()).entryList({u"merido.db.empty-*"_s}).size(), 1);
}

void TestStartup::serverSettingsNameTheDatabase()
{
    QTemporaryDir dir;
    const AppHome home(dir.path());
    // With no setting file written, the home targets a local file and not a server.
    QVERIFY(!HomeDatabaseTarget(home).isServer());
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::PostgreSQL;
    server.host = u"db.firm.local"_s;
    server.port = 5433;
    server.name = u"merido"_s;
    server.user = u"clerk"_s;
    QVERIFY(WriteHomeDatabaseTarget(home, server));
    const DatabaseTarget read = HomeDatabaseTarget(home);
    QVERIFY(read.isServer());
    QCOMPARE(read.displayName(), u"clerk@db.firm.local:5433/merido"_s);
    // No password is ever written: libpq's own password file or the server's trust holds it.
    QFile setting(home.settingFile());
    QVERIFY(setting.open(QIODevice::ReadOnly));
    // The whole file is upper-cased first, so "password" in any letter case fails the check.
    QVERIFY(!setting.readAll().toUpper().contains("PASSWORD"));
}

// Another program saves: its change of the schema page is in the write-ahead log, and a checkpoint has
// begun writing over that page in the file. Opening the home now reads the page from the log as every
// reader does; the file is not called damaged.
void TestStartup::fileBeingSavedByAnotherProgramIsNotDamaged()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"merido.db"_s);
    writeOurDatabase(file);
    Database saver(u"saver"_s);
    QVERIFY(saver.open(file, SchemaMigrations()));
    // Automatic checkpoints are off, so the new table's change to the schema page stays only in
    // the log while the file's copy of that page is overwritten below.
    ExecSql(saver.connection(), u"PRAGMA wal_autocheckpoint=0"_s);
    ExecSql(saver.connection(), u"CREATE TABLE saved_meanwhile(x)"_s);
    QVERIFY(QFile::exists(file + u"-wal"_s));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadWrite));
    QVERIFY(raw.seek(16));
    const QByteArray sizeBytes = raw.read(2);
    // Bytes 16 and 17 of an SQLite file header hold the page size big-endian, where the stored
    // value 1 stands for 65536.
    const int stored = (quint8(sizeBytes.at(0)) << 8) | quint8(sizeBytes.at(1));
    const int pageSize = stored == 1 ? 65536 : stored;
    QVERIFY(raw.seek(100)); // the schema page's tree, after the file header
    // Fills the rest of the first page with 0xAB, the way a checkpoint stopped partway through
    // writing it would leave the file.
    QVERIFY(raw.write(QByteArray(pageSize - 100, char(0xAB))) == pageSize - 100);
    raw.close();

    Database opener(u"opener"_s);
    // saver is still open, so its log is neither checkpointed nor removed; inspect must read the
    // schema page from that log and succeed.
    QVERIFY2(opener.inspect(file, CurrentSchemaVersion()), qPrintable(opener.errorText()));
}

// QTEST_MAIN creates an application object, which TfrmLogin needs because it is a widget.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
