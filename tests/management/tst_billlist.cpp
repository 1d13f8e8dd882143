/*
 * Tests the bill list backend against a fixture database. Pipe-separated specs are inserted as
 * cqsalebill lines, and each listing builds a BillListQuery over a fixed range. The rows are
 * drained from a BillRowsReader and flattened to "id:cells" strings for comparison. The
 * data-driven cases cover search words, kind filters, the maker restriction, number patterns,
 * subtotals and footers, quick dates, colour texts, status-driven deletes, batch print and status,
 * statements and the return columns and marks. Each test builds its own BillFixture, so no state
 * passes between tests, and insertBills must run before any listing that expects the sample bills.
 */
#include "../billing/billfixture.h"

#include "billing/billflow.h"
#include "billing/billstatus.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "core/gridsettings.h"
#include "core/colourtext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "management/batchbills.h"
#include "management/billquery.h"
#include "management/billrows.h"
#include "management/statement.h"
#include "printing/printdata.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Registers both enums with the meta-type system so that QTest::addColumn and QFETCH can carry
// them in data rows.
Q_DECLARE_METATYPE(BillListStyle)
Q_DECLARE_METATYPE(BillKindFilter)

namespace {

// One bill line: "id|entry|type|date|customer|status|maker|product|qty|price|cost|extra column=value".
void insertLine(const QSqlDatabase &db, const QString &spec)
{
    // Fields are read by index with no size check, so a spec needs at least eleven fields; an
    // optional twelfth adds one extra column.
    const QStringList v = spec.split(u'|');
    // Thirteen columns in the same order as the values below: fbillno and famount are derived
    // rather than taken from the spec.
    QString columns =
        u"FInterID,FEntryID,ftype,fbillno,FDate,fcs,FBillStatus,fzhidan,fxinghao,fqty,fprice,famount,FGRCB"_s;
    // fbillno is "XS-" plus the id, and famount is qty × price: bill 1's first line, 3 × 10,
    // stores 30, and bill 2, 1 × 35.8, stores 35.8.
    QVariantList values{v[0].toLongLong(),
                        v[1].toInt(),
                        v[2].toInt(),
                        u"XS-"_s + v[0],
                        v[3],
                        v[4],
                        v[5],
                        v[6],
                        v[7],
                        v[8].toDouble(),
                        v[9].toDouble(),
                        v[8].toDouble() * v[9].toDouble(),
                        v[10].toDouble()};
    // Values are bound to placeholders, so quotes and percent signs in a spec reach the table
    // exactly as typed.
    QString marks = u"?,?,?,?,?,?,?,?,?,?,?,?,?"_s;
    if (v.size() > 11) {
        // The column name is the text before the first '='; section(u'=', 1) keeps everything
        // after it, so a value may itself contain '='.
        columns += u',' + v[11].section(u'=', 0, 0);
        values << v[11].section(u'=', 1);
        marks += u",?"_s;
    }
    ExecSql(db, u"insert into cqsalebill("_s + columns + u") values("_s + marks + u')', values);
}

// Bills of December 2026 (and one of November), the clock standing on 2026-12-12.
void insertBills(const QSqlDatabase &db)
{
    // Bill 1 has three lines, one with quantity 0. Bill 4 lies before the range, bill 5 is type 2
    // with a negative quantity, bill 6 has a time in its date, bill 7 is void and bill 8's
    // customer holds an apostrophe. The extra columns plant search words in fdayin, fpaystyle,
    // fstyle and fmemo.
    const QStringList lines{
        u"1|1|1|2026-12-01|张三五金|未打印|张三|螺丝|3|10|4|fdayin=王五"_s,
        u"1|2|1|2026-12-01|张三五金|未打印|张三|垫片|0|0.5|0"_s,
        u"1|3|1|2026-12-01|张三五金|未打印|张三|螺丝|2|10|4"_s,
        u"2|1|1|2026-12-05|李四商行|已打印|李四|扳手|1|35.8|30|fpaystyle=月结"_s,
        u"3|1|1|2026-12-06|张三五金|已签回|张三|钉子|5|2|1|fstyle=加急"_s,
        u"4|1|1|2026-11-20|张三五金|未打印|张三|螺丝|7|10|4"_s,
        u"5|1|2|2026-12-07|张三五金|未打印|张三|螺丝|-1|10|4"_s,
        u"6|1|1|2026-12-08 10:30|王五建材|未打印|张三|水管|4|3|2|fmemo=打50%折"_s,
        u"7|1|1|2026-12-09|王五建材|已作废|张三|水管|6|3|2|fmemo=打500折"_s,
        u"8|1|1|2026-12-10|老王's店|未打印|张三|阀门|1|9|5"_s,
    };
    for (const QString &line : lines)
        insertLine(db, line);
}

// The range for every listing: it starts on the first of the month, so bill 4 falls outside, and
// ends on the fixture's current day.
const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 12);

