/*
 * Tests backup, restore, backup-file checks and data clearing on a test home's SQLite database,
 * using a fake clock and fake dialogs. Frame bundles the test home, the fakes, an AppContext
 * logged in as administrator, and a temporary folder outside the home for backup files. The same
 * executable also serves as a second workstation. Given --save-bills and a database path, main
 * runs saveBillsInChild instead of the tests, and the concurrent-backup test starts it that way.
 * Tests that need the database as a local file skip on a server database.
 */
#include "fakeclock.h"
#include "schema/schemamigrations.h"
#include "fakedialogs.h"
#include "testhome.h"

#include "admin/backup.h"
#include "admin/cleardata.h"
#include "admin/ui/backupcommands.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/homedatabase.h"
#include "core/settingfile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

#include <cstdio>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Registers both enums as metatypes so data rows can carry them and QFETCH can read them.
Q_DECLARE_METATYPE(BackupFileProblem)
Q_DECLARE_METATYPE(ClearTarget)

namespace {

// The child saves 500 bills numbered from 100000, well apart from ids 1 to 8000 that the parent
// inserts.
constexpr int kSavedBills = 500;
constexpr qint64 kFirstSavedBill = 100000;

// A bill of three lines, saved the way a workstation saves one: in one transaction.
void saveBill(const QSqlDatabase &db, qint64 interId)
{
    // All three lines go in one transaction, so another connection sees either all of a bill or
    // none of it; completeBills and the row-count check rely on that.
    Transaction transaction(db);
    for (int line = 1; line <= 3; ++line)
        ExecSql(db,
                u"insert into cqsalebill(FInterID,FEntryID,fbillno,FDate,fcs,fxinghao,fqty,fprice,famount) "
                "values(?,?,?,?,?,?,?,?,?)"_s,
                {interId, line, u"XS-%1"_s.arg(interId), u"2026-12-12"_s, u"客户%1"_s.arg(interId % 97),
                 u"产品%1"_s.arg(line), line, 2.5, 2.5 * line});
    transaction.commit();
}

// The other workstation: saves the bills one after another and tells each committed id on stdout.
int saveBillsInChild(const QString &file)
{
    // Opens its own connection named "saver". Exit code 2 on a failed open, which the parent sees
    // as a nonzero exit code.
    Database database(u"saver"_s);
    if (!database.open(file, SchemaMigrations()))
        return 2;
    for (qint64 id = kFirstSavedBill; id < kFirstSavedBill + kSavedBills; ++id) {
        saveBill(database.connection(), id);
        // An id is printed only after its commit. The flush sends it at once, because a piped
        // stdout would otherwise hold it in a buffer.
        std::printf("%lld\n", id);
        std::fflush(stdout);
    }
    return 0;
}

// Everything of a database file that a change could touch.
QByteArray fileDigest(const QString &databaseFile)
{
    // Hashes the main file and its -wal. A file that does not open adds nothing, and -shm is left
    // out.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &suffix : {QString(), u"-wal"_s}) {
        QFile file(databaseFile + suffix);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result();
}

QSet<qint64> completeBills(const QSqlDatabase &db)
{
    // Only bills with exactly three lines count as complete.
    QSqlQuery query = ExecSql(db, u"select FInterID from cqsalebill group by FInterID having count(*)=3"_s);
    QSet<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

int count(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = ExecSql(db, u"select count(*) from "_s + table);
    // -1 when the query returns no row.
    return query.next() ? query.value(0).toInt() : -1;
}

struct Frame
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    // Built from members declared above it, so those must stay declared first.
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};
    QTemporaryDir outside;

    Frame()
    {
        // The session belongs to an administrator.
        context.sys.UserName = u"系统管理员"_s;
        context.sys.IfAdmin = u"1"_s;
    }
    QSqlDatabase db() const { return t.db(); }
    QString path(const QString &name) const { return outside.filePath(name); }
    QString backup(const QString &name)
    {
        const QString file = path(name);
        // Anything but success aborts the whole test run.
        if (!WriteBackup(db(), file))
            qFatal("backup cancelled");
        return file;
    }
};

