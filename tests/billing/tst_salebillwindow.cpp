/*
 * Drives the sale bill window from end to end through a WindowFixture. The fixture opens
 * TfrmSaleBill, sends keys and clicks, and records messages, questions, mailed files and print
 * output instead of showing them. Each test builds its own fixture and seeds bills, receipts,
 * customers and parameters through w.f, then opens the window. Results are checked both on the
 * widgets and by querying cqsalebill and piOperation directly. Answers to questions come from
 * w.dialogs.answers, which is set before the action that asks.
 */
#include "windowfixture.h"

#include "accounts/receipts.h"
#include "admin/ui/tfrmtitlesetting.h"

#include "billing/billflow.h"
#include "billing/billstore.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/settingfile.h"
#include "widgets/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each private slot runs as one QtTest case, in declaration order, each on a fresh fixture.
class TestSaleBillWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkEntersABillByKeyboard();
    void enterOnTheLastCellAddsALine();
    void unsavedBillIsNotPrinted();
    void savedBillIsMailedAsPdfWithoutBeingMarked();
    void incompleteColumnFocusesItsCell();
    void customerListFollowsTheText();
    void customerFoundByAnyPinyinReading();
    void headerHeightsAreKept();
    void headerCaptionsFollowTheTitleSettings();
    void statusCommandsOnASavedBill();
    void aPaidNoteEditedDownAsksFirst();
};

