#include "../billing/billfixture.h"

#include "accounts/balances.h"
#include "accounts/receipts.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "core/database.h"
#include "management/statement.h"
#include "schema/schemamigrations.h"

#include <QtTest>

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
    qint64 n1 = 0, n2 = 0, n3 = 0, n4 = 0;

    Ledger()
    {
        n1 = deliver(u"五金店"_s, {2024, 3, 1},
                     {u"FXINGHAO=螺丝|FQTY=10|FPRICE=2|FAMOUNT=20"_s, u"FXINGHAO=螺母|FQTY=5|FPRICE=4|FAMOUNT=20"_s});
        n2 = deliver(u"五金店"_s, {2024, 5, 10}, {u"FXINGHAO=螺丝|FQTY=20|FPRICE=2|FAMOUNT=40"_s});
        n3 = deliver(u"五金店"_s, {2024, 6, 20}, {u"FXINGHAO=垫片|FQTY=50|FPRICE=1|FAMOUNT=50"_s});
        n4 = deliver(u"五金店"_s, {2024, 6, 25}, {u"FXINGHAO=垫片|FQTY=100|FPRICE=1|FAMOUNT=100"_s});
        ExecSql(db(), u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {kStatusVoid, n4});
        deliver(u"建材行"_s, {2024, 6, 1}, {u"FXINGHAO=水泥|FQTY=8|FPRICE=10|FAMOUNT=80"_s});

        receive(u"五金店"_s, {2024, 4, 1}, 30, AllocateOldestFirst(CustomerNotes(db(), u"五金店"_s, true), 30));
        SaleBill partial = returnOf(n2, {{1, 5.0}}, {2024, 5, 15});
        QVERIFY(SaveBill(ctx, paras, partial).saved);
        SaleBill standalone = bill(u"五金店"_s, {u"FXINGHAO=垫片|FQTY=3|FPRICE=1|FAMOUNT=3"_s});
        standalone.header.kind = BillKind::Return;
        standalone.header.date = {2024, 6, 21};
        QVERIFY(SaveBill(ctx, paras, standalone).saved);
        receive(u"五金店"_s, {2024, 6, 22}, 25, {});
        receive(u"建材行"_s, {2024, 6, 5}, 100, {});
    }

    qint64 deliver(const QString &customer, const QDate &date, const QStringList &lines)
    {
        SaleBill delivery = bill(customer, lines);
        delivery.header.date = date;
        const SaveOutcome outcome = SaveBill(ctx, paras, delivery);
        if (!outcome.saved)
            qWarning() << outcome.message;
        return delivery.header.interId;
    }

    SaleBill returnOf(qint64 note, const QMap<int, double> &quantities, const QDate &date) const
    {
        SaleBill bill =
            ReturnNoteFrom(db(), BillPatterns::fromSysParas(ctx.sys), columns, note, quantities, date).value();
        bill.header.billNo = u"provisional"_s;
        return bill;
    }

    void receive(const QString &customer, const QDate &date, double amount, const QList<Allocation> &allocations)
    {
        Receipt receipt;
        receipt.customer = customer;
        receipt.date = date;
        receipt.amount = amount;
        receipt.method = u"现金"_s;
        QCOMPARE(SaveReceipt(ctx, receipt, allocations), QString());
    }

    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query = ExecSql(db(), sql, values);
        return query.next() ? query.value(0) : QVariant();
    }
};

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
};

void TestLedger::balancesAndAgeing()
{
    Ledger f;
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 6, 30}), 62.0);
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 5, 31}), 40.0);
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 2, 29}), 0.0);

    const QList<Receivable> all = ReceivablesAt(f.db(), {2024, 6, 30});
    QCOMPARE(all.size(), 2);
    const Receivable credit = all[0].customer == u"建材行" ? all[0] : all[1];
    const Receivable owing = all[0].customer == u"五金店" ? all[0] : all[1];
    QCOMPARE(owing.balance, 62.0);
    QCOMPARE(owing.ageing, (std::array<double, 4>{50.0, 12.0, 0.0, 0.0}));
    QCOMPARE(credit.balance, -20.0);
    QCOMPARE(credit.ageing, (std::array<double, 4>{}));

    // Three months on, the same unpaid amounts have aged.
    const QList<Receivable> later = ReceivablesAt(f.db(), {2024, 9, 1});
    const Receivable aged = later[0].customer == u"五金店" ? later[0] : later[1];
    QCOMPARE(aged.ageing, (std::array<double, 4>{0.0, 0.0, 50.0, 12.0}));
}

