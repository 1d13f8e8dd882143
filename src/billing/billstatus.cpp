/*
 * Decides and applies the status commands of sale bills stored in cqsalebill, one row per line.
 * DecideBillStatus is the pure rule on a trimmed status. DecideBillStatusChange reads the stored
 * bill and adds the ledger rules of delivery notes: live returns refuse, and receipt allocations
 * add to the question. ChangeBillStatus and ChangeBatchStatus open a transaction, lock the bills,
 * decide again under the locks, then write, free allocations and refresh returned quantities.
 * Print marking changes only bills whose status is one of StatusesMarkedByPrint.
 */
#include "billing/billstatus.h"

#include "billing/notepayments.h"
#include "billing/billflow.h"
#include "billing/returns.h"
#include "billing/salebill.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "printing/printlog.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// What belongs to each command: its refusal for a bill never saved, its permission and its log text.
struct CommandFacts
{
    const char16_t *notSaved;
    int permission;
    const char16_t *logFunction;
};

// Void leaves the switch and reaches the last return, as does any value outside the four
// enumerators, so both get the void facts. The static facts are built once, on first use.
const CommandFacts &factsOf(BillStatusCommand command)
{
    static const CommandFacts signBack{u"本单还未有保存，不能签回！", 110216, u"签回"};
    static const CommandFacts reverse{u"单据还未有保存，不能反审！", 110214, u"反审"};
    static const CommandFacts voidBill{u"单据还未有保存，不能作废！", 110215, u"作废"};
    static const CommandFacts deleteBill{u"单据还未有保存，不能删除！", 110212, u""};
    switch (command) {
    case BillStatusCommand::SignBack:
        return signBack;
    case BillStatusCommand::Reverse:
        return reverse;
    case BillStatusCommand::Void:
        break;
    case BillStatusCommand::Delete:
        return deleteBill;
    }
    return voidBill;
}

QString notSavedText(BillStatusCommand command)
{
    return QString::fromUtf16(factsOf(command).notSaved);
}

// A delivery note has rows whose ftype is BillKind::Delivery, so one matching row is enough.
bool isDeliveryNote(const QSqlDatabase &db, qint64 interId)
{
    return GetCount(db, u"cqsalebill"_s, u"FInterID"_s,
                    {u"where FInterID=? and ftype=?"_s, {interId, static_cast<int>(BillKind::Delivery)}}) > 0;
}

// A delivery note that others depend on is taken out of use only after them: its live returns must be
// voided first, and the money receipts applied to it goes back to them, which the clerk confirms.
BillStatusDecision withLedgerRules(const QSqlDatabase &db, qint64 interId, BillStatusCommand command,
                                   BillStatusDecision decision)
{
    // Only an accepted command that discards the bill (void or delete) on a delivery note gets
    // these checks. Sign-back, reverse, returns and refusals come back unchanged.
    if (decision.refused() || !decision.discards || !isDeliveryNote(db, interId))
        return decision;
    const QString action = command == BillStatusCommand::Delete ? u"删除"_s : u"作废"_s;
    const QList<LiveReturn> returns = LiveReturnsOf(db, interId);
    if (!returns.isEmpty()) {
        QStringList numbers;
        for (const LiveReturn &giveBack : returns)
            numbers << giveBack.billNo;
        // The refusal replaces the whole decision: no question and no new status, so the caller
        // writes nothing.
        return {u"本单已有退货单【%1】，请先作废退货单，再%2本单。"_s.arg(numbers.join(u"、"_s), action), {}, {}};
    }
    const QList<NoteAllocation> allocations = NoteAllocations(db, interId);
    // The money text goes before the command's own question. Example: allocations of 100 and 50
    // show as "150.00", with the receipt numbers after it.
    if (!allocations.isEmpty())
        decision.question = u"本单已收款%1元（收款单%2），%3后这笔钱退回收款单，成为未分配的预收款。\n"_s.arg(
                                QString::number(AllocatedTotal(allocations), 'f', 2), ReceiptNumbers(allocations),
                                action) +
                            decision.question;
    return decision;
}

// An id of 0 or below is never looked up: it is the bill not yet saved.
bool billExists(const QSqlDatabase &db, qint64 interId)
{
    return interId > 0 &&
           GetCount(db, u"cqsalebill"_s, u"FInterID"_s, {u"where FInterID=?"_s, {interId}}) > 0;
}

} // namespace

QStringList BatchStatuses()
{
    return {kStatusNotPrinted, kStatusPrinted, kStatusSignedBack, kStatusVoid};
}

QStringList StatusesMarkedByPrint()
{
    return {kStatusNotPrinted, kStatusPrinted};
}

