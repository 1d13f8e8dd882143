/*
 * Builds the statements for the batch print and batch status windows, reads their rows into
 * BatchBill values and sums them for the footer. Both public queries go through batchQuery, which
 * adds the bill kind, the non-void status test and the date range to a caller's filter. It groups
 * the lines of each bill into one row with summed quantity and amount, then sorts by bill id in
 * the given direction. ReadBatchBills formats each row's sums as text, and BatchTotals parses that
 * text back to total the list.
 */
#include "management/batchbills.h"

#include "core/database.h"
#include "core/numberpattern.h"
#include "core/sysparas.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The value list follows the order of the "?" in the SQL: kinds, the void status for "<>?", dates,
// then the filter. Changing one order means changing the other. COALESCE keeps bills with a null
// status, which a plain "<>" would drop.
BoundSql batchQuery(BillKindFilter kinds, const QDate &from, const QDate &to, const BoundSql &filter,
                    const QString &order)
{
    const BoundSql kind = BillKindCondition(kinds);
    const BoundSql dates = DateRangeCondition(from, to);
    // The column positions here are the indexes ReadBatchBills reads, from 0 (FInterID) to 8
    // (FType).
    return {u"select FInterID, FDate, FBillNo, FBillStatus, FCS, sum(FQty), sum(FAmount), FMemo, FType"
            " from cqsalebill where "_s +
                kind.sql + u" and COALESCE(FBillStatus,'')<>?"_s + dates.sql + filter.sql +
                u" group by FInterID, FDate, FBillNo, FBillStatus, FCS, FMemo, FType order by FInterID "_s +
                order,
            kind.values + QVariantList{u"已作废"_s} + dates.values + filter.values};
}

QString footerPattern(const TSysParas &sys)
{
    // For example, 3 footer decimals give "#0.000".
    return u"#0."_s + QString(FooterDecimals(sys), u'0');
}

} // namespace

BoundSql BatchPrintQuery(const QDate &from, const QDate &to, const QString &customer)
{
    // A blank or all-space name means no customer filter; any other name is bound exactly as
    // given, untrimmed.
    const BoundSql filter = customer.trimmed().isEmpty() ? BoundSql{} : BoundSql{u" and FCS=?"_s, {customer}};
    return batchQuery(BillKindFilter::Deliveries, from, to, filter, u"asc"_s);
}

BoundSql BatchStatusQuery(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &words,
                          BillKindFilter kinds)
{
    return batchQuery(kinds, from, to, BillWordsCondition(db, words, BillSearchColumns(true, false)),
                      u"desc"_s);
}

std::vector<BatchBill> ReadBatchBills(const QSqlDatabase &db, const BoundSql &query, const TSysParas &sys)
{
    QSqlQuery rows = ExecSql(db, query.sql, query.values);
    std::vector<BatchBill> bills;
    while (rows.next()) {
        // The status is trimmed, and the sums are rounded to the quantity and amount patterns
        // here, before any totals are taken.
        bills.push_back({rows.value(0).toLongLong(), BillKind(rows.value(8).toInt()),
                         rows.value(1).toString(), rows.value(2).toString(),
                         rows.value(3).toString().trimmed(), rows.value(4).toString(),
                         FormatNumber(rows.value(5).toDouble(), sys.qtyround),
                         FormatNumber(rows.value(6).toDouble(), sys.jineround), rows.value(7).toString()});
    }
    return bills;
}

std::pair<QString, QString> BatchTotals(const std::vector<BatchBill> &bills, const TSysParas &sys)
{
    double qty = 0;
    double amount = 0;
    for (const BatchBill &bill : bills) {
        // The sums add up the already rounded cell text. Text that does not parse adds a default
        // CellNumber's value.
        qty += ParseCellNumber(bill.qty).value_or(CellNumber{}).value;
        amount += ParseCellNumber(bill.amount).value_or(CellNumber{}).value;
    }
    const QString pattern = footerPattern(sys);
    return {FormatNumber(qty, pattern), FormatNumber(amount, pattern)};
}
