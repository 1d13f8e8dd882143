/*
 * Tests the user-administration rules: delete and validity refusals, the user dialog's input
 * checks, password storage and the user's own password change, module-tree grants, code
 * generation, copying rights, case-folded name uniqueness and the grant log memo. The Users
 * fixture adds three users beside seeded user 1, all sharing one digest of "pw". It reads grants
 * and digests back by raw SQL, so assertions look at stored rows and not at the functions under
 * test. arrange and the "second" data column reshape users 1 and 2 before a case, so the
 * last-valid-administrator rule can be reached from several sides.
 */
#include "testhome.h"

#include "users/useradmin.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "core/sysparas.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Users: 1 "系统管理员" (administrator, from the seed), 2 "王五" (administrator), 3 "clerk", 4 "张三".
struct Users
{
    // Owns the database that every helper goes through; it is destroyed together with the fixture.
    TestHome t;
    Users()
    {
        // One digest serves all three inserted users, so any of them verifies with "pw".
        const QString digest = HashPassword(u"pw"_s);
        ExecSql(t.db(),
                u"insert into cq_user(FUserID,FUserName,FPassword,FValid,FIfAdmin) values "
                "(2,'王五',?,1,1),(3,'clerk',?,1,0),(4,'张三',?,1,0)"_s,
                {digest, digest, digest});
    }
    QSqlDatabase db() const { return t.db(); }
    // Dereferences FindUser's result without a check, so the id must exist.
    UserRow user(qint64 id) const { return *FindUser(db(), id); }
    // Returns the user's granted codes sorted ascending, so tests can compare against literal
    // lists written in that order.
    QList<qint64> grants(qint64 userId) const
    {
        QSqlQuery query = ExecSql(
            db(), u"select FPermissionID from cq_UserPermission where FUserID=? order by FPermissionID"_s,
            {userId});
        QList<qint64> codes;
        while (query.next())
            codes << query.value(0).toLongLong();
        return codes;
    }
    void grant(qint64 userId, const QList<qint64> &codes) const
    {
        for (qint64 code : codes)
            ExecSql(db(), u"insert into cq_UserPermission(FUserID,FPermissionID) values(?,?)"_s,
                    {userId, code});
    }
    // Reads the stored password digest, so tests can compare it before and after a call or verify
    // a password against it.
    QString digest(qint64 id) const
    {
        return GetFieldValue(db(), u"cq_user"_s, u"FPassword"_s, {u"where FUserID=?"_s, {id}});
    }
};

} // namespace

class TestUserAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteRemovesUserAndRights();
    void validityRefusals_data();
    void validityRefusals();
    void lastValidAdministratorIsNeverDemoted_data();
    void lastValidAdministratorIsNeverDemoted();
    void userInputChecks_data();
    void userInputChecks();
    void newUserPasswordIsStoredWithoutBlanksAndClearedToEmpty();
    void editedUserKeepsPasswordAndMayKeepHisName();
    void ownPasswordChange_data();
    void ownPasswordChange();
    void groupShowsAllItsModulesAndGrantTouchesOnlyShownCodes();
    void generatingReplacesTheModuleCodesButNotTheGrants();
    void copyReplacesTheTargetsRightsWhole();
    void namesDifferingOnlyInLetterCaseAreOneName_data();
    void namesDifferingOnlyInLetterCaseAreOneName();
    void namesFoldedAlikeBeforeTheKeyStillOpen();
    void builtInAdministratorStaysValidBothWays();
    void grantMemoNamesWhatChanged();
};

namespace {

// Only UserID and UserName are set; IfAdmin keeps its default, so the refusals tested here turn on
// the id, the name and the stored rows.
TSysParas loggedInAs(qint64 id, const QString &name)
{
    TSysParas sys;
    sys.UserID = QString::number(id);
    sys.UserName = name;
    return sys;
}

// Makes user 1 "老板" when renamed, user 2 an ordinary user or a disabled administrator.
void arrange(const Users &u, bool renamed, const QString &second)
{
    if (renamed)
        ExecSql(u.db(), u"update cq_user set FUserName='老板' where FUserID=1"_s);
    // Any other value, such as "admin" in the data tables, leaves user 2 a valid administrator.
    if (second == u"clerk")
        ExecSql(u.db(), u"update cq_user set FIfAdmin=0 where FUserID=2"_s);
    else if (second == u"disabled")
        ExecSql(u.db(), u"update cq_user set FValid=0 where FUserID=2"_s);
}

} // namespace

