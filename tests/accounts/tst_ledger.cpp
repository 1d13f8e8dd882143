/*
 * Tests the customer ledger: balances and ageing, the statement of account, returns against
 * deliveries, receipts and how they are applied to notes, the ledger checker, status changes, bill
 * numbering and stations writing at the same moment. Most tests build a Ledger, whose constructor
 * saves the hand-computed account described above it through the same SaveBill and SaveReceipt
 * calls the program uses. Each test then acts through the billing and accounts functions, or
 * changes tables directly with ExecSql to break a rule, and reads the results back with plain SQL.
 * The concurrency tests give each thread its own Database connection and use std::latch so that
 * their writes start together.
 */
#include "../billing/billfixture.h"

#include "accounts/balances.h"
#include "accounts/ledgercheck.h"
#include "accounts/receipts.h"
#include "admin/cleardata.h"
#include "billing/billflow.h"
#include "billing/billstatus.h"
#include "billing/billstore.h"
#include "billing/notepayments.h"
#include "billing/returns.h"
#include "billing/salebillprinting.h"
#include "core/database.h"
#include "printing/printlog.h"
#include "management/statement.h"
#include "schema/schemamigrations.h"

#include <QtTest>

#include <functional>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

// A small account, computed by hand. 五金店, everything up to 2024-06-30:
//   N1 2024-03-01 delivery 螺丝 10×2 + 螺母 5×4          +40
//   R1 2024-04-01 receipt 30, applied to N1              -30
//   N2 2024-05-10 delivery 螺丝 20×2                      +40
//   T1 2024-05-15 return against N2: 螺丝 5 (×2)          -10
//   N3 2024-06-20 delivery 垫片 50×1                      +50
//   T2 2024-06-21 standalone return 垫片 3×1              -3
//   R2 2024-06-22 receipt 25, on account                  -25
//   N4 2024-06-25 delivery 100×1, voided                   counts nowhere
// Balance 62: the newest deliveries make it up, 50 of N3 (10 days old) and 12 of N2 (51 days).
// 建材行: delivery 2024-06-01 8×10 = 80, receipt 2024-06-05 of 100: a credit of 20.
struct Ledger : BillFixture
{
    // Ids of the four 五金店 deliveries, kept so tests can query them and build returns against them.
    // N4 ends up void.
    qint64 n1 = 0, n2 = 0, n3 = 0, n4 = 0;

    Ledger()
    {
        n1 = deliver(u"五金店"_s, {2024, 3, 1},
                     {u"FXINGHAO=螺丝|FQTY=10|FPRICE=2|FAMOUNT=20"_s, u"FXINGHAO=螺母|FQTY=5|FPRICE=4|FAMOUNT=20"_s});
        n2 = deliver(u"五金店"_s, {2024, 5, 10}, {u"FXINGHAO=螺丝|FQTY=20|FPRICE=2|FAMOUNT=40"_s});
        n3 = deliver(u"五金店"_s, {2024, 6, 20}, {u"FXINGHAO=垫片|FQTY=50|FPRICE=1|FAMOUNT=50"_s});
        n4 = deliver(u"五金店"_s, {2024, 6, 25}, {u"FXINGHAO=垫片|FQTY=100|FPRICE=1|FAMOUNT=100"_s});
        // N4 is voided by writing the stored status directly, so it counts in no balance and can
        // take no returns or receipts.
        ExecSql(db(), u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {kStatusVoid, n4});
        // The second customer's only delivery, worth 8 × 10 = 80. It is never kept in a field.
        deliver(u"建材行"_s, {2024, 6, 1}, {u"FXINGHAO=水泥|FQTY=8|FPRICE=10|FAMOUNT=80"_s});

        // At this point N1 is the oldest open note and owes 40, so taking oldest first puts all 30
        // on N1. N1 is left owing 10.
        receive(u"五金店"_s, {2024, 4, 1}, 30, AllocateOldestFirst(CustomerNotes(db(), u"五金店"_s, true), 30));
        SaleBill partial = returnOf(n2, {{1, 5.0}}, {2024, 5, 15});
        QVERIFY(SaveBill(ctx, paras, partial).saved);
        // A return with no source note: only the kind and date are set on a plain bill, so it
        // lowers the balance by 3 without touching any delivery line.
        SaleBill standalone = bill(u"五金店"_s, {u"FXINGHAO=垫片|FQTY=3|FPRICE=1|FAMOUNT=3"_s});
        standalone.header.kind = BillKind::Return;
        standalone.header.date = {2024, 6, 21};
        QVERIFY(SaveBill(ctx, paras, standalone).saved);
        // The empty allocation list leaves all 25 on account. It lowers the balance but settles no
        // note.
        receive(u"五金店"_s, {2024, 6, 22}, 25, {});
        // Paying 100 against 80 leaves 建材行 with a credit of 20, which shows as a balance of -20.
        receive(u"建材行"_s, {2024, 6, 5}, 100, {});
    }

    // Saves a delivery dated as given and returns the id that SaveBill leaves in the header. A
    // failed save only prints a warning, so the calling test fails at its later checks.
    qint64 deliver(const QString &customer, const QDate &date, const QStringList &lines)
    {
        SaleBill delivery = bill(customer, lines);
        delivery.header.date = date;
        const SaveOutcome outcome = SaveBill(ctx, paras, delivery);
        if (!outcome.saved)
            qWarning() << outcome.message;
        // The id read here is the one the tests pass to the status, return and receipt functions.
        return delivery.header.interId;
    }

    // Builds, but does not save, a return note against the given delivery. The keys of the map are
    // line numbers on the note and the values are quantities to give back.
    SaleBill returnOf(qint64 note, const QMap<int, double> &quantities, const QDate &date) const
    {
        return returnNote(note, quantities, date).value();
    }

    // Saves a cash receipt. SaveReceipt returns an empty string on success, so any refusal text
    // fails the current test here.
    void receive(const QString &customer, const QDate &date, double amount, const QList<Allocation> &allocations)
    {
        Receipt receipt;
        receipt.customer = customer;
        receipt.date = date;
        receipt.amount = amount;
        receipt.method = u"现金"_s;
        QCOMPARE(SaveReceipt(ctx, receipt, allocations), QString());
    }

    // Runs one query and gives its first column from the first row, or a null QVariant when the
    // query returns no rows.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query = ExecSql(db(), sql, values);
        return query.next() ? query.value(0) : QVariant();
    }

    // Loads a stored bill into a fresh SaleBill built with the fixture's columns and number
    // patterns. LoadBill's result is not checked, so a missing id gives back a bill that was never
    // filled in.
    SaleBill loaded(qint64 id) const
    {
        SaleBill bill(columns);
        LoadBill(db(), BillPatterns::fromSysParas(ctx.sys), id, bill);
        return bill;
    }

    // Reads the bill number from the note's first matching row.
    QString billNo(qint64 id) const { return value(u"select fbillno from cqsalebill where FInterID=?"_s, {id}).toString(); }
    // Finds a receipt by its date alone. This works because each receipt date in Ledger is unique.
    QString receiptNo(const QDate &date) const
    {
        return value(u"select FBillNo from cqreceipt where FDate=?"_s, {DateText(date)}).toString();
    }
    // Amounts paid are stored on every row of a note, so max over the rows gives the one figure.
    // It is 0 when the id has no rows.
    double paidOn(qint64 id) const
    {
        return value(u"select max(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {id}).toDouble();
    }
};

