/*
 * Tests for the customer statement window (TfrmRptSale11) and the two sale batch windows (print
 * and status change), driven mostly from the keyboard. BatchFixture wraps a BillFixture, points
 * its context at FakeDialogs so messages and questions are recorded rather than shown, makes the
 * user an administrator and saves two bills of today. Each test builds its own fixture, shows a
 * window at a fixed size and presses keys to whatever widget has the focus. Results are read back
 * from grid cells by field name, from footer totals and from statuses stored in the database.
 */
#include "widgets/mnemonics.h"
#include "../billing/billfixture.h"
#include "activewindow.h"
#include "fakedialogs.h"
#include "keyboard.h"

#include "accounts/receipts.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "users/permission.h"
#include "core/dataservices.h"
#include "management/ui/listwindowparts.h"
#include "management/ui/tfrmrptsale11.h"
#include "management/ui/tfrmsalebatch.h"
#include "widgets/datagrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// QTest runs each private slot as one test, in the order declared; since each builds a fresh
// BatchFixture, no test depends on another's bills.
class TestBatchWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statementListsTheCustomersLines();
    void statusOfTickedBillsIsChanged();
    void returnNotesAreChosenByKind();
    void batchPrintWantsATickedBill();
    void bigTotalsAreDrawnWhole();
    void reversedRangeKeepsTheList();
    void onlyAdministratorsSetUpTheStatementGrid();
};

namespace {

// Two saved bills of today: 张三五金 with two lines, 李四商行 with one; an administrator at work.
struct BatchFixture
{
    BillFixture f;
    FakeDialogs dialogs;
    // FInterID of each bill saved in the constructor; zero only before it runs.
    qint64 zhang = 0;
    qint64 li = 0;

