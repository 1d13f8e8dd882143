// A workstation saving a bill every half second while its server is killed and started again: the
// saves during the outage say the connection broke and keep the bill; once the server is back the
// same process saves on without a restart, and no bill is lost, torn or stored twice.
#include "fakeclock.h"

#include "billing/billparas.h"
#include "billing/billstore.h"
#include "core/appcontext.h"
#include "core/sysparas.h"
#include "schema/schemamigrations.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// This port is given to the control script through the environment and used in every target, so
// this server never collides with the one the other tests use.
constexpr int kPort = 54339;
// The torn-bill query at the end checks for exactly 3 rows per FInterID as a literal, so it must
// match this value.
constexpr int kLines = 3;

// The test's own throwaway server: stopping it must not disturb the other tests' server.
class OwnServer
{
public:
    // The data directory also serves as the host; libpq treats a host given as a directory path as
    // the place of a Unix socket. The destructor stops the server even when the test skips or
    // fails early.
    OwnServer() : m_dir(qEnvironmentVariable("MERIDO_OUTAGE_PGDIR")) { m_started = run(u"start"_s); }
    ~OwnServer() { run(u"stop"_s); }

    bool started() const { return m_started; }
    bool crash() { return run(u"crash"_s); }
    bool resume() { return run(u"resume"_s); }

    DatabaseTarget target(const QString &name) const
    {
        DatabaseTarget target;
        target.kind = DatabaseTarget::Kind::PostgreSQL;
        target.host = m_dir;
        target.port = kPort;
        target.user = u"postgres"_s;
        target.name = name;
        return target;
    }

private:
    // Runs the script named in the environment under bash, passing the action and the data
    // directory. Success needs the script to finish within 60 s and to exit with code 0; a timeout
    // counts as failure.
    bool run(const QString &action) const
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MERIDO_TEST_PGPORT"_s, QString::number(kPort));
        environment.insert(u"MERIDO_TEST_PGCOMMIT"_s, u"on"_s); // a reported commit survives the crash
        script.setProcessEnvironment(environment);
        script.start(u"bash"_s, {qEnvironmentVariable("MERIDO_TEST_PGSCRIPT"), action, m_dir});
        return script.waitForFinished(60'000) && script.exitCode() == 0;
    }

    QString m_dir;
    bool m_started = false;
};

// The bill a clerk typed: a customer and three lines.
SaleBill typedBill(const QList<BillColumn> &columns, const QDate &date, int number)
{
    // The bill's customer and every line's FQTY carry its typed number, so a refused save can be
    // checked against the bill exactly as it was typed.
    SaleBill bill(columns, kLines);
    bill.header.customer = u"客户%1"_s.arg(number);
    bill.header.billNo = u"provisional"_s;
    bill.header.date = date;
    for (int row = 0; row < kLines; ++row) {
        bill.setCell(row, u"FXINGHAO"_s, u"螺丝%1"_s.arg(row));
        bill.setCell(row, u"FQTY"_s, QString::number(number));
    }
    return bill;
}

// A query that gives no value counts as 0, because an empty QVariant converts to 0.
qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    return ExecScalar(db, sql).value_or(QVariant()).toLongLong();
}

} // namespace

class TestServerOutage : public QObject
{
    Q_OBJECT

private slots:
    void savesGoOnAfterTheServerComesBack();
};

