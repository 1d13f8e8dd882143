#include "testhome.h"

#include "core/dataservices.h"
#include "core/sqldialect.h"
#include "management/billquery.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Search words over the bill lines go through the lines' text index; they must find exactly the lines
// that the plain LIKE form over the same columns finds, for every kind of word.

namespace {

struct Line
{
    int bill;
    int entry;
    QString fcs;
    QString faddress;
    QString fxinghao;
    QString fmemo;
    QString fcsphone;
};

const QList<Line> kLines = {
    {1, 1, u"广州恒达建材有限公司"_s, u"广州市天河区"_s, u"不锈钢螺丝"_s, u"打50%折"_s, u"13800138000"_s},
    {1, 2, u"广州恒达建材有限公司"_s, u"广州市天河区"_s, u"PVC水管"_s, u"5_0"_s, u"13800138000"_s},
    {2, 1, u"佛山恒兴五金"_s, u"佛山工业大道"_s, u"ABC扳手"_s, u"老王's店"_s, u"13912345678"_s},
    {2, 2, u"佛山恒兴五金"_s, u"佛山工业大道"_s, u"aBc垫片"_s, u"a\"b\"c"_s, u"13912345678"_s},
    {3, 1, u"东莞达兴贸易"_s, u"东莞"_s, u"ａｂｃ全角"_s, u"x:y AND z*"_s, u"0769-1234"_s},
    {4, 1, u"深圳鑫源商行"_s, u"深圳"_s, u"铜合页"_s, u"C:\\tmp"_s, u"😀表情a😀b"_s},
    {5, 1, u"李四"_s, u"五金"_s, u"K"_s, u"OR"_s, u""_s},
};

void insertLines(const QSqlDatabase &db)
{
    for (const Line &l : kLines)
        ExecSql(
            db,
            u"insert into cqsalebill(FInterID,FEntryID,fbillno,fcs,faddress,fxinghao,fmemo,fcsphone) "
            "values(?,?,?,?,?,?,?,?)"_s,
            {l.bill, l.entry, u"XS-%1"_s.arg(l.bill), l.fcs, l.faddress, l.fxinghao, l.fmemo, l.fcsphone});
    // Changes after the insert: the index follows each of them.
    ExecSql(db, u"update cqsalebill set fcs=? where FInterID=?"_s, {u"中山华丰电器"_s, 3});
    ExecSql(db, u"update cqsalebill set FInterID=? where FInterID=?"_s, {6, 4});
    ExecSql(db, u"insert into cqsalebill(FInterID,FEntryID,fbillno,fcs) values(7,1,'XS-7','删掉的客户')"_s);
    ExecSql(db, u"delete from cqsalebill where FInterID=?"_s, {7});
}

// The lines found, as "bill/entry", by the condition.
QStringList linesWhere(const QSqlDatabase &db, const SqlCondition &condition)
{
    QSqlQuery query = ExecSql(db,
                              u"select FInterID, FEntryID from cqsalebill where "_s +
                                  (condition.clause.isEmpty() ? u"1=1"_s : condition.clause) +
                                  u" order by FInterID, FEntryID"_s,
                              condition.values);
    QStringList found;
    while (query.next())
        found << query.value(0).toString() + u'/' + query.value(1).toString();
    return found;
}

} // namespace

class TestBillSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexFindsWhatLikeFinds_data();
    void indexFindsWhatLikeFinds();
    void commonShortWordListsNewestFirstInBothStyles();
};

void TestBillSearch::indexFindsWhatLikeFinds_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("lines"); // on SQLite, whose LIKE folds ASCII letters only

    const QStringList none;
    QTest::newRow("one Chinese character") << u"恒"_s << QStringList{u"1/1"_s, u"1/2"_s, u"2/1"_s, u"2/2"_s};
    QTest::newRow("one character ending a value") << u"金"_s << QStringList{u"2/1"_s, u"2/2"_s, u"5/1"_s};
    QTest::newRow("two Chinese characters") << u"恒达"_s << QStringList{u"1/1"_s, u"1/2"_s};
    QTest::newRow("two characters ending a value") << u"五金"_s << QStringList{u"2/1"_s, u"2/2"_s, u"5/1"_s};
    QTest::newRow("three or more Chinese") << u"恒达建材"_s << QStringList{u"1/1"_s, u"1/2"_s};
    QTest::newRow("a whole value") << u"佛山恒兴五金"_s << QStringList{u"2/1"_s, u"2/2"_s};
    QTest::newRow("not across two columns") << u"公司广州"_s << none;
    QTest::newRow("Latin in any case") << u"abc"_s << QStringList{u"2/1"_s, u"2/2"_s};
    QTest::newRow("Latin, two letters") << u"Bc"_s << QStringList{u"2/1"_s, u"2/2"_s};
    QTest::newRow("one letter") << u"k"_s << QStringList{u"5/1"_s};
    QTest::newRow("full-width letters") << u"ＡＢＣ"_s << none;
    QTest::newRow("digits") << u"138"_s << QStringList{u"1/1"_s, u"1/2"_s};
    QTest::newRow("one digit") << u"9"_s << QStringList{u"2/1"_s, u"2/2"_s, u"3/1"_s};
    QTest::newRow("two digits") << u"07"_s << QStringList{u"3/1"_s};
    QTest::newRow("several words") << u"恒 138 螺丝"_s << QStringList{u"1/1"_s};
    QTest::newRow("words of different lines") << u"扳手 垫片"_s << none;
    QTest::newRow("percent") << u"%"_s << QStringList{u"1/1"_s};
    QTest::newRow("percent in a word") << u"50%"_s << QStringList{u"1/1"_s};
    QTest::newRow("underscore") << u"_"_s << QStringList{u"1/2"_s};
    QTest::newRow("underscore is no wildcard") << u"5_0"_s << QStringList{u"1/2"_s};
    QTest::newRow("underscore, three") << u"500"_s << none;
    QTest::newRow("quote") << u"'"_s << QStringList{u"2/1"_s};
    QTest::newRow("quote in a word") << u"王's店"_s << QStringList{u"2/1"_s};
    QTest::newRow("double quotes") << u"a\"b\"c"_s << QStringList{u"2/2"_s};
    QTest::newRow("query words of the index") << u"AND z*"_s << QStringList{u"3/1"_s};
    QTest::newRow("OR") << u"or"_s << QStringList{u"5/1"_s};
    QTest::newRow("colon") << u"x:y"_s << QStringList{u"3/1"_s};
    QTest::newRow("backslash") << u"C:\\t"_s << QStringList{u"6/1"_s};
    QTest::newRow("beyond the basic plane") << u"a😀b"_s << QStringList{u"6/1"_s};
    QTest::newRow("one such character") << u"😀"_s << QStringList{u"6/1"_s};
    QTest::newRow("changed value") << u"中山华丰"_s << QStringList{u"3/1"_s};
    QTest::newRow("value before the change") << u"东莞达兴"_s << none;
    QTest::newRow("deleted line") << u"删掉的"_s << none;
    QTest::newRow("in no line") << u"不存在"_s << none;
    QTest::newRow("short, in no line") << u"无"_s << none;
}

