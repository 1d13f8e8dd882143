/*
 * Drives the user windows through Qt widgets and keys: the main window's permission gate, the user
 * list and its edit dialog, and the permission, copy and password windows. Each test builds a
 * Frame holding a TestHome database with user 9 "clerk" (password "pw"), a fake clock, fake
 * dialogs and an administrator context for user 1. Work for a modal dialog is queued on a zero
 * timer before the call that opens it, so it runs inside that dialog's event loop; whenShown does
 * this and checks that the active modal has the expected type. Results are read back from grid
 * cells, the recorded fake messages and the piOperation log.
 */
#include "fakeclock.h"
#include "fakedialogs.h"
#include "keyboard.h"
#include "testhome.h"

#include "shell/ui/commands.h"
#include "shell/ui/tfrmmain2.h"
#include "users/permission.h"
#include "users/ui/tfrmlogin.h"
#include "users/ui/tfrmmodpwd.h"
#include "users/ui/tfrmmodule.h"
#include "users/ui/tfrmpermissioncopy.h"
#include "users/ui/tfrmuser.h"
#include "users/ui/tfrmuseredit.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// Stands in for the sale bill window: shows itself and closes at once.
class BillStandIn : public QDialog
{
    Q_OBJECT
public:
    // Static, so it counts shows across the whole process; tests reset it before relying on it.
    static inline int shown = 0;
    BillStandIn(AppContext &, QWidget *parent) : QDialog(parent) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        ++shown;
        // Accepting through a zero timer lets the modal call return once the dialog has actually
        // been shown.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

namespace {

struct Frame
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    // sys starts empty, and the constructor fills it in before any window uses the context.
    AppContext admin{t.home(), &t.database(), {}, &clock, &dialogs};

    Frame()
    {
        admin.sys.UserName = u"系统管理员"_s;
        admin.sys.UserID = u"1"_s;
        admin.sys.IfAdmin = u"1"_s;
        ExecSql(t.db(),
                u"insert into cq_user(FUserID,FUserName,FPassword,FValid,FIfAdmin) values(9,'clerk',?,1,0)"_s,
                {HashPassword(u"pw"_s)});
    }
    QSqlDatabase db() const { return t.db(); }
    // The operation log: "user|module|function|memo", oldest first.
    QStringList log() const
    {
        QSqlQuery query =
            ExecSql(db(), u"select FUserName,FModule,FFunction,FMemo from piOperation order by FID"_s);
        QStringList rows;
        while (query.next())
            rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString()}
                        .join(u'|');
        return rows;
    }
    QList<qint64> grants(qint64 userId) const
    {
        QSqlQuery query = ExecSql(
            db(), u"select FPermissionID from cq_UserPermission where FUserID=? order by 1"_s, {userId});
        QList<qint64> codes;
        while (query.next())
            codes << query.value(0).toLongLong();
        return codes;
    }
};

// Runs the work once the next modal dialog is up (the dialog of type D).
template <class D> void whenShown(std::function<void(D *)> work)
{
    // QVERIFY inside the lambda returns only from the lambda, not from the test that queued it.
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        work(dialog);
    });
}

void typeInto(QWidget *box, const QString &text)
{
    // Takes focus first, so the keystrokes land where a user's typing would.
    box->setFocus();
    TypeText(box, text);
}

// In the permission window: the module named in the tree, the code ticked by Space, "授权", Esc.
void grantInModuleWindow(TfrmModule *window, const QString &module, qint64 code)
{
    const QList<QTreeWidgetItem *> found =
        window->tvproduct->findItems(module, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    window->tvproduct->setFocus();
    window->tvproduct->setCurrentItem(found.first());
    DataGrid *grid = window->advgrid;
    // Starts at row 1, after the header. Column 1 holds the code, and Space on column 2 toggles
    // its tick.
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (grid->cell(1, row) != QString::number(code))
            continue;
        grid->setFocus();
        grid->setCurrentCell(2, row);
        QTest::keyClick(grid, Qt::Key_Space);
    }
    // Pressing 授权 writes the grants; Escape then closes the window, which ends the modal call.
    QTest::keyClick(window->findChild<QPushButton *>(u"btngrant"_s), Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Escape);
}

} // namespace

class TestUserWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordinaryUserIsRefusedEveryAdministratorWindow();
    void grantInThePermissionWindowTakesEffectWithoutNewLogin();
    void newUserByKeyboard();
    void listCommandsAskAndRefuse();
    void administratorsCannotLockEveryoneOut();
    void loginInOtherLetterCaseStillMeetsTheOwnAccountGuard();
    void generatorNeedsItsPanelAndWritesTheCodes();
    void permissionCopyByKeyboard();
    void ownPasswordByKeyboard();
    void screenshot();
};

void TestUserWindows::ordinaryUserIsRefusedEveryAdministratorWindow()
{
    Frame f;
    // Starts as a copy of the administrator context; the login below signs in as clerk.
    AppContext clerk = f.admin;
    TfrmMain2 window(clerk, MainCommands(), MainAutoBackup());
    // The login dialog is modal during start(), so its fields are filled from this queued timer.
    QTimer::singleShot(0, [] {
        auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
        login->findChild<QComboBox *>(u"edUser"_s)->setEditText(u"clerk"_s);
        login->findChild<QLineEdit *>(u"edPassword"_s)->setText(u"pw"_s);
        login->findChild<QPushButton *>(u"btnLogin"_s)->click();
    });
    QVERIFY(window.start());
    int modalsShown = 0;
    for (CommandId id : {CommandId::SystemSettings, CommandId::Permissions, CommandId::Backup,
                         CommandId::Restore, CommandId::ClearData}) {
        f.dialogs.messages.clear();
        // Any modal that does open is counted and closed. A refused command that still opened a
        // window would then fail the count instead of hanging the test.
        QTimer::singleShot(0, [&modalsShown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++modalsShown;
                modal->close();
            }
        });
        window.runCommand(id);
        // Runs the queued timer before the next command clears the messages.
        QCoreApplication::processEvents();
        QCOMPARE(f.dialogs.lastMessage(), kPermissionRefused);
    }
    QCOMPARE(modalsShown, 0);
    // Everyone may change his own password.
    whenShown<TfrmModPWD>([](TfrmModPWD *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    window.runCommand(CommandId::ChangePassword);
}

void TestUserWindows::grantInThePermissionWindowTakesEffectWithoutNewLogin()
{
    Frame f;
    AppContext clerk = f.admin;
    clerk.sys.UserName = u"clerk"_s;
    clerk.sys.UserID = u"9"_s;
    clerk.sys.IfAdmin = u"0"_s;
    CommandTable commands = MainCommands();
    // Replaces the sale bill command's window with BillStandIn, so opening it can be counted.
    FindCommand(commands, CommandId::NewSaleBill).window = ModalWindow<BillStandIn>();
    TfrmMain2 window(clerk, commands, MainAutoBackup());
    BillStandIn::shown = 0;
    // The clerk holds no grant yet, so the command is refused and no window opens.
    window.runCommand(CommandId::NewSaleBill);
    QCOMPARE(f.dialogs.lastMessage(), kPermissionRefused);
    QCOMPARE(BillStandIn::shown, 0);

    // The administrator grants "销售送货单-查看" from the user list, by double click on the clerk's row.
    TfrmUser users(f.admin);
    users.show();
    // Cells are addressed as column, then row: column 3 of row 2 is the clerk's name, listed after
    // user 1.
    QCOMPARE(users.advgrid->cell(3, 2), u"clerk"_s);
    users.advgrid->setCurrentCell(3, 2);
    whenShown<TfrmModule>([](TfrmModule *module) {
        QCOMPARE(module->windowTitle(), u"权限设置 - 【clerk】"_s);
        grantInModuleWindow(module, u"销售送货单"_s, 110210);
    });
    // Emitting the signal stands in for a double click; the permission window then runs modally
    // for the current row.
    emit users.advgrid->cellDoubleClicked(3, 2);
    QCOMPARE(f.dialogs.lastMessage(), u"权限分配成功。"_s);
    QCOMPARE(f.grants(9), QList<qint64>{110210});
    QCOMPARE(f.log(), QStringList{u"系统管理员|权限设置|授权|用户【clerk】；授予：110210 销售送货单-查看"_s});

    // The same context, with no new login, now passes the check.
    window.runCommand(CommandId::NewSaleBill);
    QCOMPARE(BillStandIn::shown, 1);
}

void TestUserWindows::newUserByKeyboard()
{
    Frame f;
    TfrmUser users(f.admin);
    users.show();
    whenShown<TfrmUserEdit>([](TfrmUserEdit *edit) {
        QCOMPARE(edit->windowTitle(), u"新增用户"_s);
        QCOMPARE(edit->cbtype->currentText(), u"系统管理员"_s);
        QVERIFY(edit->focusWidget() == edit->edusercode);
        // Return moves focus from code to name, to password, to confirmation and then to the type
        // box.
        TypeText(edit->edusercode, u"A01"_s);
        QTest::keyClick(edit->edusercode, Qt::Key_Return);
        TypeText(edit->focusWidget(), u"CLERK"_s);
        QTest::keyClick(edit->focusWidget(), Qt::Key_Return);
        // The padded password and the plain confirmation match once trimmed.
        TypeText(edit->focusWidget(), u" 123 "_s);
        QTest::keyClick(edit->focusWidget(), Qt::Key_Return);
        TypeText(edit->focusWidget(), u"123"_s);
        QTest::keyClick(edit->focusWidget(), Qt::Key_Return);
        QVERIFY(edit->focusWidget() == edit->cbtype);
        QTest::keyClick(edit->cbtype, Qt::Key_Up); // 普通用户
        edit->confirm();
        QVERIFY(edit->isVisible()); // the name is taken, in another letter case
        QVERIFY(edit->focusWidget() == edit->edusername);
        edit->edusername->selectAll();
        TypeText(edit->edusername, u"李四"_s);
        edit->confirm();
    });
    users.addUser();
    // The first message is the refusal of "CLERK" against the stored "clerk".
    QCOMPARE(f.dialogs.messages.first().text, u"【用户名称】已经使用，请重新输入！"_s);
    QCOMPARE(users.advgrid->cell(3, 3), u"李四"_s);
    // Row 3 holds the new user after users 1 and 9, with the type in column 5.
    QCOMPARE(users.advgrid->cell(5, 3), u"普通用户"_s);
    const QString digest =
        GetFieldValue(f.db(), u"cq_user"_s, u"FPassword"_s, {u"where FUserName=?"_s, {u"李四"_s}});
    // The trimmed password "123" is what was stored.
    QVERIFY(VerifyPassword(u"123"_s, digest));
    // Logged once, when stored, without the password.
    QCOMPARE(f.log(), QStringList{u"系统管理员|用户权限管理|新增用户|用户【李四】，普通用户，生效"_s});
}

void TestUserWindows::listCommandsAskAndRefuse()
{
    Frame f;
    TfrmUser users(f.admin);
    users.show();
    users.advgrid->setCurrentCell(3, 1); // 系统管理员, the only administrator and the logged-in user
    users.deleteUser();
    QCOMPARE(f.dialogs.lastMessage(), u"当前登录用户不能删除！"_s);
    users.setValid(false);
    QCOMPARE(f.dialogs.lastMessage(), u"系统管理员不允许进行此设置！"_s);
    users.assignPermissions();
    QCOMPARE(f.dialogs.lastMessage(), u"系统管理员无须分配权限。"_s);
    users.editUser();
    QCOMPARE(f.dialogs.lastMessage(), u"不能修改当前登录用户的用户信息！"_s);

    users.advgrid->setCurrentCell(3, 2); // clerk
    // Answers are used in order: no to the first disable question, then yes to the second and yes
    // to the delete.
    f.dialogs.answers = {false, true, true};
    users.setValid(false);
    QCOMPARE(f.dialogs.questions.last(), u"确实要使用户【clerk】失效吗？"_s);
    // Column 4 holds validity; a declined question leaves it at "1".
    QCOMPARE(users.advgrid->cell(4, 2), u"1"_s);
    users.setValid(false);
    QCOMPARE(users.advgrid->cell(4, 2), u"0"_s);
    users.deleteUser();
    QCOMPARE(f.dialogs.questions.last(), u"确实要删除用户【clerk】吗？"_s);
    // Only the header row and user 1 remain.
    QCOMPARE(users.advgrid->rowCount(), 2);
    // The refused and the unanswered commands leave no entry; what was done is logged.
    QCOMPARE(f.log(), (QStringList{u"系统管理员|用户权限管理|设置用户失效|用户【clerk】"_s,
                                   u"系统管理员|用户权限管理|删除用户|用户【clerk】"_s}));
}

// Whatever the administrator is called, he cannot disable himself, and the last valid administrator is
// neither deleted nor made a clerk by another one whose own account was disabled meanwhile.
void TestUserWindows::administratorsCannotLockEveryoneOut()
{
    Frame f;
    // Renaming user 1 takes the built-in name rule out of play, so only the self rule and the
    // last-valid rule answer.
    ExecSql(f.db(), u"update cq_user set FUserName='老板' where FUserID=1"_s);
    ExecSql(f.db(), u"insert into cq_user(FUserID,FUserName,FValid,FIfAdmin) values(2,'王五',1,1)"_s);
    f.admin.sys.UserName = u"老板"_s;
    {
        TfrmUser users(f.admin);
        users.show();
        users.advgrid->setCurrentCell(3, 1); // 老板 himself
        // The request is refused before any question is asked, and the row stays valid.
        users.setValid(false);
        QVERIFY(f.dialogs.questions.isEmpty());
        QVERIFY(f.dialogs.lastMessage().startsWith(u"不能使当前登录用户失效！"_s));
        QCOMPARE(users.advgrid->cell(4, 1), u"1"_s);
    }

    // 王五 works on; another workstation has disabled his account meanwhile.
    AppContext wang = f.admin;
    wang.sys.UserName = u"王五"_s;
    wang.sys.UserID = u"2"_s;
    // User 2 is disabled in the database while his context still counts him as logged in, so user
    // 1 is the last valid administrator.
    ExecSql(f.db(), u"update cq_user set FValid=0 where FUserID=2"_s);
    TfrmUser users(wang);
    users.show();
    QCOMPARE(users.advgrid->cell(3, 1), u"老板"_s);
    users.advgrid->setCurrentCell(3, 1);
    users.deleteUser();
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.dialogs.lastMessage().startsWith(u"【老板】是最后一个有效的系统管理员，不能删除！"_s));
    QCOMPARE(users.advgrid->cell(3, 1), u"老板"_s);

    whenShown<TfrmUserEdit>([](TfrmUserEdit *edit) {
        QCOMPARE(edit->edusername->text(), u"老板"_s);
        edit->cbtype->setFocus();
        // After Up selects the ordinary type, confirm refuses and keeps the dialog open with focus
        // on the type box; Escape then closes it.
        QTest::keyClick(edit->cbtype, Qt::Key_Up); // 普通用户
        QCOMPARE(edit->cbtype->currentText(), kOrdinaryType);
        edit->confirm();
        QVERIFY(edit->isVisible());
        QVERIFY(edit->focusWidget() == edit->cbtype);
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    users.editUser();
    QVERIFY(f.dialogs.lastMessage().startsWith(u"【老板】是最后一个有效的系统管理员，不能改为普通用户！"_s));
    // Column 5 holds the type, and it still shows administrator.
    QCOMPARE(users.advgrid->cell(5, 1), kAdministratorType);
}

// "ZHANG" logs in as the stored "Zhang", and the list's guards know him as the logged-in user.
void TestUserWindows::loginInOtherLetterCaseStillMeetsTheOwnAccountGuard()
{
    Frame f;
    ExecSql(f.db(), u"insert into cq_user(FUserID,FUserName,FPassword,FValid,FIfAdmin) values(5,'Zhang',?,1,1)"_s,
            {HashPassword(u"pw"_s)});
    AppContext context = f.admin;
    // Starts with an empty TSysParas, so only the login fills it in.
    context.sys = TSysParas();
    {
        TfrmLogin login(context);
        login.show();
        login.findChild<QComboBox *>(u"edUser"_s)->setEditText(u"ZHANG"_s);
        login.findChild<QLineEdit *>(u"edPassword"_s)->setText(u"pw"_s);
        // Return in the password field submits the login.
        QTest::keyClick(login.findChild<QLineEdit *>(u"edPassword"_s), Qt::Key_Return);
        QVERIFY(login.loginSucceeded());
    }
    // The login keeps the name as stored, and that lets the list's guards recognise him.
    QCOMPARE(context.sys.UserName, u"Zhang"_s);

    TfrmUser users(context);
    users.show();
    QCOMPARE(users.advgrid->cell(3, 2), u"Zhang"_s);
    users.advgrid->setCurrentCell(3, 2);
    int opened = 0;
    // Counts any modal that opens, so it shows whether the editor opened despite the guard.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    users.editUser();
    QCOMPARE(opened, 0);
    QCOMPARE(f.dialogs.lastMessage(), u"不能修改当前登录用户的用户信息！"_s);
}

void TestUserWindows::generatorNeedsItsPanelAndWritesTheCodes()
{
    Frame f;
    TfrmModule module(f.admin);
    module.l_UserID = u"9"_s;
    module.l_UserName = u"clerk"_s;
    module.show();
    QVERIFY(QTest::qWaitForWindowActive(&module));
    // The generator panel starts hidden; a double click on the title band shows it.
    QVERIFY(!module.pqxgn->isVisible());
    QTest::mouseDClick(module.findChild<QWidget *>(u"titleband"_s), Qt::LeftButton);
    QVERIFY(module.pqxgn->isVisible());
    module.tvproduct->setCurrentItem(
        module.tvproduct->findItems(u"销售对账单"_s, Qt::MatchExactly | Qt::MatchRecursive).first());
    const QList<QCheckBox *> boxes = module.pqxgn->findChildren<QCheckBox *>();
    boxes.at(1)->setChecked(false); // 11 编辑
    boxes.at(2)->setChecked(false); // 12 删除
    // With items 11 and 12 unticked, the grid shows a header and two codes: 110510 in row 1 and
    // the print item in row 2.
    QTest::keyClick(module.findChild<QPushButton *>(u"btngenerate"_s), Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"权限子项生成成功。"_s);
    QCOMPARE(module.advgrid->rowCount(), 3);
    QCOMPARE(module.advgrid->cell(1, 1), u"110510"_s);
    QCOMPARE(module.advgrid->cell(3, 2), u"销售对账单-打印(导出)"_s);
}

void TestUserWindows::permissionCopyByKeyboard()
{
    Frame f;
    ExecSql(f.db(), u"insert into cq_user(FUserID,FUserName,FValid,FIfAdmin) values(10,'张三',1,0)"_s);
    ExecSql(
        f.db(),
        u"insert into cq_UserPermission(FUserID,FPermissionID) values(9,110210),(9,110211),(10,100010)"_s);
    TfrmPermissionCopy copy(f.admin);
    copy.l_UserID = u"9"_s;
    copy.l_UserName = u"clerk"_s;
    copy.show();
    QVERIFY(QTest::qWaitForWindowActive(&copy));
    // Only user 10 is offered: user 9 is the source, and user 1 is an administrator.
    QCOMPARE(copy.lbusers->count(), 1);
    // Return with nothing selected is refused with a message.
    QTest::keyClick(&copy, Qt::Key_Return);
    QCOMPARE(f.dialogs.lastMessage(), u"请选择一个用户！"_s);
    // Space selects the only entry; the next question is answered yes.
    QTest::keyClick(copy.lbusers, Qt::Key_Space);
    f.dialogs.answers = {true};
    QTest::keyClick(copy.lbusers, Qt::Key_Return);
    QCOMPARE(f.dialogs.lastMessage(), u"权限复制成功。"_s);
    QCOMPARE(f.grants(10), (QList<qint64>{110210, 110211}));
    QCOMPARE(f.log(), QStringList{u"系统管理员|权限复制|权限复制|用户【clerk】的权限复制到用户【张三】"_s});
}

void TestUserWindows::ownPasswordByKeyboard()
{
    Frame f;
    AppContext clerk = f.admin;
    clerk.sys.UserName = u"clerk"_s;
    clerk.sys.UserID = u"9"_s;
    // The context must hold the stored digest for the old password to be checked against.
    clerk.sys.Password = GetFieldValue(f.db(), u"cq_user"_s, u"FPassword"_s, {u"where FUserID=9"_s, {}});
    TfrmModPWD dialog(clerk);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.edusername->text(), u"clerk"_s);
    typeInto(dialog.foldpw, u"wrong"_s);
    // Return moves focus to the next password field.
    QTest::keyClick(dialog.foldpw, Qt::Key_Return);
    TypeText(dialog.focusWidget(), u"new"_s);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    TypeText(dialog.focusWidget(), u"new"_s);
    dialog.confirm();
    QCOMPARE(f.dialogs.lastMessage(), u"原密码有误，请正确输入原来的密码。"_s);
    // A wrong old password sends focus back to that field.
    QVERIFY(dialog.focusWidget() == dialog.foldpw);
    // Only the old password is corrected; the new ones typed earlier are kept.
    dialog.foldpw->setText(u"pw"_s);
    dialog.confirm();
    QVERIFY(!dialog.isVisible());
    // The context's digest is updated together with the row.
    QVERIFY(VerifyPassword(u"new"_s, clerk.sys.Password));
    QCOMPARE(GetFieldValue(f.db(), u"cq_user"_s, u"FPassword"_s, {u"where FUserID=9"_s, {}}),
             clerk.sys.Password);
    // That the password changed is logged; the password itself is nowhere in the log.
    QCOMPARE(f.log(), QStringList{u"clerk|更改密码|更改密码|用户【clerk】更改了自己的密码"_s});
}

// MERIDO_SCREENSHOTS=<folder> saves the permission window at 1366x768 (run under xvfb-run).
void TestUserWindows::screenshot()
{
    const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MERIDO_SCREENSHOTS not set");
    Frame f;
    ExecSql(f.db(), u"insert into cq_UserPermission(FUserID,FPermissionID) values(9,110210),(9,110213)"_s);
    TfrmModule module(f.admin);
    module.l_UserID = u"9"_s;
    module.l_UserName = u"clerk"_s;
    module.resize(1000, 640);
    module.show();
    module.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&module));
    // Selects the second top-level node and opens the generator panel; the short wait lets it lay
    // out before the grab.
    module.tvproduct->setCurrentItem(module.tvproduct->topLevelItem(1));
    module.toggleGenerator();
    QTest::qWait(50);
    QVERIFY(module.grab().save(QDir(folder).filePath(u"permissions.png"_s)));
    TfrmUser users(f.admin);
    users.show();
    QVERIFY(QTest::qWaitForWindowExposed(&users));
    QVERIFY(users.grab().save(QDir(folder).filePath(u"users.png"_s)));
    TfrmLogin login(f.admin);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(login.grab().save(QDir(folder).filePath(u"login.png"_s)));
}

QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
