/*
 * Tests the status rules for a sale bill: signing back, reversing to 未打印 and voiding.
 * DecideBillStatusChange gives either a refusal text or a question to ask first, and it writes
 * nothing. ChangeBillStatus checks the rules again and, when allowed, writes the new status to
 * every row of the bill. Each case stores bill 7 with three rows and bill 8 with one row. The
 * checks then confirm that only bill 7's status changes and that the print name and print time
 * stay as they were.
 */
#include "billfixture.h"

#include "billing/billstatus.h"
#include "core/database.h"
#include "core/dataservices.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The enum must be registered as a metatype so it can be a QTest data column and be fetched by
// QFETCH.
Q_DECLARE_METATYPE(BillStatusCommand)

class TestBillStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transitions_data();
    void transitions();
    void billNotStoredIsRefused();
    void statusChangedMeanwhileIsDecidedAgain();
};

namespace {

constexpr qint64 kBill = 7;
constexpr qint64 kNeighbour = 8;

// Bill 7 with three rows in the given status, printed by 李四; bill 8 with one row, not printed.
void insertBills(const QSqlDatabase &db, const QString &status)
{
    const QString sql =
        u"insert into cqsalebill(FInterID,FEntryID,FType,FBillNo,fcs,FBillStatus,fdayin,fdayintime)"
        " values(?,?,1,?,'五金店',?,?,?)"_s;
    for (int entry = 1; entry <= 3; ++entry)
        ExecSql(db, sql, {kBill, entry, u"XS-0007"_s, status, u"李四"_s, u"2026-12-01 10:00:00"_s});
    // The neighbour has a different status and empty print data, so any update that reaches past
    // FInterID 7 shows up as a difference.
    ExecSql(db, sql, {kNeighbour, 1, u"XS-0008"_s, u"未打印"_s, QString(), QString()});
}

// Every row's status and print data of the bill, one text per row.
QStringList rowsOf(const QSqlDatabase &db, qint64 interId)
{
    // Ordering by FEntryID keeps the list order stable for comparison. A NULL print name or time
    // comes out as empty text.
    QSqlQuery query = ExecSql(db,
                              u"select FBillStatus,fdayin,fdayintime from cqsalebill where FInterID=?"
                              " order by FEntryID"_s,
                              {interId});
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' +
                    query.value(2).toString();
    return rows;
}

QStringList expectedRows(const QString &status, int count)
{
    // All three rows of bill 7 are expected to be identical, carrying the printer and the print
    // time that insertBills wrote.
    return QStringList(count, status + u"|李四|2026-12-01 10:00:00"_s);
}

} // namespace

void TestBillStatus::transitions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<BillStatusCommand>("command");
    QTest::addColumn<QString>("to");       // empty when refused
    QTest::addColumn<QString>("question"); // asked before the change
    QTest::addColumn<QString>("refusal");

    using C = BillStatusCommand;
    const QString reverseQuestion = u"确实要要将本单反审到【未打印】状态吗？"_s;
    const QString voidQuestion = u"确实要要将本单设置为【已作废】状态吗？"_s;

    // Signing back is allowed from every status except 已签回 and 已作废, including an unlisted one such
    // as 待审, and it asks no question.
    QTest::newRow("sign back 未打印") << u"未打印"_s << C::SignBack << u"已签回"_s << QString() << QString();
    QTest::newRow("sign back 已打印") << u"已打印"_s << C::SignBack << u"已签回"_s << QString() << QString();
    QTest::newRow("sign back 已签回")
        << u"已签回"_s << C::SignBack << QString() << QString() << u"本单已经在【已签回】，无须再次签回！"_s;
    QTest::newRow("sign back 已作废")
        << u"已作废"_s << C::SignBack << QString() << QString() << u"本单在【已作废】状态，不能签回！"_s;
    QTest::newRow("sign back other") << u"待审"_s << C::SignBack << u"已签回"_s << QString() << QString();

    QTest::newRow("reverse 未打印") << u"未打印"_s << C::Reverse << QString() << QString()
                                    << u"本单还在【未打印】状态，不能反审！"_s;
    QTest::newRow("reverse 已打印") << u"已打印"_s << C::Reverse << u"未打印"_s << reverseQuestion
                                    << QString();
    QTest::newRow("reverse 已签回") << u"已签回"_s << C::Reverse << u"未打印"_s << reverseQuestion
                                    << QString();
    QTest::newRow("reverse 已作废") << u"已作废"_s << C::Reverse << QString() << QString()
                                    << u"本单已经作废，不能反审！"_s;
    // An empty status is reversible: it asks the same question and ends in 未打印.
    QTest::newRow("reverse empty") << QString() << C::Reverse << u"未打印"_s << reverseQuestion << QString();

    QTest::newRow("void 未打印") << u"未打印"_s << C::Void << u"已作废"_s << voidQuestion << QString();
    QTest::newRow("void 已打印") << u"已打印"_s << C::Void << QString() << QString()
                                 << u"本单已在【已打印】状态，不能作废！请先执行反审操作！"_s;
    QTest::newRow("void 已签回") << u"已签回"_s << C::Void << QString() << QString()
                                 << u"本单已在【已签回】状态，不能作废！请先执行反审操作！"_s;
    QTest::newRow("void 已作废") << u"已作废"_s << C::Void << QString() << QString()
                                 << u"本单已经作废，不能再次作废！"_s;
    // Spaces around a stored status are ignored when deciding, and the refusal quotes the status
    // without them.
    QTest::newRow("void padded 未打印")
        << u" 未打印 "_s << C::Void << u"已作废"_s << voidQuestion << QString();
    QTest::newRow("void padded 已打印") << u"已打印  "_s << C::Void << QString() << QString()
                                        << u"本单已在【已打印】状态，不能作废！请先执行反审操作！"_s;
}

