/*
 * Tests QueryTextReader, which walks a QSqlQuery result and exposes each record as one text buffer
 * plus the end offset of every field. The helpers split that buffer back into field strings, so
 * whole results can be compared as lists.
 */
#include "testhome.h"

#include "core/querytextreader.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each entry of ends() is the offset just past one field in texts(). Field k therefore spans from
// the previous end (0 for the first field) to ends()[k]; ends 1, 4, 4 over "abcd" give "a", "bcd"
// and "".
QStringList fieldTexts(const QueryTextReader &reader)
{
    QStringList texts;
    qsizetype start = 0;
    for (qsizetype end : reader.ends()) {
        texts << reader.texts().sliced(start, end - start).toString();
        start = end;
    }
    return texts;
}

// Reads until next() returns false and collects each record's field texts.
QList<QStringList> readAll(QueryTextReader &reader)
{
    QList<QStringList> rows;
    while (reader.next())
        rows << fieldTexts(reader);
    return rows;
}

} // namespace

class TestQueryTextReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesAsTexts();
    void emptyResult();
};

// The same records read straight from the SQLite statement (a fresh query) and through QSqlQuery
// (a query already moved to its first record) must give the same texts.
void TestQueryTextReader::valuesAsTexts()
{
    TestHome t;
    ExecSql(t.db(), u"create table vals(k integer, n bigint, r double precision, s text)"_s);
    // Each row holds n, r and s; the key k is prepended at insert time so that "order by k"
    // returns the rows in this order.
    const QList<QVariantList> records = {
        {0, 0.0, u""_s},
        {1, 100.0, u"螺丝 M6"_s},
        {-42, 12.5, u"a,b'c"_s},
        {QVariant(), QVariant(), QVariant()},
        {9007199254740993LL, 0.1 + 0.2, u"𠀀 wide"_s},
        {7, 1e20, u"x"_s},
        {8, -3.25, u"y"_s},
    };
    for (int k = 0; k < records.size(); ++k)
        ExecSql(t.db(), u"insert into vals values(?,?,?,?)"_s, QVariantList{k} + records[k]);
    // NULL reads as an empty string, and the 64-bit integer above 2^53 keeps all its digits.
    // Doubles come out short: 0.1 + 0.2 as "0.3" and 1e20 as "1e+20".
    const QList<QStringList> expected = {
        {u"0"_s, u"0"_s, u""_s},
        {u"1"_s, u"100"_s, u"螺丝 M6"_s},
        {u"-42"_s, u"12.5"_s, u"a,b'c"_s},
        {u""_s, u""_s, u""_s},
        {u"9007199254740993"_s, u"0.3"_s, u"𠀀 wide"_s},
        {u"7"_s, u"1e+20"_s, u"x"_s},
        {u"8"_s, u"-3.25"_s, u"y"_s},
    };

    QSqlQuery direct = ExecSql(t.db(), u"select n, r, s from vals order by k"_s);
    QueryTextReader directReader(direct);
    QCOMPARE(directReader.fieldCount(), 3);
    QCOMPARE(readAll(directReader), expected);
    QVERIFY(!directReader.next()); // stays at the end instead of running the statement again
    QVERIFY(!direct.isActive());

    // A reader built on a query that has already stepped onto its first record yields only the
    // records after it, so the expected list drops its first row.
    QSqlQuery moved = ExecSql(t.db(), u"select n, r, s from vals order by k"_s);
    QVERIFY(moved.next());
    QueryTextReader movedReader(moved);
    QCOMPARE(readAll(movedReader), expected.mid(1));
}

// A query that matches no rows still reports its column count, and next() stays false when it is
// called again.
void TestQueryTextReader::emptyResult()
{
    TestHome t;
    QSqlQuery query = ExecSql(t.db(), u"select FItemID, fshowname from picxGridsetting where 1=0"_s);
    QueryTextReader reader(query);
    QCOMPARE(reader.fieldCount(), 2);
    QVERIFY(!reader.next());
    QVERIFY(!reader.next());
}

QTEST_GUILESS_MAIN(TestQueryTextReader)
#include "tst_querytextreader.moc"