// Covers a whole bill typed by keyboard only: customer lookup, header walk, three grid lines,
// save, next bill and paging back.
void TestSaleBillWindow::clerkEntersABillByKeyboard()
{
    WindowFixture w;
    TfrmSaleBill &window = w.open();
    QVERIFY(window.captionText().endsWith(u" - 新增"_s));
    QCOMPARE(QApplication::focusWidget(), window.customerEdit());

    // Customer: the beginning of the pinyin, then Down to the second 张 and Enter.
    w.type(u"ZHANG"_s);
    QVERIFY(window.customerList()->isVisible());
    QCOMPARE(window.customerEdit()->text(), u"ZHANG"_s);
    w.key(Qt::Key_Down);
    QCOMPARE(window.customerEdit()->text(), u"张伟建材"_s);
    w.key(Qt::Key_Enter);
    QVERIFY(!window.customerList()->isVisible());
    auto *address = window.findChild<QLineEdit *>(u"edcsaddress"_s);
    QCOMPARE(QApplication::focusWidget(), address);
    QCOMPARE(address->text(), u"广州天河"_s); // filled from the customer list on leaving the field
    QCOMPARE(window.findChild<QLineEdit *>(u"edcsbianma"_s)->text(), u"C002"_s);

    // Enter walks through the header into the grid.
    for (int i = 0; i < 40 && QApplication::focusWidget() != &w.grid(); ++i)
        w.key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), &w.grid());
    w.moveTo(1, u"FBIANMA"_s);

    const QList<QStringList> lines{
        {u"螺丝"_s, u"3"_s, u"10"_s}, {u"垫片"_s, u"1,200"_s, u"0.5"_s}, {u"扳手"_s, u"2"_s, u"35.8"_s}};
    // Line n is entered on grid row n+1 because row 0 is the caption row.
    for (int n = 0; n < lines.size(); ++n) {
        const int row = n + 1;
        w.key(Qt::Key_Return); // past the code
        w.key(Qt::Key_Return); // past the pinyin code
        w.moveTo(row, u"FXINGHAO"_s);
        w.type(lines[n][0]);
        w.key(Qt::Key_Return);
        w.key(Qt::Key_Return); // specification
        w.key(Qt::Key_Return); // unit
        w.moveTo(row, u"FQTY"_s);
        w.type(lines[n][1]);
        w.key(Qt::Key_Return);
        w.moveTo(row, u"FPRICE"_s);
        w.type(lines[n][2]);
        w.key(Qt::Key_Return);
        w.moveTo(row, u"FAMOUNT"_s); // read-only, but Enter stops there
        w.key(Qt::Key_Return);
        w.moveTo(row, u"FDESCRIPTION"_s);
        w.key(Qt::Key_Return); // the last visible column: on to the next line
        w.moveTo(row + 1, u"FBIANMA"_s);
    }
    // Amount is quantity times price: 3 × 10 = 30.00, 1200 × 0.5 = 600.00, 2 × 35.8 = 71.60.
    QCOMPARE(w.cell(1, u"FAMOUNT"_s), u"30.00"_s);
    // The typed "1,200" with a thousands separator is read as 1200 and shown with two decimals.
    QCOMPARE(w.cell(2, u"FQTY"_s), u"1200.00"_s);
    QCOMPARE(w.cell(2, u"FAMOUNT"_s), u"600.00"_s);
    // The total label sums the line amounts: 30 + 600 + 71.6 = 701.60.
    QCOMPARE(window.findChild<QLabel *>(u"pamount"_s)->text(), u"701.60"_s);
    QVERIFY(!window.findChild<QLabel *>(u"pdaxie"_s)->text().isEmpty());

    w.key(Qt::Key_F3);
    QCOMPARE(w.dialogs.lastMessage(), w.f.paras.BillName_ss + u"保存成功。"_s);
    QVERIFY(window.captionText().endsWith(u" - 查看"_s));
    // Every saved row repeats the header fields, so customer, code and address are checked on each
    // line.
    QSqlQuery rows =
        ExecSql(w.f.db(), u"select fcs,fcsbianma,fcsaddress,fxinghao,fqty,fprice,famount,FEntryID,fbillno"
                          " from cqsalebill order by FEntryID"_s);
    const QList<QStringList> expected{{u"螺丝"_s, u"3"_s, u"10"_s, u"30"_s},
                                      {u"垫片"_s, u"1200"_s, u"0.5"_s, u"600"_s},
                                      {u"扳手"_s, u"2"_s, u"35.8"_s, u"71.6"_s}};
    QString savedNumber;
    for (int n = 0; n < expected.size(); ++n) {
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), u"张伟建材"_s);
        QCOMPARE(rows.value(1).toString(), u"C002"_s);
        QCOMPARE(rows.value(2).toString(), u"广州天河"_s);
        QCOMPARE(rows.value(3).toString(), expected[n][0]);
        // Values are compared as numbers, so the grid's two-decimal display and the stored form
        // need not match as text.
        QCOMPARE(rows.value(4).toDouble(), expected[n][1].toDouble());
        QCOMPARE(rows.value(5).toDouble(), expected[n][2].toDouble());
        QCOMPARE(rows.value(6).toDouble(), expected[n][3].toDouble());
        // FEntryID numbers the lines from 1 in entry order.
        QCOMPARE(rows.value(7).toInt(), n + 1);
        // All rows share one bill number, so keeping the last one is enough for the check after
        // the loop.
        savedNumber = rows.value(8).toString();
    }
    QVERIFY(!rows.next()); // the empty rows were not saved
    QVERIFY(!savedNumber.isEmpty());
    // A second F3 on the now viewed bill is refused rather than saving twice.
    w.key(Qt::Key_F3);
    QCOMPARE(w.dialogs.lastMessage(), u"本单不在编辑状态，不能保存！"_s);

    // F2: the next bill, empty, numbered after the saved one, focus back in the customer field.
    w.key(Qt::Key_F2);
    QVERIFY(window.captionText().endsWith(u" - 新增"_s));
    QCOMPARE(window.customerEdit()->text(), QString());
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), QString());
    QCOMPARE(window.findChild<QLabel *>(u"pamount"_s)->text(), QString());
    QVERIFY(window.bill().header.billNo != savedNumber);
    QCOMPARE(QApplication::focusWidget(), window.customerEdit());

    // From the unsaved bill "上一张" shows the latest saved one; before it there is none.
    auto *previous = window.findChild<QPushButton *>(u"btnPrev"_s);
    // The first press from the new bill shows the latest saved one. The second press has nothing
    // earlier and only gives a message.
    QTest::mouseClick(previous, Qt::LeftButton);
    QVERIFY(window.captionText().endsWith(u" - 查看"_s));
    QCOMPARE(window.customerEdit()->text(), u"张伟建材"_s);
    QCOMPARE(w.cell(3, u"FXINGHAO"_s), u"扳手"_s);
    QCOMPARE(window.statusText(), u"未打印"_s);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(w.dialogs.lastMessage(), u"已到第一张单据！"_s);
}