void TestLedger::statementRunsFromTheOpeningBalance()
{
    Ledger f;
    const CustomerLedger ledger = LedgerOf(f.db(), u"五金店"_s, {2024, 5, 1}, {2024, 6, 30});
    QCOMPARE(ledger.opening, 10.0);
    QStringList rows;
    for (const LedgerEntry &entry : ledger.entries)
        rows << u"%1 %2 %3 %4 %5"_s.arg(entry.date.toString(u"MM-dd"_s), entry.kindText(), entry.product)
                    .arg(entry.amount)
                    .arg(entry.balance);
    QCOMPARE(rows, (QStringList{u"05-10 送货 螺丝 40 50"_s, u"05-15 退货 螺丝 -10 40"_s, u"06-20 送货 垫片 50 90"_s,
                                u"06-21 退货 垫片 -3 87"_s, u"06-22 收款  -25 62"_s}));
    QCOMPARE(ledger.closing, 62.0);
}

void TestLedger::statementOfAccountCarriesTheBalances_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("hardware"); // 五金店
    QTest::addColumn<QStringList>("building"); // 建材行
    const QString opening = u"期初余额 05-01    10"_s, closing = u"期末余额 06-30    62"_s;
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
    QTest::newRow("a receipt's method: the delivery before it")
        << u"现金 建材"_s << QStringList()
        << QStringList{u"期初余额 05-01    0"_s, u"其他往来 06-01 （未列出） 80  80"_s,
                       u"收款 06-05   100 -20"_s, u"期末余额 06-30    -20"_s};
}

// The statement of May and June: each customer's opening balance, entries with the running balance
// and closing balance, as the grid and the printed statement read them.
void TestLedger::statementOfAccountCarriesTheBalances()
{
    QFETCH(QString, words);
    QFETCH(QStringList, hardware);
    QFETCH(QStringList, building);
    Ledger f;
    const BoundSql statement = StatementQuery(f.db(), {{2024, 5, 1}, {2024, 6, 30}, words, u"张三"_s});
    QSqlQuery query = ExecSql(f.db(), statement.sql, statement.values);
    QMap<QString, QStringList> rows;
    QMap<QString, double> balance;
    auto number = [&query](const char *field) {
        const QVariant value = query.value(QString::fromLatin1(field));
        return value.isNull() ? QString() : QString::number(value.toDouble());
    };
    while (query.next()) {
        QCOMPARE(query.value(u"FBegDate"_s).toString(), u"2024-05-01"_s);
        // Every balance is the one above it plus the row's amount less what it received.
        const QString customer = query.value(u"fcs"_s).toString();
        const double expected = rows.contains(customer)
                                    ? balance.value(customer) + query.value(u"famount"_s).toDouble() -
                                          query.value(u"FReceived"_s).toDouble()
                                    : query.value(u"FBalance"_s).toDouble();
        QCOMPARE(query.value(u"FBalance"_s).toDouble(), expected);
        balance[customer] = expected;
        rows[query.value(u"fcs"_s).toString()]
            << u"%1 %2 %3 %4 %5 %6"_s.arg(query.value(u"fsalesyle"_s).toString(),
                                         query.value(u"fdate"_s).toString().mid(5, 5),
                                         query.value(u"fxinghao"_s).toString(), number("famount"),
                                         number("FReceived"), number("FBalance"));
    }
    QCOMPARE(rows.value(u"五金店"_s), hardware);
    QCOMPARE(rows.value(u"建材行"_s), building);
}

void TestLedger::returnsAreStoredNegativeAndLoadedAsGivenBack()
{
    Ledger f;
    QCOMPARE(f.value(u"select sum(fqty) from cqsalebill where ftype=2 and FSrcInterID=?"_s, {f.n2}).toDouble(), -5.0);
    QCOMPARE(f.value(u"select FReturnQty from cqsalebill where FInterID=? and FEntryID=1"_s, {f.n2}).toDouble(), 5.0);
    QVERIFY(f.value(u"select fbillno from cqsalebill where ftype=2 and FSrcInterID=?"_s, {f.n2})
                .toString()
                .startsWith(u"TH-"_s));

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
    QVERIFY(SaveBill(f.ctx, f.paras, loaded).saved);
    QCOMPARE(f.value(u"select sum(famount) from cqsalebill where FInterID=?"_s, {returnId}), before);
    QCOMPARE(f.value(u"select FReturnQty from cqsalebill where FInterID=? and FEntryID=1"_s, {f.n2}).toDouble(), 5.0);
}

void TestLedger::returningMoreThanIsLeftIsRefused()
{
    Ledger f;
    const QList<ReturnableLine> lines = ReturnableLines(f.db(), f.n2);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].left(), 15.0);
    QCOMPARE(ReturnMark(lines[0].delivered, lines[0].returned), kPartlyReturned);

    SaleBill tooMuch = f.returnOf(f.n2, {{1, 16.0}}, {2024, 6, 1});
    const SaveOutcome refused = SaveBill(f.ctx, f.paras, tooMuch);
    QVERIFY(!refused.saved);
    QCOMPARE(refused.message, u"第1行【螺丝】退货数量超过可退数量：送货20，已退5，还可退15。"_s);
    QCOMPARE(refused.focus, BillFocus::Cell);
    QCOMPARE(f.value(u"select count(*) from cqsalebill where FSrcInterID=?"_s, {f.n2}).toInt(), 1);

    SaleBill rest = f.returnOf(f.n2, {{1, 15.0}}, {2024, 6, 1});
    QVERIFY(SaveBill(f.ctx, f.paras, rest).saved);
    QCOMPARE(ReturnableLines(f.db(), f.n2)[0].left(), 0.0);
    QCOMPARE(ReturnMark(20, ReturnableLines(f.db(), f.n2)[0].returned), kFullyReturned);

    SaleBill againstVoid = f.returnOf(f.n4, {{1, 1.0}}, {2024, 6, 1});
    QCOMPARE(SaveBill(f.ctx, f.paras, againstVoid).message, u"原送货单已作废或已删除，不能再按它退货。"_s);
}