void TestServerOutage::savesGoOnAfterTheServerComesBack()
{
    OwnServer server;
    // A fresh database name on every run, without braces thanks to Id128, so a rerun never meets
    // an earlier run's rows.
    const QString name = u"outage_"_s + QUuid::createUuid().toString(QUuid::Id128);
    {
        Database maintenance(u"maintenance"_s);
        // If the server could not be started or reached, the test is skipped rather than failed.
        if (!server.started() || !maintenance.connectOnly(server.target(u"postgres"_s)))
            QSKIP("no PostgreSQL server to stop and start");
        // The maintenance connection lives only in this block, so it is closed before the bill
        // database is opened.
        ExecSql(maintenance.connection(), u"CREATE DATABASE "_s + name);
    }
    QTemporaryDir homeDir;
    Database database;
    QVERIFY2(database.open(server.target(name), SchemaMigrations(), Database::OpenMode::CreateIfMissing),
             qPrintable(database.errorText()));
    FakeClock clock;
    AppContext ctx;
    ctx.home = AppHome(homeDir.path());
    ctx.database = &database;
    ctx.clock = &clock;
    LoadSysParas(database.connection(), ctx.home, ctx.sys);
    ctx.sys.UserName = u"张三"_s;
    ctx.sys.savehint = u"0"_s;
    const TBillParas paras = LoadBillParas(database.connection());
    const QList<BillColumn> columns = ReadBillColumns(database.connection());
    // The first change recorded here must report the server as unreachable, and the last one as
    // reachable again.
    QSignalSpy reachability(&ServerReachability::instance(), &ServerReachability::changed);

    // The server goes down 1.2 s into the run and comes back 3 s later, whatever the saves are doing.
    std::atomic<bool> back = false;
    // The outage runs on its own thread by wall-clock time, so it cuts into the saves at whatever
    // step they happen to be.
    std::thread outage([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        server.crash();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // back turns true only once the resume script succeeds. If the script fails, back stays
        // false and the loop runs on until the 30 s limit fails the test.
        back = server.resume();
    });
    // The guard joins the thread on every exit, including the early return of a failing QVERIFY,
    // since destroying a joinable std::thread calls std::terminate.
    const auto joinOutage = qScopeGuard([&] { outage.join(); });

    int typed = 1, saved = 0;
    bool savedSinceBack = false;
    QStringList refusals;
    SaleBill bill = typedBill(columns, clock.today(), typed);
    QElapsedTimer running;
    running.start();
    // Runs for at least 7 s, and after that until one save succeeds that started after the server
    // was reported back.
    while (running.elapsed() < 7000 || !savedSinceBack) {
        // back is read before the save, so a save counts as after the outage only if it began once
        // the resume had finished.
        const bool wasBack = back;
        const SaleBill asTyped = bill;
        const SaveOutcome outcome = SaveBill(ctx, paras, bill);
        if (outcome.saved) {
            ++saved;
            savedSinceBack = wasBack;
            // Only a saved bill is replaced by the next typed bill; a refused bill is kept and
            // tried again on the next turn.
            bill = typedBill(columns, clock.today(), ++typed);
        } else {
            refusals << outcome.message;
            // A refused save must leave the bill as typed, down to its provisional number and its
            // last line's quantity, so nothing is lost for the retry.
            QCOMPARE(bill.rowCount(), asTyped.rowCount());
            QCOMPARE(bill.cell(kLines - 1, u"FQTY"_s), asTyped.cell(kLines - 1, u"FQTY"_s));
            QCOMPARE(bill.header.customer, asTyped.header.customer);
            QCOMPARE(bill.header.billNo, asTyped.header.billNo);
        }
        QVERIFY2(running.elapsed() < 30'000, "the saves never came back");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    qInfo("saved %d bills, %lld refused during the outage", saved, qint64(refusals.size()));
    QVERIFY(saved >= 3);
    QVERIFY(!refusals.isEmpty());
    // Every refusal must carry the connection-lost message, which shows that no other kind of
    // error came out of the outage.
    QCOMPARE(refusals, QStringList(refusals.size(), DatabaseError::userMessage(DatabaseError::Kind::ConnectionLost)));
    QVERIFY(reachability.size() >= 2);
    QCOMPARE(reachability.first().first().toBool(), false);
    QCOMPARE(reachability.last().first().toBool(), true);

    const QSqlDatabase db = database.connection();
    // The distinct counts of FInterID, fcs and fbillno must each equal the number of successful
    // saves, so no bill was stored twice or lost. The following query must find no FInterID
    // without exactly three lines.
    QCOMPARE(scalar(db, u"select count(distinct FInterID) from cqsalebill"_s), saved);
    QCOMPARE(scalar(db, u"select count(distinct fcs) from cqsalebill"_s), saved);
    QCOMPARE(scalar(db, u"select count(distinct fbillno) from cqsalebill"_s), saved);
    QCOMPARE(scalar(db, u"select count(*) from (select FInterID from cqsalebill group by FInterID"
                        " having count(*) <> 3) torn"_s),
             0);
    database.close();
}

QTEST_GUILESS_MAIN(TestServerOutage)
#include "tst_serveroutage.moc"
