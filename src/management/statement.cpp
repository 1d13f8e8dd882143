#include "management/statement.h"

#include "billing/salebill.h"
#include "core/clock.h"
#include "printing/printdata.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

std::pair<QDate, QDate> DefaultStatementRange(const QDate &today, const QString &autoSearchDays)
{
    const QDate monthEnd = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    return {today.addDays(-autoSearchDays.trimmed().toInt()), monthEnd};
}

namespace {

// The bill columns the statement lists, after FXinghaoguige and fsalesyle.
const QStringList &billColumns()
{
    static const QStringList columns = [] {
        QStringList list{u"FInterID"_s, u"FEntryID"_s, u"FBillNo"_s, u"FBillStatus"_s, u"fdate"_s, u"fcs"_s,
                         u"fbianma"_s, u"FName"_s, u"fxinghao"_s, u"fguige"_s, u"FQty"_s, u"FUnit"_s,
                         u"fprice"_s, u"famount"_s, u"forderno"_s, u"finvoiceno"_s, u"fcontractno"_s,
                         u"fdescription"_s, u"ftype"_s, u"fyewuyuan"_s, u"fzbbillno"_s, u"fzhidantime"_s,
                         u"fcsbianma"_s, u"fcsphone"_s, u"fcsfax"_s, u"fcslinker"_s, u"FOrderQty"_s,
                         u"FOrderOutQty"_s, u"fdayin"_s, u"fdayintime"_s, u"fweight"_s, u"fpaystyle"_s,
                         u"fstyle"_s, u"fzhidan"_s, u"fmemo"_s, u"fcsaddress"_s, u"faddress"_s, u"fsiji"_s,
                         u"fchepai"_s};
        for (int i = 2; i <= 9; ++i)
            list << u"fmemo%1"_s.arg(i);
        for (int i = 2; i <= 9; ++i)
            list << u"fdescription%1"_s.arg(i);
        list << u"FQty2"_s << u"FPrice2"_s << u"FUnit2"_s << u"FTDQty1"_s << u"FTDQty2"_s << u"FTDQty3"_s
             << u"FTDQty4"_s << u"fcompany"_s << u"FGRCB"_s << u"FZhekou"_s << u"FZhekouAmount"_s
             << u"FAmountBefore"_s << u"FShuilv"_s << u"fcolor"_s << u"FPack"_s;
        for (int i = 1; i <= 5; ++i)
            list << u"FLinkProperty%1"_s.arg(i);
        list << u"FJIANQTY"_s;
        for (int i = 1; i <= 5; ++i)
            list << u"fguige%1"_s.arg(i);
        list << u"FLastPayDate"_s << u"FAleadyPayAmount"_s;
        return list;
    }();
    return columns;
}

using ColumnOf = std::function<QString(const QString &billColumn)>;

// A row that fills only the given bill columns (named in lower case) and leaves the others empty.
ColumnOf onlyColumns(const QHash<QString, QString> &columns)
{
    return [columns](const QString &billColumn) { return columns.value(billColumn.toLower(), u"NULL"_s); };
}

// A receipt c fills the bill columns of its number, date, customer, note, method and maker.
const ColumnOf receiptColumn = onlyColumns({{u"fbillno"_s, u"c.FBillNo"_s},
                                            {u"fdate"_s, u"c.FDate"_s},
                                            {u"fcs"_s, u"c.fcs"_s},
                                            {u"fmemo"_s, u"c.FMemo"_s},
                                            {u"fpaystyle"_s, u"c.FMethod"_s},
                                            {u"fzhidan"_s, u"c.FMaker"_s},
                                            {u"fzhidantime"_s, u"c.FMakeTime"_s}});

// A receipt is found by the words in its number, customer, note, method and maker.
const QStringList kReceiptSearchColumns = {u"FBillNo"_s, u"fcs"_s, u"FMemo"_s, u"FMethod"_s, u"FMaker"_s};

// What one kind of statement row puts in each column. Every row carries its section (0 the opening
// balance, 1 the entries, 2 the closing balance), its place among the customer's entries in the order
// the balance runs (fposition), the kind of its entry (1 delivery, 2 return, 3 receipt) and the entry's
// id (fmoveid); then FXinghaoguige, fsalesyle, the bill columns, FReceived and FBalance.
struct RowShape
{
    QString section = u"1"_s;
    QString position = u"0"_s;
    QString kind = u"NULL"_s;
    QString id = u"NULL"_s;
    QString productSpec = u"NULL"_s;
    QString kindText;
    ColumnOf column;
    QString received = u"NULL"_s;
    QString balance = u"NULL"_s;
};

QString rowColumns(const RowShape &row)
{
    QStringList list{row.section + u" as fsection"_s,
                     row.position + u" as fposition"_s,
                     row.kind + u" as fkind"_s,
                     row.id + u" as fmoveid"_s,
                     row.productSpec + u" as FXinghaoguige"_s,
                     row.kindText + u" as fsalesyle"_s};
    for (const QString &name : billColumns())
        list << row.column(name) + u" as "_s + name;
    list << row.received + u" as FReceived"_s << row.balance + u" as FBalance"_s;
    return list.join(u", "_s);
}

void append(BoundSql &query, const QString &sql, const QVariantList &values = {})
{
    query.sql += sql;
    query.values += values;
}

// 1 for an entry the words find (every entry without words), else 0.
QString listedFlag(const BoundSql &words)
{
    return u"CASE WHEN 1=1"_s + words.sql + u" THEN 1 ELSE 0 END"_s;
}

const QString kNotVoid = u"COALESCE(FBillStatus,'')<>?"_s;
const QString kInRange = u" and FDate>=? and FDate<?"_s;
// The order in which a customer's balance runs through the entries.
const QString kEntryOrder = u"partition by fcs order by fdate, fkind, FBillNo, FEntryID"_s;

// The customers with a line or receipt in the range that the words find, and each one's whole account
// over the range (moves), so that the balances hold every entry even when the words leave some out;
// each entry is marked whether the words find it (flisted).
BoundSql accountsOfTheWords(const QSqlDatabase &db, const StatementRequest &request)
{
    const QString from = DateText(request.from);
    const QString dayAfter = DateText(request.to.addDays(1));
    const QStringList billColumns = BillSearchColumns(true, true);
    const BoundSql receiptWords = SearchWordsCondition(request.words, kReceiptSearchColumns);
    const BoundSql billWords = SearchWordsCondition(request.words, billColumns);
    const BoundSql indexedBillWords = BillWordsCondition(db, request.words, billColumns);

    BoundSql query;
    append(query,
           u"with accounts as (select fcs from cqsalebill where "_s + kNotVoid + kInRange +
               indexedBillWords.sql,
           QVariantList{kStatusVoid, from, dayAfter} + indexedBillWords.values);
    append(query, u" union select fcs from cqreceipt where 1=1"_s + kInRange + receiptWords.sql + u"),"_s,
           QVariantList{from, dayAfter} + receiptWords.values);
    append(
        query,
        u" moves as (select fcs, FDate as fdate, COALESCE(ftype,0) as fkind, FInterID as fmoveid, FEntryID,"
        " FBillNo, famount as fchange, "_s +
            listedFlag(billWords) +
            u" as flisted from cqsalebill where fcs in (select fcs from accounts) and "_s + kNotVoid +
            kInRange,
        billWords.values + QVariantList{kStatusVoid, from, dayAfter});
    append(query,
           u" union all select fcs, FDate, 3, FItemID, NULL, FBillNo, 0-FAmount, "_s +
               listedFlag(receiptWords) + u" from cqreceipt where fcs in (select fcs from accounts)"_s +
               kInRange + u"),"_s,
           receiptWords.values + QVariantList{from, dayAfter});
    return query;
}

// Over the accounts' moves: the balance after each entry (frun) and its place (fposition), each
// account's total change and opening balance, and the runs of entries the words leave out.
BoundSql balancesOfTheAccounts(const StatementRequest &request)
{
    const QString from = DateText(request.from);
    BoundSql query;
    append(query,
           u" running as (select fcs, fdate, fkind, fmoveid, FEntryID, fchange, flisted,"
           " sum(COALESCE(fchange,0)) over ("_s +
               kEntryOrder + u" rows unbounded preceding) as frun, row_number() over ("_s + kEntryOrder +
               u") as fposition from moves),"
               " totals as (select fcs, sum(COALESCE(fchange,0)) as fchange from moves group by fcs),"_s);
    append(
        query,
        u" opening as (select a.fcs, (select COALESCE(sum(famount),0) from cqsalebill b where b.fcs=a.fcs and "_s +
            kNotVoid +
            u" and FDate<?) - (select COALESCE(sum(FAmount),0) from cqreceipt r where r.fcs=a.fcs"
            " and FDate<?) as fopen from accounts a),"_s,
        {kStatusVoid, from, from});
    // One group per run of entries left out between two listed ones (numbered by the listed entries
    // before them): their bills' net amount, their receipts and the place of the last.
    append(
        query,
        u" gaps as (select fcs, max(fposition) as flast, sum(CASE WHEN fkind<>3 THEN fchange END) as fbills,"
        " sum(CASE WHEN fkind=3 THEN 0-fchange END) as freceived from (select fcs, fposition, fkind,"
        " fchange, flisted, sum(flisted) over (partition by fcs order by fposition rows unbounded"
        " preceding) as fgap from running) m where flisted=0 group by fcs, fgap)"_s);
    return query;
}

// The lines and receipts the words find, with their balances. They are read from their tables by their
// keys: a join of two intermediate results has no index, and SQLite would compare every pair of rows.
QString listedRows()
{
    const auto ofBill = [](const QString &name) { return u"b."_s + name; };
    const QString listedFrom = u" from running r join opening o on o.fcs=r.fcs join "_s;
    return u"select "_s +
           rowColumns({.position = u"r.fposition"_s,
                       .kind = u"r.fkind"_s,
                       .id = u"r.fmoveid"_s,
                       .productSpec = u"(COALESCE(b.fxinghao,'') || '/' || COALESCE(b.fguige,''))"_s,
                       .kindText = u"CASE WHEN b.ftype=1 THEN '送货' ELSE '退货' END"_s,
                       .column = ofBill,
                       .balance = u"o.fopen + r.frun"_s}) +
           listedFrom +
           u"cqsalebill b on b.FInterID=r.fmoveid and b.FEntryID=r.FEntryID where r.flisted=1 and r.fkind<>3"
           " union all select "_s +
           rowColumns({.position = u"r.fposition"_s,
                       .kind = u"r.fkind"_s,
                       .id = u"r.fmoveid"_s,
                       .kindText = u"'收款'"_s,
                       .column = receiptColumn,
                       .received = u"c.FAmount"_s,
                       .balance = u"o.fopen + r.frun"_s}) +
           listedFrom + u"cqreceipt c on c.FItemID=r.fmoveid where r.flisted=1 and r.fkind=3"_s;
}

// In the place of each run of entries left out, what they changed, so that the balance of every row
// follows from the rows above it; then each account's opening and closing balance.
BoundSql unlistedAndBalanceRows(const StatementRequest &request)
{
    const auto balanceRow = [](const QString &date) {
        return onlyColumns({{u"fcs"_s, u"o.fcs"_s}, {u"fdate"_s, date}});
    };
    BoundSql rows;
    append(
        rows,
        u" union all select "_s +
            rowColumns({.position = u"g.flast"_s,
                        .productSpec = u"CAST(? AS TEXT)"_s,
                        .kindText = u"CAST(? AS TEXT)"_s,
                        .column = onlyColumns({{u"fcs"_s, u"g.fcs"_s},
                                               {u"fdate"_s, u"r.fdate"_s},
                                               {u"fxinghao"_s, u"CAST(? AS TEXT)"_s},
                                               {u"famount"_s, u"g.fbills"_s}}),
                        .received = u"g.freceived"_s,
                        .balance = u"o.fopen + r.frun"_s}) +
            u" from gaps g join running r on r.fcs=g.fcs and r.fposition=g.flast join opening o on o.fcs=g.fcs"_s,
        {kUnlistedNote, kUnlistedKind, kUnlistedNote});
    append(rows,
           u" union all select "_s +
               rowColumns({.section = u"0"_s,
                           .kindText = u"'期初余额'"_s,
                           .column = balanceRow(u"CAST(? AS TEXT)"_s),
                           .balance = u"o.fopen"_s}) +
               u" from opening o"_s,
           {DateText(request.from)});
    append(rows,
           u" union all select "_s +
               rowColumns({.section = u"2"_s,
                           .kindText = u"'期末余额'"_s,
                           .column = balanceRow(u"CAST(? AS TEXT)"_s),
                           .balance = u"o.fopen + t.fchange"_s}) +
               u" from opening o join totals t on t.fcs=o.fcs"_s,
           {DateText(request.to)});
    return rows;
}

} // namespace