    BatchFixture()
    {
        // Set before any window is built from the context, so the windows' messages and answers go
        // through the fake, where the tests read lastMessage and set answers.
        f.ctx.dialogs = &dialogs;
        // "1" makes the user an administrator; onlyAdministratorsSetUpTheStatementGrid sets "0" to
        // see the refusal.
        f.ctx.sys.IfAdmin = u"1"_s;
        // Each line is field=value pairs joined by '|'; 张三五金 gets screws 3 × 10 and washers 100 ×
        // 0.5.
        zhang = save(u"张三五金"_s,
                     {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10"_s, u"FXINGHAO=垫片|FQTY=100|FPRICE=0.5"_s});
        li = save(u"李四商行"_s, {u"FXINGHAO=扳手|FQTY=1|FPRICE=35.8"_s});
    }

    // qFatal ends the whole run on a failed save, because QVERIFY returns void and cannot be used
    // in a function returning a value.
    qint64 save(const QString &customer, const QStringList &lines)
    {
        SaleBill bill = f.bill(customer, lines);
        if (!SaveBill(f.ctx, f.paras, bill).saved)
            qFatal("bill not saved");
        return bill.header.interId;
    }

    qint64 giveBack(qint64 note, const QMap<int, double> &quantities) { return f.giveBack(note, quantities); }

    // The status as stored in cqsalebill for that FInterID, not as the grid shows it.
    QString status(qint64 interId) const
    {
        return GetFieldValue(f.t.db(), u"cqsalebill"_s, u"FBillStatus"_s, {u"where FInterID=?"_s, {interId}});
    }

    // The fixed size keeps column widths, and so the cutShortTexts checks, the same on every run.
    template <class Window> void show(Window &window)
    {
        window.resize(1366, 768);
        QVERIFY(ShowActive(window));
    }

    // The key goes to the widget holding the focus, as a clerk's keystroke would, not to a widget
    // the test picks.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyToFocus(key, modifiers);
    }
    static void type(const QString &text) { TypeToFocus(text); }
    // A button as the keyboard reaches it: Tab until it has the focus, then Space.
    static void press(QWidget &window, const QString &caption)
    {
        QPushButton *button = nullptr;
        // If two buttons share the caption, the last one found is used.
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (WithoutMnemonic(b->text()) == caption)
                button = b;
        QVERIFY2(button, qPrintable(caption));
        // At most 40 Tabs: a button the Tab order never reaches fails the QCOMPARE below instead
        // of looping forever.
        for (int i = 0; i < 40 && QApplication::focusWidget() != button; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        key(Qt::Key_Space);
    }
};

// cell takes the column first, then the row; rows are read from 1, so row 0 is left out of the
// list.
QStringList column(const DataGrid &grid, const QString &field)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell(grid.columnByField(field), row);
    return texts;
}

} // namespace

// Ctrl+F, the customer, Enter: the statement shows that customer's account, from the opening balance
// through the lines and the receipt to the closing balance.
void TestBatchWindows::statementListsTheCustomersLines()
{
    BatchFixture b;
    // Amounts are given outright here: 30 and 50, so the statement's sums can be checked exactly.
    b.save(u"赵六五金"_s, {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10|FAMOUNT=30"_s,
                           u"FXINGHAO=垫片|FQTY=100|FPRICE=0.5|FAMOUNT=50"_s});
    Receipt paid;
    paid.customer = u"赵六五金"_s;
    paid.date = b.f.clock.today();
    paid.amount = 20;
    paid.method = u"转账"_s;
    // An empty string from SaveReceipt means the receipt was saved.
    QCOMPARE(SaveReceipt(b.f.ctx, paid, {}), QString());
    TfrmRptSale11 window(b.f.ctx);
    b.show(window);
    BatchFixture::key(Qt::Key_F, Qt::ControlModifier);
    // The focus lands in a child of the search box, not on the box itself.
    QVERIFY(window.searchBox()->isAncestorOf(QApplication::focusWidget()));
    BatchFixture::type(u"赵六五金"_s);
    BatchFixture::key(Qt::Key_Return);
    const DataGrid &grid = *window.grid();
    QCOMPARE(column(grid, u"fsalesyle"_s), (QStringList{u"期初余额"_s, u"送货"_s, u"送货"_s, u"收款"_s, u"期末余额"_s}));
    QCOMPARE(column(grid, u"fxinghao"_s), (QStringList{QString(), u"螺丝"_s, u"垫片"_s, QString(), QString()}));
    QCOMPARE(column(grid, u"famount"_s), (QStringList{QString(), u"30.00"_s, u"50.00"_s, QString(), QString()}));
    QCOMPARE(column(grid, u"FReceived"_s), (QStringList{QString(), QString(), QString(), u"20.00"_s, QString()}));
    // Balance runs 0, +30 = 30, +50 = 80, −20 received = 60, and the closing row repeats 60.
    QCOMPARE(column(grid, u"FBalance"_s), (QStringList{u"0.00"_s, u"30.00"_s, u"80.00"_s, u"60.00"_s, u"60.00"_s}));
    // Footers show three decimals, while the cells above show two.
    QCOMPARE(grid.gridModel()->footerText(grid.columnByField(u"famount"_s)), u"80.000"_s);
    QCOMPARE(grid.gridModel()->footerText(grid.columnByField(u"FReceived"_s)), u"20.000"_s);
    // QTRY gives the layout time to settle; an empty list means no cell had its text cut short.
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/statement.png"_s);

    // Narrowed to the screws, the washers and the receipt after them are one row that keeps the balance.
    BatchFixture::key(Qt::Key_F, Qt::ControlModifier);
    BatchFixture::type(u"赵六五金 螺丝"_s);
    BatchFixture::key(Qt::Key_Return);
    // The washers line and the receipt fold into one 其他往来 row: 50 in, 20 received, balance 30 + 50
    // − 20 = 60.
    QCOMPARE(column(grid, u"fsalesyle"_s),
             (QStringList{u"期初余额"_s, u"送货"_s, u"其他往来"_s, u"期末余额"_s}));
    QCOMPARE(column(grid, u"fxinghao"_s), (QStringList{QString(), u"螺丝"_s, u"（未列出）"_s, QString()}));
    QCOMPARE(column(grid, u"FBillNo"_s).at(2), QString());
    QCOMPARE(column(grid, u"FDate"_s).at(2), b.f.clock.today().toString(u"yyyy-MM-dd"_s));
    QCOMPARE(column(grid, u"famount"_s), (QStringList{QString(), u"30.00"_s, u"50.00"_s, QString()}));
    QCOMPARE(column(grid, u"FReceived"_s), (QStringList{QString(), QString(), u"20.00"_s, QString()}));
    QCOMPARE(column(grid, u"FBalance"_s), (QStringList{u"0.00"_s, u"30.00"_s, u"60.00"_s, u"60.00"_s}));
    // Footer totals still count the folded row: 30 + 50 = 80, and 20 received.
    QCOMPARE(grid.gridModel()->footerText(grid.columnByField(u"famount"_s)), u"80.000"_s);
    QCOMPARE(grid.gridModel()->footerText(grid.columnByField(u"FReceived"_s)), u"20.000"_s);
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/statement-words.png"_s);
}

// The customer and Enter narrow the list, Tab to the list and Space tick the bill, the status is chosen and
// the change made from the keyboard; the other bill keeps its status.
void TestBatchWindows::statusOfTickedBillsIsChanged()
{
    BatchFixture b;
    TfrmSaleBatchUpdateStatus window(b.f.ctx);
    // Both dates today, so both fixture bills fall in the range.
    window.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(window);
    QCOMPARE(window.grid()->rowCount(), 3);
    BatchFixture::type(u"李四商行"_s);
    BatchFixture::key(Qt::Key_Return);
    // From 3 rows down to 2: only 李四商行's bill remains.
    QCOMPARE(window.grid()->rowCount(), 2);
    for (int i = 0; i < 10 && QApplication::focusWidget() != window.grid(); ++i)
        BatchFixture::key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.grid());
    QCOMPARE(window.grid()->currentCol(), 2); // the tick box
    BatchFixture::key(Qt::Key_Space);
    QCOMPARE(window.checkedBills(), QList<qint64>{b.li});
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/batchstatus.png"_s);