void TestUserAdmin::deleteRefusals_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("loggedInId");
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("second"); // user 2: "admin", "clerk" or "disabled" (an administrator)
    QTest::addColumn<QString>("refusal");
    const QString last = u"是最后一个有效的系统管理员，不能删除！"_s;
    // The logged-in name differs from the stored "clerk" only in letter case, and it still counts
    // as the same user.
    QTest::newRow("logged-in user, other letter case")
        << qint64(3) << qint64(3) << u"CLERK"_s << false << u"admin"_s << u"当前登录用户不能删除！"_s;
    // This logged-in name matches no stored name, so the refusal comes from the id alone.
    QTest::newRow("logged-in user by id") << qint64(2) << qint64(2) << u"wang"_s << false << u"admin"_s
                                          << u"当前登录用户不能删除！"_s;
    QTest::newRow("one of two administrators")
        << qint64(2) << qint64(1) << u"系统管理员"_s << false << u"admin"_s << QString();
    // With user 2 demoted, user 1 is the only administrator. The refusal gives the user's name in
    // brackets, followed by the fixed text.
    QTest::newRow("the only administrator")
        << qint64(1) << qint64(3) << u"clerk"_s << false << u"clerk"_s << u"【系统管理员】"_s + last;
    QTest::newRow("the only valid administrator, another disabled")
        << qint64(1) << qint64(2) << u"王五"_s << false << u"disabled"_s << u"【系统管理员】"_s + last;
    // The bracketed name is read from the row, so after the rename it shows 老板.
    QTest::newRow("the only valid administrator, renamed")
        << qint64(1) << qint64(2) << u"王五"_s << true << u"disabled"_s << u"【老板】"_s + last;
    // A disabled administrator may be deleted while another valid one remains.
    QTest::newRow("a disabled administrator beside a valid one")
        << qint64(2) << qint64(1) << u"老板"_s << true << u"disabled"_s << QString();
    QTest::newRow("ordinary user") << qint64(4) << qint64(1) << u"系统管理员"_s << false << u"clerk"_s
                                   << QString();
}

void TestUserAdmin::deleteRefusals()
{
    QFETCH(qint64, target);
    QFETCH(qint64, loggedInId);
    QFETCH(QString, loggedIn);
    QFETCH(bool, renamed);
    QFETCH(QString, second);
    QFETCH(QString, refusal);
    Users u;
    arrange(u, renamed, second);
    const QString said = DeleteUserRefusal(u.db(), u.user(target), loggedInAs(loggedInId, loggedIn));
    // An empty expected refusal requires an empty answer. Otherwise only the start of the message
    // is compared, and the rest may say anything.
    QVERIFY2(refusal.isEmpty() ? said.isEmpty() : said.startsWith(refusal), qPrintable(said));
}

void TestUserAdmin::deleteRemovesUserAndRights()
{
    Users u;
    // User 4's grant is the control: deleting user 3 must not touch it.
    u.grant(3, {110210, 110211});
    u.grant(4, {110210});
    DeleteUser(u.db(), 3);
    QVERIFY(!FindUser(u.db(), 3));
    QVERIFY(u.grants(3).isEmpty());
    QCOMPARE(u.grants(4), QList<qint64>{110210});
}