// Prepends an empty name, so the fields passed in sit at indices 1, 2, …; describe drops cell 0,
// and footer() indices follow the same numbering.
QStringList gridFields(const QString &fields)
{
    return (u","_s + fields).split(u',');
}

std::vector<BillListRow> readAll(BillRowsReader &reader)
{
    std::vector<BillListRow> rows;
    // Keeps calling read, which appends to rows, until it returns false; the loop needs no body.
    while (reader.read(2, rows)) {
    }
    return rows;
}

// Each row as "id:cell|cell|…", a subtotal row as "小计:cell|…".
QStringList describe(const std::vector<BillListRow> &rows)
{
    QStringList texts;
    for (const BillListRow &row : rows) {
        // Subtotal rows have no bill id of their own, so they are labelled 小计; cell 0 is dropped
        // and the remaining cells are joined with '|'.
        const QString id = row.kind == BillListRow::Kind::Subtotal ? u"小计"_s : QString::number(row.interId);
        texts << id + u':' + row.cells.mid(1).join(u'|');
    }
    return texts;
}

// The request always uses the fixed range and the same maker; allMakers false lists only that
// maker's bills. Deliveries is the default kind.
QStringList listRows(BillFixture &f, BillListStyle style, const QString &words, const QString &fields,
                     bool allMakers = true, bool subtotals = false,
                     BillKindFilter kinds = BillKindFilter::Deliveries)
{
    const BillListRequest request{style, kFrom, kTo, words, u"张三"_s, allMakers, kinds};
    BillRowsOptions options;
    options.gridFields = gridFields(fields);
    options.subtotals = subtotals;
    // The query and the reader get the same field list, so the selected columns line up with the
    // cells that describe reads.
    BillRowsReader reader(f.db(), BillListQuery(f.db(), request, options.gridFields), f.ctx.sys, options);
    return describe(readAll(reader));
}

} // namespace

// Each slot is one test; a slot with a _data partner runs once per row added there.
class TestBillList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchWords_data();
    void searchWords();
    void kindFilters_data();
    void kindFilters();
    void ownBillsWithoutPermission110218();
    void numbersFollowThePatterns();
    void subtotalsFollowEveryBill();
    void quickDates_data();
    void quickDates();
    void colours_data();
    void colours();
    void deleteFollowsTheStatusTable_data();
    void deleteFollowsTheStatusTable();
    void batchRules();
    void statementRows();
    void statementRange();
    void returnMarkFollowsEveryLineOfTheNote();
    void returnColumnsJoinTheListOnce();
};

