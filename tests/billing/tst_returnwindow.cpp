#include "runtool.h"
#include "windowfixture.h"

#include "billing/billstore.h"
#include "billing/returns.h"
#include "printing/reportpainter.h"
#include "widgets/elidedlabel.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace {

// A saved delivery note of 张三五金: 螺丝 10 × 2 and 垫片 4 × 1.
SaleBill SavedDelivery(WindowFixture &w)
{
    SaleBill delivery =
        w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=10|FPRICE=2|FAMOUNT=20"_s, u"FXINGHAO=垫片|FQTY=4|FPRICE=1|FAMOUNT=4"_s});
    if (!SaveBill(w.f.ctx, w.f.paras, delivery).saved)
        qWarning("the delivery note was not saved");
    return delivery;
}

// Opens the return note window from the delivery note's more-menu and runs the clerk's work in it,
// active; the window is closed if the work leaves it open. False when no return window opened.
bool InReturnWindow(TfrmSaleBill &delivery, const std::function<void(TfrmSaleBill &)> &work)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *note = qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget());
        if (!note || note == &delivery)
            return;
        opened = true;
        const auto closeOnFailure = qScopeGuard([note] { note->done(QDialog::Rejected); });
        note->activateWindow();
        QApplication::setActiveWindow(note);
        QVERIFY(QTest::qWaitForWindowActive(note));
        work(*note);
    });
    delivery.findChild<QAction *>(u"actReturn"_s)->trigger();
    return opened;
}

} // namespace

// A return note in the bill window, made from a saved delivery note by its more-menu.
class TestReturnWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnAgainstADeliveryNote();
    void aCopiedLineGivesBackTheSameLine();
    void printedReturnShowsWhatCameBack();
};

void TestReturnWindow::returnAgainstADeliveryNote()
{
    WindowFixture w;
    const SaleBill delivery = SavedDelivery(w);
    TfrmSaleBill &window = w.open(delivery.header.interId);
    QVERIFY(InReturnWindow(window, [&](TfrmSaleBill &note) {
        QCOMPARE(note.captionText(), u" 退货单 - 新增"_s);
        DataGrid &grid = *note.grid();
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
        QCOMPARE(note.captionText(), u" 退货单 - 查看"_s);
        QCOMPARE(note.findChild<QLabel *>(u"pamount"_s)->text(), u"6.00"_s);
        // MERIDO_SCREENSHOTS=<folder> saves the saved return note at 1366x768 (run under xvfb-run).
        if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty()) {
            note.resize(1366, 768);
            QVERIFY(note.grab().save(QDir(folder).filePath(u"return-note.png"_s)));
        }
        WindowFixture::key(Qt::Key_Escape);
    }));
    // The delivery note on screen tells what came back against each line.
    QCOMPARE(window.findChild<ElidedLabel *>(u"lReturnedLines"_s)->fullText(), u"部分退货：第1行【螺丝】已退3.00"_s);

    QSqlQuery stored = ExecSql(w.f.db(), u"select fbillno,fqty,famount,FSrcEntryID from cqsalebill where ftype=2"_s);
    QVERIFY(stored.next());
    QVERIFY(stored.value(0).toString().startsWith(u"TH-"_s));
    QCOMPARE(stored.value(1).toDouble(), -3.0);
    QCOMPARE(stored.value(2).toDouble(), -6.0);
    QCOMPARE(stored.value(3).toInt(), 1);
    QVERIFY2(!stored.next(), "the second line was deleted before saving");
    QCOMPARE(ReturnableLines(w.f.db(), delivery.header.interId)[0].left(), 7.0);
}