// A macro: QSKIP must end the test function itself, not a helper.
#define SKIP_ON_SERVER(db)                                                                                   \
    if (IsServerDatabase(db))                                                                                \
    QSKIP("a server database is backed up by the server's own tools")

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNames();
    void backupWhileAnotherProcessSavesHoldsEveryEarlierBill();
    void restoreRefusesAnythingButThisSystemsDatabase_data();
    void restoreRefusesAnythingButThisSystemsDatabase();
    void restoreBringsTheBackupBackAndKeepsTheCurrentData();
    void cancelledBackupLeavesNoFile();
    void manualBackupCommand();
    void failedBackupSaysWhatFailed();
    void homeDataAndBackupsAreTheOwnersAlone();
    void restoreCommandAsksFirst();
    void autoBackupReplacesTheSameSecond();
    void clearingEmptiesOnlyItsPart_data();
    void clearingEmptiesOnlyItsPart();
};

void TestBackup::fileNames()
{
    // The automatic name is date and time as yyyyMMddhhmmss plus the extension, seconds included:
    // 09:07:03 becomes 090703.
    QCOMPARE(AutoBackupFileName(QDateTime(QDate(2014, 3, 5), QTime(9, 7, 3))), u"20140305090703.merido"_s);
    QCOMPARE(AutoBackupFileName(QDateTime(QDate(2014, 12, 25), QTime(23, 59, 0))),
             u"20141225235900.merido"_s);
    // The manual name is a fixed title followed by the yyyy-MM-dd date.
    QCOMPARE(ManualBackupFileName(QDate(2014, 1, 15)), u"岚拓云票通-启航版2014-01-15.merido"_s);
}

void TestBackup::backupWhileAnotherProcessSavesHoldsEveryEarlierBill()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    {
        // Enough data that the snapshot takes a while.
        Transaction transaction(f.db());
        // 8000 bills of three lines, each memo 200 characters long.
        for (qint64 id = 1; id <= 8000; ++id)
            for (int line = 1; line <= 3; ++line)
                ExecSql(f.db(),
                        u"insert into cqsalebill(FInterID,FEntryID,fbillno,fcs,fmemo) values(?,?,?,?,?)"_s,
                        {id, line, u"OLD-%1"_s.arg(id), u"老客户"_s, QString(200, u'备')});
        transaction.commit();
    }
    QProcess saver;
    // Starts this same executable in child mode on the home's own database file.
    saver.start(QCoreApplication::applicationFilePath(), {u"--save-bills"_s, f.t.home().databaseFile()});
    QVERIFY(saver.waitForStarted());
    QStringList committed;
    // Waits until at least 50 ids have been committed, or the child stops, before the backup
    // starts.
    while (committed.size() < 50 && saver.state() == QProcess::Running) {
        saver.waitForReadyRead(5000);
        committed += QString::fromLatin1(saver.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    QVERIFY(committed.size() >= 50);
    const QString file = f.path(u"during.merido"_s);
    // The backup is written while the child keeps saving.
    QVERIFY(WriteBackup(f.db(), file));
    QVERIFY(saver.waitForFinished(120000));
    QCOMPARE(saver.exitCode(), 0);
    // Lines read earlier plus the rest of stdout must list all 500 ids.
    const QStringList all =
        (committed.join(u'\n') + u'\n' + QString::fromLatin1(saver.readAllStandardOutput()))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(all.size(), kSavedBills);

    QCOMPARE(CheckBackupFile(file), BackupFileProblem::None); // includes PRAGMA integrity_check
    const PreparedRestore restore(f.t.database(), file);
    // A successful restore returns the path of the kept copy of the replaced data, so it is not
    // empty.
    QVERIFY(!ApplyRestore(f.t.database(), restore, f.clock.now()).isEmpty());
    const QSet<qint64> restored = completeBills(f.db());
    // Every bill committed before the backup began must be in the restored data.
    for (const QString &id : std::as_const(committed))
        QVERIFY2(restored.contains(id.toLongLong()), qPrintable(id));
    // Three rows for each complete bill; any half-saved bill would add rows and break the
    // equality.
    QCOMPARE(count(f.db(), u"cqsalebill"_s), restored.size() * 3); // no bill is there by halves
    // The 8000 bills from before plus at least the ones seen committed.
    QVERIFY(restored.size() >= 8000 + committed.size());
}

void TestBackup::restoreRefusesAnythingButThisSystemsDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<BackupFileProblem>("problem");
    QTest::newRow("text file") << u"text"_s << BackupFileProblem::NotADatabase;
    QTest::newRow("damaged database") << u"damaged"_s << BackupFileProblem::Damaged;
    QTest::newRow("another program's database") << u"foreign"_s << BackupFileProblem::Foreign;
    QTest::newRow("database of a newer version") << u"newer"_s << BackupFileProblem::Newer;
    QTest::newRow("empty file") << u"empty"_s << BackupFileProblem::NotADatabase;
}