void TestBillList::searchWords_data()
{
    QTest::addColumn<BillListStyle>("style");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("rows"); // id:fxinghao|fqty

    using S = BillListStyle;
    // Newest bill first, with bill 1's lines in entry order. Bill 4 is outside the range and
    // return bill 5 is excluded by the Deliveries default. The washer's 0 quantity shows as an
    // empty cell.
    QTest::newRow("lines, no words: every sale line of the range, newest bill first")
        << S::Lines << QString()
        << QStringList{u"8:阀门|1.00"_s, u"7:水管|6.00"_s, u"6:水管|4.00"_s, u"3:钉子|5.00"_s,
                       u"2:扳手|1.00"_s, u"1:螺丝|3.00"_s, u"1:垫片|"_s,     u"1:螺丝|2.00"_s};
    // Spaces around and between words are ignored, and each word must match the line, so only bill
    // 1's two screw lines qualify.
    QTest::newRow("lines, two words: only the matching lines")
        << S::Lines << u"  张三   螺丝 "_s << QStringList{u"1:螺丝|3.00"_s, u"1:螺丝|2.00"_s};
    // In the bill style, qty sums only the matching lines: 3 + 2 = 5. fxinghao stays empty because
    // it is not a bill-style field.
    QTest::newRow("bills, two words: the sums of the matching lines only")
        << S::Bills << u"张三 螺丝"_s << QStringList{u"1:|5.00"_s};
    // 王五 is in bill 1's fdayin and in the customer of bills 6 and 7. The lines style finds all
    // three, while the bills style finds only the customer matches.
    QTest::newRow("lines, fdayin word")
        << S::Lines << u"王五"_s << QStringList{u"7:水管|6.00"_s, u"6:水管|4.00"_s, u"1:螺丝|3.00"_s};
    QTest::newRow("bills, fdayin word: only the customer 王五建材")
        << S::Bills << u"王五"_s << QStringList{u"7:|6.00"_s, u"6:|4.00"_s};
    // fpaystyle and fstyle are searched in the lines style only, so the same word finds no bill in
    // the bills style.
    QTest::newRow("lines, fpaystyle word") << S::Lines << u"月结"_s << QStringList{u"2:扳手|1.00"_s};
    QTest::newRow("bills, fpaystyle word") << S::Bills << u"月结"_s << QStringList{};
    QTest::newRow("lines, fstyle word") << S::Lines << u"加急"_s << QStringList{u"3:钉子|5.00"_s};
    QTest::newRow("bills, fstyle word") << S::Bills << u"加急"_s << QStringList{};
    // Bill 6's memo holds "50%" and bill 7's holds "500". A typed % matches only itself, and _ is
    // not treated as a one-character wildcard, so "5_0" finds nothing.
    QTest::newRow("percent found as typed") << S::Lines << u"50%"_s << QStringList{u"6:水管|4.00"_s};
    QTest::newRow("underscore is no wildcard") << S::Lines << u"5_0"_s << QStringList{};
    QTest::newRow("quote") << S::Lines << u"老王's"_s << QStringList{u"8:阀门|1.00"_s};
}

void TestBillList::searchWords()
{
    QFETCH(BillListStyle, style);
    QFETCH(QString, words);
    QFETCH(QStringList, rows);
    BillFixture f;
    insertBills(f.db());
    // fxinghao is not a field of the bill style: its column stays empty.
    QCOMPARE(listRows(f, style, words, u"fxinghao,fqty"_s), rows);
}

void TestBillList::kindFilters_data()
{
    QTest::addColumn<BillKindFilter>("kinds");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("lines"); // id:ftype|fqty, newest bill first
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QList<qint64>>("batch"); // the batch status window: never a void bill

    using K = BillKindFilter;
    // The 全部 rows splice return bill 5 in after bills 8, 7 and 6, which keeps the newest-first
    // order by date.
    const QStringList deliveryLines{u"8:1|1.00"_s, u"7:1|6.00"_s, u"6:1|4.00"_s, u"3:1|5.00"_s,
                                    u"2:1|1.00"_s, u"1:1|3.00"_s, u"1:1|"_s,     u"1:1|2.00"_s};
    const QStringList deliveryBills{u"8:1|1.00"_s, u"7:1|6.00"_s, u"6:1|4.00"_s,
                                    u"3:1|5.00"_s, u"2:1|1.00"_s, u"1:1|5.00"_s};
    const QString returned = u"5:2|-1.00"_s; // the return of one screw, as stored
    // The batch list differs from the delivery bills only by leaving out void bill 7.
    QTest::newRow("送货单, as before")
        << K::Deliveries << QString() << deliveryLines << deliveryBills << QList<qint64>{8, 6, 3, 2, 1};
    QTest::newRow("退货单") << K::Returns << QString() << QStringList{returned} << QStringList{returned}
                            << QList<qint64>{5};
    QTest::newRow("全部") << K::All << QString()
                          << deliveryLines.mid(0, 3) + QStringList{returned} + deliveryLines.mid(3)
                          << deliveryBills.mid(0, 3) + QStringList{returned} + deliveryBills.mid(3)
                          << QList<qint64>{8, 6, 5, 3, 2, 1};
    QTest::newRow("送货单 with a word")
        << K::Deliveries << u"螺丝"_s << QStringList{u"1:1|3.00"_s, u"1:1|2.00"_s}
        << QStringList{u"1:1|5.00"_s} << QList<qint64>{1};
    QTest::newRow("退货单 with a word")
        << K::Returns << u"螺丝"_s << QStringList{returned} << QStringList{returned} << QList<qint64>{5};
    // Return bill 5 is also a screw line of that customer, so it matches both words and lists
    // first as the newer bill.
    QTest::newRow("全部 with a word")
        << K::All << u"螺丝 张三"_s << QStringList{returned, u"1:1|3.00"_s, u"1:1|2.00"_s}
        << QStringList{returned, u"1:1|5.00"_s} << QList<qint64>{5, 1};
    // The word belongs only to delivery bill 3, so the return filter leaves all three lists empty.
    QTest::newRow("退货单 with another bill's word")
        << K::Returns << u"钉子"_s << QStringList() << QStringList() << QList<qint64>();
}