void TestBillStatus::transitions()
{
    QFETCH(QString, from);
    QFETCH(BillStatusCommand, command);
    QFETCH(QString, to);
    QFETCH(QString, question);
    QFETCH(QString, refusal);

    BillFixture f;
    insertBills(f.db(), from);
    const QStringList neighbourBefore = rowsOf(f.db(), kNeighbour);

    // The decision is made on its own before any change, so a pending question never blocks
    // ChangeBillStatus. The change call does not ask; it only refuses or applies.
    const BillStatusDecision decision = DecideBillStatusChange(f.db(), kBill, command);
    QCOMPARE(decision.refusal, refusal);
    QCOMPARE(decision.question, question);

    const BillStatusOutcome outcome = ChangeBillStatus(f.db(), kBill, command);
    // changed is true exactly when there is no refusal. The status is empty when the change is
    // refused.
    QCOMPARE(outcome.changed, refusal.isEmpty());
    QCOMPARE(outcome.refusal, refusal);
    QCOMPARE(outcome.status, to);
    // Every row of the bill carries the new status (or keeps the old one); the print data stays.
    QCOMPARE(rowsOf(f.db(), kBill), expectedRows(refusal.isEmpty() ? to : from, 3));
    QCOMPARE(rowsOf(f.db(), kNeighbour), neighbourBefore);
}

void TestBillStatus::billNotStoredIsRefused()
{
    const struct
    {
        BillStatusCommand command;
        QString text;
    } cases[] = {
        {BillStatusCommand::SignBack, u"本单还未有保存，不能签回！"_s},
        {BillStatusCommand::Reverse, u"单据还未有保存，不能反审！"_s},
        {BillStatusCommand::Void, u"单据还未有保存，不能作废！"_s},
    };
    BillFixture f;
    insertBills(f.db(), u"已打印"_s);
    for (const auto &c : cases) {
        // Both unsaved ids must give the same refusal, both from the decision and from the change
        // itself.
        for (const qint64 id : {qint64(0), qint64(99)}) { // never saved; deleted meanwhile
            QCOMPARE(DecideBillStatusChange(f.db(), id, c.command).refusal, c.text);
            const BillStatusOutcome outcome = ChangeBillStatus(f.db(), id, c.command);
            QVERIFY(!outcome.changed);
            QCOMPARE(outcome.refusal, c.text);
        }
    }
    // The four rows (three of bill 7 and one of bill 8) show that no row was added or removed by
    // the refused calls.
    QCOMPARE(GetCount(f.db(), u"cqsalebill"_s, u"FInterID"_s), 4);
    QCOMPARE(rowsOf(f.db(), kBill), expectedRows(u"已打印"_s, 3));
}

void TestBillStatus::statusChangedMeanwhileIsDecidedAgain()
{
    // The clerk was asked to void a bill that another workstation printed before the answer came.
    BillFixture f;
    insertBills(f.db(), u"未打印"_s);
    QVERIFY(!DecideBillStatusChange(f.db(), kBill, BillStatusCommand::Void).refused());
    // This update stands in for the other workstation's print, made between the decision and the
    // change.
    ExecSql(f.db(), u"update cqsalebill set FBillStatus='已打印' where FInterID=?"_s, {kBill});

    // ChangeBillStatus reads the status again, so the earlier approval counts for nothing. It now
    // refuses as if voiding a printed bill.
    const BillStatusOutcome outcome = ChangeBillStatus(f.db(), kBill, BillStatusCommand::Void);
    QVERIFY(!outcome.changed);
    QCOMPARE(outcome.refusal, u"本单已在【已打印】状态，不能作废！请先执行反审操作！"_s);
    QCOMPARE(rowsOf(f.db(), kBill), expectedRows(u"已打印"_s, 3));
}

QTEST_GUILESS_MAIN(TestBillStatus)
#include "tst_billstatus.moc"