// Runs the two stations' work at the same moment, each on a connection of its own.
void RunTogether(const Ledger &f, const std::function<void(const AppContext &)> &first,
                 const std::function<void(const AppContext &)> &second)
{
    // Both threads must arrive before either starts its work, so the two sets of writes overlap as
    // closely as possible.
    std::latch ready(2);
    // i only names the connection, so the two stations never share a Database.
    auto station = [&](int i, const std::function<void(const AppContext &)> &work) {
        Database database(u"station%1"_s.arg(i));
        // A station whose connection fails to open still reaches the latch below. Without that,
        // the other thread would block forever.
        const bool opened = database.open(f.t.target(), SchemaMigrations());
        // Copies the fixture's context and points only its database at this station's connection.
        // Everything else stays the same as in the main test.
        AppContext ctx = f.ctx;
        ctx.database = &database;
        ready.arrive_and_wait();
        if (opened)
            work(ctx);
    };
    // Each thread gets its own copy of its work function. Both are joined before the test reads
    // any results.
    std::thread one(station, 1, first), two(station, 2, second);
    one.join();
    two.join();
}

// Qt Test runs each private slot as a test case. A slot ending in _data feeds rows to the slot of
// the same name without the suffix.
class TestLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void balancesAndAgeing();
    void statementRunsFromTheOpeningBalance();
    void statementOfAccountCarriesTheBalances_data();
    void statementOfAccountCarriesTheBalances();
    void returnsAreStoredNegativeAndLoadedAsGivenBack();
    void returningMoreThanIsLeftIsRefused();
    void deliveryCannotDropALineThatWasReturned();
    void workstationsReturningTheLastPiecesAtOnce();
    void receiptsSettleNotesOldestFirst();
    void deletingAReceiptReopensItsNotes();
    void theCheckerNamesEachBrokenRule_data();
    void theCheckerNamesEachBrokenRule();
    void returnLinesStayTrueToTheirNote_data();
    void returnLinesStayTrueToTheirNote();
    void cancellingANoteThatOthersDependOn_data();
    void cancellingANoteThatOthersDependOn();
    void loweringAPaidNoteAsksFirst_data();
    void loweringAPaidNoteAsksFirst();
    void idsAreNeverUsedTwice();
    void eachKindNumbersItsOwnSeries_data();
    void eachKindNumbersItsOwnSeries();
    void aStatusStoredElsewhereIsKept();
    void aNoteWithReturnsOrReceiptsKeepsItsCustomer();
    void stationsRacingOverOneNote_data();
    void stationsRacingOverOneNote();
    void aStatusChangeWaitsForAnotherWriter();
};

// Checks balances and ageing buckets from Ledger's hand-computed account.
void TestLedger::balancesAndAgeing()
{
    Ledger f;
    // Adds up every line to 30 June: 40 - 30 + 40 - 10 + 50 - 3 - 25 = 62. The voided N4 is left
    // out.
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 6, 30}), 62.0);
    // To 31 May only N1, R1, N2 and T1 count: 40 - 30 + 40 - 10 = 40.
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 5, 31}), 40.0);
    // Before N1 there are no entries, so the balance is 0.
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 2, 29}), 0.0);

    const QList<Receivable> all = ReceivablesAt(f.db(), {2024, 6, 30});
    QCOMPARE(all.size(), 2);
    // The order of the rows from ReceivablesAt is not relied on, so each customer is picked out by
    // name.
    const Receivable credit = all[0].customer == u"建材行" ? all[0] : all[1];
    const Receivable owing = all[0].customer == u"五金店" ? all[0] : all[1];
    QCOMPARE(owing.balance, 62.0);
    // The 62 comes from the newest deliveries: 50 from N3, which is 10 days old, and 12 from N2,
    // which is 51 days old. These fall in the first two buckets.
    QCOMPARE(owing.ageing, (std::array<double, 4>{50.0, 12.0, 0.0, 0.0}));
    QCOMPARE(credit.balance, -20.0);
    // A customer in credit owes nothing, so every bucket is zero.
    QCOMPARE(credit.ageing, (std::array<double, 4>{}));

    // Three months on, the same unpaid amounts have aged.
    const QList<Receivable> later = ReceivablesAt(f.db(), {2024, 9, 1});
    const Receivable aged = later[0].customer == u"五金店" ? later[0] : later[1];
    // On 1 September, N3 is 73 days old and N2 is 114 days old, so the same 50 and 12 move to the
    // last two buckets.
    QCOMPARE(aged.ageing, (std::array<double, 4>{0.0, 0.0, 50.0, 12.0}));
}

// Checks a customer ledger for May and June, starting from the opening balance.
void TestLedger::statementRunsFromTheOpeningBalance()
{
    Ledger f;
    const CustomerLedger ledger = LedgerOf(f.db(), u"五金店"_s, {2024, 5, 1}, {2024, 6, 30});
    // The opening balance is everything before 1 May: N1 40 less R1 30.
    QCOMPARE(ledger.opening, 10.0);
    QStringList rows;
    for (const LedgerEntry &entry : ledger.entries)
        rows << u"%1 %2 %3 %4 %5"_s.arg(entry.date.toString(u"MM-dd"_s), entry.kindText(), entry.product)
                    .arg(entry.amount)
                    .arg(entry.balance);
    // Each balance carries on from the one before it: 10 + 40 = 50, 50 - 10 = 40, 40 + 50 = 90, 90
    // - 3 = 87, 87 - 25 = 62. A receipt has no product, which leaves the empty field between its
    // two spaces.
    QCOMPARE(rows, (QStringList{u"05-10 送货 螺丝 40 50"_s, u"05-15 退货 螺丝 -10 40"_s, u"06-20 送货 垫片 50 90"_s,
                                u"06-21 退货 垫片 -3 87"_s, u"06-22 收款  -25 62"_s}));
    QCOMPARE(ledger.closing, 62.0);
}

