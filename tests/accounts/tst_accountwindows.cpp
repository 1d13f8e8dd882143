/*
 * GUI tests for the receipts list, the receipt entry dialog and the receivables window, driven by
 * key presses sent to the focused widget. Each test builds a Books fixture: a BillFixture database
 * run as an administrator, with fake dialogs that record questions and messages, and helpers that
 * save deliveries and receipts through SaveBill and SaveReceipt. A modal dialog is handled from a
 * zero-delay timer started before the key that opens it, because the opening call blocks until the
 * dialog closes. A scope guard closes the dialog if a check inside fails. Results are checked on
 * grid cells and footers, on database rows and on prepared reports.
 */
#include "../billing/billfixture.h"
#include "activewindow.h"
#include "fakedialogs.h"
#include "fakereportoutput.h"

#include "accounts/receipts.h"
#include "accounts/ui/tfrmreceiptedit.h"
#include "accounts/ui/tfrmreceipts.h"
#include "accounts/ui/tfrmreceivables.h"
#include "billing/billstore.h"
#include "management/ui/tfrmrptsale11.h"
#include "printing/ui/reportpreviewdialog.h"
#include "shell/ui/commands.h"
#include "shell/ui/tfrmmain2.h"
#include "widgets/datagrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An administrator's books on 2026-12-12, the day the clock stands on.
struct Books
{
    BillFixture f;
    FakeDialogs dialogs;

    Books()
    {
        // With the fakes in place, tests script the answers and read back the questions and
        // messages instead of showing message boxes.
        f.ctx.dialogs = &dialogs;
        f.ctx.sys.IfAdmin = u"1"_s;
    }

    qint64 deliver(const QString &customer, const QDate &date, double amount)
    {
        // One line of quantity 1 at the given price, so the note's total equals amount.
        SaleBill bill = f.bill(customer, {u"FXINGHAO=螺丝|FQTY=1|FPRICE=%1|FAMOUNT=%1"_s.arg(amount)});
        bill.header.date = date;
        const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
        // A refused save only logs its message, so the checks that follow are what fail.
        if (!outcome.saved)
            qWarning() << outcome.message;
        return bill.header.interId;
    }

    void receive(const QString &customer, const QDate &date, double amount)
    {
        Receipt receipt;
        receipt.customer = customer;
        receipt.date = date;
        receipt.amount = amount;
        // A non-empty return is the refusal text, which is only logged.
        if (const QString refused = SaveReceipt(f.ctx, receipt, {}); !refused.isEmpty())
            qWarning() << refused;
    }

    double paidOn(qint64 note) const
    {
        // The smallest paid amount recorded across the note's rows.
        QSqlQuery query = ExecSql(f.db(), u"select min(FAleadyPayAmount) from cqsalebill where FInterID=?"_s, {note});
        return query.next() ? query.value(0).toDouble() : -1.0;
    }
};

void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Goes to whatever holds the focus, so each step depends on where the previous one left it.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// One key press per character where the focus is, as an input method delivers Chinese characters.
void type(const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Starts at row 1, leaving row 0 out.
QStringList column(const DataGrid &grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell(col, row);
    return texts;
}

QStringList footer(const DataGrid &grid, int from)
{
    QStringList texts;
    for (int col = from; col < grid.colCount(); ++col)
        texts << grid.gridModel()->footerText(col);
    return texts;
}

void saveScreenshot(QWidget &window, const QString &name)
{
    // Saves only when MERIDO_SCREENSHOTS names a folder; a failed save fails the test.
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(name)));
}

} // namespace

class TestAccountWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receiptEnteredWithAllocationThenDeleted();
    void receiptsListedPrintedAsShown();
    void receivablesAgedAndDrilledDownToTheStatement();
};

