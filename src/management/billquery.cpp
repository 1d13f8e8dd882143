/*
 * Builds the SQL pieces and whole statements that the bill screens run against cqsalebill. It also
 * holds small helpers for them: field lists, quick date ranges, footer decimals, status colours,
 * customer name lists and a schema step that adds grid columns. Each piece is a BoundSql whose
 * values follow its "?" in order. Callers join pieces by concatenating the SQL and the values in
 * the same order. BillListQuery does this for the bill list: select columns (which may bind
 * values), kinds, dates, indexed search words, then the maker filter.
 */
#include "management/billquery.h"

#include "billing/returns.h"

#include "core/colourtext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/gridsettings.h"
#include "core/sqldialect.h"
#include "core/sysparas.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both ends are inclusive: ("fmemo", 2, 4) gives fmemo2, fmemo3 and fmemo4. It returns an empty
// list when first is greater than last.
QStringList numbered(const QString &stem, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << stem + QString::number(i);
    return names;
}

const QStringList &lineFields()
{
    // This is the Lines style's field order. BillListQuery walks it to build its select list, so
    // the order here is the column order of the statement.
    static const QStringList fields =
        QStringList{u"FInterID"_s, u"fbillno"_s,  u"FBillStatus"_s, u"FDate"_s, u"fcs"_s,
                    u"fname"_s,    u"fxinghao"_s, u"fguige"_s,      u"fqty"_s,  u"fprice"_s,
                    u"funit"_s,    u"famount"_s,  u"fweight"_s,     u"flirun"_s} +
        numbered(u"FTDQty"_s, 1, 4) +
        QStringList{u"FZhekouAmount"_s, u"FAmountBefore"_s, u"FZhekou"_s, u"fdescription"_s} +
        numbered(u"fdescription"_s, 2, 9) +
        QStringList{u"faddress"_s,   u"fsiji"_s,     u"fchepai"_s, u"forderno"_s,  u"fcontractno"_s,
                    u"finvoiceno"_s, u"fzbbillno"_s, u"fzhidan"_s, u"fyewuyuan"_s, u"fmemo"_s} +
        numbered(u"fmemo"_s, 2, 9) + numbered(u"FLinkProperty"_s, 1, 5) +
        QStringList{u"fcsbianma"_s, u"fcsaddress"_s,  u"fcsphone"_s, u"fcsfax"_s, u"fcslinker"_s,
                    u"FJIANQTY"_s,  u"fzhidantime"_s, u"FBIANMA"_s,  u"fdayin"_s, u"fdayintime"_s} +
        numbered(u"fguige"_s, 1, 5) +
        QStringList{u"fstyle"_s, u"fpaystyle"_s, u"fshuilv"_s, u"fcolor"_s, u"fpack"_s, u"FReturnQty"_s,
                    u"FReturnMark"_s};
    return fields;
}

const QStringList &billSumFields()
{
    // In the Bills style these fields are summed over a bill's lines. Every other field takes its
    // smallest value instead.
    static const QStringList fields =
        QStringList{u"fqty"_s, u"fweight"_s, u"FGRCB"_s, u"famount"_s, u"FOrderQty"_s, u"FOrderOutQty"_s} +
        numbered(u"FTDQty"_s, 1, 4) + QStringList{u"FJIANQTY"_s, u"FReturnQty"_s};
    return fields;
}

// "部分退货" or "全部退货" of the delivery note, from the returned quantity of each of its lines (not
// only the lines the search words matched); empty while nothing came back.
const QString kReturnMarkColumn =
    u"(select CASE WHEN COALESCE(sum(r.FReturnQty),0)<=0 THEN ''"
    " WHEN sum(CASE WHEN COALESCE(r.fqty,0)-r.FReturnQty>0.000001 THEN 1 ELSE 0 END)=0 THEN CAST(? AS TEXT)"
    " ELSE CAST(? AS TEXT) END from cqsalebill r where r.FInterID=cqsalebill.FInterID) as FReturnMark"_s;

// Field names are written in mixed case across lists and grid settings, so matching ignores case.
bool containsField(const QStringList &fields, const QString &field)
{
    return fields.contains(field, Qt::CaseInsensitive);
}

BoundSql andClause(const SqlCondition &condition)
{
    // An empty clause gives empty SQL, so callers can append the result without checking.
    return {condition.clause.isEmpty() ? QString() : u" and "_s + condition.clause, condition.values};
}

QStringList searchWords(const QString &text)
{
    // Only the space character splits words, and runs of spaces count as one: "  a  b " gives "a"
    // and "b".
    return text.trimmed().split(u' ', Qt::SkipEmptyParts);
}

QString dayText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