// Each row gives the search words and the statement rows expected for each customer. A row reads
// kind, MM-dd, product, amount, received and balance, and an empty field means the column was
// null.
void TestLedger::statementOfAccountCarriesTheBalances_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("hardware"); // 五金店
    QTest::addColumn<QStringList>("building"); // 建材行
    // Hardware's opening balance is 40 - 30 = 10 before May, and its closing balance is 62 on 30
    // June. The words never change either figure.
    const QString opening = u"期初余额 05-01    10"_s, closing = u"期末余额 06-30    62"_s;
    // Receipts fill the received column and leave the amount empty. Bills do the reverse.
    QTest::newRow("every entry") << QString()
                                 << QStringList{opening,
                                                u"送货 05-10 螺丝 40  50"_s,
                                                u"退货 05-15 螺丝 -10  40"_s,
                                                u"送货 06-20 垫片 50  90"_s,
                                                u"退货 06-21 垫片 -3  87"_s,
                                                u"收款 06-22   25 62"_s,
                                                closing}
                                 << QStringList{u"期初余额 05-01    0"_s, u"送货 06-01 水泥 80  80"_s,
                                                u"收款 06-05   100 -20"_s, u"期末余额 06-30    -20"_s};
    // The words narrow the rows, never the balances: each run of entries they leave out is one row in
    // its place, dated as its last entry, with its bills' net amount and its receipts.
    QTest::newRow("one product: the rest after it")
        << u"螺丝"_s
        << QStringList{opening, u"送货 05-10 螺丝 40  50"_s, u"退货 05-15 螺丝 -10  40"_s,
                       u"其他往来 06-22 （未列出） 47 25 62"_s, closing}
        << QStringList();
    // 螺丝 keeps only N2 and T1. The entries after them collapse into one row dated 06-22 with bills
    // 50 - 3 = 47 and receipts 25, and 40 + 47 - 25 = 62. 建材行 has no 螺丝, so it has no rows at all.
    QTest::newRow("return numbers: before, between and after them")
        << u"TH-"_s
        << QStringList{opening,
                       u"其他往来 05-10 （未列出） 40  50"_s,
                       u"退货 05-15 螺丝 -10  40"_s,
                       u"其他往来 06-20 （未列出） 50  90"_s,
                       u"退货 06-21 垫片 -3  87"_s,
                       u"其他往来 06-22 （未列出）  25 62"_s,
                       closing}
        << QStringList();
    // Only the return numbers match TH-. The delivery before each return and the receipt after the
    // last one each stand as a single unlisted row.
    QTest::newRow("a receipt's method: the delivery before it")
        << u"现金 建材"_s << QStringList()
        << QStringList{u"期初余额 05-01    0"_s, u"其他往来 06-01 （未列出） 80  80"_s,
                       u"收款 06-05   100 -20"_s, u"期末余额 06-30    -20"_s};
}

// The statement of May and June: each customer's opening balance, entries with the running balance
// and closing balance, as the grid and the printed statement read them.
void TestLedger::statementOfAccountCarriesTheBalances()
{
    // Runs the statement query for May and June with the row's words and checks both the rows and
    // their running balances.
    QFETCH(QString, words);
    QFETCH(QStringList, hardware);
    QFETCH(QStringList, building);
    Ledger f;
    const BoundSql statement = StatementQuery(f.db(), {{2024, 5, 1}, {2024, 6, 30}, words, u"张三"_s});
    QSqlQuery query = ExecSql(f.db(), statement.sql, statement.values);
    QMap<QString, QStringList> rows;
    QMap<QString, double> balance;
    // Writes null columns as an empty string and gives numbers in their shortest form, so 40.0
    // prints as 40.
    auto number = [&query](const char *field) {
        const QVariant value = query.value(QString::fromLatin1(field));
        return value.isNull() ? QString() : QString::number(value.toDouble());
    };
    // Each row must keep the query's start date, whatever entry it is.
    while (query.next()) {
        QCOMPARE(query.value(u"FBegDate"_s).toString(), u"2024-05-01"_s);
        // Every balance is the one above it plus the row's amount less what it received.
        const QString customer = query.value(u"fcs"_s).toString();
        // A customer's first row is the opening balance and is taken as stored. Each later row
        // must equal the balance above it plus famount less FReceived. For example, 10 + 40 - 0 =
        // 50.
        const double expected = rows.contains(customer)
                                    ? balance.value(customer) + query.value(u"famount"_s).toDouble() -
                                          query.value(u"FReceived"_s).toDouble()
                                    : query.value(u"FBalance"_s).toDouble();
        QCOMPARE(query.value(u"FBalance"_s).toDouble(), expected);
        balance[customer] = expected;
        // mid(5, 5) cuts the MM-dd part out of a yyyy-MM-dd date.
        rows[query.value(u"fcs"_s).toString()]
            << u"%1 %2 %3 %4 %5 %6"_s.arg(query.value(u"fsalesyle"_s).toString(),
                                         query.value(u"fdate"_s).toString().mid(5, 5),
                                         query.value(u"fxinghao"_s).toString(), number("famount"),
                                         number("FReceived"), number("FBalance"));
    }
    // rows.value gives an empty list for a customer that had no rows, which matches the empty
    // expectations.
    QCOMPARE(rows.value(u"五金店"_s), hardware);
    QCOMPARE(rows.value(u"建材行"_s), building);
}

// Checks how a return is stored against its note and how it loads back.
void TestLedger::returnsAreStoredNegativeAndLoadedAsGivenBack()
{
    Ledger f;
    // Return lines are stored with negative quantities, so summing the return's rows gives -5.
    QCOMPARE(f.value(u"select sum(fqty) from cqsalebill where ftype=2 and FSrcInterID=?"_s, {f.n2}).toDouble(), -5.0);
    // The delivery line keeps a positive running total of what has been returned against it.
    QCOMPARE(f.value(u"select FReturnQty from cqsalebill where FInterID=? and FEntryID=1"_s, {f.n2}).toDouble(), 5.0);
    QVERIFY(f.value(u"select fbillno from cqsalebill where ftype=2 and FSrcInterID=?"_s, {f.n2})
                .toString()
                .startsWith(u"TH-"_s));

    // T1 is the only row whose source is N2, so this finds the return's id.
    const qint64 returnId = f.value(u"select FInterID from cqsalebill where FSrcInterID=?"_s, {f.n2}).toLongLong();
    SaleBill loaded(f.columns);
    QVERIFY(LoadBill(f.db(), BillPatterns::fromSysParas(f.ctx.sys), returnId, loaded));
    QCOMPARE(loaded.header.kind, BillKind::Return);
    QCOMPARE(loaded.header.sourceInterId, f.n2);
    QCOMPARE(loaded.sourceEntry(0), 1);
    QCOMPARE(loaded.cell(0, u"FQTY"_s).toDouble(), 5.0);
    QCOMPARE(loaded.cell(0, u"FAMOUNT"_s).toDouble(), 10.0);

    // Saving it again changes nothing stored.
    const QVariant before = f.value(u"select sum(famount) from cqsalebill where FInterID=?"_s, {returnId});
    // Saving the return again replaces its own earlier effect. It does not add a second 5 to N2's
    // returned total, and the amount stays the same.
    QVERIFY(SaveBill(f.ctx, f.paras, loaded).saved);
    QCOMPARE(f.value(u"select sum(famount) from cqsalebill where FInterID=?"_s, {returnId}), before);
    QCOMPARE(f.value(u"select FReturnQty from cqsalebill where FInterID=? and FEntryID=1"_s, {f.n2}).toDouble(), 5.0);
}