// With the default line count set to 2, the grid starts with one data line under its caption row.
void TestSaleBillWindow::enterOnTheLastCellAddsALine()
{
    WindowFixture w;
    // The parameter is set before open() so the new window starts with that row count.
    w.f.setParameter(u"默认单据行数"_s, u"2"_s);
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    QCOMPARE(grid.rowCount(), 2); // the row count includes the caption row
    grid.setCurrentCell(grid.columnByField(u"FDESCRIPTION"_s), 1);
    grid.setFocus();
    // Return on the last visible column of the only line appends a row: rowCount goes from 2 to 3.
    WindowFixture::key(Qt::Key_Return);
    QCOMPARE(grid.rowCount(), 3);
    w.moveTo(2, u"FBIANMA"_s);
    // Column 0 of the appended row holds its line number, here 2.
    QCOMPARE(grid.cell(0, 2), u"2"_s);
    // Down on the last line adds one more.
    WindowFixture::key(Qt::Key_Down);
    QCOMPARE(grid.rowCount(), 4);
    QVERIFY(window.b_IfEdit);
}

void TestSaleBillWindow::unsavedBillIsNotPrinted()
{
    WindowFixture w;
    w.open();
    WindowFixture::key(Qt::Key_F7);
    QCOMPARE(w.dialogs.lastMessage(), u"单据保存后才能进行打印操作，请先保存单据!"_s);
    WindowFixture::key(Qt::Key_F8);
    // F7 and F8 each give their own refusal, so there are two messages in total and neither
    // recorder receives anything.
    QCOMPARE(w.dialogs.messages.size(), 2);
    QVERIFY(w.output.previewed.isEmpty());
    QVERIFY(w.output.printed.isEmpty());
}

// 发送PDF in the more-menu: a saved delivery note on the designated template, named by its number;
// sending is no print, so the bill stays 未打印.
void TestSaleBillWindow::savedBillIsMailedAsPdfWithoutBeingMarked()
{
    WindowFixture w;
    // Limits the templates to one, so the PDF is made from that template.
    w.f.ctx.sys.ONLYMODULE = u"送货单-A4"_s;
    SaleBill bill = w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, bill).saved);
    TfrmSaleBill &window = w.open(bill.header.interId);
    auto *mail = window.findChild<QAction *>(u"actMailPdf"_s);
    QVERIFY(mail && mail->isEnabled());
    mail->trigger();
    QCOMPARE(w.dialogs.mailed.size(), 1);
    const QFileInfo sent(w.dialogs.mailed.first());
    // The mailed file is named after the bill number.
    QCOMPARE(sent.fileName(), bill.header.billNo + u".pdf"_s);
    QVERIFY(sent.size() > 0);
    // Removes the directory holding the generated PDF so the test leaves no files behind.
    QDir(sent.absolutePath()).removeRecursively();
    QVERIFY(w.output.printed.isEmpty());
    // The stored status stays 未打印 because mailing does not count as printing.
    QCOMPARE(GetFieldValue(w.f.db(), u"cqsalebill"_s, u"FBillStatus"_s,
                           {u"where FInterID=?"_s, {bill.header.interId}}),
             u"未打印"_s);
}

void TestSaleBillWindow::incompleteColumnFocusesItsCell()
{
    WindowFixture w;
    TfrmSaleBill &window = w.open();
    window.customerEdit()->setText(u"李四商行"_s);
    DataGrid &grid = w.grid();
    // Cells are set directly rather than typed, so only the save-time check of required columns is
    // exercised.
    grid.setCell(grid.columnByField(u"FXINGHAO"_s), 1, u"螺丝"_s);
    grid.setCell(grid.columnByField(u"FQTY"_s), 1, u"2"_s);
    grid.setCell(grid.columnByField(u"FXINGHAO"_s), 2, u"垫片"_s); // no quantity, which the grid requires
    WindowFixture::key(Qt::Key_F3);
    // The warning names the column by its caption 数量, the FQTY column.
    QCOMPARE(w.dialogs.lastMessage(), u"【数量】列数据录入不完整，请检查！"_s);
    QCOMPARE(w.dialogs.messages.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(QApplication::focusWidget(), &grid);
    // Focus goes to the first incomplete cell, row 2 in the FQTY column.
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.currentCol(), grid.columnByField(u"FQTY"_s));
    QVERIFY(window.captionText().endsWith(u" - 新增"_s));
    QSqlQuery count = ExecSql(w.f.db(), u"select count(*) from cqsalebill"_s);
    QVERIFY(count.next());
    // Nothing was written: the refused save leaves cqsalebill empty and the window still in 新增
    // mode.
    QCOMPARE(count.value(0).toInt(), 0);
}

