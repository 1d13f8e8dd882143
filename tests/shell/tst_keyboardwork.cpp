/*
 * Checks that the program can be worked by keyboard. MnemonicProblems reports menu items and
 * buttons with no mnemonic or with a repeated one. Every window reachable from the main commands,
 * plus a list of record and setting dialogs, is built and checked. Question boxes answer Enter
 * with their preset button, and questions that throw work away are preset to No. Tab moves through
 * the staff dialog column by column. Office gives each test an administrator's context over a
 * fresh home, as if after a login.
 */
#include "testhome.h"
#include "fakeclock.h"
#include "fakedialogs.h"

#include "accounts/ui/tfrmreceiptedit.h"
#include "admin/ui/tfrmbillinfoedit.h"
#include "admin/ui/tfrmprintedit.h"
#include "admin/ui/tfrmtitlesetting.h"
#include "billing/ui/tfrmcustomerselect.h"
#include "billing/ui/tfrmproductselect.h"
#include "import/ui/tfrmimport.h"
#include "masterdata/ui/customerdialogs.h"
#include "masterdata/ui/productdialogs.h"
#include "masterdata/ui/tfrmaddguige.h"
#include "shell/ui/commands.h"
#include "staff/ui/tfrmassistant.h"
#include "staff/ui/tfrmlinker.h"
#include "staff/ui/tfrmmodlinker.h"
#include "users/ui/tfrmlogin.h"
#include "users/ui/tfrmmodule.h"
#include "users/ui/tfrmpermissioncopy.h"
#include "users/ui/tfrmuseredit.h"
#include "widgets/tfrmgridsetting.h"
#include "shell/ui/tfrmmain2.h"
#include "core/appcontext.h"
#include "core/sysparas.h"
#include "billing/billstatus.h"
#include "widgets/dialogs.h"
#include "widgets/mnemonics.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An administrator's context over a fresh home, as after a login.
struct Office
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    // Built in member order after t, dialogs and clock, so its pointers refer to members that
    // already exist.
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};

    Office()
    {
        // Loads the system parameters from the fresh database, then sets the administrator's name
        // and flag the way a login would.
        LoadSysParas(t.db(), t.home(), context.sys);
        context.sys.UserName = u"系统管理员"_s;
        context.sys.IfAdmin = u"1"_s;
    }
};

} // namespace

class TestKeyboardWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkFindsMissingAndSharedKeys();
    void everyWindowOfTheMenuHasItsKeys();
    void enterKeepsWhatAQuestionWouldThrowAway_data();
    void enterKeepsWhatAQuestionWouldThrowAway();
    void questionsThatDiscardDefaultToNo();
    void tabFollowsTheColumnsOfAForm();
};

// A small window with one fault of each kind; keys on different tab pages may repeat.
void TestKeyboardWork::checkFindsMissingAndSharedKeys()
{
    QDialog window;
    // Gets a menu below, whose items are checked separately from the buttons.
    auto *save = new QPushButton(u"保存(&S)"_s, &window);
    new QPushButton(u"删除"_s, &window);
    new QPushButton(u"查找(&S)"_s, &window);
    auto *pages = new QStackedWidget(&window);
    // Two buttons sharing &A on different pages of a stacked widget: not reported, since only one
    // page shows at a time.
    pages->addWidget(new QPushButton(u"添加(&A)"_s));
    pages->addWidget(new QPushButton(u"清除(&A)"_s));
    // An icon-only tool button with a text but no mnemonic does not appear among the expected
    // problems.
    auto *icon = new QToolButton(&window);
    icon->setToolButtonStyle(Qt::ToolButtonIconOnly);
    icon->setIcon(window.style()->standardIcon(QStyle::SP_DirOpenIcon));
    icon->setText(u"浏览"_s);
    auto *menu = new QMenu(&window);
    menu->addAction(u"导出(&E)"_s);
    menu->addAction(u"编辑(&E)"_s);
    menu->addAction(u"打印"_s);
    // The separator and the Yes button of the button box are also absent from the expected list.
    menu->addSeparator();
    save->setMenu(menu);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes, &window);
    Q_UNUSED(buttons);

    // The list matches exactly, in this order: menu items first, then buttons. A second user of a
    // key is reported against the first one.
    QCOMPARE(MnemonicProblems(&window), (QStringList{
                                            u"菜单项 \"编辑(&E)\" 与 \"导出(&E)\" 助记键相同"_s,
                                            u"菜单项 \"打印\" 没有助记键"_s,
                                            u"按钮 \"删除\" 没有助记键"_s,
                                            u"按钮 \"查找(&S)\" 与 \"保存(&S)\" 助记键相同"_s,
                                        }));
}