// Checks that a return cannot take more than is left on a note line.
void TestLedger::returningMoreThanIsLeftIsRefused()
{
    Ledger f;
    const QList<ReturnableLine> lines = ReturnableLines(f.db(), f.n2);
    QCOMPARE(lines.size(), 1);
    // N2's line delivered 20 and had 5 returned, so 15 are left.
    QCOMPARE(lines[0].left(), 15.0);
    QCOMPARE(ReturnMark(lines[0].delivered, lines[0].returned), kPartlyReturned);

    // Asking for 16 of the 15 left is refused with the delivered, returned and remaining figures,
    // and the focus goes to the cell.
    SaleBill tooMuch = f.returnOf(f.n2, {{1, 16.0}}, {2024, 6, 1});
    const SaveOutcome refused = SaveBill(f.ctx, f.paras, tooMuch);
    QVERIFY(!refused.saved);
    QCOMPARE(refused.message, u"第1行【螺丝】退货数量超过可退数量：送货20，已退5，还可退15。"_s);
    QCOMPARE(refused.focus, BillFocus::Cell);
    // Only T1 still points at N2, so the refused return stored nothing.
    QCOMPARE(f.value(u"select count(*) from cqsalebill where FSrcInterID=?"_s, {f.n2}).toInt(), 1);

    // Returning exactly what is left is allowed and brings the remainder to 0, which marks the
    // line fully returned.
    SaleBill rest = f.returnOf(f.n2, {{1, 15.0}}, {2024, 6, 1});
    QVERIFY(SaveBill(f.ctx, f.paras, rest).saved);
    QCOMPARE(ReturnableLines(f.db(), f.n2)[0].left(), 0.0);
    QCOMPARE(ReturnMark(20, ReturnableLines(f.db(), f.n2)[0].returned), kFullyReturned);

    // N4 was voided in Ledger's constructor, so no return may be made against it.
    SaleBill againstVoid = f.returnOf(f.n4, {{1, 1.0}}, {2024, 6, 1});
    QCOMPARE(SaveBill(f.ctx, f.paras, againstVoid).message, u"原送货单已作废或已删除，不能再按它退货。"_s);
}