void TestUserAdmin::validityRefusals_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("loggedInId");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("refusal");
    const QString byName = u"系统管理员不允许进行此设置！"_s;
    const QString self = u"不能使当前登录用户失效！"_s;
    // The built-in name is refused both for disabling and for enabling.
    QTest::newRow("the name 系统管理员") << qint64(1) << false << qint64(2) << false << u"admin"_s << byName;
    QTest::newRow("the name 系统管理员 without the flag")
        << qint64(1) << true << qint64(2) << false << u"admin"_s << byName;
    QTest::newRow("oneself, another name") << qint64(2) << false << qint64(2) << false << u"admin"_s << self;
    // After the rename the name rule no longer applies, so the self rule answers when user 1 is
    // logged in as himself.
    QTest::newRow("oneself, renamed administrator")
        << qint64(1) << false << qint64(1) << true << u"admin"_s << self;
    // The logged-in user 3 is a clerk, and user 2 is disabled, so user 1 is the last valid
    // administrator.
    QTest::newRow("the last valid administrator, renamed")
        << qint64(1) << false << qint64(3) << true << u"disabled"_s
        << u"【老板】是最后一个有效的系统管理员，不能设为失效！"_s;
    QTest::newRow("one of two valid administrators")
        << qint64(2) << false << qint64(1) << true << u"admin"_s << QString();
    // Enabling a disabled administrator is never refused for being the last one.
    QTest::newRow("enabling a disabled administrator")
        << qint64(2) << true << qint64(1) << true << u"disabled"_s << QString();
    QTest::newRow("ordinary user") << qint64(4) << false << qint64(1) << false << u"admin"_s << QString();
}

void TestUserAdmin::validityRefusals()
{
    QFETCH(qint64, target);
    QFETCH(bool, valid);
    QFETCH(qint64, loggedInId);
    QFETCH(bool, renamed);
    QFETCH(QString, second);
    QFETCH(QString, refusal);
    Users u;
    arrange(u, renamed, second);
    // The data columns cannot carry this extra step, so it is keyed on the row tag. The match is
    // byte-exact, so this tag must stay identical to the one in the data. Clearing user 1's flag
    // shows the refusal rests on the name, not on FIfAdmin.
    if (QTest::currentDataTag() == QByteArray("the name 系统管理员 without the flag"))
        ExecSql(u.db(), u"update cq_user set FIfAdmin=0 where FUserID=1"_s);
    const QString said = ValidityRefusal(u.db(), u.user(target), valid, loggedInAs(loggedInId, u"x"_s));
    QVERIFY2(refusal.isEmpty() ? said.isEmpty() : said.startsWith(refusal), qPrintable(said));
}

// The user dialog neither demotes nor disables the last valid administrator, nor the user himself.
void TestUserAdmin::lastValidAdministratorIsNeverDemoted_data()
{
    QTest::addColumn<qint64>("edited");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("loggedInId");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("field");
    // Fields are carried as int so they fit a data column and compare with QCOMPARE.
    const int type = int(InputRefusal::Field::Type);
    const int valid = int(InputRefusal::Field::Valid);
    QTest::newRow("last valid administrator to clerk")
        << qint64(1) << kOrdinaryType << true << qint64(2) << u"【老板】是最后一个有效的系统管理员，不能改为普通用户！"_s
        << type;
    QTest::newRow("last valid administrator disabled")
        << qint64(1) << kAdministratorType << false << qint64(2)
        << u"【老板】是最后一个有效的系统管理员，不能设为失效！"_s << valid;
    // In this arrangement the logged-in user 2 is disabled, yet the self rule still refuses.
    QTest::newRow("oneself to clerk") << qint64(2) << kOrdinaryType << true << qint64(2)
                                      << u"不能把当前登录用户改为普通用户！"_s << type;
    QTest::newRow("oneself disabled") << qint64(1) << kAdministratorType << false << qint64(1)
                                      << u"不能使当前登录用户失效！"_s << valid;
    // User 2 is already disabled, so demoting him does not touch the last valid administrator;
    // field 0 is unused because no refusal is expected.
    QTest::newRow("a disabled administrator to clerk")
        << qint64(2) << kOrdinaryType << true << qint64(1) << QString() << 0;
}