// Walks the main window, every window its menus open (so that a window attached later is walked
// too) and the dialogs those windows open.
void TestKeyboardWork::everyWindowOfTheMenuHasItsKeys()
{
    Office office;
    TfrmMain2 main(office.context, MainCommands());
    // First the main window alone, with all of its menus.
    QCOMPARE(MnemonicProblems(&main), QStringList());

    // The dialogs that those windows open for a record or a setting.
    CommandTable commands = MainCommands();
    const std::pair<QString, WindowFactory> dialogs[] = {
        {u"单据信息"_s, ModalWindow<TfrmBillInfoEdit>()},
        {u"打印参数"_s, ModalWindow<TfrmPrintEdit>()},
        {u"标题设置"_s, ModalWindow<Tfrmtitlesetting>()},
        {u"选择客户"_s, ModalWindow<TfrmCustomerSelect>()},
        {u"选择产品"_s, ModalWindow<TfrmProductSelect>()},
        {u"导入客户"_s, ModalWindow<TfrmImportCustomer>()},
        {u"导入产品"_s, ModalWindow<TfrmImportProduct>()},
        {u"客户"_s, ModalWindow<TfrmModCustomer>()},
        {u"客户分类"_s, ModalWindow<TfrmAddCustomerClass>()},
        {u"更改客户分类"_s, ModalWindow<TfrmChangeCustomerClass>()},
        {u"产品分类"_s, ModalWindow<TfrmAddClass>()},
        {u"产品"_s, ModalWindow<TfrmAddModel>()},
        {u"更改产品分类"_s, ModalWindow<TfrmChangeProductClass>()},
        {u"产品规格"_s, ModalWindow<TfrmAddGuige>()},
        {u"辅助资料项目"_s, ModalWindow<TfrmAddAssistant>()},
        {u"联系人分类"_s, ModalWindow<TfrmAddLinkerClass>()},
        {u"员工"_s, ModalWindow<TfrmModLinker>()},
        {u"登录"_s, ModalWindow<TfrmLogin>()},
        {u"用户权限设置"_s, ModalWindow<TfrmModule>()},
        {u"权限复制"_s, ModalWindow<TfrmPermissionCopy>()},
        {u"用户"_s, ModalWindow<TfrmUserEdit>()},
        {u"表格属性设置"_s, ModalWindow<Tfrmgridsetting>()},
        {u"收款单录入"_s, ModalWindow<TfrmReceiptEdit>()},
    };
    // The extra dialogs are added as captioned commands, so the loop below treats them like menu
    // entries.
    for (const auto &[caption, window] : dialogs)
        commands.push_back({.caption = caption, .window = window});

    QStringList problems;
    int walked = 0;
    for (const Command &command : commands) {
        // Commands that open no window, such as the main window's own actions, are skipped.
        if (!command.window.create)
            continue;
        // No parent is given, and each window is deleted at the end of its pass, so windows never
        // pile up.
        std::unique_ptr<QWidget> window(command.window.create(office.context, nullptr));
        window->resize(1366, 768);
        window->show();
        // Lets the show finish before the window is checked.
        QTest::qWait(0);
        const QStringList found = MnemonicProblems(window.get());
        for (const QString &problem : found)
            problems << command.caption + u": "_s + problem;
        ++walked;
    }
    for (const QString &problem : std::as_const(problems))
        qWarning().noquote() << problem;
    QVERIFY2(problems.isEmpty(), "see the warnings above");
    // A lower bound on the windows walked, so a loop that skipped most commands could not pass
    // with an empty problem list.
    QVERIFY(walked >= 40);
}

