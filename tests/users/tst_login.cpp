/*
 * Tests the password check and the login dialog over a fresh home and database. CheckLogin is
 * called directly on rows put into cq_user by addUser. These cases cover name trimming and case,
 * passwords compared as typed, disabled and unknown users, and old MD5 digests that are accepted
 * once and then replaced by an argon2id hash. ApplyLogin is shown filling the system record and
 * remembering the name in the setting file. The dialog tests drive TfrmLogin with fake dialogs
 * through first start, the first-use hint, refusal, cancel and a database that cannot be opened.
 */
#include "testhome.h"
#include "fakeclock.h"
#include "fakedialogs.h"

#include "users/login.h"
#include "users/ui/tfrmlogin.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "core/settingfile.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Inserts a user row with a chosen id; valid and admin default to an enabled ordinary user. The
// digest is stored as given, so a test can put in either HashPassword output or an old MD5 digest.
void addUser(const QSqlDatabase &db, int id, const QString &name, const QString &digest, int valid = 1,
             int admin = 0)
{
    ExecSql(db, u"insert into cq_user(FUserID,FUserName,FPassword,FValid,FIfAdmin) values(?,?,?,?,?)"_s,
            {id, name, digest, valid, admin});
}

// Reads the stored digest back. It returns an empty string when no row has that id.
QString storedDigest(const QSqlDatabase &db, int id)
{
    QSqlQuery query = ExecSql(db, u"select FPassword from cq_user where FUserID=?"_s, {id});
    return query.next() ? query.value(0).toString() : QString();
}

// Lower-case hex MD5 of the raw bytes, the form the legacy rows hold.
QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// A login dialog over a fresh home, with the test doubles.
struct LoginFixture
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};
    // Declared after context because it is built from it, and members are constructed in
    // declaration order.
    TfrmLogin dialog{context};

    // Shown at once, so the visibility and focus checks in the tests mean something.
    LoginFixture() { dialog.show(); }
    template <class W> W *child(const char *name) const
    {
        return dialog.findChild<W *>(QString::fromLatin1(name));
    }
    QComboBox *user() const { return child<QComboBox>("edUser"); }
    QLineEdit *password() const { return child<QLineEdit>("edPassword"); }
    // Sets the user box's edit text and the password text directly, without key events.
    void type(const QString &name, const QString &password) const
    {
        user()->setEditText(name);
        this->password()->setText(password);
    }
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkLogin_data();
    void checkLogin();
    void legacyDigestLogsInOnceAndIsReplaced_data();
    void legacyDigestLogsInOnceAndIsReplaced();
    void successFillsTheRecordAndRemembersTheName();
    void firstStartOffersTheAdministratorAndEnterEnterLogsIn();
    void firstUseHintLastsWhileTheAdministratorHasNoPassword();
    void refusedLoginStaysOpenWithTheUserBoxFocused_data();
    void refusedLoginStaysOpenWithTheUserBoxFocused();
    void cancelLeavesTheDialogWithoutALogin();
    void databaseThatCannotBeOpenedEndsTheLogin();
};

void TestLogin::checkLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored"); // the name the login keeps
    QTest::newRow("delivered administrator, empty password")
        << u"系统管理员"_s << QString() << true << u"系统管理员"_s;
    // Blanks around the name are dropped before the lookup.
    QTest::newRow("name trimmed") << u"  系统管理员 "_s << QString() << true << u"系统管理员"_s;
    // A match that ignores case still returns the stored spelling, "Alice".
    QTest::newRow("name without regard to case") << u"ALICE"_s << u"secret 1"_s << true << u"Alice"_s;
    QTest::newRow("wrong password") << u"Alice"_s << u"secret"_s << false << QString();
    // The password is compared as typed. A leading blank fails for Alice, while Carol's blanks are
    // part of her own password.
    QTest::newRow("password not trimmed") << u"Alice"_s << u" secret 1"_s << false << QString();
    QTest::newRow("password with blanks as typed") << u"Carol"_s << u" pw "_s << true << u"Carol"_s;
    QTest::newRow("disabled user") << u"Bob"_s << u"b"_s << false << QString();
    QTest::newRow("unknown user") << u"Nobody"_s << QString() << false << QString();
    // A name with quotes is only a name that matches nobody.
    QTest::newRow("quote in the name") << u"x' or '1'='1"_s << QString() << false << QString();
}