void TestSaleBillWindow::customerListFollowsTheText()
{
    WindowFixture w;
    TfrmSaleBill &window = w.open();
    WindowFixture::type(u"lisi"_s);
    QVERIFY(window.customerList()->isVisible());
    QCOMPARE(window.customerList()->currentRow(), 3);
    // The extra x leaves no match and the list hides. Backspace restores the match and the list
    // shows again.
    WindowFixture::type(u"x"_s); // nothing matches any more
    QVERIFY(!window.customerList()->isVisible());
    WindowFixture::key(Qt::Key_Backspace);
    QVERIFY(window.customerList()->isVisible());
    WindowFixture::key(Qt::Key_Down); // from the last row round to the first
    QCOMPARE(window.customerEdit()->text(), u"张三五金"_s);
    WindowFixture::key(Qt::Key_Up);
    QCOMPARE(window.customerEdit()->text(), u"李四商行"_s);
    // The list hides once neither the field nor the list has the focus.
    window.findChild<QLineEdit *>(u"edzbbillno"_s)->setFocus();
    // QTRY_VERIFY keeps polling, because the list hides only after the focus change is processed
    // by the event loop.
    QTRY_VERIFY(!window.customerList()->isVisible());
}

// 成都五金 was recorded by a bill and has no full pinyin; 重庆机电 has ZHONGQING stored, while people
// say CHONGQING. Both are found by what the clerk types.
void TestSaleBillWindow::customerFoundByAnyPinyinReading()
{
    WindowFixture w;
    const QString customer = u"insert into picuslink(FItemID,FParentID,FName,FQUANPIN) values(?,1,?,?)"_s;
    // Blank FQUANPIN: this customer must still be found by typing the name's reading CHENGDU.
    ExecSql(w.f.db(), customer, {5, u"成都五金"_s, u""_s});
    ExecSql(w.f.db(), customer, {6, u"重庆机电"_s, u"ZHONGQINGJIDIAN"_s});
    TfrmSaleBill &window = w.open();
    const QList<std::pair<QString, QString>> cases = {
        {u"CHENGDU"_s, u"成都五金"_s}, {u"chongqing"_s, u"重庆机电"_s}, {u"CQ"_s, u"重庆机电"_s}};
    for (const auto &[typed, name] : cases) {
        window.customerEdit()->setFocus();
        // selectAll makes the typed text replace the previous case's customer name.
        window.customerEdit()->selectAll();
        WindowFixture::type(typed);
        QVERIFY2(window.customerList()->isVisible(), qPrintable(typed));
        WindowFixture::key(Qt::Key_Return);
        QCOMPARE(window.customerEdit()->text(), name);
    }
}

// Header layout choices made in one window carry over to the next window of the same fixture and
// are written to the settings file.
void TestSaleBillWindow::headerHeightsAreKept()
{
    WindowFixture w;
    TfrmSaleBill &first = w.open();
    // Folded, the header is 100 high and the fax field is hidden. With both the extra rows and the
    // memo rows shown, it is 188.
    QCOMPARE(first.headerHeight(), 100);
    auto *fax = first.findChild<QLineEdit *>(u"edcsfax"_s);
    QVERIFY(!fax->isVisible());
    first.toggleHeaderRows();
    QVERIFY(fax->isVisible());
    first.toggleHeaderMemoRows();
    QCOMPARE(first.headerHeight(), 188);
    QVERIFY(first.findChild<QLineEdit *>(u"edmemo2"_s)->isVisible());

    // The second window starts from the stored layout: height 188 with fax and memo2 visible.
    TfrmSaleBill &second = w.open();
    QCOMPARE(second.headerHeight(), 188);
    QVERIFY(second.findChild<QLineEdit *>(u"edcsfax"_s)->isVisible());
    QVERIFY(second.findChild<QLineEdit *>(u"edmemo2"_s)->isVisible());
    second.toggleHeaderRows(); // folded to 100, the memo choice stays for the next unfolding
    QCOMPARE(second.headerHeight(), 100);
    const QString file = w.f.ctx.home.settingFile();
    // After folding, the settings file holds SALEBILLPANEL=1, while SALEBILLPANEL2 still holds 2
    // for the memo rows.
    QCOMPARE(ReadSetting(file, u"FORMSHOW"_s, u"SALEBILLPANEL"_s), u"1"_s);
    QCOMPARE(ReadSetting(file, u"FORMSHOW"_s, u"SALEBILLPANEL2"_s), u"2"_s);
    QVERIFY(!second.findChild<QLineEdit *>(u"edmemo2"_s)->isVisible());
}