// Enter on a question box gives its preset answer.
void TestKeyboardWork::enterKeepsWhatAQuestionWouldThrowAway_data()
{
    QTest::addColumn<Dialogs::Answer>("preset");
    QTest::addColumn<bool>("answer");
    QTest::newRow("discarding: no") << Dialogs::Answer::No << false;
    QTest::newRow("other: yes") << Dialogs::Answer::Yes << true;
}

void TestKeyboardWork::enterKeepsWhatAQuestionWouldThrowAway()
{
    QFETCH(Dialogs::Answer, preset);
    QFETCH(bool, answer);
    // The question runs a modal loop. This timer fires inside it, checks that a message box is
    // what is open, and presses Return on it.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(qobject_cast<QMessageBox *>(box));
        QTest::keyClick(box, Qt::Key_Return);
    });
    WidgetDialogs dialogs;
    // Return gives the preset button, so a No preset answers false and a Yes preset answers true.
    QCOMPARE(dialogs.question(nullptr, u"确实要放弃所做的修改吗？"_s, preset), answer);
}

// A changed record closed with Esc, and a bill voided or deleted, ask with "no" ready.
void TestKeyboardWork::questionsThatDiscardDefaultToNo()
{
    Office office;
    TfrmModCustomer dialog(office.context);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog opens with the focus on the name field, which the next line checks is a line
    // edit.
    QWidget *name = dialog.focusWidget(); // the customer's name
    QVERIFY(qobject_cast<QLineEdit *>(name));
    QTest::keyClicks(name, u"ACME"_s);
    // Queues "no" for the question that Escape raises after an edit.
    office.dialogs.answers = {false};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The fake records the preset each question was asked with. Here that is a single No.
    QCOMPARE(office.dialogs.presets, QList<Dialogs::Answer>{Dialogs::Answer::No});
    // Because of the "no" answer, the dialog stays open with the edit kept.
    QVERIFY(dialog.isVisible());

    QVERIFY(DecideBillStatus(BillStatusCommand::Delete, u"未打印"_s, u"XS1"_s, u"张三"_s).discards);
    QVERIFY(DecideBillStatus(BillStatusCommand::Void, u"未打印"_s, u"XS1"_s, u"张三"_s).discards);
    // Reversing a printed bill throws nothing away, so it is not flagged.
    QVERIFY(!DecideBillStatus(BillStatusCommand::Reverse, u"已打印"_s, u"XS1"_s, u"张三"_s).discards);
}

// The staff dialog stands in two columns: Tab goes down the first, then down the second, then on to
// the next page and the buttons.
void TestKeyboardWork::tabFollowsTheColumnsOfAForm()
{
    Office office;
    TfrmModLinker dialog(office.context);
    dialog.resize(1366, 768);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each field is known by its label.
    QMap<QWidget *, QString> captions;
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // Only labels with a buddy count. A focus stop without a labelled buddy shows up as an empty
    // string in visited.
    for (QLabel *label : labels)
        if (label->buddy())
            captions.insert(label->buddy(), label->text());
    QStringList visited;
    QWidget *w = dialog.focusWidget();
    // Fourteen stops, and the loop stops early if no widget has the focus.
    for (int i = 0; i < 14 && w; ++i) {
        visited << captions.value(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = dialog.focusWidget();
    }
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        dialog.grab().save(folder + u"/staffdialog.png"_s);
    // The left column, from 姓名 to 博客, comes before the right one, from 性别 to 邮编, and then 网址 on
    // the next page.
    QCOMPARE(visited, (QStringList{u"姓名:"_s, u"昵称:"_s, u"手机:"_s, u"小灵通:"_s, u"住宅电话:"_s, u"住址:"_s,
                                   u"博客:"_s, u"性别:"_s, u"称呼:"_s, u"省份:"_s, u"城市:"_s, u"分组:"_s,
                                   u"邮编:"_s, u"网址:"_s}));
}

QTEST_MAIN(TestKeyboardWork)
#include "tst_keyboardwork.moc"