// Checks that a delivery line with returns cannot be edited below what was returned.
void TestLedger::deliveryCannotDropALineThatWasReturned()
{
    Ledger f;
    SaleBill n2(f.columns);
    QVERIFY(LoadBill(f.db(), BillPatterns::fromSysParas(f.ctx.sys), f.n2, n2));
    // Lowering the quantity to 4 would leave less than the 5 already returned, so the save is
    // refused and the stored 20 stays.
    n2.setCell(0, u"FQTY"_s, u"4"_s); // below the 5 returned
    const SaveOutcome refused = SaveBill(f.ctx, f.paras, n2);
    QVERIFY(!refused.saved);
    QVERIFY2(refused.message.contains(u"已退货5"_s), qPrintable(refused.message));
    QCOMPARE(f.value(u"select fqty from cqsalebill where FInterID=?"_s, {f.n2}).toDouble(), 20.0);

    // A change that keeps the returned line keeps its returned quantity and payments.
    n2.setCell(0, u"FQTY"_s, u"6"_s);
    QVERIFY(SaveBill(f.ctx, f.paras, n2).saved);
    QCOMPARE(f.value(u"select FReturnQty from cqsalebill where FInterID=?"_s, {f.n2}).toDouble(), 5.0);
    SaleBill n1(f.columns);
    QVERIFY(LoadBill(f.db(), BillPatterns::fromSysParas(f.ctx.sys), f.n1, n1));
    // Re-saving N1 unchanged must not clear its payment. min over its rows shows that each row
    // still holds the 30.
    QVERIFY(SaveBill(f.ctx, f.paras, n1).saved);
    QCOMPARE(f.value(u"select min(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {f.n1}).toDouble(), 30.0);
}

// Two workstations give back the note's last 15 pieces, 10 each, at the same moment.
void TestLedger::workstationsReturningTheLastPiecesAtOnce()
{
    Ledger f;
    constexpr int kStations = 2;
    std::latch ready(kStations);
    QList<bool> saved(kStations, false);
    QStringList messages(kStations);
    auto station = [&](int i) {
        Database database(u"station%1"_s.arg(i));
        // A station that fails to connect still arrives at the latch, so the other station is not
        // left waiting forever.
        if (!database.open(f.t.target(), SchemaMigrations())) {
            ready.arrive_and_wait();
            return;
        }
        AppContext ctx = f.ctx;
        ctx.database = &database;
        // The return is built on the station's own connection before the latch, so both returns
        // see the same 15 left.
        SaleBill note = ReturnNoteFrom(database.connection(), BillPatterns::fromSysParas(ctx.sys), f.columns, f.n2,
                                       {{1, 10.0}}, {2024, 6, 1})
                            .value();
        // Both stations give their returns the same bill number.
        note.header.billNo = u"provisional"_s;
        ready.arrive_and_wait();
        const SaveOutcome outcome = SaveBill(ctx, f.paras, note);
        // Each thread writes only its own index, so the two stations never write to the same slot.
        saved[i] = outcome.saved;
        messages[i] = outcome.message;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(station, i);
    for (std::thread &thread : threads)
        thread.join();

    // Exactly one save wins. The other must be refused, and it reports 15 - 10 = 5 still
    // returnable.
    QCOMPARE(saved.count(true), 1);
    QVERIFY(messages[saved.indexOf(false)].contains(u"还可退5"_s));
    // Only the winning 10 is added to T1's 5.
    QCOMPARE(ReturnableLines(f.db(), f.n2)[0].returned, 15.0);
}

// Checks how receipts are applied to a customer's open notes, oldest first, and what SaveReceipt
// refuses.
void TestLedger::receiptsSettleNotesOldestFirst()
{
    Ledger f;
    QList<PayableNote> open = CustomerNotes(f.db(), u"五金店"_s, true);
    // The open notes are N1, N2 and N3. N4 is void and does not appear.
    QCOMPARE(open.size(), 3);
    QCOMPARE(open[0].open(), 10.0); // N1: 40, 30 paid
    QCOMPARE(open[1].open(), 30.0); // N2: 40 less the return of 10
    QCOMPARE(open[2].open(), 50.0);

    // Oldest first, 45 pays N1's 10 and N2's 30 in full and leaves 5 for N3.
    const QList<Allocation> allocations = AllocateOldestFirst(open, 45);
    QCOMPARE(allocations.size(), 3);
    QCOMPARE(allocations[2].amount, 5.0);
    f.receive(u"五金店"_s, {2024, 7, 2}, 45, allocations);
    // N1 now has 30 + 10 = 40 paid, and its last payment date moves to the new receipt's date.
    QCOMPARE(f.value(u"select max(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {f.n1}).toDouble(), 40.0);
    QCOMPARE(f.value(u"select max(FLastPayDate) from cqsalebill where FInterID=?"_s, {f.n1}).toString(),
             u"2024-07-02"_s);
    // Passing false lists settled notes as well, so N1 and N2 still appear here, now marked
    // settled.
    open = CustomerNotes(f.db(), u"五金店"_s, false);
    QVERIFY(open[0].settled() && open[1].settled() && !open[2].settled());

    // Applying more than a note owes, or another customer's note, stores nothing.
    Receipt receipt;
    receipt.customer = u"五金店"_s;
    receipt.date = {2024, 7, 3};
    receipt.amount = 100;
    // N3 still owes 50 - 5 = 45, so applying 46 is refused and the message names the note.
    QCOMPARE(SaveReceipt(f.ctx, receipt, {{f.n3, 46.0}}), u"送货单%1还欠45.00元，分配金额不能超过它。"_s.arg(open[2].billNo));
    receipt.customer = u"建材行"_s;
    // N3 belongs to 五金店, so a receipt for 建材行 cannot be applied to it.
    QCOMPARE(SaveReceipt(f.ctx, receipt, {{f.n3, 1.0}}), u"要分配的送货单不是该客户的有效送货单。"_s);
    receipt.amount = 0;
    QCOMPARE(SaveReceipt(f.ctx, receipt, {}), u"【收款金额】必须大于零！"_s);
    // Only the four saved receipts exist: R1, R2, 建材行's and the one of 2 July. None of the refused
    // attempts stored a row.
    QCOMPARE(f.value(u"select count(*) from cqreceipt"_s).toInt(), 4);
}

// Checks that deleting a receipt reopens the notes it paid.
void TestLedger::deletingAReceiptReopensItsNotes()
{
    Ledger f;
    const QList<Receipt> receipts = ListReceipts(f.db(), {2024, 4, 1}, {2024, 4, 30}, u"五金店"_s);
    QCOMPARE(receipts.size(), 1);
    // R1 is the only April receipt, and its whole 30 went to N1. Receipt numbers start with SK-.
    QCOMPARE(receipts[0].allocated, 30.0);
    QVERIFY(receipts[0].billNo.startsWith(u"SK-"_s));
    DeleteReceipt(f.ctx, receipts[0].itemId);
    // Deleting R1 takes back its 30, so N1 shows nothing paid and no last payment date.
    QCOMPARE(f.value(u"select max(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {f.n1}).toDouble(), 0.0);
    QCOMPARE(f.value(u"select max(FLastPayDate) from cqsalebill where FInterID=?"_s, {f.n1}).toString(), QString());
    // Without R1's 30, the balance rises from 62 to 92.
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 6, 30}), 92.0);
    // The deletion is logged in the operation table with the receipt's number.
    QCOMPARE(f.value(u"select FMemo from piOperation where FFunction='删除'"_s).toString(), receipts[0].billNo);
}

// The ledger as saved holds; each change below, made behind the program's back, breaks one rule, which
// the checker names. %1 is N1 (30 paid by R1 of 2024-04-01), %2 is N2 (a return of 5 against it).
void TestLedger::theCheckerNamesEachBrokenRule_data()
{
    // The change is SQL run straight against the tables. The rule is the start of the line the
    // checker must report.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rule");
    const struct
    {
        const char16_t *change, *rule;
    } cases[] = {
        {u"update cqsalebill set fqty=1 where FInterID=%2", u"退货数量超过送货数量"},
        {u"update cqsalebill set FReturnQty=0 where FInterID=%2", u"送货行的已退数量与退货单不符"},
        {u"update cqsalebill set fxinghao='扳手' where FSrcInterID=%2", u"退货行没有对应的有效送货行"},
        {u"update cqsalebill set fcs='建材行' where FSrcInterID=%2", u"退货行没有对应的有效送货行"},
        {u"update cqsalebill set FSrcEntryID=0 where FSrcInterID=%2", u"单据的行链接不完整"},
        {u"update cqsalebill set FBillStatus='已作废' where FInterID=%1", u"收款分配到作废或不存在的送货单"},
        {u"update cqreceipt set fcs='建材行' where FDate='2024-04-01'", u"收款分配到其他客户的送货单"},
        {u"update cqreceiptalloc set FAmount=41 where FInterID=%1", u"送货单的收款超过应收"},
        {u"update cqreceiptalloc set FAmount=35 where FInterID=%1", u"收款单分配的金额超过收款金额"},
        {u"update cqsalebill set FAleadyPayAmount=0 where FInterID=%1", u"送货单的已收金额或最后收款日期与收款分配不符"},
        {u"update cqsalebill set FBillStatus='已签回' where FInterID=%1 and FEntryID=2", u"同一单据各行的表头不一致"},
        {u"update cqidcounter set FLastID=1", u"编号计数器落后于已用的编号"},
        {u"insert into cqprintlog(FInterID) values(999999)", u"打印记录属于不存在的单据"},
    };
    // Each row is named after its own SQL, so a failing row shows which change it made.
    for (const auto &c : cases)
        QTest::newRow(qPrintable(QString::fromUtf16(c.change))) << QString::fromUtf16(c.change) << QString::fromUtf16(c.rule);
}

// Checks that the checker reports the rule each direct table change breaks.
void TestLedger::theCheckerNamesEachBrokenRule()
{
    QFETCH(QString, change);
    QFETCH(QString, rule);
    Ledger f;
    // The checker must find nothing wrong before the change. Otherwise a match below could come
    // from an earlier fault.
    QCOMPARE(CheckLedger(f.db()), QStringList());
    // Puts N1's and N2's ids in place of %1 and %2 before running the change.
    ExecSql(f.db(), QString(change).replace(u"%1"_s, QString::number(f.n1)).replace(u"%2"_s, QString::number(f.n2)));
    const QStringList broken = CheckLedger(f.db());
    // Any reported line may match, because one change can break more than one rule.
    QVERIFY2(std::any_of(broken.begin(), broken.end(), [&](const QString &line) { return line.startsWith(rule); }),
             qPrintable(broken.join(u'\n')));
}

// Returns against N1 (螺丝 10 on line 1, 螺母 5 on line 2), each line given as "entry:cells".
void TestLedger::returnLinesStayTrueToTheirNote_data()
{
    // An entry of 0 leaves the row unlinked to any line of N1. An empty refusal means the return
    // must save.
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("refusal");
    const QString screws = u"FXINGHAO=螺丝|FQTY=%1|FPRICE=2|FAMOUNT=%2"_s;
    QTest::newRow("product retyped on a linked line")
        << u"五金店"_s << QStringList{u"1:FXINGHAO=螺母|FQTY=4|FPRICE=2|FAMOUNT=8"_s}
        << u"第1行【螺母】不是原送货单第1行的产品【螺丝】，不能按它退货。"_s;
    // The second row gives 螺丝 but links to no line, so it is refused even though N1 delivered that
    // product.
    QTest::newRow("an unlinked line of the same product")
        << u"五金店"_s << QStringList{u"1:"_s + screws.arg(5).arg(10), u"0:"_s + screws.arg(20).arg(40)}
        << u"第2行【螺丝】不是原送货单上的一行：按送货单退货，只能退原单上送出的货物。"_s;
    QTest::newRow("another customer") << u"建材行"_s << QStringList{u"1:"_s + screws.arg(1).arg(2)}
                                      << u"原送货单的客户是【五金店】，退货单的客户必须与它相同。"_s;
    QTest::newRow("a copied line adds to its line")
        << u"五金店"_s << QStringList{u"1:"_s + screws.arg(6).arg(12), u"1:"_s + screws.arg(6).arg(12)}
        << u"第2行【螺丝】退货数量超过可退数量：送货10，已退0，还可退10。"_s;
    QTest::newRow("split over two lines, within the note")
        << u"五金店"_s
        << QStringList{u"1:"_s + screws.arg(2).arg(4), u"1:"_s + screws.arg(1).arg(2),
                       u"2:FXINGHAO=螺母|FQTY=1|FPRICE=4|FAMOUNT=4"_s}
        << QString();
}

// Checks that each row of a return stays true to the note line it links to.
void TestLedger::returnLinesStayTrueToTheirNote()
{
    QFETCH(QString, customer);
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    Ledger f;
    // Starts from an empty bill for the row's customer and links it to N1. Each row then gets its
    // source entry and its cells from its "entry:cells" text.
    SaleBill giveBack = f.bill(customer, {});
    giveBack.header.kind = BillKind::Return;
    giveBack.header.sourceInterId = f.n1;
    giveBack.setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        giveBack.setSourceEntry(row, lines[row].section(u':', 0, 0).toInt());
        BillFixture::setLine(giveBack, row, lines[row].section(u':', 1));
    }
    const SaveOutcome outcome = SaveBill(f.ctx, f.paras, giveBack);
    QCOMPARE(outcome.saved, refusal.isEmpty());
    if (!outcome.saved)
        QCOMPARE(outcome.message, refusal);
    // A refused return stores none of its rows. An accepted one stores all three rows of the only
    // saving case.
    QCOMPARE(f.value(u"select count(*) from cqsalebill where FSrcInterID=?"_s, {f.n1}).toInt(),
             refusal.isEmpty() ? 3 : 0);
    // Neither outcome leaves any rule broken.
    QCOMPARE(CheckLedger(f.db()), QStringList());
    // The note stays editable whatever was tried against it.
    SaleBill n1 = f.loaded(f.n1);
    // Re-saving N1 checks that nothing tried against it locked it or changed its lines.
    QVERIFY(SaveBill(f.ctx, f.paras, n1).saved);
}

// N2 has a live return against it; N1 has 30 of a receipt applied.
void TestLedger::cancellingANoteThatOthersDependOn_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("void") << u"作废"_s;
    QTest::newRow("delete") << u"删除"_s;
    QTest::newRow("batch void") << u"批量作废"_s;
}

// Checks that voiding or deleting a note is refused or asked about when a return or receipt
// depends on it.
void TestLedger::cancellingANoteThatOthersDependOn()
{
    QFETCH(QString, how);
    Ledger f;
    // T1 is the only bill whose source is N2.
    const qint64 returnId = f.value(u"select FInterID from cqsalebill where FSrcInterID=?"_s, {f.n2}).toLongLong();
    const QString returnNo = f.billNo(returnId), receiptNo = f.receiptNo({2024, 4, 1});
    const bool batch = how == u"批量作废";
    // A single change uses Delete or Void, and the batch form always voids. decide only asks,
    // while carryOut makes the change.
    const BillStatusCommand command = how == u"删除" ? BillStatusCommand::Delete : BillStatusCommand::Void;
    auto decide = [&](qint64 id) {
        return batch ? DecideBatchStatus(f.db(), {id}, kStatusVoid) : DecideBillStatusChange(f.db(), id, command);
    };
    auto carryOut = [&](qint64 id) {
        return batch ? ChangeBatchStatus(f.db(), {id}, kStatusVoid) : ChangeBillStatus(f.db(), id, command).refusal;
    };

    const QString refusal = batch ? u"送货单【%1】已有退货单【%2】，请先作废退货单，或把它一起选上。"_s.arg(f.billNo(f.n2), returnNo)
                                  : u"本单已有退货单【%1】，请先作废退货单，再%2本单。"_s.arg(returnNo, how);
    // N2 has a live return, so both asking and doing are refused with the same text, and the
    // stored status stays 未打印.
    QCOMPARE(decide(f.n2).refusal, refusal);
    QCOMPARE(carryOut(f.n2), refusal);
    QCOMPARE(StoredBillStatus(f.db(), f.n2), u"未打印"_s);

    // N1 is not refused, but the question explains that the 30 paid goes back to the receipt as
    // money on account.
    const QString question = decide(f.n1).question;
    if (batch)
        QVERIFY2(question.startsWith(u"选中的送货单中有1张已收款，共30.00元。作废后这些钱退回收款单，成为未分配的预收款。"_s),
                 qPrintable(question));
    else
        QVERIFY2(question.startsWith(u"本单已收款30.00元（收款单%1），%2后这笔钱退回收款单，成为未分配的预收款。\n"_s.arg(
                     receiptNo, how)),
                 qPrintable(question));
    // Carrying out frees R1's allocation: the receipt is still there, but none of it is applied
    // any more.
    QCOMPARE(carryOut(f.n1), QString());
    QCOMPARE(ListReceipts(f.db(), {2024, 4, 1}, {2024, 4, 1}, {}).value(0).allocated, 0.0);
    // 62 less N1's 40: the receipt still counts, now on account.
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 6, 30}), 22.0);
    // Voiding N2 together with its return in one batch is allowed, because nothing outside the
    // batch is left depending on N2.
    if (batch) { // a note and its return go together
        QCOMPARE(ChangeBatchStatus(f.db(), {f.n2, returnId}, kStatusVoid), QString());
        QCOMPARE(StoredBillStatus(f.db(), f.n2), kStatusVoid);
    }
    // The ledger checker must find nothing wrong after either path.
    QCOMPARE(CheckLedger(f.db()), QStringList());
}

