#include "billing/billstatus.h"

#include "billing/returns.h"
#include "billing/salebill.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"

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
    QSqlQuery query = ExecSql(db,
                              u"update cqsalebill set fdayin=?, fdayintime=?, FBillStatus=? "
                              "where FInterID=? and trim(FBillStatus) in (?, ?)"_s,
                              {userName, DateTimeText(moment), kStatusPrinted, interId, marked[0], marked[1]});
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
    return {};
}

BillStatusDecision DecideBillStatusChange(const QSqlDatabase &db, qint64 interId, BillStatusCommand command)
{
    if (!billExists(db, interId))
        return {notSavedText(command), {}, {}};
    QSqlQuery bill = ExecSql(
        db, u"select FBillStatus, fbillno, fcs from cqsalebill where FInterID=? limit 1"_s, {interId});
    bill.next();
    return DecideBillStatus(command, bill.value(0).toString(), bill.value(1).toString().trimmed(),
                            bill.value(2).toString().trimmed());
}

BillStatusOutcome ChangeBillStatus(const QSqlDatabase &db, qint64 interId, BillStatusCommand command)
{
    Transaction transaction(db);
    const BillStatusDecision decision = DecideBillStatusChange(db, interId, command);
    if (decision.refused())
        return {false, decision.refusal, {}};
    // A return voided or deleted no longer counts on the delivery note it gave goods back to.
    QSqlQuery source =
        ExecSql(db, u"select FSrcInterID from cqsalebill where FInterID=? and ftype=? limit 1"_s,
                {interId, static_cast<int>(BillKind::Return)});
    const qint64 returnedTo = source.next() ? source.value(0).toLongLong() : 0;
    if (command == BillStatusCommand::Delete)
        ExecSql(db, u"delete from cqsalebill where FInterID=?"_s, {interId});
    else
        ExecSql(db, u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {decision.newStatus, interId});
    if (returnedTo != 0)
        RefreshReturnedQty(db, returnedTo);
    transaction.commit();
    return {true, {}, decision.newStatus};
}
