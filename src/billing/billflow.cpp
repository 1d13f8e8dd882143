/*
 * Builds, numbers and looks up sale bills stored in cqsalebill. Fresh and copied bills take a new
 * number from MakeBillNo for the kind's bill type and a customer code. When a customer is entered,
 * the contact data, payment, salesman and code are filled either from the customer list or from
 * the customer's newest bill, chosen by CSINFOSOURCE. Stored bills are looked up by FInterID for
 * their kind, status, number and neighbours. Values are bound to the queries, but column names are
 * joined into the SQL text.
 */
#include "billing/billflow.h"

#include "billing/returns.h"

#include "billing/billnumber.h"
#include "billing/billparas.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/dataservices.h"

using namespace Qt::StringLiterals;

namespace {

// The number depends on the bill type of the kind and the customer code passed, which may be
// empty.
QString newNumber(const AppContext &ctx, BillKind kind, const QString &customerCode)
{
    return MakeBillNo(ctx.db(), ctx.sys, *ctx.clock, BillTypeOfKind(kind), customerCode);
}

// Reads column 0 of every row, in the query's order.
QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// The latest non-empty value of a column on the customer's bills.
QString latestBillValue(const QSqlDatabase &db, const QString &customer, const QString &column)
{
    // The column name is part of the SQL text; ordering by FInterID then FEntryID descending picks
    // the last entry of the newest bill whose value is non-empty, and an empty text is returned
    // when there is none.
    QSqlQuery query = ExecSql(db,
                              u"select "_s + column + u" from cqsalebill where fcs=? and "_s + column +
                                  u"<>'' order by FInterID desc,FEntryID desc limit 1"_s,
                              {customer});
    return query.next() ? query.value(0).toString() : QString();
}

// The first row's values as texts; empty texts when there is no row.
QStringList firstRow(QSqlQuery query, int count)
{
    // Sized to count up front, so indexes 0 to count-1 stay valid when the query returns no row.
    QStringList values(count);
    if (query.next())
        for (int i = 0; i < count; ++i)
            values[i] = query.value(i).toString();
    return values;
}

// The first five values must be address, phone, fax, contact and contact phone, in that order.
void setContactData(SaleBillHeader &header, const QStringList &values)
{
    header.customerAddress = values[0];
    header.customerPhone = values[1];
    header.customerFax = values[2];
    header.contact = values[3];
    header.contactPhone = values[4];
}

// Contact data and code from the customer list, payment and salesman from the customer's latest bills.
void fillFromCustomerList(const QSqlDatabase &db, SaleBillHeader &header, const QString &customer)
{
    // Of several list entries with the customer's name, the one with the lowest FItemID is used.
    setContactData(header, firstRow(ExecSql(db,
                                            u"select faddress,fphone,ffax,flinker,flinkerphone from picuslink"
                                            " where FName=? order by FItemID limit 1"_s,
                                            {customer}),
                                    5));
    header.customerCode = CustomerCodeOf(db, customer);
    // Payment and salesman may come from different bills, each the newest one where that column is
    // non-empty.
    header.payment = latestBillValue(db, customer, u"fpaystyle"_s);
    header.salesman = latestBillValue(db, customer, u"fyewuyuan"_s);
}

// Contact data, payment, salesman and code as on the customer's latest bill; all empty without one.
void fillFromLatestBill(const QSqlDatabase &db, SaleBillHeader &header, const QString &customer)
{
    // Unlike the customer list source, all eight values come from the single newest bill, even
    // when some are empty there; indexes 5 to 7 follow the select order.
    const QStringList values = firstRow(
        ExecSql(db,
                u"select fcsaddress,fcsphone,fcsfax,fcslinker,fcslinkerphone,fpaystyle,fyewuyuan,fcsbianma"
                " from cqsalebill where fcs=? order by FInterID desc limit 1"_s,
                {customer}),
        8);
    setContactData(header, values);
    header.payment = values[5];
    header.salesman = values[6];
    header.customerCode = values[7];
}

} // namespace

void StartNewBill(const AppContext &ctx, SaleBill &bill, NewBillOccasion occasion)
{
    // Only the new command numbers the bill with the default customer's code and marks it not
    // printed; other occasions pass an empty code.
    const bool command = occasion == NewBillOccasion::NewCommand;
    const QString number =
        newNumber(ctx, bill.header.kind, command ? CustomerCodeOf(ctx.db(), ctx.sys.DefaultCS) : QString());
    // Only the columns and kind carry over; the moved-in bill replaces all earlier lines and
    // header data.
    SaleBill fresh(bill.columns(), DefaultLineCount(ctx.sys));
    fresh.header.kind = bill.header.kind;
    fresh.header.billNo = number;
    fresh.header.date = ctx.clock->today();
    fresh.header.maker = ctx.sys.UserName;
    fresh.header.customer = ctx.sys.DefaultCS;
    if (command)
        fresh.header.status = kStatusNotPrinted;
    bill = std::move(fresh);
}