void TestLedger::loweringAPaidNoteAsksFirst_data()
{
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("the note edited down") << false;
    QTest::newRow("goods given back") << true;
}

// N1 is worth 40 with 30 paid; the change leaves 24 due.
void TestLedger::loweringAPaidNoteAsksFirst()
{
    QFETCH(bool, byReturn);
    Ledger f;
    SaleBill change = f.loaded(f.n1);
    if (byReturn) {
        change = f.returnOf(f.n1, {{1, 8.0}}, {2024, 6, 1});
    } else {
        change.setCell(1, u"FQTY"_s, u"1"_s);
        change.setCell(1, u"FAMOUNT"_s, u"4"_s);
    }
    // Without the option, the save stops at a question: 30 paid against 24 due leaves an excess of
    // 6.
    const SaveOutcome asked = SaveBill(f.ctx, f.paras, change);
    QVERIFY(!asked.saved);
    QCOMPARE(asked.question, u"送货单%1已收款30.00元（收款单%2），改动后只应收24.00元。\n多收的6.00元退回收款单，成为未分配的预收款。"
                             "确实要保存吗？"_s.arg(f.billNo(f.n1), f.receiptNo({2024, 4, 1})));
    // N1's rows plus any return rows still sum to 40, so the asked save wrote nothing.
    QCOMPARE(f.value(u"select sum(famount) from cqsalebill where FInterID=? or FSrcInterID=?"_s, {f.n1, f.n1}).toDouble(),
             40.0);

    // With freeExcessPayments set, the save goes through. N1 keeps only 24 paid, and R1's
    // allocation drops to match, leaving the other 6 on account.
    QVERIFY(SaveBill(f.ctx, f.paras, change, {.freeExcessPayments = true}).saved);
    QCOMPARE(f.paidOn(f.n1), 24.0);
    QCOMPARE(ListReceipts(f.db(), {2024, 4, 1}, {2024, 4, 1}, {}).value(0).allocated, 24.0);
    QCOMPARE(CheckLedger(f.db()), QStringList());
}