// "单据标题文字设置" in the more-menu: the new captions show in the open window at once.
void TestSaleBillWindow::headerCaptionsFollowTheTitleSettings()
{
    WindowFixture w;
    TfrmSaleBill &window = w.open();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<Tfrmtitlesetting *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        opened = true;
        QCOMPARE(editor->windowTitle(), u"单据标题文字设置-"_s + w.f.paras.BillName_ss);
        // Cell (3,1) of the editor's grid receives the new caption "单号:". The edit is then
        // confirmed and the dialog closed.
        editor->advgrid->setCell(3, 1, u"单号:"_s);
        editor->confirm();
        editor->accept();
    });
    window.findChild<QAction *>(u"actTitles"_s)->trigger();
    QVERIFY(opened);
    bool shown = false;
    // Any label in the window showing the new caption proves it was applied without reopening.
    for (const QLabel *label : window.findChildren<QLabel *>())
        shown = shown || label->text() == u"单号:"_s;
    QVERIFY(shown);
}

void TestSaleBillWindow::statusCommandsOnASavedBill()
{
    WindowFixture w;
    SaleBill saved = w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=1"_s, u"FXINGHAO=垫片|FQTY=2"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, saved).saved);
    const QSqlDatabase db = w.f.db();
    // Returns the status of each stored row of the saved bill, in line order. The bill has two
    // rows, so each check compares two entries.
    const auto stored = [&] {
        QSqlQuery query =
            ExecSql(db, u"select FBillStatus from cqsalebill where FInterID=? order by FEntryID"_s,
                    {saved.header.interId});
        QStringList statuses;
        while (query.next())
            statuses << query.value(0).toString();
        return statuses;
    };
    // Returns log entries as module|function|memo, limited to the three status commands, in FID
    // order.
    const auto logged = [&] {
        QSqlQuery query = ExecSql(db, u"select FModule,FFunction,FMemo from piOperation where FFunction in"
                                      " ('签回','反审','作废') order by FID"_s);
        QStringList entries;
        while (query.next())
            entries << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' +
                           query.value(2).toString();
        return entries;
    };
    // Expected log entry: bill name, the command in place of %1, then the bill number.
    const QString entry = w.f.paras.BillName_ss + u"|%1|"_s + saved.header.billNo;

    TfrmSaleBill &window = w.open(saved.header.interId);
    QCOMPARE(window.statusText(), u"未打印"_s);
    auto *signBack = window.findChild<QPushButton *>(u"btnSignBack"_s);
    QVERIFY(signBack->isEnabled());

    // A clerk without the grant is refused.
    w.f.ctx.sys.IfAdmin = u"0"_s;
    QTest::mouseClick(signBack, Qt::LeftButton);
    QCOMPARE(w.dialogs.lastMessage(), u"您没有权限进行此操作！请咨询系统管理员。"_s);
    QCOMPARE(stored(), QStringList(2, u"未打印"_s));
    w.f.ctx.sys.IfAdmin = u"1"_s;
    w.dialogs.messages.clear();

    // Signing back asks nothing; every row, the label and the log follow.
    w.dialogs.answers = {true};
    QTest::mouseClick(signBack, Qt::LeftButton);
    QVERIFY(w.dialogs.messages.isEmpty());
    QVERIFY(w.dialogs.questions.isEmpty());
    QCOMPARE(window.statusText(), u"已签回"_s);
    QCOMPARE(stored(), QStringList(2, u"已签回"_s));
    QCOMPARE(logged(), QStringList{entry.arg(u"签回"_s)});

    // Changing and saving the bill afterwards keeps the new status.
    window.modifyBill();
    QVERIFY(window.b_IfEdit);
    window.saveBill();
    QVERIFY(!window.b_IfEdit);
    QCOMPARE(w.dialogs.lastMessage(), w.f.paras.BillName_ss + u"保存成功。"_s);
    QCOMPARE(stored(), QStringList(2, u"已签回"_s));

    // Void needs a reverse first; a reverse answered No changes nothing.
    auto *reverse = window.findChild<QAction *>(u"actReverse"_s);
    auto *cancel = window.findChild<QAction *>(u"actVoid"_s);
    QVERIFY(reverse->isEnabled() && cancel->isEnabled());
    // Void is refused while the bill is 已签回.
    cancel->trigger();
    QCOMPARE(w.dialogs.lastMessage(), u"本单已在【已签回】状态，不能作废！请先执行反审操作！"_s);
    // Answering No to the reverse confirmation leaves the label, the rows and the log at one
    // entry.
    w.dialogs.answers = {false};
    reverse->trigger();
    QCOMPARE(w.dialogs.questions, QStringList{u"确实要要将本单反审到【未打印】状态吗？"_s});
    QCOMPARE(window.statusText(), u"已签回"_s);
    QCOMPARE(stored(), QStringList(2, u"已签回"_s));
    QCOMPARE(logged().size(), 1);

    reverse->trigger(); // yes
    QCOMPARE(window.statusText(), u"未打印"_s);
    cancel->trigger(); // yes
    QCOMPARE(w.dialogs.questions.last(), u"确实要要将本单设置为【已作废】状态吗？"_s);
    QCOMPARE(window.statusText(), u"已作废"_s);
    QCOMPARE(stored(), QStringList(2, u"已作废"_s));
    // Each command that took effect adds one log entry, in the order run: sign back, reverse,
    // void.
    QCOMPARE(logged(), (QStringList{entry.arg(u"签回"_s), entry.arg(u"反审"_s), entry.arg(u"作废"_s)}));
    QCOMPARE(w.dialogs.messages.size(), 2); // the save's hint and the refused void
}