// A clerk enters 60 from 五金店 against its two open notes, keeps 15 of the proposed 20 on the second
// and leaves 5 on account; later the receipt is deleted again.
void TestAccountWindows::receiptEnteredWithAllocationThenDeleted()
{
    Books b;
    // Two open notes of 40 and 50 for 五金店; 建材行's 80 must not appear in its dialog.
    const qint64 older = b.deliver(u"五金店"_s, {2026, 11, 1}, 40);
    const qint64 newer = b.deliver(u"五金店"_s, {2026, 12, 1}, 50);
    b.deliver(u"建材行"_s, {2026, 12, 5}, 80);

    TfrmReceipts list(b.f.ctx);
    list.resize(1366, 768);
    QVERIFY(ShowActive(list));
    // The list opens on the month of the fixture's clock, 2026-12-12.
    QCOMPARE(list.dateRange(), (DateRange{{2026, 12, 1}, {2026, 12, 31}}));
    DataGrid &grid = *list.grid();

    bool entered = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<TfrmReceiptEdit *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Rejecting the dialog on failure makes the blocking call return, so a failed check cannot
        // hang the test.
        auto closeOnFailure = qScopeGuard([dialog] { dialog->done(QDialog::Rejected); });
        dialog->resize(1366, 768);
        QVERIFY(ShowActive(*dialog));
        // The customer box may be editable, in which case the focus sits on its line edit.
        QVERIFY(dialog->customerBox()->hasFocus() || dialog->customerBox()->lineEdit()->hasFocus());
        type(u"五金店"_s);
        key(Qt::Key_Return);
        DataGrid &notes = *dialog->notesGrid();
        QCOMPARE(column(notes, 1).size(), 2);
        QCOMPARE(column(notes, 5), (QStringList{u"40.00"_s, u"50.00"_s}));
        // 40 + 50 owed up to the receipt date.
        QCOMPARE(dialog->findChild<QLabel *>(u"lbalance"_s)->text(), u"截至收款日欠款：90.00"_s);

        key(Qt::Key_Return); // the date stays today
        QCOMPARE(QApplication::focusWidget(), dialog->amountEdit());
        type(u"60"_s);
        // The 60 is spread oldest first: 40 settles the first note and the remaining 20 goes to
        // the second.
        QCOMPARE(column(notes, 6), (QStringList{u"40.00"_s, u"20.00"_s}));
        QCOMPARE(column(notes, 7), (QStringList{u"已结清"_s, u"部分收款"_s}));
        key(Qt::Key_Return);
        key(Qt::Key_Down); // 现金 -> 转账
        key(Qt::Key_Return);
        type(u"十二月货款"_s);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), &notes);
        QCOMPARE(notes.currentRow(), 1);
        key(Qt::Key_Return);
        QCOMPARE(notes.currentRow(), 2);
        type(u"15"_s);
        key(Qt::Key_Return);
        // The edited cell shows the text as typed, unformatted.
        QCOMPARE(column(notes, 6), (QStringList{u"40.00"_s, u"15"_s}));
        // 40 + 15 allocated, which leaves 60 - 55 = 5 on account.
        QCOMPARE(notes.gridModel()->footerText(6), u"55.00"_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"lrest"_s)->text(), u"未分配（留在客户账上作预收）：5.00"_s);
        QTRY_COMPARE(notes.cutShortTexts(), QStringList());
        saveScreenshot(*dialog, u"receipt-entry.png"_s);
        key(Qt::Key_F3);
        QVERIFY(!dialog->isVisible());
        // The dialog closed by itself, so the guard must not reject it again.
        closeOnFailure.dismiss();
        entered = true;
    });
    QCOMPARE(QApplication::focusWidget(), list.searchEdit());
    // Ctrl+N opens the dialog; the timer above drives it.
    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(b.dialogs.lastMessage(), QString());
    QVERIFY(entered);
    QCOMPARE(b.dialogs.messages.size(), 0);

    // The list shows the receipt with the part left on account, and the focus is on it. A window
    // manager gives the activation back when the dialog closes; the offscreen platform does not.
    QVERIFY(ShowActive(list));
    QCOMPARE(QApplication::focusWidget(), &grid);
    QCOMPARE(grid.currentRow(), 1);
    QVERIFY(grid.cell(2, 1).startsWith(u"SK-"_s));
    QCOMPARE(column(grid, 3), QStringList{u"2026-12-12"_s});
    QCOMPARE(column(grid, 4), QStringList{u"五金店"_s});
    // Received 60, allocated 55, unallocated 5.
    QCOMPARE(column(grid, 5) + column(grid, 6) + column(grid, 7), (QStringList{u"60.00"_s, u"55.00"_s, u"5.00"_s}));
    QCOMPARE(column(grid, 8) + column(grid, 9), (QStringList{u"转账"_s, u"十二月货款"_s}));
    QCOMPARE(footer(grid, 2).mid(0, 1) + footer(grid, 5).mid(0, 3),
             (QStringList{u"合计"_s, u"60.00"_s, u"55.00"_s, u"5.00"_s}));
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    saveScreenshot(list, u"receipts-list.png"_s);

    // The older note is settled, the newer one owes 35.
    QCOMPARE(b.paidOn(older), 40.0);
    QCOMPARE(b.paidOn(newer), 15.0);
    const QList<PayableNote> notes = CustomerNotes(b.f.db(), u"五金店"_s, false);
    QVERIFY(notes[0].settled());
    // 50 - 15 = 35 still open on the newer note.
    QCOMPARE(notes[1].open(), 35.0);

    // Delete asks with "no" ready: a reflexive Enter keeps the receipt.
    const QString billNo = grid.cell(2, 1);
    b.dialogs.answers = {false};
    key(Qt::Key_Delete);
    // The question was asked with "no" as the default answer, and it names the receipt.
    QCOMPARE(b.dialogs.presets.last(), Dialogs::Answer::No);
    QVERIFY(b.dialogs.questions.last().contains(billNo));
    QCOMPARE(column(grid, 2), QStringList{billNo});
    b.dialogs.answers = {true};
    key(Qt::Key_Delete);
    // Once deleted, the list shows a single empty row.
    QCOMPARE(column(grid, 2), QStringList{QString()});
    // Deleting the receipt also undoes both allocations.
    QCOMPARE(b.paidOn(older), 0.0);
    QCOMPARE(b.paidOn(newer), 0.0);
    QSqlQuery logged = ExecSql(b.f.db(), u"select FModule,FMemo from piOperation where FFunction='删除'"_s);
    QVERIFY(logged.next());
    QCOMPARE(logged.value(0).toString() + logged.value(1).toString(), u"收款单"_s + billNo);
}