void CopyBill(const AppContext &ctx, SaleBill &bill)
{
    SaleBillHeader &header = bill.header;
    // Lines, customer and the remaining header fields stay; number, id, save key, maker, print
    // data, date and status are reset.
    header.billNo = newNumber(ctx, header.kind, CustomerCodeOf(ctx.db(), header.customer));
    header.interId = 0;
    header.saveKey.clear();
    header.maker = ctx.sys.UserName;
    header.makerTime = DateTimeText(ctx.clock->now());
    header.printer.clear();
    header.printTime.clear();
    header.date = ctx.clock->today();
    header.status = kStatusNotPrinted;
}

bool ApplyCustomerEntered(const AppContext &ctx, SaleBill &bill, bool editing)
{
    const QString customer = bill.header.customer.trimmed();
    // False means nothing was changed: the bill is not being edited or the customer is blank.
    if (!editing || customer.isEmpty())
        return false;
    const QSqlDatabase db = ctx.db();
    // A saved bill keeps its number; only an unsaved one is renumbered with the new customer's
    // code.
    if (!bill.isSaved())
        bill.header.billNo = newNumber(ctx, bill.header.kind, CustomerCodeOf(db, customer));
    // Cleared first, so when CSINFOSOURCE matches neither source the code stays empty while true
    // is still returned.
    bill.header.customerCode.clear();
    if (ctx.sys.CSINFOSOURCE == u"客户资料")
        fillFromCustomerList(db, bill.header, customer);
    else if (ctx.sys.CSINFOSOURCE == u"最近单据")
        fillFromLatestBill(db, bill.header, customer);
    return true;
}

// Example: DefRowCount "11" gives 10 lines; an empty, non-numeric or "1" value gives 0 - 1 = -1,
// raised to 1.
int DefaultLineCount(const TSysParas &sys)
{
    // The row count counts the grid's caption row too.
    return std::max(1, sys.DefRowCount.trimmed().toInt() - 1);
}

std::optional<BillKind> StoredBillKind(const QSqlDatabase &db, qint64 interId)
{
    const QString kind = GetFieldValue(db, u"cqsalebill"_s, u"ftype"_s, {u"where FInterID=? limit 1"_s, {interId}});
    if (kind.isEmpty())
        return std::nullopt;
    // No stored row or an empty type gives nullopt; any stored type other than the return kind's
    // value counts as a delivery.
    return kind.toInt() == static_cast<int>(BillKind::Return) ? BillKind::Return : BillKind::Delivery;
}

QString StoredBillStatus(const QSqlDatabase &db, qint64 interId)
{
    return GetFieldValue(db, u"cqsalebill"_s, u"FBillStatus"_s, {u"where FInterID=? limit 1"_s, {interId}})
        .trimmed();
}

QString StoredBillNo(const QSqlDatabase &db, qint64 interId)
{
    return GetFieldValue(db, u"cqsalebill"_s, u"FBillNo"_s, {u"where FInterID=? limit 1"_s, {interId}}).trimmed();
}

EditCheck CheckBillEditable(const QSqlDatabase &db, const SaleBill &bill)
{
    // An unsaved bill has no stored status and returns the default EditCheck.
    if (!bill.isSaved())
        return {};
    const QString status = StoredBillStatus(db, bill.header.interId);
    if (status == kStatusVoid)
        return {u"本单在【已作废】状态，不能再次编辑！"_s, false};
    // Otherwise there is no message, and the flag is true only for a printed or signed-back bill.
    return {QString(), status == kStatusPrinted || status == kStatusSignedBack};
}

std::optional<qint64> GetPreNextBill(const QSqlDatabase &db, qint64 interId, BillStep step, BillKind kind)
{
    SqlCondition condition{u"where FType=?"_s, {static_cast<int>(kind)}};
    QString extreme = u"max(FInterID)"_s;
    // With interId 0 the newest bill of the kind is returned for either step. Example: with ids 5,
    // 8 and 12 of the kind and interId 8, Previous gives 5 and Next gives 12; from 12, Next finds
    // none and gives nullopt.
    if (interId != 0) {
        const bool previous = step == BillStep::Previous;
        condition.clause += previous ? u" and FInterID<?"_s : u" and FInterID>?"_s;
        condition.values << interId;
        extreme = previous ? u"max(FInterID)"_s : u"min(FInterID)"_s;
    }
    const QString found = GetFieldValue(db, u"cqsalebill"_s, extreme, condition);
    if (found.isEmpty())
        return std::nullopt;
    return found.toLongLong();
}

QStringList DistinctBillValues(const QSqlDatabase &db, const QString &column)
{
    // The name is joined into the SQL text, so only an identifier is accepted; anything else
    // throws DatabaseError.
    if (!IsSqlIdentifier(column))
        throw DatabaseError(u"invalid column name: "_s + column);
    return firstColumn(ExecSql(db, u"select distinct "_s + column + u" from cqsalebill where "_s + column +
                                       u"<>'' order by 1"_s));
}

QStringList DeliveryAddresses(const QSqlDatabase &db, const QString &customer)
{
    // The customer's distinct non-empty delivery addresses, sorted.
    return firstColumn(
        ExecSql(db, u"select distinct faddress from cqsalebill where fcs=? and faddress<>'' order by 1"_s,
                {customer}));
}
