/*
 * Runs a randomized check of the billing ledger. A seeded Clerk, built on the bill fixture, draws
 * weighted random actions against the fixture's database and logs each one with its outcome in
 * steps. The test slot drives one Clerk per seed for a fixed number of steps and runs CheckLedger
 * after every step. On a broken rule it fails with the seed, the step number, the broken rules and
 * the whole step log. Save adds its own checks: a newly saved bill must not reuse an id seen
 * earlier in the run, and must carry its kind's number prefix.
 */
#include "../billing/billfixture.h"

#include "accounts/ledgercheck.h"
#include "accounts/receipts.h"
#include "admin/cleardata.h"
#include "billing/billflow.h"
#include "billing/billstatus.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "core/database.h"

#include <QtTest>

#include <functional>
#include <random>

using namespace Qt::StringLiterals;

// A clerk who does ordinary things in any order: notes, edits, copies, returns against notes and
// standalone, receipts and their deletion, status changes one by one and in batches, deletes and
// clearing. After every step the ledger's rules must hold, checked by their own queries; a failing
// seed names the steps that led there (MERIDO_LEDGER_SEED=N replays one seed).
class Clerk : public BillFixture
{
public:
    // The seed fixes the whole mt19937 stream, so one seed repeats the same sequence of choices as
    // long as the database answers the same way.
    explicit Clerk(unsigned seed) : m_random(seed) {}

    // Picks one action with probability proportional to its weight. The weights sum to 48 and pick
    // is drawn from 0 to 47. The loop subtracts each weight until pick falls below one: pick 12
    // passes deliver (10), leaving 2, which is below editNote's 5, so editNote runs.
    void act()
    {
        using Action = void (Clerk::*)();
        static const std::vector<std::pair<int, Action>> actions = {
            {10, &Clerk::deliver},       {5, &Clerk::editNote},    {2, &Clerk::copyNote},
            {7, &Clerk::returnGoods},    {3, &Clerk::editReturn},  {2, &Clerk::standaloneReturn},
            {7, &Clerk::receiveMoney},   {2, &Clerk::deleteReceipt}, {6, &Clerk::changeStatus},
            {3, &Clerk::changeBatchStatus}, {1, &Clerk::clearBills},
        };
        // The total is summed from the table, so changing a weight keeps the draw consistent.
        int total = 0;
        for (const auto &[weight, action] : actions)
            total += weight;
        int pick = below(total);
        for (const auto &[weight, action] : actions) {
            if (pick < weight) {
                (this->*action)();
                return;
            }
            pick -= weight;
        }
    }

    // Readable log of every action and its outcome, in order; it goes into the failure message or
    // the warning printed after a failure.
    QStringList steps;
    // FInterID of every bill first saved during this run. clearBills does not reset it, so an id
    // handed out again after clearing still counts as reused.
    QSet<qint64> idsEverUsed;

private:
    // Uniform over 0 to bound-1, so bound must be positive; every caller of oneOf checks its list
    // for emptiness first.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    // True for draws 0 to percent-1: chance(70) holds for 70 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into list. customer() copies it into its own return value while its
    // temporary list still exists.
    template <typename T> const T &oneOf(const QList<T> &list) { return list[below(int(list.size()))]; }

    QString customer() { return oneOf(QStringList{u"张三五金"_s, u"李四商行"_s}); }

    QString line()
    {
        // Each product is a pipe-separated run of FIELD=value pairs ending with its unit price in
        // FPRICE.
        static const QStringList products = {u"FXINGHAO=螺丝|FGUIGE=M6|FPRICE=2"_s, u"FXINGHAO=垫片|FGUIGE=10|FPRICE=1"_s,
                                             u"FXINGHAO=螺母|FGUIGE=M8|FPRICE=4"_s};
        const QString product = oneOf(products);
        const int qty = 1 + below(20);
        // section takes everything after the FPRICE= marker, and because FPRICE comes last that is
        // just the price, e.g. "4" for the nuts.
        const double price = product.section(u"FPRICE="_s, 1).toDouble();
        // Appends quantity and amount as qty times price, so 7 screws at 2 become
        // FQTY=7|FAMOUNT=14.
        return product + u"|FQTY=%1|FAMOUNT=%2"_s.arg(qty).arg(qty * price);
    }