// Generates main(), which runs every private slot, including the one defined below.
QTEST_MAIN(TestSaleBillWindow)
// A note of 20 fully paid is cut to 10 by keyboard: F3 asks whether the 10 paid too much goes back to
// the receipt; "no" (the default) saves nothing and leaves the clerk editing, "yes" saves.
void TestSaleBillWindow::aPaidNoteEditedDownAsksFirst()
{
    WindowFixture w;
    // One line of 10 × 2 = 20 is saved, then fully paid by a receipt of 20 allocated to that bill.
    SaleBill saved = w.f.bill(u"张三五金"_s, {u"FXINGHAO=螺丝|FQTY=10|FPRICE=2|FAMOUNT=20"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, saved).saved);
    Receipt receipt;
    receipt.customer = u"张三五金"_s;
    receipt.date = w.f.clock.today();
    receipt.amount = 20;
    // An empty returned string marks a successful SaveReceipt.
    QCOMPARE(SaveReceipt(w.f.ctx, receipt, {{saved.header.interId, 20.0}}), QString());

    TfrmSaleBill &window = w.open(saved.header.interId);
    window.modifyBill(); // 修改
    QVERIFY(window.b_IfEdit);
    DataGrid &grid = w.grid();
    grid.setFocus();
    grid.setCurrentCell(grid.columnByField(u"FQTY"_s), 1);
    // Quantity 5 makes the amount 5 × 2 = 10, so 20 − 10 = 10 has been paid too much.
    WindowFixture::type(u"5"_s);
    WindowFixture::key(Qt::Key_Return);
    w.dialogs.answers = {false};
    WindowFixture::key(Qt::Key_F3);
    // The question quotes the bill number, the receipt number, the paid 20.00, the new 10.00 and
    // the 10.00 overpaid.
    QCOMPARE(w.dialogs.questions, QStringList{u"送货单%1已收款20.00元（收款单%2），改动后只应收10.00元。\n多收的10.00元退回收款单，"
                                               "成为未分配的预收款。确实要保存吗？"_s.arg(saved.header.billNo, receipt.billNo)});
    // No is the preset default button of this question.
    QCOMPARE(w.dialogs.presets.last(), Dialogs::Answer::No);
    QVERIFY(window.b_IfEdit);
    QCOMPARE(w.cell(1, u"FQTY"_s), u"5.00"_s);
    // After No the grid keeps 5.00 and the window stays in edit mode, while the database still
    // holds quantity 10.
    QCOMPARE(ExecScalar(w.f.db(), u"select fqty from cqsalebill where FInterID=?"_s, {saved.header.interId})->toDouble(), 10.0);

    w.dialogs.answers = {true};
    WindowFixture::key(Qt::Key_F3);
    QVERIFY(!window.b_IfEdit);
    QCOMPARE(window.captionText(), u" "_s + w.f.paras.BillName_ss + u" - 查看"_s);
    // After Yes the receipt's allocation to the bill drops from 20 to 10.
    QCOMPARE(ListReceipts(w.f.db(), receipt.date, receipt.date, {}).value(0).allocated, 10.0);
}

#include "tst_salebillwindow.moc"
