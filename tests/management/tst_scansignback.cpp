#include "../billing/billfixture.h"
#include "activewindow.h"
#include "fakedialogs.h"
#include "keyboard.h"

#include "billing/billstatus.h"
#include "billing/billstore.h"
#include "core/dataservices.h"
#include "management/scansignback.h"
#include "management/ui/tfrmscansignback.h"
#include "widgets/datagrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestScanSignBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoTakesBackTheLastSignedBillOnly();
    void fiveScansAtScannerSpeed();
};

namespace {

// Three saved bills of today for 张三五金 (not printed, printed, voided); an administrator at work.
struct ScanFixture
{
    BillFixture f;
    FakeDialogs dialogs;
    qint64 fresh = 0;
    qint64 printed = 0;
    qint64 voided = 0;

    ScanFixture()
    {
        f.ctx.dialogs = &dialogs;
        f.ctx.sys.IfAdmin = u"1"_s;
        fresh = save();
        printed = save();
        voided = save();
        UpdatePrintedStatus(f.db(), printed, u"张三"_s, f.clock.now());
        if (!ChangeBillStatus(f.db(), voided, BillStatusCommand::Void).changed)
            qFatal("bill not voided");
    }

    qint64 save()
    {
        SaleBill bill = f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10"_s});
        if (!SaveBill(f.ctx, f.paras, bill).saved)
            qFatal("bill not saved");
        return bill.header.interId;
    }

    QString field(qint64 interId, const QString &column) const
    {
        return GetFieldValue(f.db(), u"cqsalebill"_s, column, {u"where FInterID=?"_s, {interId}}).trimmed();
    }
    QString status(qint64 interId) const { return field(interId, u"FBillStatus"_s); }
    QString billNo(qint64 interId) const { return field(interId, u"FBillNo"_s); }

    // The log entries with this function, memo only.
    QStringList logged(const QString &function) const
    {
        QSqlQuery query = ExecSql(f.db(), u"select FModule, FMemo from piOperation where FFunction=? order by FID"_s,
                                  {function});
        QStringList entries;
        while (query.next())
            entries << query.value(0).toString() + u'|' + query.value(1).toString();
        return entries;
    }
};

QStringList listColumn(const DataGrid &grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell(col, row);
    return texts;
}

} // namespace

// Undo reverses the bills signed in this session, the last first, by the reverse rules, and logs it.
void TestScanSignBack::undoTakesBackTheLastSignedBillOnly()
{
    ScanFixture s;
    ScanSignBack scans(s.f.ctx, s.f.paras.BillName_ss);
    QVERIFY(scans.undoDecision().refused()); // nothing signed yet

    QVERIFY(scans.scan(s.billNo(s.fresh)).done);
    QVERIFY(scans.scan(u"  "_s + s.billNo(s.printed) + u'\t').done); // blanks around a scan do not count
    QCOMPARE(scans.signedCount(), 2);
    QCOMPARE(scans.undoDecision().question, u"确实要要将本单反审到【未打印】状态吗？"_s);

    const SignBackScan undone = scans.undoLast();
    QVERIFY(undone.done);
    QCOMPARE(undone.billNo, s.billNo(s.printed));
    QCOMPARE(s.status(s.printed), u"未打印"_s);
    QCOMPARE(s.status(s.fresh), u"已签回"_s);
    QCOMPARE(scans.lastSigned()->interId, s.fresh);

    // Someone reversed the other bill meanwhile: the undo is refused and the bill stays listed.
    QVERIFY(ChangeBillStatus(s.f.db(), s.fresh, BillStatusCommand::Reverse).changed);
    const SignBackScan refused = scans.undoLast();
    QVERIFY(!refused.done);
    QCOMPARE(refused.result, u"本单还在【未打印】状态，不能反审！"_s);
    QCOMPARE(scans.signedCount(), 1);

    const QString caption = s.f.paras.BillName_ss;
    QCOMPARE(s.logged(u"签回"_s),
             (QStringList{caption + u'|' + s.billNo(s.fresh), caption + u'|' + s.billNo(s.printed)}));
    QCOMPARE(s.logged(u"反审"_s), QStringList{caption + u'|' + s.billNo(s.printed)});
}