// Each choice of kinds lists its bills in the line list, the bill list and the batch status window.
void TestBillList::kindFilters()
{
    QFETCH(BillKindFilter, kinds);
    QFETCH(QString, words);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, bills);
    QFETCH(QList<qint64>, batch);
    BillFixture f;
    insertBills(f.db());
    QCOMPARE(listRows(f, BillListStyle::Lines, words, u"ftype,fqty"_s, true, false, kinds), lines);
    QCOMPARE(listRows(f, BillListStyle::Bills, words, u"ftype,fqty"_s, true, false, kinds), bills);
    QList<qint64> listed;
    // The batch status query takes the same words and kinds; only the interIds of its bills are
    // compared.
    for (const BatchBill &bill :
         ReadBatchBills(f.db(), BatchStatusQuery(f.db(), kFrom, kTo, words, kinds), f.ctx.sys))
        listed << bill.interId;
    QCOMPARE(listed, batch);
}

void TestBillList::ownBillsWithoutPermission110218()
{
    BillFixture f;
    insertBills(f.db());
    for (const BillListStyle style : {BillListStyle::Lines, BillListStyle::Bills}) {
        // Bill 2 is the only bill made by another maker, and it has a single line, so in both
        // styles the full list is exactly one row longer.
        const QStringList own = listRows(f, style, QString(), u"fzhidan"_s, false);
        QVERIFY(!own.isEmpty());
        QVERIFY2(!own.join(u' ').contains(u"李四"_s), qPrintable(own.join(u' ')));
        QCOMPARE(listRows(f, style, QString(), u"fzhidan"_s, true).size(), own.size() + 1); // bill 2 of 李四
    }
}

void TestBillList::numbersFollowThePatterns()
{
    BillFixture f;
    // Both patterns are set before listing: quantities get a thousands separator and one decimal,
    // and amounts get two decimals.
    f.setParameter(u"数量精度"_s, u"#,##0.0"_s);
    f.setParameter(u"金额精度"_s, u"#0.00"_s);
    insertBills(f.db());
    // Bill 9 sells 1234.5 at price 10 and cost 8: famount 12345.00 and flirun (10 − 8) × 1234.5 =
    // 2469.00, with FJIANQTY stored as 3.
    insertLine(f.db(), u"9|1|1|2026-12-11|大客户|未打印|张三|钢板|1234.5|10|8|FJIANQTY=3"_s);
    // Quantities of 0 are empty cells; flirun is (price − cost) × quantity; FJIANQTY as stored.
    const QStringList rows =
        listRows(f, BillListStyle::Lines, u"钢板 垫片"_s, u"fqty,fprice,famount,flirun,FJIANQTY,fweight"_s);
    // No single line holds both words, so nothing is listed: words are matched within one line,
    // never across lines.
    QCOMPARE(rows, QStringList{});
    QCOMPARE(listRows(f, BillListStyle::Lines, u"钢板"_s, u"fqty,famount,flirun,FJIANQTY,fweight"_s),
             QStringList{u"9:1,234.5|12345.00|2469.00|3|"_s});
    // The washer line's quantity is 0, so qty, the derived amount and profit, and its unset
    // FJIANQTY all come out as empty cells.
    QCOMPARE(listRows(f, BillListStyle::Lines, u"垫片"_s, u"fqty,famount,flirun,FJIANQTY"_s),
             QStringList{u"1:|||"_s});
}