    // Distinct bill ids whose cqsalebill rows match condition, in ascending order. Every '?' in
    // the condition is bound to kStatusVoid, so placeholders can only stand for that status.
    QList<qint64> bills(const QString &condition)
    {
        QList<qint64> ids;
        const QVariantList values(condition.count(u'?'), kStatusVoid);
        for (const QVariantList &row :
             ExecRows(db(), u"select distinct FInterID from cqsalebill where "_s + condition + u" order by 1"_s, values))
            ids << row[0].toLongLong();
        return ids;
    }
    // Bills of ftype 1 whose status is not kStatusVoid.
    QList<qint64> liveNotes() { return bills(u"ftype=1 and FBillStatus<>?"_s); }

    // Saves once. If the outcome carries a question, the clerk agrees half the time and saves
    // again with freeExcessPayments; otherwise the refusal's message and question go into the log.
    void save(SaleBill &bill, const QString &what)
    {
        // Read before SaveBill, because saving may change what isSaved reports.
        const bool wasNew = !bill.isSaved();
        SaveOutcome outcome = SaveBill(ctx, paras, bill);
        // Drawn whether or not a question came, so the number of draws per save does not depend on
        // the outcome.
        const bool agree = chance(50);
        if (!outcome.question.isEmpty() && agree)
            outcome = SaveBill(ctx, paras, bill, {.freeExcessPayments = true});
        steps << u"%1 %2 → %3"_s.arg(what, bill.header.billNo,
                                     outcome.saved ? u"saved"_s : outcome.message + outcome.question);
        // The id and numbering checks cover only bills that were new and did get saved.
        if (!outcome.saved || !wasNew)
            return;
        // QFAIL leaves only save; the test loop notices through currentTestFailed and stops.
        if (idsEverUsed.contains(bill.header.interId))
            QFAIL(qPrintable(u"id %1 used again"_s.arg(bill.header.interId)));
        idsEverUsed.insert(bill.header.interId);
        // Each kind numbers in its own series.
        const QString prefix = bill.header.kind == BillKind::Return ? u"TH-"_s : u"XS-"_s;
        // A return numbered in the XS- series, or a note in TH-, fails here.
        if (!bill.header.billNo.startsWith(prefix))
            QFAIL(qPrintable(u"%1 numbered %2"_s.arg(what, bill.header.billNo)));
    }

    // Builds an empty bill with the fixture's columns and fills it by id, using bill patterns
    // taken from the system parameters.
    SaleBill loaded(qint64 id)
    {
        SaleBill bill(columns);
        LoadBill(db(), BillPatterns::fromSysParas(ctx.sys), id, bill);
        return bill;
    }

    // One to three random lines for a random customer, saved as a new bill through the fixture's
    // bill().
    void deliver()
    {
        QStringList lines;
        for (int i = 0, n = 1 + below(3); i < n; ++i)
            lines << line();
        SaleBill note = bill(customer(), lines);
        save(note, u"deliver"_s);
    }

    void editNote()
    {
        const QList<qint64> notes = liveNotes();
        if (notes.isEmpty())
            return;
        SaleBill note = loaded(oneOf(notes));
        // The row is drawn before the switch, so the first three edits work on an existing row.
        const int row = below(note.rowCount());
        switch (below(4)) {
        case 3: // another customer
            note.header.customer = customer();
            break;
        case 0: // a smaller or larger quantity
            note.setCell(row, u"FQTY"_s, QString::number(1 + below(20)));
            // The amount is the new quantity times 2, whatever the line's own FPRICE.
            note.setCell(row, u"FAMOUNT"_s, QString::number(note.cell(row, u"FQTY"_s).toDouble() * 2));
            break;
        case 1: // another product on the line
            setLine(note, row, line());
            break;
        default: // a line more
            // Grows the bill by one row and fills the new last row with a fresh random line.
            note.setRowCount(note.rowCount() + 1);
            setLine(note, note.rowCount() - 1, line());
        }
        save(note, u"edit note"_s);
    }