bool UpdatePrintedStatus(const QSqlDatabase &db, qint64 interId, const QString &userName,
                         const QDateTime &moment)
{
    const QStringList marked = StatusesMarkedByPrint();
    // The status condition keeps a print from overwriting a signed-back or void bill, and trim
    // matches stored values with spaces. It binds exactly marked[0] and marked[1], so it relies on
    // StatusesMarkedByPrint having two entries.
    QSqlQuery query = ExecSql(db,
                              u"update cqsalebill set fdayin=?, fdayintime=?, FBillStatus=? "
                              "where FInterID=? and trim(FBillStatus) in (?, ?)"_s,
                              {userName, DateTimeText(moment), kStatusPrinted, interId, marked[0], marked[1]});
    // The update touches every row of the bill, so any row changed means the bill was marked.
    return query.numRowsAffected() > 0;
}

int BillStatusPermission(BillStatusCommand command)
{
    return factsOf(command).permission;
}

QString BillStatusLogFunction(BillStatusCommand command)
{
    return QString::fromUtf16(factsOf(command).logFunction);
}

BillStatusDecision DecideBillStatus(BillStatusCommand command, const QString &storedStatus,
                                    const QString &billNo, const QString &customer)
{
    // A status outside the four known values counts as "未打印", except for reverse, where it counts
    // as "已打印" so that such a bill can be brought back to a known status.
    const QString status = storedStatus.trimmed();
    // A stored status outside the four known values passes every check below. Delete has no check
    // for a void bill, so a void bill may be deleted.
    switch (command) {
    case BillStatusCommand::SignBack:
        if (status == kStatusSignedBack)
            return {u"本单已经在【已签回】，无须再次签回！"_s, {}, {}};
        if (status == kStatusVoid)
            return {u"本单在【已作废】状态，不能签回！"_s, {}, {}};
        return {{}, {}, kStatusSignedBack};
    case BillStatusCommand::Reverse:
        if (status == kStatusNotPrinted)
            return {u"本单还在【未打印】状态，不能反审！"_s, {}, {}};
        if (status == kStatusVoid)
            return {u"本单已经作废，不能反审！"_s, {}, {}};
        return {{}, u"确实要要将本单反审到【未打印】状态吗？"_s, kStatusNotPrinted};
    case BillStatusCommand::Void:
        if (status == kStatusPrinted)
            return {u"本单已在【已打印】状态，不能作废！请先执行反审操作！"_s, {}, {}};
        if (status == kStatusSignedBack)
            return {u"本单已在【已签回】状态，不能作废！请先执行反审操作！"_s, {}, {}};
        if (status == kStatusVoid)
            return {u"本单已经作废，不能再次作废！"_s, {}, {}};
        return {{}, u"确实要要将本单设置为【已作废】状态吗？"_s, kStatusVoid, true};
    case BillStatusCommand::Delete:
        if (status == kStatusPrinted)
            return {u"本单已在【已打印】状态，不能删除！请先执行反审操作！"_s, {}, {}};
        if (status == kStatusSignedBack)
            return {u"本单已在【已签回】状态，不能删除！请先执行反审操作！"_s, {}, {}};
        return {{}, u"确实要删除销售(送货)单【"_s + billNo + u'-' + customer + u"】吗？"_s, {}, true};
    }
    // Reached only for a value outside the enumerators: an empty decision that is not refused and
    // sets no status.
    return {};
}

BillStatusDecision DecideBillStatusChange(const QSqlDatabase &db, qint64 interId, BillStatusCommand command)
{
    if (!billExists(db, interId))
        return {notSavedText(command), {}, {}};
    // The header is stored on every row, so the first row gives the status, number and customer.
    // billExists has just found a row.
    QSqlQuery bill = ExecSql(
        db, u"select FBillStatus, fbillno, fcs from cqsalebill where FInterID=? limit 1"_s, {interId});
    bill.next();
    return withLedgerRules(db, interId, command,
                           DecideBillStatus(command, bill.value(0).toString(), bill.value(1).toString().trimmed(),
                                            bill.value(2).toString().trimmed()));
}