void TestBillList::subtotalsFollowEveryBill()
{
    BillFixture f;
    insertBills(f.db());
    const QStringList rows =
        listRows(f, BillListStyle::Lines, u"张三五金"_s, u"fbillno,fcs,fxinghao,fqty,famount"_s, true, true);
    // Bill 3 comes before bill 1 because it is newer. Bill 1's subtotal is 3 + 0 + 2 = 5 and 30 +
    // 0 + 20 = 50, with 本单小计 written under fcs.
    QCOMPARE(rows, (QStringList{
                       u"3:XS-3|张三五金|钉子|5.00|10.00"_s, u"小计:|本单小计||5.00|10.00"_s,
                       u"1:XS-1|张三五金|螺丝|3.00|30.00"_s,
                       u"1:||垫片||"_s, // the header once per bill; a 0 stays empty
                       u"1:||螺丝|2.00|20.00"_s,
                       u"小计:|本单小计||5.00|50.00"_s, // the last bill has its subtotal too
                   }));

    // The footer sums the lines, never the subtotal rows, in the float format.
    BillRowsOptions options;
    // The footer sums fqty (index 2) and famount (index 3) and writes its caption into fcs (index
    // 1).
    options.gridFields = gridFields(u"fcs,fqty,famount"_s);
    options.subtotals = true;
    options.footerFields = {u"fqty"_s, u"famount"_s};
    options.footerCaptionField = u"fcs"_s;
    options.footerCaption = u"合计"_s;
    BillRowsReader reader(f.db(),
                          BillListQuery(f.db(),
                                        {BillListStyle::Lines, kFrom, kTo, u"张三五金"_s, u"张三"_s, true},
                                        options.gridFields),
                          f.ctx.sys, options);
    // The rows themselves are discarded; the footer is read only after the reader has been
    // drained.
    readAll(reader);
    const QHash<int, QString> footer = reader.footer();
    QCOMPARE(footer.value(1), u"合计"_s);
    // "#0.00" is five characters long: three decimals.
    QCOMPARE(footer.value(2), u"10.000"_s);
    // Lines only: 10 + 30 + 0 + 20 = 60 and 5 + 3 + 0 + 2 = 10; adding the subtotal rows would
    // double both.
    QCOMPARE(footer.value(3), u"60.000"_s);
}

void TestBillList::quickDates_data()
{
    // item is an index into QuickDateItems; each row checks the range computed from the same fixed
    // day.
    QTest::addColumn<int>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // 2026-12-12 is a Saturday.
    QTest::newRow("今日") << 0 << QDate(2026, 12, 12) << QDate(2026, 12, 12);
    QTest::newRow("昨天") << 1 << QDate(2026, 12, 11) << QDate(2026, 12, 11);
    QTest::newRow("近两日") << 2 << QDate(2026, 12, 11) << QDate(2026, 12, 12);
    QTest::newRow("近三日") << 3 << QDate(2026, 12, 10) << QDate(2026, 12, 12);
    QTest::newRow("今周") << 4 << QDate(2026, 12, 7) << QDate(2026, 12, 13);
    QTest::newRow("今月") << 5 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("上月") << 6 << QDate(2026, 11, 1) << QDate(2026, 11, 30);
    QTest::newRow("今年") << 7 << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("去年") << 8 << QDate(2025, 12, 1) << QDate(2025, 12, 31);
}

void TestBillList::quickDates()
{
    QFETCH(int, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Nine items, matching the nine data rows.
    QCOMPARE(QuickDateItems().size(), 9);
    const auto range = QuickDateRange(item, QDate(2026, 12, 12));
    QCOMPARE(range.first, from);
    QCOMPARE(range.second, to);
}

void TestBillList::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // After '$' the hex value is read with blue in the high byte, so $00E0FBFF gives red FF, green
    // FB and blue E0. Decimal 255 is red, and an unknown name or a value above $FFFFFF gives an
    // invalid QColor.
    QTest::newRow("seeded, blue green red") << u"$00E0FBFF"_s << QColor(0xFF, 0xFB, 0xE0);
    QTest::newRow("decimal") << u"255"_s << QColor(255, 0, 0);
    QTest::newRow("name") << u"clRed"_s << QColor(255, 0, 0);
    QTest::newRow("no colour") << u"clBlue?"_s << QColor();
    QTest::newRow("too large") << u"$01000000"_s << QColor();
}

void TestBillList::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QCOMPARE(ColourFromText(text), colour);
}

void TestBillList::deleteFollowsTheStatusTable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("refusal");
    // Only printed and signed-back bills refuse deletion; not printed, void and any other status
    // text allow it.
    QTest::newRow("未打印") << u"未打印"_s << QString();
    QTest::newRow("已打印") << u"已打印"_s << u"本单已在【已打印】状态，不能删除！请先执行反审操作！"_s;
    QTest::newRow("已签回") << u"已签回"_s << u"本单已在【已签回】状态，不能删除！请先执行反审操作！"_s;
    QTest::newRow("已作废") << u"已作废"_s << QString();
    QTest::newRow("other") << u"待审"_s << QString();
}