void TestBackup::restoreRefusesAnythingButThisSystemsDatabase()
{
    QFETCH(QString, kind);
    QFETCH(BackupFileProblem, problem);
    Frame f;
    SKIP_ON_SERVER(f.db());
    for (int id = 1; id <= 300; ++id)
        ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno,fmemo) values(?,1,?,?)"_s,
                {id, u"XS-%1"_s.arg(id), QString(300, u'x')});
    const QString file = f.path(u"candidate.merido"_s);
    if (kind == u"text"_s || kind == u"empty"_s) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The empty case writes zero bytes; both the text file and the empty file are classed as
        // not a database.
        text.write(kind == u"text"_s ? "这不是数据库，只是一个文本文件。\n" : "");
    } else if (kind == u"damaged"_s) {
        f.backup(u"candidate.merido"_s);
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // Overwrites the middle third with a single repeated byte: a 90000-byte file gets bytes
        // 30000 to 59999 replaced.
        const qint64 size = damaged.size();
        damaged.seek(size / 3);
        damaged.write(QByteArray(int(size / 3), '\x5a'));
    } else {
        // Another database made by this program's own machinery: a foreign schema, or ours one step on.
        Database other(u"other"_s);
        // The foreign case makes a database whose only version creates an unrelated table. The
        // newer case applies every migration plus an empty one at CurrentSchemaVersion()+1.
        std::vector<Migration> steps;
        if (kind == u"foreign"_s) {
            steps = {
                {1, [](const QSqlDatabase &db) { ExecSql(db, u"create table invoices (id integer)"_s); }}};
        } else {
            steps = SchemaMigrations();
            steps.push_back({CurrentSchemaVersion() + 1, [](const QSqlDatabase &) {}});
        }
        QVERIFY(other.open(file, steps));
    }
    // Digest taken before the attempt, to prove that the refused restore leaves both the file and
    // its -wal untouched.
    const QByteArray before = fileDigest(f.t.home().databaseFile());
    const PreparedRestore restore(f.t.database(), file);
    QCOMPARE(restore.problem(), problem);
    // For a prepared restore with a problem, ApplyRestore throws DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ApplyRestore(f.t.database(), restore, f.clock.now()));
    QCOMPARE(fileDigest(f.t.home().databaseFile()), before);
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 300);
    // A refused restore writes no kept copy next to the database.
    QCOMPARE(
        QDir(QFileInfo(f.t.home().databaseFile()).absolutePath()).entryList(QDir::Files).filter(u".merido"_s),
        QStringList()); // no copy of the current data was needed
}