void TestUserAdmin::lastValidAdministratorIsNeverDemoted()
{
    QFETCH(qint64, edited);
    QFETCH(QString, type);
    QFETCH(bool, valid);
    QFETCH(qint64, loggedInId);
    QFETCH(QString, refusal);
    QFETCH(int, field);
    Users u;
    arrange(u, true, u"disabled"_s); // 老板 is the only valid administrator; 王五 a disabled one
    const UserRow before = u.user(edited);
    // The name is the stored one, so name uniqueness never refuses here; only the type, the
    // validity and the logged-in id decide.
    const std::optional<InputRefusal> result = CheckUserInput(
        u.db(), UserInput{QString(), before.name, QString(), QString(), type, QString(), valid}, edited,
        loggedInId);
    QVERIFY2(refusal.isEmpty() ? !result : result && result->message.startsWith(refusal),
             qPrintable(result ? result->message : QString()));
    if (result)
        QCOMPARE(int(result->field), field);
}

void TestUserAdmin::userInputChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<qint64>("editedId");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("field");
    const int name = int(InputRefusal::Field::Name);
    // A name of only blanks counts as no name, so the name is trimmed before the emptiness check.
    QTest::newRow("blank name") << u"  "_s << kOrdinaryType << QString() << QString() << qint64(0)
                                << u"必须输入用户名称！"_s << name;
    QTest::newRow("no type") << u"赵六"_s << QString() << QString() << QString() << qint64(0)
                             << u"必须输入用户类型！"_s << int(InputRefusal::Field::Type);
    QTest::newRow("passwords differ")
        << u"赵六"_s << kOrdinaryType << u"a"_s << u"b"_s << qint64(0)
        << u"两次输入的密码不相同，请重新输入。"_s << int(InputRefusal::Field::Password);
    // Password and confirmation are compared after trimming, so " a " matches "a".
    QTest::newRow("blanks around the same password")
        << u"赵六"_s << kOrdinaryType << u" a "_s << u"a"_s << qint64(0) << QString() << 0;
    // Blanks and letter case are both ignored when the name is compared with stored names: " CLERK
    // " hits user 3's "clerk".
    QTest::newRow("name taken in other letter case")
        << u" CLERK "_s << kOrdinaryType << QString() << QString() << qint64(0)
        << u"【用户名称】已经使用，请重新输入！"_s << name;
    // While editing user 4, user 3's name still counts as taken.
    QTest::newRow("edited user takes another's name")
        << u"clerk"_s << kOrdinaryType << QString() << QString() << qint64(4)
        << u"【用户名称】已经使用，请重新输入！"_s << name;
    // While editing user 3, a change of case in his own name is no clash, because his own row is
    // left out of the comparison.
    QTest::newRow("edited user keeps his name")
        << u"Clerk"_s << kOrdinaryType << QString() << QString() << qint64(3) << QString() << 0;
}

void TestUserAdmin::userInputChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(qint64, editedId);
    QFETCH(QString, refusal);
    QFETCH(int, field);
    Users u;
    const std::optional<InputRefusal> result = CheckUserInput(
        u.db(), UserInput{u"c"_s, name, password, confirmation, type, QString(), true}, editedId);
    QCOMPARE(result ? result->message : QString(), refusal);
    if (result)
        QCOMPARE(int(result->field), field);
}

void TestUserAdmin::newUserPasswordIsStoredWithoutBlanksAndClearedToEmpty()
{
    Users u;
    // With id 0, SaveUser inserts a row and returns the new id. Code, name and password are
    // trimmed, and valid false stores the user disabled.
    const qint64 id = SaveUser(
        u.db(),
        UserInput{u" X1 "_s, u" 赵六 "_s, u"  secret "_s, u"secret"_s, kOrdinaryType, u" 司机 "_s, false}, 0);
    const UserRow stored = u.user(id);
    QCOMPARE(stored.name, u"赵六"_s);
    QCOMPARE(stored.code, u"X1"_s);
    QVERIFY(!stored.valid && !stored.admin);
    QVERIFY(VerifyPassword(u"secret"_s, u.digest(id)));
    // The untrimmed text fails, which proves the digest was made from the trimmed password.
    QVERIFY(!VerifyPassword(u"  secret "_s, u.digest(id)));
    // After clearing, the stored digest verifies the empty password.
    ClearUserPassword(u.db(), id);
    QVERIFY(VerifyPassword(QString(), u.digest(id)));
}