void TestBillList::deleteFollowsTheStatusTable()
{
    QFETCH(QString, status);
    QFETCH(QString, refusal);
    BillFixture f;
    insertBills(f.db());
    // Sets the status on all three lines of bill 1.
    ExecSql(f.db(), u"update cqsalebill set FBillStatus=? where FInterID=1"_s, {status});
    const int logBefore = GetCount(f.db(), u"piOperation"_s, u"FID"_s);

    // A decision carries either a refusal or a confirmation question naming the bill number and
    // customer, never both.
    const BillStatusDecision decision = DecideBillStatusChange(f.db(), 1, BillStatusCommand::Delete);
    QCOMPARE(decision.refusal, refusal);
    QCOMPARE(decision.question,
             refusal.isEmpty() ? u"确实要删除销售(送货)单【XS-1-张三五金】吗？"_s : QString());
    const BillStatusOutcome outcome = ChangeBillStatus(f.db(), 1, BillStatusCommand::Delete);
    QCOMPARE(outcome.changed, refusal.isEmpty());
    // Every row of the bill goes, the other bills stay, and nothing is logged.
    QCOMPARE(GetCount(f.db(), u"cqsalebill"_s, u"FInterID"_s, {u"where FInterID=1"_s, {}}),
             refusal.isEmpty() ? 0 : 3);
    QCOMPARE(GetCount(f.db(), u"cqsalebill"_s, u"FInterID"_s), refusal.isEmpty() ? 7 : 10);
    QCOMPARE(GetCount(f.db(), u"piOperation"_s, u"FID"_s), logBefore);
    QCOMPARE(BillStatusPermission(BillStatusCommand::Delete), 110212);
}

void TestBillList::batchRules()
{
    BillFixture f;
    insertBills(f.db());

    // Batch print: one row per bill that is not void, oldest first, the customer matched exactly.
    std::vector<BatchBill> bills =
        ReadBatchBills(f.db(), BatchPrintQuery(kFrom, kTo, u"张三五金"_s), f.ctx.sys);
    // Only bills 1 and 3 of that customer are in range, not void and not returns. Bill 1 sums 3 +
    // 0 + 2 = 5 and 30 + 0 + 20 = 50.
    QCOMPARE(bills.size(), std::size_t(2));
    QCOMPARE(bills[0].interId, qint64(1));
    QCOMPARE(bills[0].qty, u"5.00"_s);
    QCOMPARE(bills[0].amount, u"50.00"_s);
    QCOMPARE(bills[1].interId, qint64(3));
    // The totals use the float format: 5 + 5 = 10 and 50 + 10 = 60.
    QCOMPARE(BatchTotals(bills, f.ctx.sys), std::make_pair(u"10.000"_s, u"60.000"_s));
    // An empty customer applies no customer filter.
    bills = ReadBatchBills(f.db(), BatchPrintQuery(kFrom, kTo, QString()), f.ctx.sys);
    QCOMPARE(bills.size(), std::size_t(5)); // 1, 2, 3, 6, 8: not the void 7, not the return 5

    // Batch status: newest first, words as in the line list but not in the payment fields; the
    // printer's name (fdayin 王五 on bill 1) is found.
    bills = ReadBatchBills(f.db(), BatchStatusQuery(f.db(), kFrom, kTo, u"王五"_s), f.ctx.sys);
    QCOMPARE(bills.size(), std::size_t(2));
    QCOMPARE(bills[0].interId, qint64(6));
    QCOMPARE(bills[1].interId, qint64(1));
    bills = ReadBatchBills(f.db(), BatchStatusQuery(f.db(), kFrom, kTo, QString()), f.ctx.sys);
    // Bill 8 has the latest date, so it comes first.
    QCOMPARE(bills.front().interId, qint64(8));

    // The batch status window may void a printed bill, which the single-bill command refuses.
    QVERIFY(DecideBillStatusChange(f.db(), 2, BillStatusCommand::Void).refused());
    // The empty string returned here means the change went through for every id given.
    QCOMPARE(ChangeBatchStatus(f.db(), {2, 3}, u"已作废"_s), QString());
    QCOMPARE(StoredBillStatus(f.db(), 2), u"已作废"_s);
    QCOMPARE(StoredBillStatus(f.db(), 3), u"已作废"_s);
    QCOMPARE(BatchStatuses(), (QStringList{u"未打印"_s, u"已打印"_s, u"已签回"_s, u"已作废"_s}));

    // A batch print of a not-printed, a printed and a signed-back bill marks only the first two.
    QCOMPARE(ChangeBatchStatus(f.db(), {1}, u"已签回"_s), QString());
    QCOMPARE(ChangeBatchStatus(f.db(), {2}, u"已打印"_s), QString());
    const QStringList before{StoredBillStatus(f.db(), 1), StoredBillStatus(f.db(), 2),
                             StoredBillStatus(f.db(), 6)};
    // The result is true for bills the call marks printed: signed-back bill 1 is left alone and
    // returns false, while bills 2 and 6 return true.
    for (const qint64 id : {1, 2, 6})
        QCOMPARE(UpdatePrintedStatus(f.db(), id, u"张三"_s, f.clock.now()), id != 1);
    QCOMPARE(before, (QStringList{u"已签回"_s, u"已打印"_s, u"未打印"_s}));
    QCOMPARE(StoredBillStatus(f.db(), 1), u"已签回"_s);
    QCOMPARE(StoredBillStatus(f.db(), 6), u"已打印"_s);
}