    void copyNote()
    {
        // Any bill with a positive id, of either kind and any status, can be copied.
        const QList<qint64> notes = bills(u"FInterID>0"_s);
        if (notes.isEmpty())
            return;
        SaleBill copy = loaded(oneOf(notes));
        CopyBill(ctx, copy);
        save(copy, u"copy"_s);
    }

    void returnGoods()
    {
        const QList<qint64> notes = liveNotes();
        if (notes.isEmpty())
            return;
        const qint64 note = oneOf(notes);
        QMap<int, double> quantities;
        // Each returnable line has a 70% chance of being asked for between 1 and max(1, left*1.3)
        // units, so requests can exceed what is left: with 10 left the bound is 13, giving 1 to
        // 13.
        for (const ReturnableLine &line : ReturnableLines(db(), note))
            if (chance(70))
                quantities.insert(line.entry, 1 + below(int(std::max(1.0, line.left() * 1.3))));
        std::optional<SaleBill> giveBack = returnNote(note, quantities, clock.today());
        // A missing return, or one without rows, is not saved.
        if (!giveBack || giveBack->rowCount() == 0)
            return;
        save(*giveBack, u"return against %1"_s.arg(note));
    }

    void editReturn()
    {
        // Live returns: ftype 2 bills not in the kStatusVoid status.
        const QList<qint64> returns = bills(u"ftype=2 and FBillStatus<>?"_s);
        if (returns.isEmpty())
            return;
        SaleBill giveBack = loaded(oneOf(returns));
        const int row = below(giveBack.rowCount());
        switch (below(3)) {
        case 0:
            giveBack.setCell(row, u"FQTY"_s, QString::number(1 + below(15)));
            break;
        case 1: // the product retyped on a linked line
            giveBack.setCell(row, u"FXINGHAO"_s, u"扳手"_s);
            break;
        // Copies every cell of the chosen row and its source entry, so two return lines point at
        // the same note line.
        default: // the line copied below it, link and all
            giveBack.setRowCount(giveBack.rowCount() + 1);
            for (int column = 0; column < columns.size(); ++column)
                giveBack.setCell(giveBack.rowCount() - 1, column, giveBack.cell(row, column));
            giveBack.setSourceEntry(giveBack.rowCount() - 1, giveBack.sourceEntry(row));
        }
        save(giveBack, u"edit return"_s);
    }

    void standaloneReturn()
    {
        SaleBill giveBack = bill(customer(), {line()});
        // Switched to the Return kind before its first save, with no source entries set.
        giveBack.header.kind = BillKind::Return;
        save(giveBack, u"standalone return"_s);
    }

    void receiveMoney()
    {
        Receipt receipt;
        receipt.customer = customer();
        receipt.date = clock.today();
        // A whole amount from 1 to 120.
        receipt.amount = 1 + below(120);
        // Allocates oldest notes first. 80% of the time the full amount is allocated, otherwise
        // half of it.
        QList<Allocation> allocations = AllocateOldestFirst(CustomerNotes(db(), receipt.customer, true),
                                                            chance(80) ? receipt.amount : receipt.amount / 2);
        // An empty result means the receipt was saved; anything else is the refusal, logged as it
        // stands.
        const QString refused = SaveReceipt(ctx, receipt, allocations);
        steps << u"receipt %1 %2 → %3"_s.arg(receipt.customer).arg(receipt.amount).arg(refused.isEmpty() ? u"saved"_s : refused);
    }