// Five notes at scanner speed: a fresh bill, an unknown number, the voided bill, the fresh bill again
// and the printed bill from a scanner that sends no Enter. Only the two good ones are signed, each
// refusal beeps and is listed, and the focus never leaves the scan field. Undo takes the last back;
// what a person types waits for Enter.
void TestScanSignBack::fiveScansAtScannerSpeed()
{
    ScanFixture s;
    TfrmScanSignBack window(s.f.ctx);
    int beeps = 0;
    window.setBeep([&beeps] { ++beeps; });
    window.resize(1366, 768);
    QVERIFY(ShowActive(window));
    QCOMPARE(QApplication::focusWidget(), window.scanField());

    const QString fresh = s.billNo(s.fresh);
    for (const QString &code : {fresh, u"XS-NO-SUCH-1"_s, s.billNo(s.voided), fresh}) {
        QTest::keyClicks(QApplication::focusWidget(), code);
        KeyToFocus(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.scanField());
        QVERIFY(window.scanField()->text().isEmpty());
    }
    QTest::keyClicks(QApplication::focusWidget(), s.billNo(s.printed));
    QTRY_COMPARE(window.list()->rowCount(), 6); // the pause after the last character ends the scan
    QVERIFY(window.scanField()->text().isEmpty());

    QCOMPARE(s.status(s.fresh), u"已签回"_s);
    QCOMPARE(s.status(s.printed), u"已签回"_s);
    QCOMPARE(s.status(s.voided), u"已作废"_s);
    QCOMPARE(beeps, 3);
    const DataGrid &list = *window.list();
    QCOMPARE(listColumn(list, 1), QStringList(5, u"09:30:00"_s));
    QCOMPARE(listColumn(list, 2),
             (QStringList{s.billNo(s.printed), fresh, s.billNo(s.voided), u"XS-NO-SUCH-1"_s, fresh}));
    QCOMPARE(listColumn(list, 4), (QStringList{u"已签回"_s, u"本单已经在【已签回】，无须再次签回！"_s,
                                               u"本单在【已作废】状态，不能签回！"_s,
                                               u"找不到单号为【XS-NO-SUCH-1】的单据！"_s, u"已签回"_s}));
    QCOMPARE(listColumn(list, 3).first(), u"张三五金"_s);
    QCOMPARE(window.countLabel()->text(), u"本次已签回 2 张"_s);
    QVERIFY(list.cutShortTexts().isEmpty());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/scansignback.png"_s);

    // Tab to "撤销上一张", Space.
    KeyToFocus(Qt::Key_Tab);
    QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), u"撤销上一张(&U)"_s);
    KeyToFocus(Qt::Key_Space);
    QCOMPARE(s.dialogs.questions, QStringList{u"确实要要将本单反审到【未打印】状态吗？"_s});
    QCOMPARE(s.status(s.printed), u"未打印"_s);
    QCOMPARE(list.cell(4, 1), u"撤销签回，改为【未打印】"_s);
    QCOMPARE(window.countLabel()->text(), u"本次已签回 1 张"_s);
    QCOMPARE(QApplication::focusWidget(), window.scanField());

    // A number typed by hand, a key every 150 ms, waits for Enter however long the clerk pauses.
    for (const QChar ch : u"XS-2"_s) {
        TypeToFocus(QString(ch));
        QTest::qWait(150);
    }
    QTest::qWait(400);
    QCOMPARE(window.scanField()->text(), u"XS-2"_s);
    QCOMPARE(window.list()->rowCount(), 7);
}

QTEST_MAIN(TestScanSignBack)
#include "tst_scansignback.moc"