// A deleted or cleared bill's id never comes back, so nothing of it is inherited.
void TestLedger::idsAreNeverUsedTwice()
{
    Ledger f;
    const qint64 newest = f.deliver(u"五金店"_s, {2024, 7, 1}, {u"FXINGHAO=螺丝|FQTY=40|FPRICE=2|FAMOUNT=80"_s});
    // The new delivery gets a print record and a full payment of 80, so its id has history
    // attached.
    QVERIFY(RecordBillPrint(f.db(), SaleBillPrinting(), {newest, f.clock.now(), u"张三"_s, u"t"_s, u"p"_s, 1}));
    f.receive(u"五金店"_s, {2024, 7, 2}, 100, {{newest, 80.0}});
    // Reverse takes the printed delivery back to not printed. Only then is Delete allowed, and
    // deleting also takes away what was attached to it.
    QCOMPARE(ChangeBillStatus(f.db(), newest, BillStatusCommand::Reverse).status, kStatusNotPrinted);
    QVERIFY(ChangeBillStatus(f.db(), newest, BillStatusCommand::Delete).changed);
    QCOMPARE(CheckLedger(f.db()), QStringList());

    const qint64 next = f.deliver(u"五金店"_s, {2024, 7, 3}, {u"FXINGHAO=螺丝|FQTY=40|FPRICE=2|FAMOUNT=80"_s});
    // The next id is greater than the deleted one, so no print count or payment from it can
    // reappear.
    QVERIFY(next > newest);
    QCOMPARE(BillPrintCount(f.db(), next), 0);
    QCOMPARE(f.paidOn(next), 0.0);
    // The new note is the last open one and owes its full 80.
    QCOMPARE(CustomerNotes(f.db(), u"五金店"_s, true).constLast().open(), 80.0);

    // Clearing bills empties the allocation and print log tables but keeps the four receipts.
    ClearData(f.db(), ClearTarget::Bills);
    QCOMPARE(f.value(u"select count(*) from cqreceiptalloc"_s).toInt(), 0);
    QCOMPARE(f.value(u"select count(*) from cqprintlog"_s).toInt(), 0);
    QCOMPARE(f.value(u"select count(*) from cqreceipt"_s).toInt(), 4);
    const qint64 afterClearing = f.deliver(u"五金店"_s, {2024, 7, 4}, {u"FXINGHAO=螺丝|FQTY=1|FPRICE=2|FAMOUNT=2"_s});
    // Even after every bill is cleared, the next id is still greater than any used before.
    QVERIFY(afterClearing > next);
    QCOMPARE(CheckLedger(f.db()), QStringList());
}

// Deliveries and returns in turn: D R D R D, on 2026-12-12.
void TestLedger::eachKindNumbersItsOwnSeries_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("returnPrefix");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("prefix and day") << u"6"_s << u"TH-"_s
                                    << QStringList{u"XS-202612120001"_s, u"TH-202612120001"_s, u"XS-202612120002"_s,
                                                   u"TH-202612120002"_s, u"XS-202612120003"_s};
    for (const QString &prefix : {u"TH-"_s, u"TUI-"_s, u"T"_s})
        QTest::addRow("prefix and serial, returns %s", qPrintable(prefix))
            << u"4"_s << prefix
            << QStringList{u"XS-0001"_s, prefix + u"0001"_s, u"XS-0002"_s, prefix + u"0002"_s, u"XS-0003"_s};
    QTest::newRow("serial only") << u"1"_s << u"TH-"_s
                                 << QStringList{u"0001"_s, u"TH-0001"_s, u"0002"_s, u"TH-0002"_s, u"0003"_s};
    QTest::newRow("month and serial") << u"2"_s << u"TH-"_s
                                      << QStringList{u"2026120001"_s, u"TH-2026120001"_s, u"2026120002"_s,
                                                     u"TH-2026120002"_s, u"2026120003"_s};
}

// Checks that deliveries and returns each number their own series under each numbering style.
void TestLedger::eachKindNumbersItsOwnSeries()
{
    QFETCH(QString, style);
    QFETCH(QString, returnPrefix);
    QFETCH(QStringList, numbers);
    // Uses a bare BillFixture, so only the bills made here take numbers.
    BillFixture f;
    f.setParameter(u"单据编号方式"_s, style);
    // Sets the prefix that the return bill type uses in its numbers.
    ExecSql(f.db(), u"update cqStockBillType set FPrefix=? where FTypeID=?"_s, {returnPrefix, kReturnBillType});
    QStringList made;
    for (int i = 0; i < numbers.size(); ++i) {
        SaleBill bill = f.bill(u"五金店"_s, {u"FXINGHAO=螺丝|FQTY=1|FPRICE=2|FAMOUNT=2"_s});
        bill.header.kind = i % 2 ? BillKind::Return : BillKind::Delivery;
        const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
        QVERIFY2(outcome.saved, qPrintable(outcome.message));
        // SaveBill writes the number it assigns back into the header, which is read here.
        made << bill.header.billNo;
    }
    QCOMPARE(made, numbers);
}