BillStatusOutcome ChangeBillStatus(const QSqlDatabase &db, qint64 interId, BillStatusCommand command)
{
    Transaction transaction(db);
    // A return voided or deleted no longer counts on the delivery note it gave goods back to.
    const qint64 returnedTo =
        ExecScalar(db, u"select FSrcInterID from cqsalebill where FInterID=? and ftype=? limit 1"_s,
                   {interId, static_cast<int>(BillKind::Return)})
            .value_or(0)
            .toLongLong();
    // The return and its note are locked together before the decision, so the status read and the
    // write see the same rows.
    LockBills(db, {interId, returnedTo});
    const BillStatusDecision decision = DecideBillStatusChange(db, interId, command);
    // A refusal returns before any write, and the transaction is never committed.
    if (decision.refused())
        return {false, decision.refusal, {}};
    // A threshold of 0 frees every allocation of the bill: the receipt money goes back to the
    // receipts as unallocated.
    if (decision.discards)
        FreeAllocationsAbove(db, interId, 0.0);
    if (command == BillStatusCommand::Delete) {
        ExecSql(db, u"delete from cqsalebill where FInterID=?"_s, {interId});
        DeleteBillPrints(db, interId);
    } else {
        ExecSql(db, u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {decision.newStatus, interId});
    }
    // Runs after the return's rows are deleted or voided, so the note's returned quantities no
    // longer count them.
    if (returnedTo != 0)
        RefreshReturnedQty(db, returnedTo);
    transaction.commit();
    return {true, {}, decision.newStatus};
}

BillStatusDecision DecideBatchStatus(const QSqlDatabase &db, const QList<qint64> &interIds, const QString &status)
{
    // Statuses other than void pass with no checks at all, including for a note with live returns.
    if (status != kStatusVoid)
        return {{}, {}, status};
    // Returns chosen in the same batch are voided with their note, so they do not block it.
    const QSet<qint64> chosen(interIds.begin(), interIds.end());
    double paid = 0.0;
    int paidNotes = 0;
    for (const qint64 interId : interIds) {
        if (!isDeliveryNote(db, interId))
            continue;
        for (const LiveReturn &giveBack : LiveReturnsOf(db, interId))
            if (!chosen.contains(giveBack.interId))
                return {u"送货单【%1】已有退货单【%2】，请先作废退货单，或把它一起选上。"_s.arg(StoredBillNo(db, interId),
                                                                                        giveBack.billNo),
                        {}, {}};
        const double allocated = AllocatedTotal(NoteAllocations(db, interId));
        // Allocations under one cent are ignored. Example: notes with 100.00 and 0.004 allocated
        // give paidNotes 1 and a paid total of "100.00".
        if (allocated >= kCent) {
            paid += allocated;
            ++paidNotes;
        }
    }
    if (paidNotes == 0)
        return {{}, {}, status};
    // discards is set, so the question defaults to no.
    return {{}, u"选中的送货单中有%1张已收款，共%2元。作废后这些钱退回收款单，成为未分配的预收款。确实要继续吗？"_s.arg(
                    QString::number(paidNotes), QString::number(paid, 'f', 2)),
            status, true};
}

QString ChangeBatchStatus(const QSqlDatabase &db, const QList<qint64> &interIds, const QString &status)
{
    Transaction transaction(db);
    // For each chosen bill that is a return, this collects the delivery note it gives goods back
    // to. All of them are locked with the chosen bills, in one call.
    QList<qint64> sources;
    for (const qint64 interId : interIds)
        for (const QVariantList &row : ExecRows(db,
                                                u"select FSrcInterID from cqsalebill where FInterID=? and ftype=?"
                                                " and FSrcInterID<>0 limit 1"_s,
                                                {interId, static_cast<int>(BillKind::Return)}))
            sources << row[0].toLongLong();
    LockBills(db, interIds + sources);
    const BillStatusDecision decision = DecideBatchStatus(db, interIds, status);
    if (decision.refused())
        return decision.refusal;
    // The writes come before the checks on the notes below. A refusal there returns without
    // committing, so no bill changes.
    for (const qint64 interId : interIds) {
        ExecSql(db, u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {status, interId});
        if (status == kStatusVoid)
            FreeAllocationsAbove(db, interId, 0.0);
    }
    // A void return brought back must still fit its note, which must itself be live.
    for (const qint64 source : std::as_const(sources)) {
        RefreshReturnedQty(db, source);
        const QString billNo = StoredBillNo(db, source);
        // Example: a return set back from void to printed whose note is void is refused. The
        // return counts as live again because its status was already written above.
        if (StoredBillStatus(db, source) == kStatusVoid && !LiveReturnsOf(db, source).isEmpty())
            return u"送货单【%1】已作废，按它开的退货单不能恢复。"_s.arg(billNo);
        // Any other break of the note's returns, after the refresh, is refused with the note's
        // number in front.
        if (std::optional<QString> broken = CheckDeliveryKeepsItsReturns(db, source))
            return u"送货单【%1】：%2"_s.arg(billNo, *broken);
    }
    transaction.commit();
    return {};
}