void TestLedger::deliveryCannotDropALineThatWasReturned()
{
    Ledger f;
    SaleBill n2(f.columns);
    QVERIFY(LoadBill(f.db(), BillPatterns::fromSysParas(f.ctx.sys), f.n2, n2));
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
        if (!database.open(f.t.target(), SchemaMigrations())) {
            ready.arrive_and_wait();
            return;
        }
        AppContext ctx = f.ctx;
        ctx.database = &database;
        SaleBill note = ReturnNoteFrom(database.connection(), BillPatterns::fromSysParas(ctx.sys), f.columns, f.n2,
                                       {{1, 10.0}}, {2024, 6, 1})
                            .value();
        note.header.billNo = u"provisional"_s;
        ready.arrive_and_wait();
        const SaveOutcome outcome = SaveBill(ctx, f.paras, note);
        saved[i] = outcome.saved;
        messages[i] = outcome.message;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(station, i);
    for (std::thread &thread : threads)
        thread.join();

    QCOMPARE(saved.count(true), 1);
    QVERIFY(messages[saved.indexOf(false)].contains(u"还可退5"_s));
    QCOMPARE(ReturnableLines(f.db(), f.n2)[0].returned, 15.0);
}

void TestLedger::receiptsSettleNotesOldestFirst()
{
    Ledger f;
    QList<PayableNote> open = CustomerNotes(f.db(), u"五金店"_s, true);
    QCOMPARE(open.size(), 3);
    QCOMPARE(open[0].open(), 10.0); // N1: 40, 30 paid
    QCOMPARE(open[1].open(), 30.0); // N2: 40 less the return of 10
    QCOMPARE(open[2].open(), 50.0);

    const QList<Allocation> allocations = AllocateOldestFirst(open, 45);
    QCOMPARE(allocations.size(), 3);
    QCOMPARE(allocations[2].amount, 5.0);
    f.receive(u"五金店"_s, {2024, 7, 2}, 45, allocations);
    QCOMPARE(f.value(u"select max(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {f.n1}).toDouble(), 40.0);
    QCOMPARE(f.value(u"select max(FLastPayDate) from cqsalebill where FInterID=?"_s, {f.n1}).toString(),
             u"2024-07-02"_s);
    open = CustomerNotes(f.db(), u"五金店"_s, false);
    QVERIFY(open[0].settled() && open[1].settled() && !open[2].settled());

    // Applying more than a note owes, or another customer's note, stores nothing.
    Receipt receipt;
    receipt.customer = u"五金店"_s;
    receipt.date = {2024, 7, 3};
    receipt.amount = 100;
    QCOMPARE(SaveReceipt(f.ctx, receipt, {{f.n3, 46.0}}), u"送货单%1还欠45.00元，分配金额不能超过它。"_s.arg(open[2].billNo));
    receipt.customer = u"建材行"_s;
    QCOMPARE(SaveReceipt(f.ctx, receipt, {{f.n3, 1.0}}), u"要分配的送货单不是该客户的有效送货单。"_s);
    receipt.amount = 0;
    QCOMPARE(SaveReceipt(f.ctx, receipt, {}), u"【收款金额】必须大于零！"_s);
    QCOMPARE(f.value(u"select count(*) from cqreceipt"_s).toInt(), 4);
}

void TestLedger::deletingAReceiptReopensItsNotes()
{
    Ledger f;
    const QList<Receipt> receipts = ListReceipts(f.db(), {2024, 4, 1}, {2024, 4, 30}, u"五金店"_s);
    QCOMPARE(receipts.size(), 1);
    QCOMPARE(receipts[0].allocated, 30.0);
    QVERIFY(receipts[0].billNo.startsWith(u"SK-"_s));
    DeleteReceipt(f.ctx, receipts[0].itemId);
    QCOMPARE(f.value(u"select max(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {f.n1}).toDouble(), 0.0);
    QCOMPARE(f.value(u"select max(FLastPayDate) from cqsalebill where FInterID=?"_s, {f.n1}).toString(), QString());
    QCOMPARE(CustomerBalance(f.db(), u"五金店"_s, {2024, 6, 30}), 92.0);
    QCOMPARE(f.value(u"select FMemo from piOperation where FFunction='删除'"_s).toString(), receipts[0].billNo);
}

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
