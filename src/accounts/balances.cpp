/*
 * Works out what customers owe from the non-void sale bill lines in cqsalebill less the receipts
 * in cqreceipt, both counted up to and including a given day. CustomerBalance answers for one
 * customer, while CustomerBalances does the same for many names with a few grouped queries.
 * ReceivablesAt builds a CustomerActivity per customer and spreads each positive balance over the
 * ageing buckets with ageingOf. LedgerOf starts from the balance of the day before the range and
 * merges bill lines and receipts into one running list.
 */
#include "accounts/balances.h"

#include "billing/salebill.h"
#include "core/clock.h"
#include "core/database.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Amounts smaller than half a cent count as zero: such a balance is left out of the receivables,
// and ageing stops once less than this is left to place.
constexpr double kCent = 0.005;

// Bills and receipts are dated "yyyy-MM-dd"; the day after the last day bounds a range so that the
// date indexes serve it.
QString dayAfter(const QDate &date)
{
    return DateText(date.addDays(1));
}

// Only the first ten characters are read, so a value such as "2026-11-30 10:15" gives 30 November;
// text that does not parse gives an invalid date.
QDate dateOf(const QVariant &text)
{
    return QDate::fromString(text.toString().left(10), u"yyyy-MM-dd"_s);
}

// Maps an age in days to a bucket: 0 to 30 days gives 0, 31 to 60 gives 1, 61 to 90 gives 2, and
// anything older gives 3. For example, 45 days goes to bucket 1.
int bucketOf(int days)
{
    if (days <= 30)
        return 0;
    if (days <= 60)
        return 1;
    return days <= 90 ? 2 : 3;
}

// What a customer's bills add up to and what they delivered, per day.
struct CustomerActivity
{
    QString name;
    // Sums every bill amount, returns included; the deliveries per day count ftype 1 only.
    double total = 0.0;
    QList<std::pair<QDate, double>> deliveredByDay; // newest first
    double paid = 0.0;
};

// Places the unpaid balance on the newest deliveries first, so payments are taken to settle the
// oldest ones. With a balance of 150 and deliveries of 100 ten days ago and 80 forty days ago,
// bucket 0 gets 100 and bucket 1 gets 50.
std::array<double, kAgeingBuckets> ageingOf(const CustomerActivity &activity, double balance, const QDate &date)
{
    std::array<double, kAgeingBuckets> ageing{};
    double unpaid = balance;
    for (const auto &[day, delivered] : activity.deliveredByDay) {
        if (unpaid < kCent)
            break;
        // Days whose deliveries sum to nothing or less, such as days of returns only, take no
        // share.
        if (delivered <= 0.0)
            continue;
        const double part = std::min(unpaid, delivered);
        ageing[bucketOf(static_cast<int>(day.daysTo(date)))] += part;
        unpaid -= part;
    }
    if (unpaid >= kCent) // more owed than delivered (bills of other sign): the oldest bucket
        ageing[kAgeingBuckets - 1] += unpaid;
    return ageing;
}

} // namespace

QString LedgerEntry::kindText() const
{
    switch (kind) {
    case Kind::Delivery:
        return u"送货"_s;
    case Kind::Return:
        return u"退货"_s;
    case Kind::Receipt:
        return u"收款"_s;
    }
    // Reached only for a value outside the three kinds; it gives empty text.
    return {};
}

// The name is trimmed before matching, and with no bills or receipts coalesce makes each sum 0.
// Bounding by the next day takes in the whole of the day, even when FDate holds more than the
// date.
double CustomerBalance(const QSqlDatabase &db, const QString &customer, const QDate &date)
{
    QSqlQuery bills = ExecSql(db,
                              u"select coalesce(sum(famount),0) from cqsalebill where fcs=? and FBillStatus<>?"
                              " and FDate<?"_s,
                              {customer.trimmed(), kStatusVoid, dayAfter(date)});
    QSqlQuery paid = ExecSql(db, u"select coalesce(sum(FAmount),0) from cqreceipt where fcs=? and FDate<?"_s,
                             {customer.trimmed(), dayAfter(date)});
    return (bills.next() ? bills.value(0).toDouble() : 0.0) - (paid.next() ? paid.value(0).toDouble() : 0.0);
}

QHash<QString, double> CustomerBalances(const QSqlDatabase &db, const QStringList &customers, const QDate &date)
{
    // Each query binds at most 502 values: the void status, the date and 500 names.
    constexpr qsizetype kNamesPerQuery = 500;
    QHash<QString, double> balances;
    for (qsizetype first = 0; first < customers.size(); first += kNamesPerQuery) {
        const QStringList names = customers.mid(first, kNamesPerQuery);
        const QString marks = QStringList(names.size(), u"?"_s).join(u',');
        QVariantList billValues{kStatusVoid, dayAfter(date)};
        for (const QString &name : names)
            billValues << name.trimmed();
        // The receipt query has no status placeholder, so the leading void status is dropped,
        // leaving the date and then the names.
        QVariantList receiptValues = billValues.mid(1);
        QSqlQuery bills = ExecSql(db,
                                  u"select fcs,sum(famount) from cqsalebill where FBillStatus<>? and FDate<?"
                                  " and fcs in ("_s + marks + u") group by fcs"_s,
                                  billValues);
        while (bills.next())
            balances[bills.value(0).toString().toCaseFolded()] += bills.value(1).toDouble();
        QSqlQuery paid = ExecSql(db,
                                 u"select fcs,sum(FAmount) from cqreceipt where FDate<? and fcs in ("_s + marks +
                                     u") group by fcs"_s,
                                 receiptValues);
        while (paid.next())
            balances[paid.value(0).toString().toCaseFolded()] -= paid.value(1).toDouble();
    }
    return balances;
}