    void deleteReceipt()
    {
        const QList<QVariantList> receipts = ExecRows(db(), u"select FItemID from cqreceipt"_s);
        if (receipts.isEmpty())
            return;
        // A random existing receipt, chosen by FItemID.
        const qint64 id = receipts[below(int(receipts.size()))][0].toLongLong();
        DeleteReceipt(ctx, id);
        steps << u"delete receipt %1"_s.arg(id);
    }

    void changeStatus()
    {
        const QList<qint64> all = bills(u"FInterID>0"_s);
        if (all.isEmpty())
            return;
        const qint64 id = oneOf(all);
        // One of the first four BillStatusCommand values by number, 0 to 3.
        const auto command = static_cast<BillStatusCommand>(below(4));
        const BillStatusOutcome outcome = ChangeBillStatus(db(), id, command);
        steps << u"status %1 of %2 → %3"_s.arg(int(command)).arg(id).arg(outcome.changed ? outcome.status : outcome.refusal);
    }

    void changeBatchStatus()
    {
        const QList<qint64> all = bills(u"FInterID>0"_s);
        if (all.isEmpty())
            return;
        QList<qint64> chosen;
        // One to three ids drawn with replacement, so a batch can name the same bill twice.
        for (int i = 0, n = 1 + below(3); i < n; ++i)
            chosen << oneOf(all);
        // The target status is one of those BatchStatuses offers.
        const QString status = oneOf(BatchStatuses());
        const QString refused = ChangeBatchStatus(db(), chosen, status);
        QStringList ids;
        for (const qint64 id : chosen)
            ids << QString::number(id);
        steps << u"batch %1 of %2 → %3"_s.arg(status, ids.join(u','), refused.isEmpty() ? u"done"_s : refused);
    }

    void clearBills()
    {
        // Empties the bills; idsEverUsed keeps its ids across the clearing.
        ClearData(db(), ClearTarget::Bills);
        steps << u"clear bills"_s;
    }

    std::mt19937 m_random;
};

class TestLedgerProperty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesHoldAfterEveryStep_data();
    void rulesHoldAfterEveryStep();
};

// A non-empty replay variable gives one row. QByteArray::toUInt returns 0 for text that is not a
// number, so such a value replays seed 0.
void TestLedgerProperty::rulesHoldAfterEveryStep_data()
{
    QTest::addColumn<unsigned>("seed");
    const QByteArray replay = qgetenv("MERIDO_LEDGER_SEED");
    if (!replay.isEmpty()) {
        QTest::newRow("replay") << replay.toUInt();
        return;
    }
    // Without a replay seed, seeds 1, 2 and 3 run as separate rows.
    for (const unsigned seed : {1u, 2u, 3u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestLedgerProperty::rulesHoldAfterEveryStep()
{
    QFETCH(unsigned, seed);
    Clerk clerk(seed);
    // Half as many steps when the tests run against a database server.
    const int steps = TestingOnServer() ? 150 : 300;
    for (int step = 0; step < steps; ++step) {
        clerk.act();
        // A QFAIL inside save leaves only save, so the loop stops here instead of running more
        // steps.
        if (QTest::currentTestFailed())
            break;
        // Runs after every action, including actions that were refused or did nothing.
        const QStringList broken = CheckLedger(clerk.db());
        if (!broken.isEmpty())
            QFAIL(qPrintable(u"seed %1, after step %2:\n%3\nsteps:\n%4"_s.arg(seed)
                                 .arg(step + 1)
                                 .arg(broken.join(u'\n'), clerk.steps.join(u'\n'))));
    }
    // Reached only through the break above, since the QFAIL below leaves the function. The log is
    // printed here because save's own failure message lacks it.
    if (QTest::currentTestFailed())
        qWarning().noquote() << u"seed %1, steps:\n"_s.arg(seed) + clerk.steps.join(u'\n');
}

QTEST_GUILESS_MAIN(TestLedgerProperty)
#include "tst_ledgerproperty.moc"
