/*
 * Runs a fixed list of consistency rules over the sales bills, receipts, allocations, id counters
 * and print log. Each rule is a query that returns one text per offending bill, line or receipt.
 * CheckLedger walks the rules in table order, binds every "?" in a rule's query to the void
 * status, and turns each rule that has offenders into one message line. The macros splice shared
 * subqueries into the string literals at compile time: live returns, live delivery notes, returned
 * quantity per delivery line, and allocated money per note. They are undefined right after the
 * table, so only the rules use them.
 */
#include "accounts/ledgercheck.h"

#include "billing/salebill.h"
#include "core/database.h"

using namespace Qt::StringLiterals;

namespace {

// A rule and the query that lists what breaks it (one text per offender). Each "?" stands for the void
// status.
struct LedgerRule
{
    // The message for the broken rule; it starts the result line.
    const char16_t *broken;
    // SQL whose first column names each offender. Every "?" in it is bound to kStatusVoid, so a
    // rule's query can take no other parameter.
    const char16_t *offenders;
};

// Live lines of each kind; returns hold their quantities and amounts negative.
#define LIVE_RETURNS u"(select * from cqsalebill where ftype=2 and FBillStatus<>?)"
#define LIVE_NOTES u"(select * from cqsalebill where ftype=1 and FBillStatus<>?)"
// Sums the live returns of each source delivery line and negates the sum, because returns are
// stored negative: a line that had 3 returned stores -3 and shows here as 3. Returns not linked to
// a note (FSrcInterID 0) are left out.
#define RETURNED_BY_LINE                                                                                    \
    u"(select FSrcInterID as fnote, FSrcEntryID as fentry, -sum(fqty) as fqty from " LIVE_RETURNS          \
    u" r where FSrcInterID<>0 group by FSrcInterID, FSrcEntryID)"
// Money allocated to each note by all receipts. cqreceiptalloc has no status column, so these sums
// do not look at whether the note is void.
#define ALLOCATED_BY_NOTE u"(select FInterID as fnote, sum(FAmount) as fpaid from cqreceiptalloc group by FInterID)"

// The result lines follow this order. Quantities compare within 0.000001 and money within 0.005,
// so rounding in stored REAL values does not trip a rule. For example, in the overpaid-note rule a
// note of 100.00 with a live return of -20.00 asks 80.00: allocations totalling 80.004 pass, but
// 80.01 are listed.
const LedgerRule kRules[] = {
    {u"退货数量超过送货数量",
     u"select d.fbillno || '/' || d.FEntryID from cqsalebill d join " RETURNED_BY_LINE
     u" r on r.fnote=d.FInterID and r.fentry=d.FEntryID where d.ftype=1 and r.fqty > d.fqty + 0.000001"},
    {u"送货行的已退数量与退货单不符",
     u"select d.fbillno || '/' || d.FEntryID from cqsalebill d left join " RETURNED_BY_LINE
     u" r on r.fnote=d.FInterID and r.fentry=d.FEntryID where d.ftype=1"
     u" and abs(COALESCE(d.FReturnQty,0) - COALESCE(r.fqty,0)) > 0.000001"},
    {u"退货行没有对应的有效送货行（同一客户、同一产品）",
     u"select r.fbillno || '/' || r.FEntryID from " LIVE_RETURNS u" r left join " LIVE_NOTES
     u" d on d.FInterID=r.FSrcInterID and d.FEntryID=r.FSrcEntryID where r.FSrcInterID<>0 and (d.FInterID is null"
     u" or lower(trim(COALESCE(d.fxinghao,''))) <> lower(trim(COALESCE(r.fxinghao,'')))"
     u" or lower(trim(COALESCE(d.fguige,''))) <> lower(trim(COALESCE(r.fguige,'')))"
     u" or lower(trim(d.fcs)) <> lower(trim(r.fcs)))"},
    {u"单据的行链接不完整（按送货单退货须每行链接，其余单据不链接）",
     u"select fbillno || '/' || FEntryID from cqsalebill where (ftype=2 and FSrcInterID<>0 and FSrcEntryID=0)"
     u" or ((ftype<>2 or FSrcInterID=0) and FSrcEntryID<>0) or (ftype<>2 and FSrcInterID<>0)"},
    {u"收款分配到作废或不存在的送货单",
     u"select a.FInterID from cqreceiptalloc a where a.FInterID not in (select FInterID from " LIVE_NOTES u" n)"},
    {u"送货单的收款超过应收（金额减退货）",
     u"select max(n.fbillno) from cqsalebill n join " ALLOCATED_BY_NOTE
     u" a on a.fnote=n.FInterID where n.ftype=1 group by n.FInterID having max(a.fpaid) > sum(n.famount)"
     u" + COALESCE((select sum(r.famount) from " LIVE_RETURNS u" r where r.FSrcInterID=n.FInterID"
     u" and r.FSrcInterID<>0),0) + 0.005"},
    {u"收款分配到其他客户的送货单",
     u"select r.FBillNo from cqreceiptalloc a join cqreceipt r on r.FItemID=a.FReceiptID join cqsalebill n"
     u" on n.FInterID=a.FInterID where lower(trim(r.fcs)) <> lower(trim(n.fcs))"},
    {u"收款单分配的金额超过收款金额，或分配不属于任何收款单",
     u"select a.FReceiptID from cqreceiptalloc a left join cqreceipt r on r.FItemID=a.FReceiptID"
     u" group by a.FReceiptID having max(r.FItemID) is null or sum(a.FAmount) > max(r.FAmount) + 0.005"
     u" or min(a.FAmount) < 0.005"},
    {u"送货单的已收金额或最后收款日期与收款分配不符",
     u"select d.fbillno || '/' || d.FEntryID from cqsalebill d left join " ALLOCATED_BY_NOTE
     u" a on a.fnote=d.FInterID where d.ftype=1 and (abs(COALESCE(d.FAleadyPayAmount,0) - COALESCE(a.fpaid,0))"
     u" > 0.005 or COALESCE(d.FLastPayDate,'') <> COALESCE((select max(r.FDate) from cqreceiptalloc x join"
     u" cqreceipt r on r.FItemID=x.FReceiptID where x.FInterID=d.FInterID),''))"},
    {u"同一单据各行的表头不一致",
     u"select FInterID from cqsalebill group by FInterID having"
     u" count(distinct FBillStatus)>1 or count(distinct ftype)>1 or count(distinct fbillno)>1"
     u" or count(distinct fcs)>1 or count(distinct FSrcInterID)>1"},
    {u"编号计数器落后于已用的编号",
     u"select c.FName from cqidcounter c where (c.FName='cqsalebill' and c.FLastID < (select max(fused) from"
     u" (select max(FInterID) as fused from cqsalebill union all select max(FInterID) from cqreceiptalloc"
     u" union all select max(FInterID) from cqprintlog) ids)) or (c.FName='cqreceipt' and c.FLastID <"
     u" (select max(FItemID) from cqreceipt))"},
    {u"打印记录属于不存在的单据",
     u"select distinct p.FInterID from cqprintlog p where p.FInterID not in (select FInterID from cqsalebill)"},
};

#undef LIVE_RETURNS
#undef LIVE_NOTES
#undef RETURNED_BY_LINE
#undef ALLOCATED_BY_NOTE

} // namespace

QStringList CheckLedger(const QSqlDatabase &db)
{
    QStringList broken;
    for (const LedgerRule &rule : kRules) {
        const QString sql = QString::fromUtf16(rule.offenders);
        // The number of "?" marks decides how many void-status values are bound. The third rule
        // uses LIVE_RETURNS and LIVE_NOTES, so it gets two.
        const QVariantList voids(sql.count(u'?'), kStatusVoid);
        QStringList offenders;
        // Offenders keep the query's row order, and duplicates are not removed.
        for (const QVariantList &row : ExecRows(db, sql, voids))
            offenders << row.value(0).toString();
        // A rule with no offenders adds nothing, so an empty result means every rule holds.
        if (!offenders.isEmpty())
            broken << QString::fromUtf16(rule.broken) + u"："_s + offenders.join(u"，"_s);
    }
    return broken;
}