// Another station prints N3 while this one has it open for editing.
void TestLedger::aStatusStoredElsewhereIsKept()
{
    Ledger f;
    // The copy is loaded before the note is printed, so it still holds the old status.
    SaleBill open = f.loaded(f.n3);
    QVERIFY(UpdatePrintedStatus(f.db(), f.n3, u"李四"_s, f.clock.now()));
    open.setCell(0, u"FQTY"_s, u"60"_s);
    open.setCell(0, u"FAMOUNT"_s, u"60"_s);
    // The edit saves, but the stored 已打印 status and printer name 李四 win over the loaded copy. The
    // header is updated to match.
    QVERIFY(SaveBill(f.ctx, f.paras, open).saved);
    QCOMPARE(open.header.status, kStatusPrinted);
    QCOMPARE(StoredBillStatus(f.db(), f.n3), kStatusPrinted);
    QCOMPARE(f.value(u"select max(fdayin) from cqsalebill where FInterID=?"_s, {f.n3}).toString(), u"李四"_s);
    // Because the note is now printed, voiding it is refused until it is reversed.
    QCOMPARE(DecideBillStatusChange(f.db(), f.n3, BillStatusCommand::Void).refusal,
             u"本单已在【已打印】状态，不能作废！请先执行反审操作！"_s);
}

// Checks that a note with a return or a receipt cannot move to another customer.
void TestLedger::aNoteWithReturnsOrReceiptsKeepsItsCustomer()
{
    Ledger f;
    for (const qint64 note : {f.n1, f.n2, f.n3}) {
        SaleBill bill = f.loaded(note);
        bill.header.customer = u"建材行"_s;
        const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
        // N3 has neither a return nor a receipt, so only it may change customer. The others are
        // refused with the focus on the customer field.
        QCOMPARE(outcome.saved, note == f.n3); // N1 has a receipt, N2 a return
        if (note != f.n3) {
            QCOMPARE(outcome.message, u"本单已有退货单或收款，不能更改客户【五金店】。如确需更改，请先作废退货单、删除收款单。"_s);
            QCOMPARE(outcome.focus, BillFocus::Customer);
        }
    }
    // The refused saves and N3's move leave no rule broken.
    QCOMPARE(CheckLedger(f.db()), QStringList());
}

void TestLedger::stationsRacingOverOneNote_data()
{
    QTest::addColumn<QString>("race");
    QTest::newRow("receipt and edit") << u"receipt edit"_s;
    QTest::newRow("receipt and void") << u"receipt void"_s;
    QTest::newRow("return and void") << u"return void"_s;
}

// Two stations act on N3 (垫片 50, nothing paid) at the same moment: whatever the order, both wait for
// each other and the ledger holds; what one does never silently undoes the other.
void TestLedger::stationsRacingOverOneNote()
{
    QFETCH(QString, race);
    Ledger f;
    // Counts the actions that succeeded. Several threads add to it, so it is atomic.
    std::atomic<int> done = 0;
    auto receipt = [&](const AppContext &ctx) {
        Receipt money;
        money.customer = u"五金店"_s;
        money.date = {2024, 7, 1};
        money.amount = 50;
        const QString refused = SaveReceipt(ctx, money, {{f.n3, 50.0}});
        done += refused.isEmpty();
        // A refusal is expected only in the void races, so anywhere else it is printed to help
        // find the cause.
        if (!refused.isEmpty() && !race.endsWith(u"void"_s))
            qWarning() << refused;
    };
    auto edit = [&](const AppContext &ctx) {
        SaleBill note(f.columns);
        LoadBill(ctx.db(), BillPatterns::fromSysParas(ctx.sys), f.n3, note);
        // Raising N3 to 60 keeps the 50 receipt within what is owed, whichever action lands first.
        note.setCell(0, u"FQTY"_s, u"60"_s);
        note.setCell(0, u"FAMOUNT"_s, u"60"_s);
        done += SaveBill(ctx, f.paras, note).saved;
    };
    auto voidNote = [&](const AppContext &ctx) { done += ChangeBillStatus(ctx.db(), f.n3, BillStatusCommand::Void).changed; };
    auto giveBack = [&](const AppContext &ctx) {
        // Building the return can fail if the note is already void, and then this station counts
        // nothing.
        std::optional<SaleBill> note = ReturnNoteFrom(ctx.db(), BillPatterns::fromSysParas(ctx.sys), f.columns, f.n3,
                                                      {{1, 5.0}}, {2024, 7, 1});
        done += note && SaveBill(ctx, f.paras, *note).saved;
    };
    if (race == u"receipt edit") {
        RunTogether(f, receipt, edit);
        // Both actions succeed in either order, and the 50 stays applied to N3.
        QCOMPARE(done.load(), 2);
        QCOMPARE(f.paidOn(f.n3), 50.0);
    } else if (race == u"receipt void") {
        RunTogether(f, receipt, voidNote);
        // Void always succeeds. If it lands first the receipt is refused. If it lands second it
        // frees the 50, so nothing is left paid either way.
        QVERIFY(done >= 1);
        QCOMPARE(StoredBillStatus(f.db(), f.n3), kStatusVoid);
        QCOMPARE(f.paidOn(f.n3), 0.0);
    } else {
        RunTogether(f, giveBack, voidNote);
        // Exactly one action wins: a saved return blocks the void, or a void first leaves nothing
        // to return against.
        QCOMPARE(done.load(), 1); // the return stands and the note cannot go, or the note went first
    }
    // The checker must find nothing wrong whichever order the stations took.
    QCOMPARE(CheckLedger(f.db()), QStringList());
}

// A station holds N3 in a write of its own for a moment; a sign-back on another station waits for it
// and then succeeds, instead of failing at once with a timeout that never happened.
void TestLedger::aStatusChangeWaitsForAnotherWriter()
{
    Ledger f;
    std::latch holding(2);
    // Set only after the row is locked. A writer that fails to connect still reaches the latch,
    // and this test then fails on held rather than hanging.
    bool held = false;
    std::thread writer([&] {
        Database database(u"writer"_s);
        if (!database.open(f.t.target(), SchemaMigrations())) {
            holding.arrive_and_wait();
            return;
        }
        Transaction transaction(database.connection());
        // A no-op update of N3 opens a write transaction that holds the note until commit.
        ExecChange(database.connection(), u"update cqsalebill set fmemo=fmemo where FInterID=?"_s, {f.n3});
        held = true;
        holding.arrive_and_wait();
        // Keeps the lock for 400 ms after the main thread has been let go, so the sign-back must
        // wait for it.
        QThread::msleep(400);
        transaction.commit();
    });
    // The main thread waits here until the writer holds the note.
    holding.arrive_and_wait();
    QElapsedTimer waited;
    waited.start();
    const BillStatusOutcome outcome = ChangeBillStatus(f.db(), f.n3, BillStatusCommand::SignBack);
    const qint64 elapsed = waited.elapsed();
    writer.join();
    QVERIFY(held);
    QCOMPARE(outcome.refusal, QString());
    QVERIFY(outcome.changed);
    // The sign-back both succeeds and took at least 300 ms, which shows it waited for the writer.
    // The limit sits below the 400 ms hold to leave room for timing.
    QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
}

// Runs the Qt test class without a GUI application.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