void TestLogin::checkLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    // Each row gets its own home. A fresh home already holds the administrator with an empty
    // password, as the first row relies on.
    TestHome t;
    addUser(t.db(), 2, u"Alice"_s, HashPassword(u"secret 1"_s));
    // Bob is stored with valid 0, so even his correct password is refused.
    addUser(t.db(), 3, u"Bob"_s, HashPassword(u"b"_s), 0);
    addUser(t.db(), 4, u"Carol"_s, HashPassword(u" pw "_s));
    const std::optional<LoginUser> user = CheckLogin(t.db(), name, password);
    QCOMPARE(user.has_value(), accepted);
    if (accepted)
        QCOMPARE(user->userName, stored);
}

void TestLogin::legacyDigestLogsInOnceAndIsReplaced_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("legacyDigest");
    QTest::newRow("latin") << u"abc123"_s << md5Hex("abc123");
    // Upper-case hex of the MD5 of nothing: the comparison with old digests ignores letter case.
    QTest::newRow("empty, upper-case digits") << QString() << md5Hex({}).toUpper();
    // Old digests of Chinese passwords were taken over the GBK bytes, not UTF-8, so the expected
    // digest is built from that encoding.
    QStringEncoder gbk("GBK");
    QTest::newRow("chinese over code page 936") << u"张三"_s << md5Hex(gbk.encode(u"张三"_s));
}

void TestLogin::legacyDigestLogsInOnceAndIsReplaced()
{
    QFETCH(QString, password);
    QFETCH(QString, legacyDigest);
    TestHome t;
    addUser(t.db(), 7, u"老用户"_s, legacyDigest);

    // A wrong password comes first. It must be refused and must leave the old digest in place.
    QVERIFY(!CheckLogin(t.db(), u"老用户"_s, u"wrong"_s));
    QCOMPARE(storedDigest(t.db(), 7), legacyDigest); // a failed attempt changes nothing

    const std::optional<LoginUser> user = CheckLogin(t.db(), u"老用户"_s, password);
    QVERIFY(user);
    const QString replaced = storedDigest(t.db(), 7);
    // A successful login rewrites the row with an argon2id hash and returns that same hash in
    // user->digest.
    QVERIFY2(replaced.startsWith(u"$argon2id$"_s), qPrintable(replaced));
    QCOMPARE(user->digest, replaced);
    QVERIFY(CheckLogin(t.db(), u"老用户"_s, password));
    QCOMPARE(storedDigest(t.db(), 7), replaced); // upgraded once, not at every login
}

void TestLogin::successFillsTheRecordAndRemembersTheName()
{
    TestHome t;
    addUser(t.db(), 5, u"Alice"_s, HashPassword(u"pw"_s));
    TSysParas sys;
    const std::optional<LoginUser> user = CheckLogin(t.db(), u" alice "_s, u"pw"_s);
    QVERIFY(user);
    // ApplyLogin copies the user into sys as strings: id 5 becomes "5" and admin 0 becomes "0". It
    // also stores the digest as Password and writes the name under DATA/USERNAME in the setting
    // file.
    ApplyLogin(*user, t.home().settingFile(), sys);
    QCOMPARE(sys.UserName, u"Alice"_s);
    QCOMPARE(sys.UserID, u"5"_s);
    QCOMPARE(sys.IfAdmin, u"0"_s);
    QCOMPARE(sys.Password, storedDigest(t.db(), 5));
    QCOMPARE(ReadSetting(t.home().settingFile(), u"DATA"_s, u"USERNAME"_s), u"Alice"_s);
}

void TestLogin::firstStartOffersTheAdministratorAndEnterEnterLogsIn()
{
    LoginFixture f;
    QCOMPARE(f.dialog.windowTitle(), u"登录系统"_s);
    // A fresh home offers only the administrator in the user box and shows the first-use hint.
    QCOMPARE(f.user()->currentText(), u"系统管理员"_s);
    QCOMPARE(f.user()->count(), 1);
    const QLabel *hint = f.child<QLabel>("lpasswordhint");
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), u"初次使用无需密码"_s);
    QCOMPARE(f.child<QLabel>("lver")->text(), u"MERIDO 2014 启航版"_s);
    QCOMPARE(f.context.sys.SoftName, u"岚拓科技 - 云票通（启航版）"_s);
    QCOMPARE(f.context.sys.UPDATEDATE, u"05/08/2013"_s);

    // Return in the user box only moves focus to the password box; Return there logs in.
    QTest::keyClick(f.user(), Qt::Key_Return);
    QCOMPARE(f.dialog.focusWidget(), f.password());
    QVERIFY(f.dialog.isVisible());
    QTest::keyClick(f.password(), Qt::Key_Return);

    QVERIFY(f.dialog.loginSucceeded());
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.context.sys.UserName, u"系统管理员"_s);
    QCOMPARE(f.context.sys.IfAdmin, u"1"_s);
    // Logging in as the administrator with no password ends with one message, taken from
    // kAdminWithoutPasswordText.
    QCOMPARE(f.dialogs.lastMessage(), kAdminWithoutPasswordText);
}

