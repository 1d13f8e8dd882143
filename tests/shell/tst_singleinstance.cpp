/*
 * Tests SingleInstance, which lets the first program started on a home directory keep running and
 * makes each later start on the same home hand over to it, raising activationRequested on the
 * running one. The cases check that a handover is quick, that separate homes do not see each
 * other, that ending the first program frees its home, and that a stale lock file and an unserved
 * socket file left behind do not block a fresh start.
 */
#include "shell/ui/singleinstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartHandsOverToTheFirst();
    void differentHomesRunSideBySide();
    void leftoversOfACrashedProgramDoNotBlock();
};

void TestSingleInstance::secondStartHandsOverToTheFirst()
{
    QTemporaryDir home;
    SingleInstance first(home.path());
    // handOver returns false when no running instance holds this home, so this object becomes the
    // one that stays.
    QVERIFY(!first.handOver());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    QElapsedTimer elapsed;
    elapsed.start();
    SingleInstance second(home.path());
    QVERIFY(second.handOver());
    // The handover must finish within a second; on failure the message shows the elapsed
    // milliseconds.
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(activated.wait(2000));
    // Exactly one activation is expected for one handover.
    QCOMPARE(activated.size(), 1);
}

void TestSingleInstance::differentHomesRunSideBySide()
{
    QTemporaryDir home1;
    QTemporaryDir home2;
    auto first = std::make_unique<SingleInstance>(home1.path());
    SingleInstance other(home2.path());
    QVERIFY(!first->handOver());
    QVERIFY(!other.handOver());

    first.reset(); // the first program ends: the next start on its home runs
    SingleInstance next(home1.path());
    QVERIFY(!next.handOver());
}

void TestSingleInstance::leftoversOfACrashedProgramDoNotBlock()
{
    QTemporaryDir home;
    // The server name comes from a throwaway instance; removeServer then clears whatever it left,
    // so only the files planted below remain.
    const QString name = SingleInstance(home.path()).serverName();
    QLocalServer::removeServer(name);
    {
        // A lock written by a process that no longer runs, and a socket file nobody listens on.
        QFile lock(name + u".lock"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4194000\nmerido\n" + QHostInfo::localHostName().toUtf8() + "\n");
        QFile socket(name);
        QVERIFY(socket.open(QIODevice::WriteOnly));
    }
    SingleInstance start(home.path());
    QVERIFY(!start.handOver());
    QSignalSpy activated(&start, &SingleInstance::activationRequested);
    // A later start still reaches the instance that recovered from the leftovers.
    QVERIFY(SingleInstance(home.path()).handOver());
    QVERIFY(activated.wait(2000));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