void TestBackup::restoreBringsTheBackupBackAndKeepsTheCurrentData()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(1,1,'XS-1')"_s);
    // The backup holds only XS-1 and the cq_user row of the fresh home; both changes below come
    // after it.
    const QString file = f.backup(u"one.merido"_s);
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(2,1,'XS-2')"_s);
    ExecSql(f.db(), u"delete from cq_user"_s);

    QList<int> steps;
    const PreparedRestore restore(f.t.database(), file);
    // The progress callback returns true to go on. The percentages it receives must never fall and
    // must end at 100.
    const QString kept = ApplyRestore(f.t.database(), restore, f.clock.now(), [&steps](int percent) {
        steps << percent;
        return true;
    });
    QCOMPARE(GetFieldValue(f.db(), u"cqsalebill"_s, u"fbillno"_s), u"XS-1"_s);
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 1);
    QCOMPARE(count(f.db(), u"cq_user"_s), 1);
    QCOMPARE(steps.last(), 100);
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    // The kept copy gets a fixed prefix plus the restore time as yyyyMMddhhmmss.
    QCOMPARE(QFileInfo(kept).fileName(), u"恢复前的数据-20261212093000.merido"_s);

    // The kept copy is the data just replaced, and itself restorable.
    const PreparedRestore back(f.t.database(), kept);
    QCOMPARE(back.problem(), BackupFileProblem::None);
    // One second later, so this restore's kept copy gets another name than the first.
    ApplyRestore(f.t.database(), back, f.clock.now().addSecs(1));
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 2);
    QCOMPARE(count(f.db(), u"cq_user"_s), 0);
}

void TestBackup::cancelledBackupLeavesNoFile()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    const QString file = f.path(u"cancelled.merido"_s);
    // A progress callback returning false cancels the backup. Neither the target nor its .part
    // file may remain.
    QVERIFY(!WriteBackup(f.db(), file, [](int) { return false; }));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + u".part"_s));
}

void TestBackup::manualBackupCommand()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    const QString file = f.path(u"manual"_s);
    // The first run picks the path without an extension and the backup gains .merido. The second
    // run picks that same full name.
    f.dialogs.fileChoices = {file, file + u".merido"_s};
    RunBackup(f.context, nullptr);
    QVERIFY(f.dialogs.messages.isEmpty()); // success is quiet
    // The save dialog proposes the manual name for the fake clock's day.
    QCOMPARE(QFileInfo(f.dialogs.fileRequests.first().path).fileName(),
             u"岚拓云票通-启航版2026-12-12.merido"_s);
    QCOMPARE(CheckBackupFile(file + u".merido"_s), BackupFileProblem::None);
    // The backup date is stored both in the context and in pisysparameter.
    QCOMPARE(f.context.sys.BackUpDate, u"2026-12-12"_s);
    QCOMPARE(GetFieldValue(f.db(), u"pisysparameter"_s, u"FParameter"_s,
                           {u"where FName=?"_s, {u"上次保存数据库的日期"_s}}),
             u"2026-12-12"_s);

    const QByteArray existing = fileDigest(file + u".merido"_s);
    // A second backup to an existing name fails with a message and leaves the earlier file byte
    // for byte as it was.
    RunBackup(f.context, nullptr); // the same name again
    QCOMPARE(f.dialogs.lastMessage(), u"文件已存在，备份失败。"_s);
    QCOMPARE(fileDigest(file + u".merido"_s), existing);
    // The next dialog opens in the folder of the last successful backup.
    QCOMPARE(QFileInfo(f.dialogs.fileRequests.last().path).absolutePath(),
             f.outside.path()); // the last folder
}