void TestUserAdmin::editedUserKeepsPasswordAndMayKeepHisName()
{
    Users u;
    const QString before = u.digest(3);
    // An existing id keeps its stored digest even though the input carries a password. The type
    // change still makes user 3 an administrator, and the name is stored in its new letter case.
    SaveUser(u.db(), UserInput{u"C3"_s, u"Clerk"_s, u"new"_s, u"new"_s, kAdministratorType, u"说明"_s, true},
             3);
    QCOMPARE(u.digest(3), before);
    QCOMPARE(u.user(3).name, u"Clerk"_s);
    QVERIFY(u.user(3).admin);
}

void TestUserAdmin::ownPasswordChange_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("wrong old password")
        << u"px"_s << u"n"_s << u"n"_s << u"原密码有误，请正确输入原来的密码。"_s;
    QTest::newRow("new passwords differ")
        << u"pw"_s << u"n"_s << u"m"_s << u"两次输入的密码不相同，请重新输入。"_s;
    // Old and new passwords are trimmed before they are checked and stored, so " pw " matches and
    // "n" is stored.
    QTest::newRow("changed, blanks trimmed") << u" pw "_s << u" n "_s << u"n"_s << QString();
}

void TestUserAdmin::ownPasswordChange()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    Users u;
    TSysParas sys;
    sys.UserID = u"4"_s;
    sys.UserName = u"张三"_s;
    // sys.Password holds the stored digest; on success ChangeOwnPassword updates it together with
    // the row.
    sys.Password = u.digest(4);
    const QString before = sys.Password;
    const auto result = ChangeOwnPassword(u.db(), sys, oldPassword, newPassword, confirmation);
    QCOMPARE(result ? result->message : QString(), refusal);
    // A refusal must leave both the row and the in-memory digest unchanged.
    if (result) {
        QCOMPARE(u.digest(4), before);
        QCOMPARE(sys.Password, before);
    } else {
        QVERIFY(VerifyPassword(u"n"_s, u.digest(4)));
        QCOMPARE(sys.Password, u.digest(4));
        // All seeded users share one digest of "pw", so user 3 still verifying shows that only
        // user 4's row was written.
        QVERIFY(VerifyPassword(u"pw"_s, u.digest(3))); // nobody else's changed
    }
}

void TestUserAdmin::groupShowsAllItsModulesAndGrantTouchesOnlyShownCodes()
{
    Users u;
    // 100010 lies outside the sales group and must survive the grant; 110213 lies inside it and is
    // withdrawn below.
    u.grant(3, {100010, 110213});
    const QList<ModuleNode> tree = LoadModuleTree(u.db());
    const auto group =
        std::find_if(tree.begin(), tree.end(), [](const ModuleNode &n) { return n.name == u"销售管理"_s; });
    QVERIFY(group != tree.end());
    QCOMPARE(ModulesShownBy(u.db(), *group), (QList<qint64>{1102, 1105, 1106})); // 1106: receipts
    QList<PermissionItem> items = ModulePermissions(u.db(), ModulesShownBy(u.db(), *group), 3);
    // The first listed item is 110210.
    QVERIFY(items.size() > 4);
    QCOMPARE(items.first().code, qint64(110210));
    // Each item's granted flag first reflects the current grants; the loop then sets the new
    // choice for every shown code.
    for (PermissionItem &item : items) {
        QCOMPARE(item.granted, item.code == 110213);
        item.granted = item.code == 110210 || item.code == 110513;
    }
    // Only codes present in items are rewritten: 110213 is withdrawn, 110210 and 110513 are added,
    // and 100010, which is not among them, stays.
    GrantPermissions(u.db(), 3, items);
    QCOMPARE(u.grants(3), (QList<qint64>{100010, 110210, 110513})); // 100010 was not shown
}