QList<Receivable> ReceivablesAt(const QSqlDatabase &db, const QDate &date)
{
    // Names compare without regard to letter case, as the database groups them.
    QMap<QString, CustomerActivity> customers;
    // Finds the activity under the case-folded name; the first spelling met becomes the name
    // shown.
    auto activityOf = [&customers](const QString &name) -> CustomerActivity & {
        CustomerActivity &activity = customers[name.toCaseFolded()];
        if (activity.name.isEmpty())
            activity.name = name;
        return activity;
    };
    // One row per customer and day. The descending day order within each customer is what puts
    // deliveredByDay newest first.
    QSqlQuery bills = ExecSql(db,
                              u"select fcs,substr(FDate,1,10),sum(famount),"
                              "sum(case when ftype=1 then famount else 0 end) from cqsalebill"
                              " where FBillStatus<>? and FDate<? group by fcs,substr(FDate,1,10)"
                              " order by fcs,substr(FDate,1,10) desc"_s,
                              {kStatusVoid, dayAfter(date)});
    while (bills.next()) {
        CustomerActivity &activity = activityOf(bills.value(0).toString());
        activity.total += bills.value(2).toDouble();
        activity.deliveredByDay.append({dateOf(bills.value(1)), bills.value(3).toDouble()});
    }
    QSqlQuery receipts = ExecSql(db, u"select fcs,sum(FAmount) from cqreceipt where FDate<? group by fcs"_s,
                                 {dayAfter(date)});
    while (receipts.next())
        activityOf(receipts.value(0).toString()).paid += receipts.value(1).toDouble();

    QList<Receivable> receivables;
    for (const CustomerActivity &activity : std::as_const(customers)) {
        const double balance = activity.total - activity.paid;
        // Balances below a cent either way are dropped. A negative balance, a credit, is kept, but
        // its ageing stays all zero.
        if (std::abs(balance) < kCent)
            continue;
        Receivable receivable{activity.name, balance, {}};
        if (balance > 0.0)
            receivable.ageing = ageingOf(activity, balance, date);
        receivables << receivable;
    }
    return receivables;
}

CustomerLedger LedgerOf(const QSqlDatabase &db, const QString &customer, const QDate &from, const QDate &to)
{
    CustomerLedger ledger;
    ledger.customer = customer.trimmed();
    // The opening balance is the balance at the end of the day before the range.
    ledger.opening = CustomerBalance(db, ledger.customer, from.addDays(-1));

    QSqlQuery bills = ExecSql(db,
                              u"select FDate,ftype,fbillno,FInterID,FEntryID,fxinghao,fguige,funit,fqty,fprice,"
                              "famount from cqsalebill where fcs=? and FBillStatus<>? and FDate>=? and FDate<?"
                              " order by FDate,ftype,fbillno,FEntryID"_s,
                              {ledger.customer, kStatusVoid, DateText(from), dayAfter(to)});
    QList<LedgerEntry> billEntries;
    while (bills.next()) {
        LedgerEntry entry;
        entry.date = dateOf(bills.value(0));
        // ftype 2 reads as a return; any other value reads as a delivery.
        entry.kind = bills.value(1).toInt() == 2 ? LedgerEntry::Kind::Return : LedgerEntry::Kind::Delivery;
        entry.billNo = bills.value(2).toString();
        entry.id = bills.value(3).toLongLong();
        entry.entry = bills.value(4).toInt();
        entry.product = bills.value(5).toString();
        entry.specification = bills.value(6).toString();
        entry.unit = bills.value(7).toString();
        entry.qty = bills.value(8).toDouble();
        entry.price = bills.value(9).toDouble();
        entry.amount = bills.value(10).toDouble();
        billEntries << entry;
    }
    QSqlQuery receipts = ExecSql(db,
                                 u"select FDate,FBillNo,FItemID,FAmount from cqreceipt where fcs=? and FDate>=?"
                                 " and FDate<? order by FDate,FBillNo"_s,
                                 {ledger.customer, DateText(from), dayAfter(to)});
    QList<LedgerEntry> receiptEntries;
    while (receipts.next()) {
        LedgerEntry entry;
        entry.date = dateOf(receipts.value(0));
        entry.kind = LedgerEntry::Kind::Receipt;
        entry.billNo = receipts.value(1).toString();
        entry.id = receipts.value(2).toLongLong();
        // Receipts are negated, so adding them to the running balance lowers it.
        entry.amount = 0.0 - receipts.value(3).toDouble();
        receiptEntries << entry;
    }

    // Both lists are in date order; on one day the bills come before the receipts.
    double balance = ledger.opening;
    qsizetype bill = 0, receipt = 0;
    while (bill < billEntries.size() || receipt < receiptEntries.size()) {
        // A bill is taken when the receipts are used up or when its date is not after the next
        // receipt's. So a bill and a receipt dated 3 May come out bill first, and a 4 May bill
        // waits behind a 3 May receipt.
        const bool takeBill = receipt == receiptEntries.size() ||
                              (bill < billEntries.size() && billEntries[bill].date <= receiptEntries[receipt].date);
        LedgerEntry entry = takeBill ? billEntries[bill++] : receiptEntries[receipt++];
        balance += entry.amount;
        entry.balance = balance;
        ledger.entries << entry;
    }
    ledger.closing = balance;
    return ledger;
}
