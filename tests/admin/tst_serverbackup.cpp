// The backup of a server database: pg_dump's file, checked, that pg_restore brings back.
#include "testhome.h"

#include "admin/serverbackup.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestServerBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void backupIsRestoredByTheServersTool();
    void stoppedBackupLeavesNoFile();
};

void TestServerBackup::init()
{
    // init runs before every test function, so each test is skipped when there is no test server.
    if (!TestingOnServer())
        QSKIP("a server backup needs the test server");
}

// The restore an administrator runs (README): the bill is in the new database.
void TestServerBackup::backupIsRestoredByTheServersTool()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs) values(1,1,1,?,?)"_s,
            {u"XS-0001"_s, u"五金店"_s});
    QTemporaryDir folder;
    const QString file = folder.filePath(u"firm.dump"_s);
    QList<int> told;

    // The callback receives each progress percent and returns true to let the backup go on.
    QVERIFY(WriteServerBackup(t.db(), t.target(), file, [&](int percent) {
        told << percent;
        return true;
    }));

    // 0x077 covers every group and other permission bit, so only the owner may read the dump.
    QCOMPARE(QFileInfo(file).permissions() & 0x077, QFileDevice::Permissions());
    // Only the dump is left in the folder, with no temporary file beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"firm.dump"_s});
    QCOMPARE(told.last(), 100);
    EmptyServerDatabase restored;
    const DatabaseTarget &to = restored.target();
    QProcess restore;
    // --no-owner stops pg_restore from setting object owners, so the restore runs under the
    // connecting role.
    restore.start(u"pg_restore"_s, {u"--no-owner"_s, u"--host="_s + to.host, u"--port=%1"_s.arg(to.port),
                                    u"--username="_s + to.user, u"--dbname="_s + to.name, file});
    // Waits up to 60 seconds for the restore to finish.
    QVERIFY(restore.waitForFinished(60'000));
    QCOMPARE(restore.exitCode(), 0);
    // A connection under a name of its own, apart from the test home's connection.
    Database copy(u"restored"_s);
    QVERIFY(copy.connectOnly(to));
    QCOMPARE(ExecScalar(copy.connection(), u"select fcs from cqsalebill where fbillno=?"_s, {u"XS-0001"_s})
                 ->toString(),
             u"五金店"_s);
}

void TestServerBackup::stoppedBackupLeavesNoFile()
{
    TestHome t;
    QTemporaryDir folder;
    // A callback returning false stops the backup. The call then reports failure and leaves the
    // folder empty.
    QVERIFY(!WriteServerBackup(t.db(), t.target(), folder.filePath(u"firm.dump"_s), [](int) { return false; }));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