// The value is trimmed first, so " 1 " is Bills. Any other text, including an empty one, gives
// nullopt.
std::optional<BillListStyle> BillListStyleOf(const QString &parameter)
{
    const QString value = parameter.trimmed();
    if (value == u"0")
        return BillListStyle::Lines;
    if (value == u"1")
        return BillListStyle::Bills;
    return std::nullopt;
}

QString BillListGridKey(BillListStyle style)
{
    return style == BillListStyle::Lines ? u"销售查单-送货单"_s : u"销售查单-送货单2"_s;
}

QString BillListGridTitle(BillListStyle style)
{
    return style == BillListStyle::Lines ? u"表格设置 - 查询送货单"_s : u"表格设置 - 查询送货单2"_s;
}

QStringList BillSearchColumns(bool withPrinter, bool withPayment)
{
    QStringList columns = QStringList{u"FCS"_s,    u"fcsbianma"_s, u"fcsaddress"_s, u"fcsphone"_s,
                                      u"fcsfax"_s, u"fcslinker"_s, u"fmemo"_s} +
                          numbered(u"fmemo"_s, 2, 9) + QStringList{u"fdescription"_s} +
                          numbered(u"fdescription"_s, 2, 9) + numbered(u"FLinkProperty"_s, 1, 5) +
                          QStringList{u"faddress"_s, u"fchepai"_s, u"fsiji"_s};
    if (withPrinter)
        columns << u"fdayin"_s;
    if (withPayment)
        columns << u"fstyle"_s << u"fpaystyle"_s;
    columns << u"forderno"_s << u"fcontractno"_s << u"finvoiceno"_s << u"fzbbillno"_s << u"fyewuyuan"_s
            << u"fzhidan"_s << u"FBillNo"_s << u"FName"_s << u"FBianma"_s << u"FXinghao"_s << u"FBillStatus"_s
            << u"FGuige"_s;
    return columns;
}

BoundSql SearchWordsCondition(const QString &text, const QStringList &columns)
{
    return andClause(WordsCondition(searchWords(text), columns));
}

const TextIndex &BillTextIndex()
{
    // The index takes the widest column set: printer and payment fields both included. Every set
    // BillSearchColumns returns is then a subset of it.
    static const TextIndex index{u"cqsalebill_text"_s, u"cqsalebill"_s, u"FInterID"_s, u"FEntryID"_s,
                                 BillSearchColumns(true, true)};
    return index;
}

namespace {

IndexedWords billWords(const QSqlDatabase &db, const QString &text, const QStringList &columns)
{
    // The text is split by searchWords, the same way as in SearchWordsCondition.
    return IndexedWordsCondition(db, BillTextIndex(), searchWords(text), columns);
}

} // namespace

BoundSql BillWordsCondition(const QSqlDatabase &db, const QString &text, const QStringList &columns)
{
    return andClause(billWords(db, text, columns).condition);
}

QStringList BillKindFilterCaptions()
{
    return {u"送货单"_s, u"退货单"_s, u"全部"_s};
}

BoundSql BillKindCondition(BillKindFilter kinds)
{
    // ftype stores the BillKind enum values as integers.
    const int deliveries = static_cast<int>(BillKind::Delivery);
    const int returns = static_cast<int>(BillKind::Return);
    switch (kinds) {
    case BillKindFilter::Deliveries:
        return {u"ftype=?"_s, {deliveries}};
    case BillKindFilter::Returns:
        return {u"ftype=?"_s, {returns}};
    // All, and any value outside the listed cases, falls through to the two-kind "in" condition.
    case BillKindFilter::All:
        break;
    }
    return {u"ftype in (?, ?)"_s, {deliveries, returns}};
}

BoundSql DateRangeCondition(const QDate &from, const QDate &to, const QString &column)
{
    // The range is half-open: the upper bound is the day after `to`. A one-day range, where from
    // equals to, matches dates on or after that day and before the next. %1 appears twice, so the
    // column is used in both comparisons.
    return {u" and %1 >= ? and %1 < ?"_s.arg(column), {dayText(from), dayText(to.addDays(1))}};
}

