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

// The receipt's column for a bill column; a receipt leaves the others empty.
QString receiptColumn(const QString &billColumn)
{
    static const QHash<QString, QString> columns = {
        {u"fbillno"_s, u"FBillNo"_s}, {u"fdate"_s, u"FDate"_s},         {u"fcs"_s, u"fcs"_s},
        {u"fmemo"_s, u"FMemo"_s},     {u"fpaystyle"_s, u"FMethod"_s}, {u"fzhidan"_s, u"FMaker"_s},
        {u"fzhidantime"_s, u"FMakeTime"_s}};
    return columns.value(billColumn.toLower(), u"NULL"_s);
}

// A receipt is found by the words in its number, customer, note, method and maker.
const QStringList kReceiptSearchColumns = {u"FBillNo"_s, u"fcs"_s, u"FMemo"_s, u"FMethod"_s, u"FMaker"_s};

// Every row of the statement: its section (0 the opening balance, 1 the entries, 2 the closing balance),
// the kind that orders one day's entries (1 delivery, 2 return, 3 receipt), the id that with FEntryID
// finds the entry's running balance, FXinghaoguige, fsalesyle, the bill columns, FReceived and FBalance.
QString rowColumns(const QString &section, const QString &kind, const QString &id, const QString &productSpec,
                   const QString &kindText, const std::function<QString(const QString &)> &column,
                   const QString &received, const QString &balance)
{
    QStringList list{section + u" as fsection"_s, kind + u" as fkind"_s, id + u" as fmoveid"_s,
                     productSpec + u" as FXinghaoguige"_s, kindText + u" as fsalesyle"_s};
    for (const QString &name : billColumns())
        list << column(name) + u" as "_s + name;
    list << received + u" as FReceived"_s << balance + u" as FBalance"_s;
    return list.join(u", "_s);
}

} // namespace

BoundSql StatementQuery(const QSqlDatabase &db, const StatementRequest &request)
{
    const PrintQuery printTexts = BuildPrintFieldList(db);
    const QString from = DateText(request.from);
    const QString dayAfter = DateText(request.to.addDays(1));
    const QString notVoid = u"COALESCE(FBillStatus,'')<>?"_s;
    const QString inRange = u" and FDate>=? and FDate<?"_s;
    const BoundSql billWords = BillWordsCondition(db, request.words, BillSearchColumns(true, true));
    const BoundSql receiptWords = SearchWordsCondition(request.words, kReceiptSearchColumns);
    auto same = [](const QString &name) { return name; };
    auto fromShown = [](const QString &name) { return u"s."_s + name; };
    auto dateOf = [](const QString &date) {
        return [date](const QString &name) {
            return name == u"fcs"_s ? u"o.fcs"_s : name == u"fdate"_s ? date : u"NULL"_s;
        };
    };

    BoundSql query;
    // The lines and receipts that match: what the statement lists.
    query.sql = u"with shown as (select "_s +
                rowColumns(u"1"_s, u"COALESCE(ftype,0)"_s, u"FInterID"_s,
                           u"(COALESCE(fxinghao,'') || '/' || COALESCE(fguige,''))"_s,
                           u"CASE WHEN ftype=1 THEN '送货' ELSE '退货' END"_s, same, u"NULL"_s, u"NULL"_s) +
                u" from cqsalebill where "_s + notVoid + inRange + billWords.sql + u" union all select "_s +
                rowColumns(u"1"_s, u"3"_s, u"FItemID"_s, u"NULL"_s, u"'收款'"_s, receiptColumn, u"FAmount"_s,
                           u"NULL"_s) +
                u" from cqreceipt where 1=1"_s + inRange + receiptWords.sql + u"),"_s;
    query.values << kStatusVoid << from << dayAfter;
    query.values += billWords.values;
    query.values << from << dayAfter;
    query.values += receiptWords.values;

    // Each listed customer's whole account over the range, so that the balances hold every entry even
    // when the words leave some of them out.
    query.sql += u" accounts as (select distinct fcs from shown),"
                 " moves as (select fcs, FDate as fdate, COALESCE(ftype,0) as fkind, FInterID as fmoveid, FEntryID, FBillNo,"
                 " famount as fchange from cqsalebill where fcs in (select fcs from accounts) and "_s +
                 notVoid + inRange +
                 u" union all select fcs, FDate, 3, FItemID, NULL, FBillNo, 0-FAmount from cqreceipt"
                 " where fcs in (select fcs from accounts)"_s +
                 inRange +
                 u"), running as (select fkind, fmoveid, FEntryID, sum(COALESCE(fchange,0)) over (partition by"
                 " fcs order by fdate, fkind, FBillNo, FEntryID rows unbounded preceding) as frun from moves),"
                 " totals as (select fcs, sum(COALESCE(fchange,0)) as fchange from moves group by fcs),"
                 " opening as (select a.fcs, (select COALESCE(sum(famount),0) from cqsalebill b where"
                 " b.fcs=a.fcs and "_s +
                 notVoid +
                 u" and FDate<?) - (select COALESCE(sum(FAmount),0) from cqreceipt r where r.fcs=a.fcs"
                 " and FDate<?) as fopen from accounts a)"_s;
    query.values << kStatusVoid << from << dayAfter << from << dayAfter << kStatusVoid << from << from;

    query.sql += u" select "_s + printTexts.sql +
                 u"CAST(? AS TEXT) as FBegDate, CAST(? AS TEXT) as FEndDate, CAST(? AS TEXT) as FUserName,"
                 " statementrows.* from (select "_s +
                 rowColumns(u"s.fsection"_s, u"s.fkind"_s, u"s.fmoveid"_s, u"s.FXinghaoguige"_s,
                            u"s.fsalesyle"_s, fromShown, u"s.FReceived"_s, u"o.fopen + r.frun"_s) +
                 u" from shown s join running r on r.fkind=s.fkind and r.fmoveid=s.fmoveid and"
                 " COALESCE(r.FEntryID,0)=COALESCE(s.FEntryID,0) join opening o on o.fcs=s.fcs"
                 " union all select "_s +
                 rowColumns(u"0"_s, u"0"_s, u"NULL"_s, u"NULL"_s, u"'期初余额'"_s, dateOf(u"CAST(? AS TEXT)"_s),
                            u"NULL"_s, u"o.fopen"_s) +
                 u" from opening o union all select "_s +
                 rowColumns(u"2"_s, u"0"_s, u"NULL"_s, u"NULL"_s, u"'期末余额'"_s, dateOf(u"CAST(? AS TEXT)"_s),
                            u"NULL"_s, u"o.fopen + t.fchange"_s) +
                 u" from opening o join totals t on t.fcs=o.fcs) statementrows"
                 " order by fcs, fsection, fdate, fkind, FBillNo, FEntryID"_s;
    query.values += printTexts.values;
    query.values << from << DateText(request.to) << request.userName << from << DateText(request.to);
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
