// Moving a firm's file to an empty server database: everything or nothing arrives.
#include "testhome.h"

#include "core/dataservices.h"
#include "schema/schemamigrations.h"
#include "server/servermove.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestServerMove : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyRowArrivesAndEmptyPicturesStayEmpty();
    void cancelledMoveLeavesTheServerAsItWas();

private:
    // The firm on this computer: a new file with a bill line and two pictures, one of them empty.
    void makeSource(Database &source, const QString &folder)
    {
        QVERIFY(source.open(folder + u"/firm.db"_s, SchemaMigrations()));
        const QSqlDatabase db = source.connection();
        ExecSql(db, u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,fqty) values(1,1,1,?,?,?)"_s,
                {u"XS-0001"_s, u"五金店"_s, 2.5});
        ExecSql(db, u"insert into cq_doc_photo(FName,FContent) values(?,?),(?,?)"_s,
                {u"logo.png"_s, QByteArray("\x89PNG\x00\x01", 6), u"empty.gif"_s, QByteArray()});
        // Bills 2 to 7 were made and deleted: their ids are used up.
        ExecSql(db, u"update cqidcounter set FLastID=7 where FName=?"_s, {kBillIds.table});
    }
};

void TestServerMove::init()
{
    if (!TestingOnServer())
        QSKIP("a move needs the test server");
}

void TestServerMove::everyRowArrivesAndEmptyPicturesStayEmpty()
{
    QTemporaryDir folder;
    Database source(u"source"_s);
    makeSource(source, folder.path());
    EmptyServerDatabase server;

    ServerMove move(source, server.target(), SchemaMigrations());
    QVERIFY2(move.run(), qPrintable(move.errorText()));

    for (const ServerMove::TableCount &count : move.counts())
        QCOMPARE(count.target, count.source);
    Database moved(u"moved"_s);
    QVERIFY(moved.open(server.target(), SchemaMigrations()));
    const QList<QVariantList> pictures = ExecRows(
        moved.connection(), u"select FName, FContent is null, length(FContent) from cq_doc_photo order by FName"_s);
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0][0].toString(), u"empty.gif"_s);
    QCOMPARE(pictures[0][1].toBool(), false);
    QCOMPARE(pictures[0][2].toInt(), 0);
    QCOMPARE(pictures[1][2].toInt(), 6);
    QCOMPARE(ExecScalar(moved.connection(), u"select fcs from cqsalebill where fbillno=?"_s, {u"XS-0001"_s})
                 ->toString(),
             u"五金店"_s);
    QCOMPARE(TakeNextId(moved.connection(), kBillIds), 8);
}

// Cancelled after its first rows (a killed move ends the same way: the server rolls the transaction
// back): the server database has no table, and the next try moves everything.
void TestServerMove::cancelledMoveLeavesTheServerAsItWas()
{
    QTemporaryDir folder;
    Database source(u"source"_s);
    makeSource(source, folder.path());
    EmptyServerDatabase server;

    ServerMove cancelled(source, server.target(), SchemaMigrations());
    QVERIFY(!cancelled.run([](qint64, qint64) { return false; }));
    QVERIFY(!cancelled.errorText().isEmpty());
    {
        Database look(u"look"_s);
        QVERIFY(look.connectOnly(server.target()));
        QCOMPARE(look.connection().tables(QSql::TableType(QSql::Tables | QSql::Views)), QStringList());
    }

    ServerMove again(source, server.target(), SchemaMigrations());
    QVERIFY2(again.run(), qPrintable(again.errorText()));
}

QTEST_GUILESS_MAIN(TestServerMove)
#include "tst_servermove.moc"