namespace {

// Adds the column to the grid settings of the key right after the column bound to `afterField`, unless
// the key has a column bound to its field already.
void insertGridColumn(const QSqlDatabase &db, const QString &key, const QString &afterField, const TCols &column)
{
    // Both FCOLID and findex are numbered within one grid key.
    const SqlCondition ofKey{u"where ftablename=?"_s, {key}};
    // If the key already has the field, nothing happens, so the step can run again without making
    // duplicates.
    if (GetCount(db, u"picxGridsetting"_s, u"FItemID"_s,
                 {u"where ftablename=? and ffieldname=?"_s, {key, column.ffieldname}}) > 0)
        return;
    const QString after = GetFieldValue(db, u"picxGridsetting"_s, u"findex"_s,
                                        {u"where ftablename=? and ffieldname=?"_s, {key, afterField}});
    // If the anchor field is missing, the column takes the index GetNextID gives for the key.
    // Otherwise it goes one past the anchor: an anchor at findex 4 gives 5.
    const int index = after.isEmpty() ? GetNextID(db, u"picxGridsetting"_s, u"findex"_s, ofKey).toInt()
                                      : after.toInt() + 1;
    // The key's columns at or after the new index move up one place before the insert, so no two
    // columns share a findex.
    ExecSql(db, u"update picxGridsetting set findex=findex+1 where ftablename=? and findex>=?"_s, {key, index});
    // FItemID is numbered over the whole table, while FCOLID is numbered within the key.
    ExecSql(db,
            u"insert into picxGridsetting (FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, fwidth,"
            " falign, FReadOnly, FSTR1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {GetNextID(db, u"picxGridsetting"_s, u"FItemID"_s).toInt(),
             key,
             GetNextID(db, u"picxGridsetting"_s, u"FCOLID"_s, ofKey).toInt(),
             index,
             column.fshowname,
             column.ffieldname,
             column.fwidth,
             column.falign,
             column.FReadOnly,
             column.FSTR1});
}

} // namespace

void AddBillListReturnColumns(const QSqlDatabase &db)
{
    TCols mark;
    mark.fshowname = mark.FSTR1 = u"退货状态"_s;
    mark.ffieldname = u"FReturnMark"_s;
    mark.fwidth = 64;
    mark.falign = 0;
    TCols returned;
    returned.fshowname = returned.FSTR1 = u"已退数量"_s;
    returned.ffieldname = u"FReturnQty"_s;
    returned.falign = 1;
    // Both grid keys get both columns: the mark after the status and the returned quantity after
    // fqty.
    for (const BillListStyle style : {BillListStyle::Lines, BillListStyle::Bills}) {
        insertGridColumn(db, BillListGridKey(style), u"FBillStatus"_s, mark);
        insertGridColumn(db, BillListGridKey(style), u"fqty"_s, returned);
    }
}

QStringList BillListFields(BillListStyle style)
{
    if (style == BillListStyle::Lines)
        return lineFields();
    // The list is built once, on the first call with the Bills style.
    static const QStringList billFields = [] {
        QStringList fields{u"FInterID"_s, u"fbillno"_s, u"FBillStatus"_s, u"FDate"_s,
                           u"fcs"_s,      u"fqty"_s,    u"famount"_s,     u"fweight"_s};
        fields += numbered(u"FTDQty"_s, 1, 4);
        fields += QStringList{u"FJIANQTY"_s, u"faddress"_s,    u"fsiji"_s,      u"fchepai"_s,
                              u"forderno"_s, u"fcontractno"_s, u"finvoiceno"_s, u"fzbbillno"_s,
                              u"fzhidan"_s,  u"fyewuyuan"_s,   u"fmemo"_s};
        fields += numbered(u"fmemo"_s, 2, 9);
        fields += QStringList{u"fcsbianma"_s, u"fcsaddress"_s,  u"fcsphone"_s,   u"fcsfax"_s,
                              u"fcslinker"_s, u"fzhidantime"_s, u"FReturnQty"_s, u"FReturnMark"_s};
        return fields;
    }();
    return billFields;
}

