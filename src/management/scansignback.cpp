/*
 * Runs the sign-back desk. scan looks a bill up by its trimmed number in cqsalebill and applies
 * the SignBack command through ChangeBillStatus. Each bill it changes is logged and pushed onto
 * m_signed. undoDecision and undoLast both work on the back of that list, so bills are taken back
 * last signed first, and only a reversal that changes the bill pops its entry. lastSigned points
 * into m_signed, so a later scan or undo can invalidate that pointer.
 */
#include "management/scansignback.h"

#include "billing/salebill.h"
#include "core/appcontext.h"
#include "core/database.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

ScanSignBack::ScanSignBack(const AppContext &ctx, const QString &billCaption)
    : m_ctx(ctx), m_caption(billCaption)
{
}

SignBackScan ScanSignBack::scan(const QString &code)
{
    // The scan starts with the scanned text as billNo and done false, so a failed lookup reports
    // exactly what was typed.
    SignBackScan scan{m_ctx.clock->now(), code.trimmed(), {}, 0, false, {}};
    QSqlQuery bill = ExecSql(m_ctx.db(),
                             u"select FInterID, FBillNo, fcs from cqsalebill where FBillNo=? limit 1"_s,
                             {scan.billNo});
    if (!bill.next()) {
        scan.result = u"找不到单号为【%1】的单据！"_s.arg(scan.billNo);
        return scan;
    }
    scan.interId = bill.value(0).toLongLong();
    // The stored number, trimmed, replaces the typed text; the log and the running list show this
    // one.
    scan.billNo = bill.value(1).toString().trimmed();
    scan.customer = bill.value(2).toString().trimmed();
    // finish ends the select's result set before ChangeBillStatus works on the same connection.
    bill.finish();

    const BillStatusOutcome outcome = ChangeBillStatus(m_ctx.db(), scan.interId, BillStatusCommand::SignBack);
    // A refused scan is neither logged nor kept, so an undo never reaches it.
    if (!outcome.changed) {
        scan.result = outcome.refusal;
        return scan;
    }
    scan.done = true;
    scan.result = outcome.status;
    m_ctx.log(m_caption, BillStatusLogFunction(BillStatusCommand::SignBack), scan.billNo);
    // Only changed bills are kept, so the undo list holds just the bills this session signed and
    // has not taken back.
    m_signed.push_back(scan);
    return scan;
}

const SignBackScan *ScanSignBack::lastSigned() const
{
    return m_signed.empty() ? nullptr : &m_signed.back();
}

BillStatusDecision ScanSignBack::undoDecision() const
{
    if (m_signed.empty())
        return {u"本次还没有签回的单据，无须撤销！"_s, {}, {}};
    return DecideBillStatusChange(m_ctx.db(), m_signed.back().interId, BillStatusCommand::Reverse);
}

SignBackScan ScanSignBack::undoLast()
{
    // With nothing signed, the returned row names no bill and carries undoDecision's refusal text
    // as its result.
    if (m_signed.empty())
        return {m_ctx.clock->now(), {}, {}, 0, false, undoDecision().refusal};
    // A copy of the back entry, so the entry stays on the list when the reversal is refused.
    SignBackScan undo = m_signed.back();
    undo.time = m_ctx.clock->now();
    const BillStatusOutcome outcome = ChangeBillStatus(m_ctx.db(), undo.interId, BillStatusCommand::Reverse);
    if (!outcome.changed) {
        undo.done = false;
        undo.result = outcome.refusal;
        return undo;
    }
    undo.result = u"撤销签回，改为【%1】"_s.arg(outcome.status);
    m_ctx.log(m_caption, BillStatusLogFunction(BillStatusCommand::Reverse), undo.billNo);
    // Popped only after the reversal succeeded and was logged; the next undo then takes the bill
    // signed before this one.
    m_signed.pop_back();
    return undo;
}