void TestBackup::failedBackupSaysWhatFailed()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    // A folder that cannot take a file, whoever runs the test: a plain file stands in its place.
    QFile plain(f.path(u"不是文件夹"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString file = f.path(u"不是文件夹/备份.merido"_s);
    f.dialogs.fileChoices = {file};
    RunBackup(f.context, nullptr);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QString said = f.dialogs.lastMessage();
    // The message names the folder in native separators, gives no retry hint and uses the error
    // icon. BackUpDate stays empty.
    QVERIFY2(said.startsWith(u"无法在文件夹“%1”中创建备份文件"_s.arg(QDir::toNativeSeparators(plain.fileName()))),
             qPrintable(said));
    QVERIFY(!said.contains(u"请重试"_s));
    QCOMPARE(f.dialogs.messages.first().icon, Dialogs::Icon::Error);
    QVERIFY(f.context.sys.BackUpDate.isEmpty());

    // A folder is remembered only after a backup into it succeeded: /proc takes no file, and the next
    // 数据备份 must not open its dialog there.
    f.dialogs.fileChoices = {u"/proc/备份.merido"_s};
    // A failed backup into /proc also leaves BACKUP/FOLDER unset.
    RunBackup(f.context, nullptr);
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(ReadSetting(f.context.home.settingFile(), u"BACKUP"_s, u"FOLDER"_s), QString());
    // The file choices are used up, so this dialog is cancelled; only the path it was opened with
    // is checked.
    RunBackup(f.context, nullptr); // cancelled in the dialog
    QVERIFY(!f.dialogs.fileRequests.last().path.startsWith(u"/proc"_s));
}

// Nobody else on the computer reads the firm's data: a new home's database, its -wal and -shm files,
// its data folder and every backup are the owner's alone, whatever the umask.
void TestBackup::homeDataAndBackupsAreTheOwnersAlone()
{
    // The usual umask of a desktop session lets everybody read new files.
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    QTemporaryDir folder;
    const AppHome home(folder.filePath(u"home"_s));
    Database database(u"owner-only"_s);
    QVERIFY(OpenHomeDatabase(database, home, SchemaMigrations()));
    ExecSql(database.connection(), u"insert into piperlink(FItemID,FName) values(7,'李四')"_s);
    // Any group or other permission bit counts as a failure.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The insert leaves a -wal file; -shm is checked only if it exists.
    QVERIFY(QFile::exists(home.databaseFile() + u"-wal"_s));
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        const QString file = home.databaseFile() + suffix;
        if (QFile::exists(file))
            QVERIFY2(!(QFileInfo(file).permissions() & others), qPrintable(file));
    }
    QVERIFY(!(QFileInfo(QFileInfo(home.databaseFile()).absolutePath()).permissions() & others));
    // The home itself and its setting file (user names, the server's address) too; a setting file
    // that an older version left readable by all is closed at its next write.
    QVERIFY(!(QFileInfo(home.root()).permissions() & others));
    QVERIFY(WriteSetting(home.settingFile(), u"DATA"_s, u"USERNAME"_s, u"张三"_s));
    QVERIFY(!(QFileInfo(home.settingFile()).permissions() & others));
    // Opens the setting file to everyone, then the next WriteSetting must close it again and keep
    // the value written earlier.
    QVERIFY(QFile::setPermissions(home.settingFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(WriteSetting(home.settingFile(), u"SYSTEM"_s, u"USERLIST"_s, u"张三,李四"_s));
    QVERIFY(!(QFileInfo(home.settingFile()).permissions() & others));
    QCOMPARE(ReadSetting(home.settingFile(), u"DATA"_s, u"USERNAME"_s), u"张三"_s);

    QTemporaryDir backups;
    const QString backup = backups.filePath(u"b.merido"_s);
    QVERIFY(WriteBackup(database.connection(), backup));
    QVERIFY(!(QFileInfo(backup).permissions() & others));
    QCOMPARE(CheckBackupFile(backup), BackupFileProblem::None);
}

void TestBackup::restoreCommandAsksFirst()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    const QString file = f.backup(u"asked.merido"_s);
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(7,1,'XS-7')"_s);
    f.dialogs.fileChoices = {file, file};
    f.dialogs.answers = {false, true};
    RunRestore(f.context, nullptr);
    QCOMPARE(f.dialogs.questions.size(), 1);
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 1);

    RunRestore(f.context, nullptr);
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 0);
    QVERIFY(f.dialogs.lastMessage().startsWith(u"数据恢复成功。"_s));
    QCOMPARE(GetFieldValue(f.db(), u"piOperation"_s, u"FModule"_s),
             u"数据恢复"_s); // logged into the restored data
}