BoundSql BillListQuery(const QSqlDatabase &db, const BillListRequest &request, const QStringList &fields)
{
    const bool lines = request.style == BillListStyle::Lines;
    QStringList select;
    QVariantList selectValues;
    // Duplicate expressions are skipped, ignoring case, so a field already added by the fixed
    // columns below is not selected twice.
    const auto add = [&select](const QString &expression) {
        if (!select.contains(expression, Qt::CaseInsensitive))
            select << expression;
    };
    // A bill row groups its lines by the bill alone: the header columns are the same on every line of
    // a bill, so each is taken as its smallest value. Grouped by the bill id only, the rows come in the
    // id order of the primary key, and a list read newest first needs no sort.
    const auto headerColumn = [lines](const QString &field) {
        // In the Bills style "fcs" becomes "min(fcs) as fcs", so the result column keeps the field
        // name the grid looks up.
        return lines ? field : u"min(%1) as %1"_s.arg(field);
    };
    // These columns come first and do not depend on the grid, because BillRowsReader finds them by
    // name.
    add(u"FInterID"_s);
    add(headerColumn(u"FBillStatus"_s));
    add(headerColumn(u"ftype"_s));
    if (lines)
        add(u"FEntryID"_s);
    for (const QString &field : BillListFields(request.style)) {
        if (!containsField(fields, field))
            continue;
        if (field == u"flirun") {
            // The line profit is computed, not read; a null price, cost or quantity counts as 0.
            add(u"(COALESCE(fprice,0)-COALESCE(FGRCB,0))*COALESCE(fqty,0) as flirun"_s);
        } else if (field == u"FReturnMark") {
            add(kReturnMarkColumn);
            // These values bind the two "?" in kReturnMarkColumn in order: fully returned first,
            // then partly. They lead query.values because the select list comes before the where
            // clause.
            selectValues << kFullyReturned << kPartlyReturned;
        } else if (!lines && containsField(billSumFields(), field)) {
            add(u"sum("_s + field + u") as "_s + field);
        } else if (!containsField({u"FInterID"_s, u"FBillStatus"_s}, field)) {
            add(headerColumn(field));
        }
    }

    BoundSql query;
    const BoundSql kinds = BillKindCondition(request.kinds);
    query.sql = u"select "_s + select.join(u',') + u" from cqsalebill where "_s + kinds.sql;
    // Line rows search the printer and payment fields too; bill rows search neither.
    const IndexedWords indexed = billWords(db, request.words, BillSearchColumns(lines, lines));
    // A word too common for the text index matches much of the range: the lines are then read newest
    // first, as the list shows them, so that its first screen comes before the whole range is sorted.
    const BoundSql dates = DateRangeCondition(
        request.from, request.to, indexed.readsEveryRow ? SqlDialect::of(db).withoutIndex(u"FDate"_s) : u"FDate"_s);
    const BoundSql words = andClause(indexed.condition);
    query.sql += dates.sql + words.sql;
    // The values follow the SQL's order: select placeholders, kinds, dates, words, and then the
    // maker below.
    query.values = selectValues + kinds.values + dates.values + words.values;
    // Without the permission, only bills whose maker is the request's user are listed.
    if (!request.allMakers) {
        query.sql += u" and fzhidan=?"_s;
        query.values << request.maker;
    }
    if (lines)
        query.sql += u" order by FInterID DESC, FEntryID asc"_s;
    else
        query.sql += u" group by FInterID order by FInterID DESC"_s;
    return query;
}

QStringList QuickDateItems()
{
    return {u"今日"_s, u"昨天"_s, u"近两日"_s, u"近三日"_s, u"今周"_s,
            u"今月"_s, u"上月"_s, u"今年"_s,   u"去年"_s};
}

// The item numbers follow the order of QuickDateItems.
std::pair<QDate, QDate> QuickDateRange(int item, const QDate &today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    switch (item) {
    case 0:
        return {today, today};
    case 1:
        return {today.addDays(-1), today.addDays(-1)};
    case 2:
        return {today.addDays(-1), today};
    case 3:
        return {today.addDays(-2), today};
    case 4: {
        // dayOfWeek gives Monday as 1, so a Wednesday (3) steps back 2 days. The range runs from
        // Monday to Sunday.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case 5:
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    case 6:
        // The whole previous month: from its first day to the day before this month starts.
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case 7:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    default: {
        const QDate start = monthStart.addMonths(-12);
        return {start, start.addMonths(1).addDays(-1)};
    }
    }
}

int FooterDecimals(const TSysParas &sys)
{
    // For example, a longest pattern of length 7 gives 5 decimals. Lengths of 4 or less give below
    // 3 and so become 2.
    const int decimals = int(std::max(sys.qtyround.size(), sys.priceround.size())) - 2;
    return decimals < 3 ? 2 : decimals;
}

QColor StatusColor(const TSysParas &sys, const QString &status)
{
    // The status is trimmed before matching, so padded statuses from the database still match. Any
    // other text returns an invalid QColor.
    const QString trimmed = status.trimmed();
    if (trimmed == u"未打印")
        return ColourFromText(sys.COLOR_WDY);
    if (trimmed == u"已打印")
        return ColourFromText(sys.COLOR_YDY);
    if (trimmed == u"已签回")
        return ColourFromText(sys.COLOR_YQH);
    if (trimmed == u"已作废")
        return ColourFromText(sys.COLOR_YZF);
    return {};
}

namespace {

// Each row's first column is read as a string, in the order the query returns them.
QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

QStringList VisibleCustomerNames(const QSqlDatabase &db)
{
    return firstColumn(
        ExecSql(db, u"select distinct fname from picuslink where FParentID<>0 and FHide=0 order by fname"_s));
}

QStringList BillCustomerNames(const QSqlDatabase &db)
{
    // Rows with an empty fcs are left out, and the "<>" test leaves out null fcs as well.
    return firstColumn(ExecSql(db, u"select distinct fcs from cqsalebill where fcs<>'' order by fcs"_s));
}