    BatchFixture::press(window, u"批量更改状态"_s);
    // Without a status chosen, the press only warns; the ticked bill's status is left as it was.
    QCOMPARE(b.dialogs.lastMessage(), u"请选择一种状态，才能开始更新操作！"_s);
    // The radio button is focused directly and ticked with Space instead of being reached by Tab.
    window.statusButton(2)->setFocus();
    BatchFixture::key(Qt::Key_Space);
    BatchFixture::press(window, u"批量更改状态"_s);
    // The stored status is the button's own caption.
    QCOMPARE(b.status(b.li), window.statusButton(2)->text());
    QCOMPARE(b.status(b.zhang), u"未打印"_s);
}

// Alt+K and Down: the window lists the return notes, in red and negative as stored, and gives the ticked
// one a status; the delivery notes keep theirs.
void TestBatchWindows::returnNotesAreChosenByKind()
{
    BatchFixture b;
    const qint64 back = b.giveBack(b.zhang, {{1, 1.0}});
    TfrmSaleBatchUpdateStatus window(b.f.ctx);
    window.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(window);
    QCOMPARE(window.grid()->rowCount(), 3); // the two delivery notes
    // Alt+K is sent to the window itself, where the mnemonic is handled, not to the focus widget.
    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window.kindBox());
    // Down in the kind box picks the next kind, 退货单, and the list follows without Enter.
    BatchFixture::key(Qt::Key_Down);
    const DataGrid &grid = *window.grid();
    QCOMPARE(grid.rowCount(), 2);
    QVERIFY(grid.cell(4, 1).startsWith(u"TH-"_s));
    QCOMPARE(grid.cell(7, 1), u"-1.00"_s);
    QCOMPARE(grid.cell(9, 1), u"-10.00"_s);
    QCOMPARE(grid.gridModel()->footerText(9), u"-10.000"_s);
    QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 9), Qt::ForegroundRole).value<QColor>(),
             kReturnTextColour);
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());

    for (int i = 0; i < 10 && QApplication::focusWidget() != window.grid(); ++i)
        BatchFixture::key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.grid());
    BatchFixture::key(Qt::Key_Space);
    QCOMPARE(window.checkedBills(), QList<qint64>{back});
    window.statusButton(2)->setFocus();
    BatchFixture::key(Qt::Key_Space);
    BatchFixture::press(window, u"批量更改状态"_s);
    // Button 2 is 已签回, the status stored for the return note.
    QCOMPARE(b.status(back), u"已签回"_s);
    QCOMPARE(b.status(b.zhang), u"未打印"_s);
    QCOMPARE(window.kindBox()->currentText(), u"退货单"_s); // the list after the change keeps the choice
    QCOMPARE(window.grid()->cell(5, 1), u"已签回"_s);
}