void TestBillList::statementRows()
{
    BillFixture f;
    insertBills(f.db());
    ExecSql(f.db(), u"update cqsalebill set FJIANQTY=0 where FInterID=1"_s); // shown as 0 on the statement
    // The value that appears as the 温馨提示 column of the printed rows.
    ExecSql(f.db(), u"update cqprintpara set FValue='请核对' where FName='温馨提示'"_s);
    // Runs to the month's end for one customer; the user name is printed in the FUserName column.
    const StatementRequest request{kFrom, QDate(2026, 12, 31), u"张三五金"_s, u"张三"_s};
    const BoundSql query = StatementQuery(f.db(), request);

    // Voided bills never; signed-back bills and returns do, by customer, date, type, number, line,
    // between the opening and the closing balance.
    BillRowsReader reader(
        f.db(), query, f.ctx.sys,
        StatementRowsOptions(gridFields(u"fcs,fsalesyle,FXinghaoguige,fqty,FJIANQTY,ftype"_s)));
    // Balance rows carry id 0. Bill 1's FJIANQTY was set to 0 and shows 0, while bills 3 and 5
    // leave it empty. Bill 4 lies before the start, and void bill 7 belongs to another customer.
    QCOMPARE(describe(readAll(reader)), (QStringList{
                                            u"0:张三五金|期初余额||||"_s,
                                            u"1:张三五金|送货|螺丝/|3.00|0|1"_s,
                                            u"1:张三五金|送货|垫片/||0|1"_s,
                                            u"1:张三五金|送货|螺丝/|2.00|0|1"_s,
                                            u"3:张三五金|送货|钉子/|5.00||1"_s,
                                            u"5:张三五金|退货|螺丝/|-1.00||2"_s,
                                            u"0:张三五金|期末余额||||"_s,
                                        }));
    // The fqty footer at index 4 sums every line, the return with its stored sign: 3 + 0 + 2 + 5 −
    // 1 = 9.
    QCOMPARE(reader.footer().value(4), u"9.000"_s); // deliveries and returns as stored

    // The printed statement reads the same rows with the print texts and the three constant columns.
    const PrintRows printed = ReadPrintRows(f.db(), {query.sql, query.values});
    // Seven rows: the two balances and the five bill lines.
    QCOMPARE(printed.rows.size(), std::size_t(7));
    // Field names compare without case, as the report engine reads them (the server folds them).
    const auto column = [&](const QString &name) {
        for (int i = 0; i < printed.columns.size(); ++i)
            if (printed.columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // The constant columns are checked on the first row, the opening balance.
    QCOMPARE(printed.rows[0][column(u"FBegDate"_s)].toString(), u"2026-12-01"_s);
    QCOMPARE(printed.rows[0][column(u"FEndDate"_s)].toString(), u"2026-12-31"_s);
    QCOMPARE(printed.rows[0][column(u"FUserName"_s)].toString(), u"张三"_s);
    QCOMPARE(printed.rows[0][column(u"温馨提示"_s)].toString(), u"请核对"_s);

    // The void bill 7 is left out even when searched for: bill 6 between the two balances.
    BillRowsReader voided(f.db(), StatementQuery(f.db(), {kFrom, kTo, u"王五建材"_s, u"张三"_s}), f.ctx.sys,
                          StatementRowsOptions(gridFields(u"fcs"_s)));
    // Opening balance, bill 6's single line and closing balance.
    QCOMPARE(readAll(voided).size(), std::size_t(3));
}

void TestBillList::statementRange()
{
    // The range ends on the last day of the month, not today.
    QCOMPARE(DefaultStatementRange(QDate(2026, 12, 12), u"7"_s),
             std::make_pair(QDate(2026, 12, 5), QDate(2026, 12, 31)));
    QCOMPARE(DefaultStatementRange(QDate(2028, 2, 3), u" 30 "_s),
             std::make_pair(QDate(2028, 1, 4), QDate(2028, 2, 29)));
}


// The mark of a delivery note comes from the returned quantity of each of its lines, whatever lines the
// search words matched, and follows a return that is voided or deleted.
void TestBillList::returnMarkFollowsEveryLineOfTheNote()
{
    BillFixture f;
    // Two lines: 3 screws and 100 washers. After saving, header.interId is the id that the returns
    // and the list refer to.
    SaleBill note = f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10"_s, u"FXINGHAO=垫片|FQTY=100|FPRICE=0.5"_s});
    QVERIFY(SaveBill(f.ctx, f.paras, note).saved);
    // Builds a return note for one entry and quantity from the saved note, saves it, and returns
    // its id; a failed save stops the run.
    const auto giveBack = [&](int entry, double qty) {
        SaleBill back = ReturnNoteFrom(f.db(), BillPatterns::fromSysParas(f.ctx.sys), f.columns, note.header.interId,
                                       {{entry, qty}}, f.clock.today())
                            .value();
        back.header.billNo = u"provisional"_s;
        if (!SaveBill(f.ctx, f.paras, back).saved)
            qFatal("return not saved");
        return back.header.interId;
    };
    // lines lists every line with its returned quantity and mark; screwBill lists, in the bills
    // style, the bills that match the screw word.
    const auto lines = [&] { return listRows(f, BillListStyle::Lines, QString(), u"fxinghao,FReturnQty,FReturnMark"_s); };
    const auto screwBill = [&] { return listRows(f, BillListStyle::Bills, u"螺丝"_s, u"FReturnQty,FReturnMark"_s); };
    const QString id = QString::number(note.header.interId);

    // Before any return, both the returned quantity and the mark are empty.
    QCOMPARE(lines(), (QStringList{id + u":螺丝||"_s, id + u":垫片||"_s}));
    const qint64 washers = giveBack(2, 100);
    // All 100 washers back marks every line of the note 部分退货, the screw line included, while
    // FReturnQty stays per line.
    QCOMPARE(lines(), (QStringList{id + u":螺丝||部分退货"_s, id + u":垫片|100.00|部分退货"_s}));
    QCOMPARE(screwBill(), QStringList{id + u":|部分退货"_s}); // the screws came back not at all
    const qint64 screws = giveBack(1, 3);
    // Once the 3 screws are back as well, every line is fully returned.
    QCOMPARE(lines(), (QStringList{id + u":螺丝|3.00|全部退货"_s, id + u":垫片|100.00|全部退货"_s}));
    QCOMPARE(screwBill(), QStringList{id + u":3.00|全部退货"_s});

    // Voiding the screw return takes its quantity out of the note again; deleting the washer
    // return then clears the mark entirely.
    QVERIFY(ChangeBillStatus(f.db(), screws, BillStatusCommand::Void).changed);
    QCOMPARE(lines(), (QStringList{id + u":螺丝||部分退货"_s, id + u":垫片|100.00|部分退货"_s}));
    QVERIFY(ChangeBillStatus(f.db(), washers, BillStatusCommand::Delete).changed);
    QCOMPARE(lines(), (QStringList{id + u":螺丝||"_s, id + u":垫片||"_s}));
}

void TestBillList::returnColumnsJoinTheListOnce()
{
    BillFixture f;
    // Reads the saved grid settings of one style and returns their field names in column order.
    const auto fields = [&](BillListStyle style) {
        QStringList names;
        for (const TCols &cols : ReadGridSettings(f.db(), BillListGridKey(style)))
            names << cols.ffieldname;
        return names;
    };
    AddBillListReturnColumns(f.db()); // again, as a second run of the step would
    for (const BillListStyle style : {BillListStyle::Lines, BillListStyle::Bills}) {
        const QStringList names = fields(style);
        // Each return column appears exactly once: the mark right after FBillStatus and the
        // quantity right after fqty.
        QCOMPARE(names.count(u"FReturnMark"_s), 1);
        QCOMPARE(names.indexOf(u"FReturnMark"_s), names.indexOf(u"FBillStatus"_s) + 1);
        QCOMPARE(names.indexOf(u"FReturnQty"_s), names.indexOf(u"fqty"_s) + 1);
    }
}

// Runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestBillList)
#include "tst_billlist.moc"