void TestBillSearch::indexFindsWhatLikeFinds()
{
    QFETCH(QString, words);
    QFETCH(QStringList, lines);
    TestHome t;
    insertLines(t.db());
    // The index of a new database is kept by the database itself; one made later over lines already
    // stored reads them first.
    TextIndex later = BillTextIndex();
    later.name = u"test_text_later"_s;
    CreateTextIndex(t.db(), later);

    const QStringList split = words.split(u' ');
    const QStringList columns = BillSearchColumns(true, true);
    const QStringList plain = linesWhere(t.db(), WordsCondition(split, columns));
    QCOMPARE(linesWhere(t.db(), IndexedWordsCondition(t.db(), BillTextIndex(), split, columns).condition), plain);
    QCOMPARE(linesWhere(t.db(), IndexedWordsCondition(t.db(), later, split, columns).condition), plain);
    // The server's LIKE on citext folds every letter (full-width too); the file's folds ASCII only.
    if (t.onServer() && words == u"ＡＢＣ")
        lines = QStringList{u"3/1"_s};
    QCOMPARE(plain, lines);
}

// A one-character word in more lines than the index narrows well is tested on every line of the range;
// the list then reads the lines newest first and still finds exactly what LIKE finds.
void TestBillSearch::commonShortWordListsNewestFirstInBothStyles()
{
    TestHome t;
    Transaction transaction(t.db());
    for (int bill = 1; bill <= 450; ++bill) {
        // Each product name brings trigrams of its own that begin with 建; bill 7 has none.
        const QString product = bill == 7 ? u"铜合页"_s : u"建"_s + QChar(0x4E00 + bill) + u"型"_s;
        ExecSql(t.db(),
                u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,fcs,fxinghao,fqty) values(?,1,1,?,?,?,?,2)"_s,
                {bill, u"XS-%1"_s.arg(bill), u"2026-06-%1"_s.arg(1 + bill % 28, 2, 10, QChar(u'0')), u"李四"_s, product});
    }
    ExecSql(t.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,fcs,fxinghao,fqty)"
                    " values(450,2,1,'XS-450','2026-06-03','李四','建材',3)"_s);
    ExecSql(t.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,fxinghao) values(451,1,1,'XS-451','2026-08-01','建材')"_s);
    transaction.commit();
    // Too common for SQLite's trigrams; the server looks single characters up in an index of their own.
    QCOMPARE(IndexedWordsCondition(t.db(), BillTextIndex(), {u"建"_s}, BillSearchColumns(true, true)).readsEveryRow,
             !t.onServer());

    QList<int> everyBill; // newest first, without bill 7
    for (int bill = 450; bill >= 1; --bill)
        if (bill != 7)
            everyBill << bill;
    for (const BillListStyle style : {BillListStyle::Lines, BillListStyle::Bills}) {
        const BillListRequest request{style, {2026, 6, 1}, {2026, 6, 30}, u"建"_s, u"张三"_s, true};
        const BoundSql query = BillListQuery(t.db(), request, BillListFields(style));
        QSqlQuery listed = ExecSql(t.db(), query.sql, query.values);
        QList<int> bills;
        QList<double> quantities;
        while (listed.next()) {
            bills << listed.value(u"FInterID"_s).toInt();
            quantities << listed.value(u"fqty"_s).toDouble();
        }
        QList<int> expected = everyBill;
        if (style == BillListStyle::Lines)
            expected.prepend(450); // its two lines
        QCOMPARE(bills, expected);
        QCOMPARE(quantities.first(), style == BillListStyle::Lines ? 2.0 : 5.0);
        QCOMPARE(quantities.last(), 2.0);
    }
}

QTEST_GUILESS_MAIN(TestBillSearch)
#include "tst_billsearch.moc"