// The clerk copies the first proposed line over the second (a second box of the same screws): the copy
// gives back the first delivery line, so the refusal names the screws with their own quantities, and
// the note's lines may split what came back.
void TestReturnWindow::aCopiedLineGivesBackTheSameLine()
{
    WindowFixture w;
    const SaleBill delivery = SavedDelivery(w);
    TfrmSaleBill &window = w.open(delivery.header.interId);
    QVERIFY(InReturnWindow(window, [&](TfrmSaleBill &note) {
        DataGrid &grid = *note.grid();
        const int qty = grid.columnByField(u"FQTY"_s), product = grid.columnByField(u"FXINGHAO"_s);
        grid.setFocus();
        grid.setCurrentCell(qty, 1);
        WindowFixture::type(u"6"_s); // the editor is still open when the command runs
        note.copyRowDown();
        QCOMPARE(grid.cell(product, 2), u"螺丝"_s);
        QCOMPARE(grid.cell(qty, 2), u"6.00"_s);
        WindowFixture::key(Qt::Key_F3);
        QCOMPARE(w.dialogs.lastMessage(), u"第2行【螺丝】退货数量超过可退数量：送货10，已退0，还可退10。"_s);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(grid.currentCol(), qty);
        WindowFixture::type(u"4"_s);
        WindowFixture::key(Qt::Key_Return);
        WindowFixture::key(Qt::Key_F3);
        QCOMPARE(note.captionText(), u" 退货单 - 查看"_s);
        QCOMPARE(note.findChild<QLabel *>(u"pamount"_s)->text(), u"20.00"_s);
        WindowFixture::key(Qt::Key_Escape);
    }));
    QCOMPARE(ExecScalar(w.f.db(), u"select count(*) from cqsalebill where ftype=2 and FSrcEntryID=1"_s)->toInt(), 2);
    QCOMPARE(ReturnableLines(w.f.db(), delivery.header.interId)[0].left(), 0.0);
    QCOMPARE(ReturnableLines(w.f.db(), delivery.header.interId)[1].left(), 4.0);
}

// A saved return note prints on the shipped return template with the quantities and amounts given back
// (stored negative, printed as returned); pdftotext finds the title, the number, the lines and the total.
void TestReturnWindow::printedReturnShowsWhatCameBack()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    WindowFixture w;
    SaleBill delivery = w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FGUIGE=M6|FUNIT=个|FQTY=10|FPRICE=2|FAMOUNT=20"_s,
                                                u"FXINGHAO=垫片|FUNIT=个|FQTY=4|FPRICE=1.5|FAMOUNT=6"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, delivery).saved);
    SaleBill note = w.f.returnNote(delivery.header.interId, {{1, 3.0}, {2, 4.0}}, w.f.clock.today()).value();
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, note).saved);

    TfrmSaleBill &window = w.open(note.header.interId);
    QCOMPARE(window.captionText(), u" 退货单 - 查看"_s);
    QString templateName;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == &window)
            return;
        const auto *templates = dialog->findChild<QTableView *>(u"grid"_s);
        templateName = templates->model()->index(templates->currentIndex().row(), 3).data().toString();
        QTest::keyClick(dialog, Qt::Key_Return); // "确定打印 (&S)"
    });
    WindowFixture::key(Qt::Key_F8);
    QCOMPARE(templateName, u"退货单-A4"_s); // only the return templates are offered
    QCOMPARE(w.output.printed.size(), 1);
    QCOMPARE(window.statusText(), u"已打印"_s);
    QVERIFY(PageTexts(w.output.printed.first().pages.front()).contains(u"退货单"_s)); // the title

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"return.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(w.output.printed.first(), pdf, &error), qPrintable(error));
    QString text = RunTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    text.removeIf([](QChar c) { return c.isSpace(); });
    for (const QString &expected : {u"退货单"_s, u"退货单号："_s + note.header.billNo, u"客户名称：张三五金"_s,
                                    u"按送货单"_s + delivery.header.billNo + u"退货"_s, u"螺丝M6个3.002.006.00"_s,
                                    u"垫片个4.001.506.00"_s, u"合计：12.00"_s, u"壹拾贰元整"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" in "_s + text));
    for (const QString &negative : {u"-3.00"_s, u"-6.00"_s, u"-12.00"_s, u"负"_s})
        QVERIFY2(!text.contains(negative), qPrintable(negative));

    // MERIDO_SCREENSHOTS=<folder>: the printed page as a picture (pdftoppm).
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        RunTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-singlefile"_s, pdf,
                                QDir(folder).filePath(u"return-print"_s)});
}

QTEST_MAIN(TestReturnWindow)
#include "tst_returnwindow.moc"