void TestUserAdmin::generatingReplacesTheModuleCodesButNotTheGrants()
{
    Users u;
    u.grant(3, {110211});
    QList<ModuleItem> items = DefaultModuleItems();
    for (ModuleItem &item : items)
        item.ticked = item.number == 10 || item.number == 13 || item.number == 15 || item.number == 16;
    // Item 16 gets a padded name, which is trimmed into "-特批". Item 15 is ticked but has no name,
    // and it yields no row, as the expected rows show.
    items[6].name = u" 特批 "_s; // item 16 has a name, item 15 has none
    GenerateModuleCodes(u.db(), 1102, u"销售送货单"_s, items);
    QSqlQuery query =
        ExecSql(u.db(), u"select FPerssionID,FName,FIndex from cq_ModulePermission where FModuleID=1102 "
                        "order by FPerssionID"_s);
    QStringList rows;
    while (query.next())
        rows << u"%1 %2 %3"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                  query.value(2).toString());
    // Each generated name is the module caption, a hyphen and the item name. FIndex is the item's
    // position: 1 for item 10, 4 for item 13 and 7 for item 16.
    QCOMPARE(rows, QStringList({u"110210 销售送货单-查看 1"_s, u"110213 销售送货单-打印(导出) 4"_s,
                                u"110216 销售送货单-特批 7"_s}));
    // Generation leaves user grants alone: 110211 is kept even though it is no longer generated.
    QCOMPARE(u.grants(3), QList<qint64>{110211});
}

void TestUserAdmin::copyReplacesTheTargetsRightsWhole()
{
    Users u;
    u.grant(3, {110210, 110211});
    u.grant(4, {100010});
    const QList<UserRow> targets = CopyTargets(u.db(), 3);
    QCOMPARE(targets.size(), 1); // administrators and the source are not offered
    QCOMPARE(targets.first().name, u"张三"_s);
    // Copying replaces user 4's rights: his 100010 is gone, he holds exactly user 3's codes, and
    // user 3's own codes are unchanged.
    CopyPermissions(u.db(), 3, 4);
    QCOMPARE(u.grants(4), (QList<qint64>{110210, 110211}));
    QCOMPARE(u.grants(3), (QList<qint64>{110210, 110211}));
    QCOMPARE(
        CopyQuestion(u"clerk"_s, u"张三"_s),
        u"将用户【clerk】的权限复制到用户【张三】。\n注意：复制过程将清空用户【张三】原有的权限！\n确实要复制吗？"_s);
}

void TestUserAdmin::namesDifferingOnlyInLetterCaseAreOneName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // Each pair differs only in letter case outside ASCII; the Cyrillic one also has surrounding
    // blanks.
    QTest::newRow("Latin with diaeresis") << u"Zoë"_s << u"ZOË"_s;
    QTest::newRow("Greek") << u"σοφία"_s << u"ΣΟΦΊΑ"_s;
    QTest::newRow("Cyrillic") << u"Иван"_s << u" иВАН "_s;
    QTest::newRow("fullwidth Latin") << u"ＡＢＣ"_s << u"ａｂｃ"_s;
}

// Compared by a stored folded key under a unique index: the check refuses the name, and a writer that
// skipped the check would be refused by the database itself.
void TestUserAdmin::namesDifferingOnlyInLetterCaseAreOneName()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    Users u;
    const auto input = [](const QString &name, bool valid = true) {
        return UserInput{QString(), name, QString(), QString(), kOrdinaryType, QString(), valid};
    };
    // Saving with id 0 creates a user and returns his id, which is used below as the edited id.
    const qint64 id = SaveUser(u.db(), input(stored), 0);
    const std::optional<InputRefusal> refusal = CheckUserInput(u.db(), input(typed), 0);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, u"【用户名称】已经使用，请重新输入！"_s);
    // The user himself may write his name in other letters.
    QVERIFY(!CheckUserInput(u.db(), input(typed), id));
    // A raw insert carrying the folded key of the typed name hits the unique index. The name
    // itself is made distinct by an appended x, so only the key can clash.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             ExecSql(u.db(), u"insert into cq_user(FUserName,FUserNameKey) values(?,?)"_s,
                                     {typed + u"x"_s, UserNameKey(typed)}));
}