// Once the administrator has a password, the next login drops the first-use hint and no longer urges.
void TestLogin::firstUseHintLastsWhileTheAdministratorHasNoPassword()
{
    LoginFixture f;
    f.type(u"系统管理员"_s, QString());
    QTest::keyClick(f.password(), Qt::Key_Return);
    QVERIFY(f.dialog.loginSucceeded());
    // After the first login, that one message is the no-password warning.
    QCOMPARE(f.dialogs.messages.size(), 1);

    // Gives the administrator, id 1, a password directly in the table.
    ExecSql(f.t.db(), u"update cq_user set FPassword=? where FUserID=1"_s, {HashPassword(u"secret"_s)});
    TfrmLogin again(f.context);
    again.show();
    // Although the table now holds a password, this dialog still shows the hint. Only the dialog
    // built after a login with the password drops it.
    QVERIFY(again.findChild<QLabel *>(u"lpasswordhint"_s)->isVisible());
    again.findChild<QComboBox *>(u"edUser"_s)->setEditText(u"系统管理员"_s);
    again.findChild<QLineEdit *>(u"edPassword"_s)->setText(u"secret"_s);
    QTest::keyClick(again.findChild<QLineEdit *>(u"edPassword"_s), Qt::Key_Return);
    QVERIFY(again.loginSucceeded());
    // Still one message: a login with a password adds no warning.
    QCOMPARE(f.dialogs.messages.size(), 1);

    TfrmLogin third(f.context);
    third.show();
    QVERIFY(!third.findChild<QLabel *>(u"lpasswordhint"_s)->isVisible());
}

void TestLogin::refusedLoginStaysOpenWithTheUserBoxFocused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << u"系统管理员"_s << u"guess"_s;
    QTest::newRow("disabled user") << u"Bob"_s << u"b"_s;
}

void TestLogin::refusedLoginStaysOpenWithTheUserBoxFocused()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    LoginFixture f;
    // Bob is added disabled, for the second row.
    addUser(f.t.db(), 3, u"Bob"_s, HashPassword(u"b"_s), 0);
    f.type(name, password);
    // Focus starts in the password box, so the check below shows that a refusal moves it to the
    // user box.
    f.password()->setFocus();
    f.child<QPushButton>("btnLogin")->click();

    QCOMPARE(f.dialogs.messages.size(), 1);
    // Compared exactly, including the leading blank of the message.
    QCOMPARE(f.dialogs.lastMessage(), u" 用户名或密码不正确！"_s);
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Error);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.dialog.loginSucceeded());
    QCOMPARE(f.dialog.focusWidget(), f.user());
    // The typed password is kept in its box after the refusal.
    QCOMPARE(f.password()->text(), password);
    QVERIFY(f.context.sys.UserID.isEmpty());
}

void TestLogin::cancelLeavesTheDialogWithoutALogin()
{
    LoginFixture f;
    f.child<QPushButton>("btnclose")->click();
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!f.dialog.loginSucceeded());
    // Cancel is neither a success nor a connection failure, and no name is remembered.
    QVERIFY(!f.dialog.connectionFailed());
    QVERIFY(f.context.sys.UserID.isEmpty());
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"DATA"_s, u"USERNAME"_s), QString());
}

void TestLogin::databaseThatCannotBeOpenedEndsTheLogin()
{
    QTemporaryDir root;
    // A directory at the database file's path makes opening the database fail.
    QDir(root.path()).mkpath(u"data/merido.db"_s); // a folder where the database file should be
    Database database(u"unopenable"_s);
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext context{AppHome(root.path()), &database, {}, &clock, &dialogs};
    TfrmLogin dialog(context);
    dialog.show();
    // The click is what tries the database. The failure shows a warning with the native path of
    // the database file, sets connectionFailed() and closes the dialog.
    dialog.findChild<QPushButton *>(u"btnLogin"_s)->click();

    QVERIFY(dialogs.lastMessage().startsWith(u"连接账套失败！"_s));
    QVERIFY(dialogs.lastMessage().contains(QDir::toNativeSeparators(context.home.databaseFile())));
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Warning);
    QVERIFY(dialog.connectionFailed());
    QVERIFY(!dialog.loginSucceeded());
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