BoundSql StatementQuery(const QSqlDatabase &db, const StatementRequest &request)
{
    const PrintQuery printTexts = BuildPrintFieldList(db);
    BoundSql query = accountsOfTheWords(db, request);
    const BoundSql balances = balancesOfTheAccounts(request);
    append(query, balances.sql, balances.values);
    append(query,
           u" select "_s + printTexts.sql +
               u"CAST(? AS TEXT) as FBegDate, CAST(? AS TEXT) as FEndDate, CAST(? AS TEXT) as FUserName,"
               " statementrows.* from ("_s +
               listedRows(),
           printTexts.values + QVariantList{DateText(request.from), DateText(request.to), request.userName});
    const BoundSql others = unlistedAndBalanceRows(request);
    append(query, others.sql + u") statementrows order by fcs, fsection, fposition"_s, others.values);
    return query;
}

BillRowsOptions StatementRowsOptions(const QStringList &gridFields)
{
    BillRowsOptions options;
    options.gridFields = gridFields;
    options.footerFields = {u"fqty"_s,          u"famount"_s,      u"fweight"_s, u"FTDQty1"_s,
                            u"FTDQty2"_s,       u"FTDQty3"_s,      u"FTDQty4"_s, u"FJIANQTY"_s,
                            u"FZhekouAmount"_s, u"FAmountBefore"_s, u"FReceived"_s};
    options.footerCaptionField = u"fcs"_s;
    options.footerCaption = u"合计"_s;
    options.statement = true;
    return options;
}