// The clerk lists December's receipts of the shops, with the customer moved to the front and the note
// hidden, and prints them from the preview; a search that finds nothing leaves nothing to print.
void TestAccountWindows::receiptsListedPrintedAsShown()
{
    Books b;
    // Three receipts in December and one in November, which falls outside the default range.
    b.receive(u"五金店"_s, {2026, 12, 5}, 120);
    b.receive(u"杂货店"_s, {2026, 12, 8}, 80.5);
    b.receive(u"建材行"_s, {2026, 12, 10}, 25);
    b.receive(u"五金店"_s, {2026, 11, 20}, 30);

    TfrmReceipts list(b.f.ctx);
    FakeReportOutput output;
    output.outcomes = {PrintOutcome::Printed};
    list.setReportOutput(&output);
    list.resize(1366, 768);
    QVERIFY(ShowActive(list));
    DataGrid &grid = *list.grid();
    // The focus starts in the search box; "店" matches 五金店 and 杂货店 but not 建材行.
    type(u"店"_s);
    key(Qt::Key_Return);
    QCOMPARE(column(grid, 4), (QStringList{u"五金店"_s, u"杂货店"_s}));
    // Moves the customer column to the front and hides column 9 by setting its width to 0.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(4), 1);
    grid.setColWidth(9, 0);
    key(Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(output.previewed.size(), 1);
    const PreparedReport &report = output.previewed.first();
    QCOMPARE(report.documentName(), u"收款单(2026-12-01至2026-12-31)"_s);
    QCOMPARE(report.pages.size(), 1u);
    const QStringList texts = PageTexts(report.pages.front());
    // The printed headers follow the shown order, customer first, and leave out the hidden column.
    QCOMPARE(texts.mid(0, 11),
             (QStringList{u"收款单"_s, u"2026-12-01 至 2026-12-31　检索内容：店"_s, u"客户名称"_s,
                          u"收款单号"_s, u"收款日期"_s, u"收款金额"_s, u"已分配"_s, u"未分配(预收)"_s,
                          u"收款方式"_s, u"制单人"_s, u"五金店"_s}));
    QCOMPARE(texts.mid(11, 3), (QStringList{grid.cell(2, 1), u"2026-12-05"_s, u"120.00"_s}));
    QVERIFY(texts.contains(u"杂货店"_s) && texts.contains(u"80.50"_s) && !texts.contains(u"建材行"_s));
    const qsizetype total = texts.indexOf(u"合计"_s);
    QVERIFY(total > 0);
    // 120 + 80.50 received; no notes exist, so nothing is allocated.
    QCOMPARE(texts.mid(total + 1, 3), (QStringList{u"200.50"_s, u"0.00"_s, u"200.50"_s}));
    QCOMPARE(texts.last(), u"第1页 共1页"_s);
    QCOMPARE(QApplication::focusWidget(), &grid);

    // The preview the clerk gets; Esc closes it, and only the printed list was logged.
    PrinterOutput printer(b.dialogs);
    // The real printer output shows the preview, which the timer closes with Esc.
    list.setReportOutput(&printer);
    bool previewed = false;
    QTimer::singleShot(0, this, [&] {
        auto *preview = qobject_cast<ReportPreviewDialog *>(QApplication::activeModalWidget());
        QVERIFY(preview);
        auto closeOnFailure = qScopeGuard([preview] { preview->reject(); });
        preview->resize(1366, 768);
        QVERIFY(ShowActive(*preview));
        saveScreenshot(*preview, u"receipts-print-preview.png"_s);
        key(Qt::Key_Escape);
        QVERIFY(!preview->isVisible());
        closeOnFailure.dismiss();
        previewed = true;
    });
    list.printList();
    QVERIFY(previewed);
    QSqlQuery logged =
        ExecSql(b.f.db(), u"select count(*) from piOperation where FModule=? and FFunction=?"_s,
                {u"收款单"_s, u"打印"_s});
    QVERIFY(logged.next());
    // Only the print made through the fake output's Printed outcome was logged; the preview closed
    // with Esc added nothing.
    QCOMPARE(logged.value(0).toInt(), 1);

    list.setReportOutput(&output);
    QVERIFY(ShowActive(list));
    key(Qt::Key_F, Qt::ControlModifier);
    type(u"无此客户"_s);
    key(Qt::Key_Return);
    QVERIFY(!list.findChild<QPushButton *>(u"btnPrint"_s)->isEnabled());
    key(Qt::Key_P, Qt::AltModifier);
    // Gives a preview that should not come a chance to appear before the count is checked.
    QTest::qWait(200);
    QCOMPARE(output.previewed.size(), 1);
}

// 五金店 owes 60 of its deliveries of 12-01 and 10-20 after paying 120 on account; 建材行 owes a
// delivery of 102 days (its voided one counts nowhere); 回头客 paid more than it took. Enter on a
// customer opens its statement.
void TestAccountWindows::receivablesAgedAndDrilledDownToTheStatement()
{
    Books b;
    // 五金店 took 100 + 50 + 30 = 180 and paid 120; oldest first, 30 of the 10-20 delivery and the 30
    // of 12-01 stay open.
    b.deliver(u"五金店"_s, {2026, 8, 1}, 100);
    b.deliver(u"五金店"_s, {2026, 10, 20}, 50);
    b.deliver(u"五金店"_s, {2026, 12, 1}, 30);
    b.receive(u"五金店"_s, {2026, 12, 5}, 120);
    b.deliver(u"建材行"_s, {2026, 9, 1}, 80);
    const qint64 voided = b.deliver(u"建材行"_s, {2026, 12, 2}, 500);
    // Voids the 500 note directly in the database, after it was saved.
    ExecSql(b.f.db(), u"update cqsalebill set FBillStatus=? where FInterID=?"_s, {kStatusVoid, voided});
    b.deliver(u"回头客"_s, {2026, 12, 3}, 10);
    b.receive(u"回头客"_s, {2026, 12, 4}, 25);

    TfrmMain2 main(b.f.ctx, MainCommands());
    main.resize(1366, 768);
    QVERIFY(ShowActive(main));
    CommandTable commands = MainCommands();
    // Opens the receivables window as an MDI child through the main command table.
    auto *window = qobject_cast<TfrmReceivables *>(main.OpenChildForm(FindCommand(commands, CommandId::Receivables).window));
    QVERIFY(window);
    DataGrid &grid = *window->grid();
    QCOMPARE(window->dateEdit()->date(), QDate(2026, 12, 12));
    QCOMPARE(column(grid, 1), (QStringList{u"五金店"_s, u"回头客"_s, u"建材行"_s}));
    // 180 - 120 = 60; 10 - 25 = -15 paid ahead; 建材行's 80, with the void 500 left out.
    QCOMPARE(column(grid, 2), (QStringList{u"60.00"_s, u"-15.00"_s, u"80.00"_s}));
    QCOMPARE(column(grid, 3), (QStringList{u"30.00"_s, QString(), QString()}));
    QCOMPARE(column(grid, 4), (QStringList{u"30.00"_s, QString(), QString()}));
    QCOMPARE(column(grid, 5), (QStringList{QString(), QString(), QString()}));
    // The 建材行 delivery of 09-01 is 102 days old; 五金店's open amounts are 11 and 53 days old, and
    // 回头客 owes nothing to age.
    QCOMPARE(column(grid, 6), (QStringList{QString(), QString(), u"80.00"_s}));
    // 60 - 15 + 80 = 125 in total.
    QCOMPARE(footer(grid, 1), (QStringList{u"合计"_s, u"125.00"_s, u"30.00"_s, u"30.00"_s, u"0.00"_s, u"80.00"_s}));
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    saveScreenshot(*window, u"receivables.png"_s);

    // On the last day of November the receipt had not come: 五金店 owed both older deliveries.
    key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), window->dateEdit());
    window->dateEdit()->setDate({2026, 11, 30});
    // On 11-30, 回头客 had no deliveries yet and 五金店 owed 100 + 50.
    key(Qt::Key_Return);
    QCOMPARE(column(grid, 1), (QStringList{u"五金店"_s, u"建材行"_s}));
    QCOMPARE(column(grid, 4), (QStringList{u"50.00"_s, QString()}));
    QCOMPARE(column(grid, 5), (QStringList{QString(), u"80.00"_s})); // 90 days old that day
    QCOMPARE(column(grid, 6), (QStringList{u"100.00"_s, QString()}));

    grid.setFocus();
    QCOMPARE(grid.currentRow(), 1);
    // Enter on the first customer opens its statement in the MDI area.
    key(Qt::Key_Return);
    auto *statement = qobject_cast<TfrmRptSale11 *>(main.findChild<QMdiArea *>()->currentSubWindow()->widget());
    QVERIFY(statement);
    QCOMPARE(statement->searchBox()->currentText(), u"五金店"_s);
    QCOMPARE(statement->fromDate()->date(), QDate(2026, 9, 1));
    // The statement ends on the chosen date; from 09-01, the 08-01 delivery falls into the opening
    // balance.
    QCOMPARE(statement->toDate()->date(), QDate(2026, 11, 30));
    DataGrid &lines = *statement->grid();
    lines.gridModel()->finishLoading();
    // The customer's account over the range: its one delivery between the opening and closing balance.
    QCOMPARE(column(lines, lines.columnByField(u"fcs"_s)), QStringList(3, u"五金店"_s));
    QCOMPARE(column(lines, lines.columnByField(u"fsalesyle"_s)),
             (QStringList{u"期初余额"_s, u"送货"_s, u"期末余额"_s}));
}

QTEST_MAIN(TestAccountWindows)
#include "tst_accountwindows.moc"