void TestBackup::autoBackupReplacesTheSameSecond()
{
    Frame f;
    SKIP_ON_SERVER(f.db());
    MakeAutoBackup(f.context, f.outside.path());
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(1,1,'XS-1')"_s);
    MakeAutoBackup(f.context, f.outside.path());
    // Both automatic backups fall in the same second of the fake clock and share one name, so only
    // one file exists.
    QCOMPARE(QDir(f.outside.path()).entryList(QDir::Files), QStringList{u"20261212093000.merido"_s});
    const PreparedRestore restore(f.t.database(), f.path(u"20261212093000.merido"_s));
    QCOMPARE(restore.problem(), BackupFileProblem::None);
    ExecSql(f.db(), u"delete from cqsalebill"_s);
    ApplyRestore(f.t.database(), restore, f.clock.now());
    // One row means the file holds the second backup, taken after the insert.
    QCOMPARE(count(f.db(), u"cqsalebill"_s), 1); // the second backup replaced the first
    QCOMPARE(f.context.sys.BackUpDate, u"2026-12-12"_s);
}

void TestBackup::clearingEmptiesOnlyItsPart_data()
{
    QTest::addColumn<ClearTarget>("target");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("products") << ClearTarget::Products << QStringList{u"cqproduct"_s, u"cqproductclass"_s};
    QTest::newRow("customers and their classes") << ClearTarget::Customers << QStringList{u"picuslink"_s};
    QTest::newRow("staff") << ClearTarget::Staff << QStringList{u"piperlink"_s};
    QTest::newRow("bills") << ClearTarget::Bills
                           << QStringList{u"cqsalequote"_s, u"cqorderbill"_s, u"cqsalebill"_s};
    QTest::newRow("operation log") << ClearTarget::OperationLog << QStringList{u"piOperation"_s};
}

void TestBackup::clearingEmptiesOnlyItsPart()
{
    QFETCH(ClearTarget, target);
    QFETCH(QStringList, emptied);
    Frame f;
    const QSqlDatabase db = f.db();
    // One row in every clearable table, plus one log entry through the context.
    ExecSql(db, u"insert into cqproductclass(FClassID,FName) values(900,'五金')"_s);
    ExecSql(db, u"insert into cqproduct(FModelID,fxinghao) values(900,'螺丝')"_s);
    ExecSql(db, u"insert into picuslink(FItemID,FName) values(900,'客户甲')"_s);
    ExecSql(db, u"insert into piperlink(FItemID,FName) values(900,'李四')"_s);
    ExecSql(db, u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(1,1,'XS-1')"_s);
    ExecSql(db, u"insert into cqorderbill(FInterID) values(1)"_s);
    ExecSql(db, u"insert into cqsalequote(FInterID) values(1)"_s);
    f.context.log(u"测试"_s, u"进入功能"_s);
    const QStringList tables = {u"cqproduct"_s,  u"cqproductclass"_s, u"picuslink"_s,   u"piperlink"_s,
                                u"cqsalebill"_s, u"cqorderbill"_s,    u"cqsalequote"_s, u"piOperation"_s};
    // Document templates must survive any clearing.
    const int templates = count(db, u"cq_doc_template"_s);
    ClearData(db, target);
    // An emptied class table keeps only the default class; the other tables keep their rows.
    const auto rowsLeft = [&](const QString &table) {
        if (table == u"cqproductclass"_s || table == u"picuslink"_s)
            return count(db, table) - count(db, u"%1 where FParentID=0 and FName='默认分类'"_s.arg(table));
        return count(db, table);
    };
    for (const QString &table : tables)
        QVERIFY2((rowsLeft(table) == 0) == emptied.contains(table), qPrintable(table));
    QCOMPARE(count(db, u"cq_doc_template"_s), templates);
}

int main(int argc, char *argv[])
{
    // Child mode needs exactly the flag and a path; it runs without a GUI application.
    if (argc == 3 && qstrcmp(argv[1], "--save-bills") == 0) {
        QCoreApplication app(argc, argv);
        return saveBillsInChild(QString::fromLocal8Bit(argv[2]));
    }
    // The tests themselves need a QApplication.
    QApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