void TestBatchWindows::batchPrintWantsATickedBill()
{
    BatchFixture b;
    TfrmSaleBatch window(b.f.ctx);
    window.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(window);
    // No bill is ticked yet, so batch printing refuses.
    BatchFixture::press(window, u"批量打印"_s);
    QCOMPARE(b.dialogs.lastMessage(), u"您还没有选择批量打印的单据！"_s);
    BatchFixture::press(window, u"全选"_s);
    QCOMPARE(window.checkedBills().size(), 2);
}

// A seven-digit line among small ones: the statement and both batch lists draw every cell and total whole.
void TestBatchWindows::bigTotalsAreDrawnWhole()
{
    BatchFixture b;
    // 1234567 × 8.5 = 10493819.5, eight digits before the point, among small amounts.
    b.save(u"王五建材"_s, {u"FXINGHAO=钢管|FQTY=1234567|FPRICE=8.5"_s});
    TfrmRptSale11 statement(b.f.ctx);
    b.show(statement);
    statement.grid()->gridModel()->finishLoading();
    QTRY_COMPARE(statement.grid()->cutShortTexts(), QStringList());

    TfrmSaleBatch print(b.f.ctx);
    print.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(print);
    QTRY_COMPARE(print.grid()->cutShortTexts(), QStringList());

    TfrmSaleBatchUpdateStatus status(b.f.ctx);
    status.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(status);
    // One row more than before: the third bill of today.
    QCOMPARE(status.grid()->rowCount(), 4);
    QTRY_COMPARE(status.grid()->cutShortTexts(), QStringList());
}

void TestBatchWindows::reversedRangeKeepsTheList()
{
    BatchFixture b;
    TfrmSaleBatchUpdateStatus status(b.f.ctx);
    status.setDates(b.f.clock.today(), b.f.clock.today());
    b.show(status);
    QCOMPARE(status.grid()->rowCount(), 3);
    // To-date one day before from-date: the search must refuse and keep the 3 rows already listed.
    status.setDates(b.f.clock.today(), b.f.clock.today().addDays(-1));
    status.search();
    QCOMPARE(b.dialogs.lastMessage(), u"开始日期不能晚于结束日期"_s);
    QCOMPARE(status.grid()->rowCount(), 3);

    TfrmRptSale11 statement(b.f.ctx);
    b.show(statement);
    statement.fromDate()->setDate(statement.toDate()->date().addDays(1));
    // Cleared so that lastMessage can only come from this search, not from the status window's
    // identical warning above.
    b.dialogs.messages.clear();
    statement.search();
    QCOMPARE(b.dialogs.lastMessage(), u"开始日期不能晚于结束日期"_s);
}

void TestBatchWindows::onlyAdministratorsSetUpTheStatementGrid()
{
    BatchFixture b;
    // Changed after the fixture but before the window is built from the context.
    b.f.ctx.sys.IfAdmin = u"0"_s;
    TfrmRptSale11 statement(b.f.ctx);
    b.show(statement);
    // Were the settings window to open, it is closed so that the test goes on and fails.
    QTimer::singleShot(1000, &statement, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    statement.gridSettings();
    // The refusal message is the only sign the settings window stayed shut.
    QCOMPARE(b.dialogs.lastMessage(), kPermissionRefused);
}

// QTEST_MAIN makes the application object and runs every slot above.
QTEST_MAIN(TestBatchWindows)
#include "tst_batchwindows.moc"
