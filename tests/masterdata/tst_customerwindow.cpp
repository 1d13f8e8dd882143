/*
 * Drives the customer list window from the keyboard, through the fixture, the way a clerk would,
 * and checks both what the screen shows and what reaches the database. Each test opens its own
 * fixture over a fresh home, so no test sees rows left by another. Dialogs that `inDialog` catches
 * are checked by their class; plain questions and messages go to the fixture's fake dialogs, which
 * record them for comparison. The count label, the grid's current row and the selected class are
 * read back after each step to show where the window leaves the clerk.
 */
#include "widgets/mnemonics.h"
#include "masterwindowfixture.h"

#include "core/chinesetext.h"
#include "core/dataservices.h"
#include "masterdata/customers.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/customerdialogs.h"
#include "masterdata/ui/tfrmcustomer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

using Fixture = MasterWindowFixture<TfrmCustomer>;

class TestCustomerWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkKeepsACustomerFromTheKeyboard();
    void refusalsKeepTheDialogOpen();
    void classesCannotBeLostWithTheirCustomers();
    void hundredsOfCustomersAreListedAndCounted();
    void balancesStandBesideTheNames();
};

// A whole round for one customer: a class, then create, find, edit and delete, each step starting
// from where the one before left the focus.
void TestCustomerWindow::clerkKeepsACustomerFromTheKeyboard()
{
    Fixture f;
    TfrmCustomer &w = f.open();
    QCOMPARE(f.selectedClassName(), u"默认分类"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    QVERIFY(!w.importButton()->isEnabled());

    // A class: the button, the name, Enter.
    f.inDialog<TfrmAddCustomerClass>([&] { f.button(u"新增客户分类"_s)->click(); },
                                     [](TfrmAddCustomerClass &d) {
                                         QCOMPARE(d.windowTitle(), u"客户分类 - 新增"_s);
                                         // One Enter both takes the name and closes the dialog,
                                         // and the window then selects the class it has just
                                         // saved.
                                         Fixture::enter(u"华南客户"_s);
                                     });
    QCOMPARE(f.selectedClassName(), u"华南客户"_s);

    // A customer: Insert in the list, Enter from field to field, Ctrl+S.
    f.grid().setFocus();
    f.inDialog<TfrmModCustomer>([&] { Fixture::key(Qt::Key_Insert); },
                                [](TfrmModCustomer &d) {
                                    QCOMPARE(QApplication::focusWidget(), d.field(u"fname"_s));
                                    Fixture::enter(u"张三五金"_s);
                                    Fixture::enter(u"0769-8888"_s);   // phone
                                    // An empty Enter still moves one field on, so the five Enters
                                    // in this order land the focus on the address field.
                                    Fixture::enter(u""_s);            // fax
                                    Fixture::enter(u"李四"_s);        // contact
                                    Fixture::enter(u"13800138000"_s); // contact phone
                                    QCOMPARE(QApplication::focusWidget(), d.field(u"faddress"_s));
                                    // Typed without Enter, because Ctrl+S saves from whichever
                                    // field has the focus.
                                    Fixture::type(u"东莞长安"_s);
                                    Fixture::key(Qt::Key_S, Qt::ControlModifier);
                                });
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    const int id = w.currentId();
    QVERIFY(id != 0);
    QCOMPARE(f.currentCell(u"FName"_s), u"张三五金"_s);
    // The row is read back from the database to prove that fields not shown in the grid were
    // saved, and that the customer went into the class selected in the tree.
    const Customer saved = LoadCustomer(f.db(), id);
    QCOMPARE(saved.value(u"flinkerphone"_s), u"13800138000"_s);
    QCOMPARE(saved.value(u"faddress"_s), u"东莞长安"_s);
    QCOMPARE(saved.parentId, w.selectedClass()->FClassID);

    // Found by the pinyin initials and by two words, across classes.
    f.search(u"zswj"_s);
    QCOMPARE(QApplication::focusWidget(), &f.grid());
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    QCOMPARE(w.currentId(), id);
    // Two blanks act as one separator, and 138 is found in the contact phone.
    f.search(u"张三  138"_s);
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
    // Every word must match somewhere; 广州 matches nothing, so one missing word empties the list.
    f.search(u"张三 广州"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    // Address and contact words match in either order, and the row stays current after the search.
    f.search(u"长安 李四"_s);
    QCOMPARE(w.currentId(), id);

    // Edited with Enter on its row; the row stays selected.
    f.inDialog<TfrmModCustomer>([&] { Fixture::key(Qt::Key_Return); },
                                [](TfrmModCustomer &d) {
                                    QCOMPARE(static_cast<QLineEdit *>(d.field(u"fname"_s))->text(),
                                             u"张三五金"_s);
                                    // Return in the name field moves the focus to the phone field.
                                    Fixture::key(Qt::Key_Return);
                                    // Ctrl+A goes straight to the phone field and selects its old
                                    // text, so the typed number replaces it instead of being
                                    // appended.
                                    QTest::keyClick(d.field(u"fphone"_s), Qt::Key_A, Qt::ControlModifier);
                                    Fixture::type(u"0769-9999"_s);
                                    Fixture::key(Qt::Key_S, Qt::ControlModifier);
                                });
    QCOMPARE(w.currentId(), id);
    QCOMPARE(f.currentCell(u"fphone"_s), u"0769-9999"_s);

    // Deleted with the Delete key after a question that names the customer.
    Fixture::key(Qt::Key_Delete);
    QCOMPARE(f.dialogs.questions.value(0), u"确实要删除客户【张三五金】吗？"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    // Loading a customer that no longer exists gives an itemId of 0.
    QCOMPARE(LoadCustomer(f.db(), id).itemId, 0);
}

void TestCustomerWindow::refusalsKeepTheDialogOpen()
{
    Fixture f;
    // Class 1 holds this customer before the window opens, so the duplicate check in the dialog
    // has a name to collide with.
    ExecSql(f.db(), u"insert into picuslink(FParentID,FName,fbianma,FIndex) values(1,'王府ABC','C01',1)"_s);
    f.open();
    f.inDialog<TfrmModCustomer>(
        [&] { f.button(u"新增"_s)->click(); },
        [&](TfrmModCustomer &d) {
            // The name check ignores the case of A to Z, so the lower-case letters still collide
            // with the stored name.
            Fixture::type(u"王府abc"_s);
            Fixture::key(Qt::Key_S, Qt::ControlModifier);
            QVERIFY(d.isVisible());
            QCOMPARE(f.dialogs.lastMessage(),
                     u"客户名称【王府abc】已经使用，系统不允许有重复的客户名称存在，请重新输入！"_s);
            QCOMPARE(QApplication::focusWidget(), d.field(u"fname"_s));

            // The notes take a line break only with Ctrl+Enter.
            d.field(u"fmemo"_s)->setFocus();
            // A plain Return would move to the next field; only Ctrl+Return puts a line break into
            // the notes.
            Fixture::type(u"一"_s);
            Fixture::key(Qt::Key_Return, Qt::ControlModifier);
            Fixture::type(u"二"_s);
            QCOMPARE(static_cast<QPlainTextEdit *>(d.field(u"fmemo"_s))->toPlainText(), u"一\n二"_s);

            // Esc with changes asks before they are thrown away; No keeps the dialog.
            f.dialogs.answers = {false};
            d.reject();
            QVERIFY(d.isVisible());
            QCOMPARE(f.dialogs.questions.last(), u"资料已经修改但尚未保存，确实要放弃所做的修改吗？"_s);
        });
    // Only the row inserted up front is listed; the refused customer was never saved.
    QCOMPARE(f.countText(), u"共 1 条记录"_s);
}

void TestCustomerWindow::classesCannotBeLostWithTheirCustomers()
{
    Fixture f;
    // Classes are rows of the same table with FParentID 0, so this adds class 2 with customers 3
    // and 4 under it.
    ExecSql(
        f.db(),
        u"insert into picuslink(FItemID,FParentID,FName,FIndex) values(2,0,'外地',2),(3,2,'甲',1),(4,2,'乙',2)"_s);
    TfrmCustomer &w = f.open();
    QVERIFY(SelectClassInTree(w.tree(), 2));
    QCOMPARE(f.countText(), u"共 2 条记录"_s);

    // The class is refused only after its own question has been asked, and the refusal names it.
    f.button(u"删除客户分类"_s)->click();
    QCOMPARE(f.dialogs.questions.last(), u"确实要删除客户分类【外地】吗？"_s);
    QCOMPARE(f.dialogs.lastMessage(), u"客户分类【外地】下存在客户名单，不能删除此客户分类！"_s);

    // This call asks its own question before it removes every customer of the selected class.
    w.deleteAllOfClass();
    QCOMPARE(f.dialogs.questions.last(), u"删除该分类【外地】下所有资料，确认继续吗？"_s);
    QCOMPARE(f.countText(), u"共 0 条记录"_s);
    // Now empty, the class is deleted and the tree falls back to the seeded class.
    f.button(u"删除客户分类"_s)->click();
    QCOMPARE(f.selectedClassName(), u"默认分类"_s);
    // The seeded class is the only one left, so its deletion is refused and the tree keeps its one
    // top item.
    f.button(u"删除客户分类"_s)->click();
    QCOMPARE(f.dialogs.lastMessage(), u"客户分类必须至少有一个，不能删除最后一个客户分类！"_s);
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
}

void TestCustomerWindow::hundredsOfCustomersAreListedAndCounted()
{
    Fixture f;
    const QStringList cities = {u"广州"_s, u"佛山"_s, u"东莞"_s, u"深圳"_s, u"中山"_s};
    const QStringList trades = {u"五金"_s, u"建材"_s, u"装饰"_s, u"水暖"_s, u"电器"_s, u"塑料"_s};
    const QStringList people = {u"张伟"_s, u"王芳"_s, u"李娜"_s, u"陈静"_s, u"刘强"_s, u"黄磊"_s, u"周杰"_s};
    {
        Transaction transaction(f.db());
        for (int i = 1; i <= 300; ++i) {
            // The city cycles with i % 5 and the trade with i % 6, which fixes how many names
            // share a city and a trade.
            const QString city = cities.at(i % cities.size());
            const QString name = city + u"恒达"_s + trades.at(i % trades.size()) + u"有限公司%1"_s.arg(i);
            // The code is zero-padded to four digits (C0001 to C0300), the group alternates by i %
            // 3, and the initials are computed here as a save would store them.
            ExecSql(
                f.db(),
                u"insert into picuslink(FParentID,FName,fbianma,fgroup,flinker,fphone,flinkerphone,faddress,"
                "FZHEKOU,FPRICESTYLE,FCSPYM,FIndex) values(1,?,?,?,?,?,?,?,?,?,?,?)"_s,
                {name, u"C%1"_s.arg(i, 4, 10, QChar(u'0')), i % 3 ? u"批发"_s : u"零售"_s,
                 people.at(i % people.size()), u"0769-8%1"_s.arg(100000 + i * 37),
                 u"138%1"_s.arg(10000000 + i * 7919), city + u"市工业大道%1号"_s.arg(i), i % 4 ? 1.0 : 0.95,
                 kCustomerPriceStyles.at(i % 3), PinyinInitials(name), i});
        }
        // All 300 inserts share one transaction and become visible to the window only on commit.
        transaction.commit();
    }
    f.open();
    QCOMPARE(f.countText(), u"共 300 条记录"_s);
    f.screenshot(u"customers.png"_s);
    // 东莞 is city index 2 and 五金 trade index 0, so i % 5 == 2 and i % 6 == 0, that is, i = 12, 42,
    // …, 282: ten customers.
    f.search(u"东莞 五金"_s);
    QCOMPARE(f.countText(), u"共 10 条记录"_s);

    // An export the clerk cancels in the file dialog writes nothing, and logs nothing.
    const QString logged = GetFieldValue(f.db(), u"piOperation"_s, u"count(*)"_s);
    // Buttons are matched on their caption with the mnemonic marker taken out, as the fixture's
    // `button` does.
    for (QPushButton *button : f.window->findChildren<QPushButton *>())
        if (WithoutMnemonic(button->text()) == u"导出"_s)
            button->click();
    // Exactly one file request shows the export reached the file dialog and stopped there.
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QCOMPARE(GetFieldValue(f.db(), u"piOperation"_s, u"count(*)"_s), logged);
}

// What each customer owes today, right after the name: deliveries less returns and receipts; a void
// bill and one dated after today do not count, a customer without bills owes 0.00.
void TestCustomerWindow::balancesStandBesideTheNames()
{
    Fixture f;
    // Rounds amounts to two decimals, which the expected balances below rely on.
    f.ctx.sys.jineround = u"#0.00"_s;
    const struct
    {
        const char16_t *customer, *date, *status;
        int type;
        double amount;
    } bills[] = {
        {u"张三五金", u"2026-11-02", u"已签回", 1, 1234.5}, {u"张三五金", u"2026-12-01", u"未打印", 2, -34.5},
        {u"张三五金", u"2026-12-05", u"已作废", 1, 999},    {u"张三五金", u"2026-12-13", u"未打印", 1, 50},
        {u"李四建材", u"2026-12-10", u"已打印", 1, 80},
    };
    // Each bill gets its own FInterID, 1 to 5, and from it a distinct bill number.
    int id = 0;
    for (const auto &bill : bills) {
        ++id;
        ExecSql(f.db(),
                u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,FBillStatus,fcs,famount)"
                " values(?,1,?,?,?,?,?,?)"_s,
                {id, bill.type, u"XS-%1"_s.arg(id), QString::fromUtf16(bill.date), QString::fromUtf16(bill.status),
                 QString::fromUtf16(bill.customer), bill.amount});
    }
    ExecSql(f.db(), u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount) values('SK-1','2026-12-11',?,200)"_s,
            {u"张三五金"_s});
    ExecSql(f.db(), u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount) values('SK-2','2026-12-11',?,100)"_s,
            {u"李四建材"_s});
    // 王五装饰 has no bills and no receipts, the case that must show 0.00.
    for (const QString &name : {u"张三五金"_s, u"李四建材"_s, u"王五装饰"_s})
        ExecSql(f.db(), u"insert into picuslink(FParentID,FName,FIndex) values(1,?,1)"_s, {name});

    f.open();
    QCOMPARE(f.countText(), u"共 3 条记录"_s);
    DataGrid &grid = f.grid();
    const int names = grid.columnByField(u"FName"_s);
    const int balances = grid.columnByField(u"FBalance"_s);
    // Row 0 of the grid holds the column captions, so the customer rows start at 1.
    QCOMPARE(grid.cell(balances, 0), u"余额"_s);
    // Compared by visual index, so the balance must sit directly after the name on screen,
    // whatever the order of the columns in the model.
    QCOMPARE(grid.horizontalHeader()->visualIndex(balances), grid.horizontalHeader()->visualIndex(names) + 1);
    QStringList shown;
    for (int row = 1; row < grid.rowCount(); ++row)
        shown << grid.cell(names, row) + u' ' + grid.cell(balances, row);
    // 张三五金: 1234.5 delivered, −34.5 returned, −200 received gives 1000.00; the void 999 and the
    // later 50 are left out. 李四建材: 80 − 100 gives −20.00.
    QCOMPARE(shown, (QStringList{u"张三五金 1000.00"_s, u"李四建材 -20.00"_s, u"王五装饰 0.00"_s}));
    // Retried until layout settles; no cell text may end up cut short at this window size.
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    f.screenshot(u"customer-balances.png"_s);

    // A search lists the balance too.
    f.search(u"李四"_s);
    // The balance is filled in for rows found by a search too, not only in the first listing.
    QCOMPARE(f.currentCell(u"FBalance"_s), u"-20.00"_s);
}

QTEST_MAIN(TestCustomerWindow)
#include "tst_customerwindow.moc"