// Names an earlier version let in side by side keep working after the schema step; no third joins them.
// Only a file can hold such names: on a server the name column already folded every letter.
void TestUserAdmin::namesFoldedAlikeBeforeTheKeyStillOpen()
{
    Users u;
    if (u.db().driverName() != u"QSQLITE"_s)
        QSKIP("a server folds every letter of the name column itself");
    // Dropping the index and the key column puts the file back in the earlier schema, where two
    // names that fold alike can be stored side by side.
    ExecSql(u.db(), u"DROP INDEX ux_cq_user_namekey"_s);
    ExecSql(u.db(), u"ALTER TABLE cq_user DROP COLUMN FUserNameKey"_s);
    ExecSql(u.db(), u"insert into cq_user(FUserID,FUserName) values(20,?),(21,?)"_s, {u"Zoë"_s, u"ZOË"_s});
    // AddUserNameKeys must keep both rows, with their names unchanged.
    AddUserNameKeys(u.db());
    QCOMPARE(u.user(20).name, u"Zoë"_s);
    QCOMPARE(u.user(21).name, u"ZOË"_s);
    const auto input = [](const QString &name) {
        return UserInput{QString(), name, QString(), QString(), kOrdinaryType, QString(), true};
    };
    // A third name that folds the same way is still refused.
    QVERIFY(CheckUserInput(u.db(), input(u"zoë"_s), 0));
    // User 20 may keep his own name, since his own row is left out of the clash check.
    QVERIFY(!CheckUserInput(u.db(), input(u"Zoë"_s), 20));
}

// The built-in "系统管理员" is neither enabled nor disabled, through the 操作 menu or the user dialog.
void TestUserAdmin::builtInAdministratorStaysValidBothWays()
{
    Users u;
    const TSysParas wang = loggedInAs(2, u"王五"_s);
    const UserRow builtIn = u.user(1);
    // Disabling the built-in administrator is refused by name, even when another administrator
    // asks.
    QCOMPARE(ValidityRefusal(u.db(), builtIn, false, wang), u"系统管理员不允许进行此设置！"_s);
    const auto input = [](const QString &code, const QString &name, bool valid) {
        return UserInput{code, name, QString(), QString(), kAdministratorType, QString(), valid};
    };
    // The last two arguments are the edited id and the logged-in id; the refusal points at the
    // Valid field.
    const std::optional<InputRefusal> edited = CheckUserInput(u.db(), input(u"admin"_s, builtIn.name, false), 1, 2);
    QVERIFY(edited);
    QCOMPARE(edited->message, u"系统管理员不允许进行此设置！"_s);
    QCOMPARE(int(edited->field), int(InputRefusal::Field::Valid));
    // Renamed and disabled in one go is the same change.
    QVERIFY(CheckUserInput(u.db(), input(u"admin"_s, u"老板"_s, false), 1, 2));
    // Everything else about him may still be edited.
    QVERIFY(!CheckUserInput(u.db(), input(u"boss"_s, builtIn.name, true), 1, 2));
}

void TestUserAdmin::grantMemoNamesWhatChanged()
{
    // Each item is a code, a name and a granted flag.
    const QList<PermissionItem> before = {{110210, u"送货单-查看"_s, true},
                                          {110211, u"送货单-编辑"_s, false},
                                          {110212, u"送货单-删除"_s, true}};
    QList<PermissionItem> after = before;
    // When no flag changed, the memo says so in one fixed phrase.
    QCOMPARE(GrantLogMemo(u"clerk"_s, before, after), u"用户【clerk】：权限没有变化"_s);
    after[1].granted = true;
    after[2].granted = false;
    // Granted codes come before withdrawn ones, each written as its code followed by its name.
    QCOMPARE(GrantLogMemo(u"clerk"_s, before, after),
             u"用户【clerk】；授予：110211 送货单-编辑；收回：110212 送货单-删除"_s);
}

QTEST_GUILESS_MAIN(TestUserAdmin)
#include "tst_useradmin.moc"
