#include "windowfixture.h"

#include "billing/billstore.h"
#include "billing/returns.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

// A return note in the bill window, made from a saved delivery note by its more-menu.
class TestReturnWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnAgainstADeliveryNote();
};

void TestReturnWindow::returnAgainstADeliveryNote()
{
    WindowFixture w;
    SaleBill delivery =
        w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=10|FPRICE=2|FAMOUNT=20"_s, u"FXINGHAO=垫片|FQTY=4|FPRICE=1|FAMOUNT=4"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, delivery).saved);
    TfrmSaleBill &window = w.open(delivery.header.interId);

    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *note = qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget());
        if (!note || note == &window)
            return;
        opened = true;
        const auto closeOnFailure = qScopeGuard([note] { note->done(QDialog::Rejected); });
        note->activateWindow();
        QApplication::setActiveWindow(note);
        QVERIFY(QTest::qWaitForWindowActive(note));
        QCOMPARE(note->captionText(), u" 退货单 - 新增"_s);
        DataGrid &grid = *note->grid();
        const int qty = grid.columnByField(u"FQTY"_s);
        // What is left on the note is proposed; the clerk gives back 11 pieces of the first line.
        QCOMPARE(grid.cell(qty, 1), u"10.00"_s);
        QCOMPARE(grid.cell(qty, 2), u"4.00"_s);
        grid.setFocus();
        grid.setCurrentCell(qty, 1);
        WindowFixture::type(u"11"_s);
        WindowFixture::key(Qt::Key_Return);
        WindowFixture::key(Qt::Key_F3);
        QCOMPARE(w.dialogs.lastMessage(), u"第1行【螺丝】退货数量超过可退数量：送货10，已退0，还可退10。"_s);
        QCOMPARE(grid.currentCol(), qty);
        QCOMPARE(grid.currentRow(), 1);

        grid.setCurrentCell(qty, 1);
        WindowFixture::type(u"3"_s);
        WindowFixture::key(Qt::Key_Return);
        grid.setCurrentCell(grid.columnByField(u"FXINGHAO"_s), 2);
        WindowFixture::key(Qt::Key_Delete); // the second line is not given back
        WindowFixture::key(Qt::Key_F3);
        QCOMPARE(note->captionText(), u" 退货单 - 查看"_s);
        QCOMPARE(note->findChild<QLabel *>(u"pamount"_s)->text(), u"6.00"_s);
        // MERIDO_SCREENSHOTS=<folder> saves the saved return note at 1366x768 (run under xvfb-run).
        if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty()) {
            note->resize(1366, 768);
            QVERIFY(note->grab().save(QDir(folder).filePath(u"return-note.png"_s)));
        }
        WindowFixture::key(Qt::Key_Escape);
    });
    window.findChild<QAction *>(u"actReturn"_s)->trigger();
    QVERIFY(opened);

    QSqlQuery stored = ExecSql(w.f.db(), u"select fbillno,fqty,famount,FSrcEntryID from cqsalebill where ftype=2"_s);
    QVERIFY(stored.next());
    QVERIFY(stored.value(0).toString().startsWith(u"TH-"_s));
    QCOMPARE(stored.value(1).toDouble(), -3.0);
    QCOMPARE(stored.value(2).toDouble(), -6.0);
    QCOMPARE(stored.value(3).toInt(), 1);
    QVERIFY2(!stored.next(), "the second line was deleted before saving");
    QCOMPARE(ReturnableLines(w.f.db(), delivery.header.interId)[0].left(), 7.0);
}

QTEST_MAIN(TestReturnWindow)
#include "tst_returnwindow.moc"
