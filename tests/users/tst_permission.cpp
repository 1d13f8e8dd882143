/*
 * Exercises CheckPermission and RequirePermission against a TestHome database whose
 * cq_UserPermission rows are written directly by the local grant and revoke helpers. Each test
 * builds its own TestHome, so grants never carry over from one test to the next. ordinaryUser
 * supplies a TSysParas with IfAdmin "0", which the administrator test turns to "1".
 */
#include "testhome.h"
#include "fakeclock.h"
#include "fakedialogs.h"

#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "core/appcontext.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Writes one grant row straight into the table, without any administration code, so each test
// decides exactly which codes a user holds.
void grant(const QSqlDatabase &db, int userId, int code)
{
    ExecSql(db, u"insert into cq_UserPermission(FUserID,FPermissionID) values(?,?)"_s, {userId, code});
}

void revoke(const QSqlDatabase &db, int userId, int code)
{
    ExecSql(db, u"delete from cq_UserPermission where FUserID=? and FPermissionID=?"_s, {userId, code});
}

// IfAdmin is the string "0", not a bool; the administrator test changes it to "1" on its own copy.
TSysParas ordinaryUser(const QString &id)
{
    TSysParas sys;
    sys.UserName = u"clerk"_s;
    sys.UserID = id;
    sys.IfAdmin = u"0"_s;
    return sys;
}

} // namespace

class TestPermission : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void administratorPassesEveryCode_data();
    void administratorPassesEveryCode();
    void ordinaryUserPassesOnlyWhatIsGrantedNow();
    void userIdThatIsNotANumberPassesNothing();
    void refusalIsToldAndAFailedCheckRefuses();
};

// The rows cover the administrators-only code, a code in use and a code found in no table. The
// second check below, run with the table dropped, shows the pass does not come from looking the
// code up.
void TestPermission::administratorPassesEveryCode_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("administrators only") << 0;
    QTest::newRow("open the sale bill") << 110210;
    QTest::newRow("code in no table") << 987654;
}

void TestPermission::administratorPassesEveryCode()
{
    QFETCH(int, code);
    TestHome t;
    TSysParas sys = ordinaryUser(u"1"_s);
    sys.IfAdmin = u"1"_s;
    QVERIFY(CheckPermission(t.db(), sys, code));
    ExecSql(t.db(), u"drop table cq_UserPermission"_s); // nothing is read for an administrator
    QVERIFY(CheckPermission(t.db(), sys, code));
}

void TestPermission::ordinaryUserPassesOnlyWhatIsGrantedNow()
{
    TestHome t;
    const TSysParas sys = ordinaryUser(u"5"_s);
    grant(t.db(), 5, 110211);
    grant(t.db(), 6, 110213); // someone else's grant
    QVERIFY(CheckPermission(t.db(), sys, 110211));
    QVERIFY(!CheckPermission(t.db(), sys, 110213));
    // kAdministratorsOnly is refused even though this user holds other grants.
    QVERIFY(!CheckPermission(t.db(), sys, kAdministratorsOnly));

    // Revoking and then granting between checks shows that each call reads the table again instead
    // of relying on an earlier answer.
    revoke(t.db(), 5, 110211);
    QVERIFY(!CheckPermission(t.db(), sys, 110211));
    grant(t.db(), 5, 110213);
    QVERIFY(CheckPermission(t.db(), sys, 110213));
}

void TestPermission::userIdThatIsNotANumberPassesNothing()
{
    TestHome t;
    grant(t.db(), 5, 110211);
    // A user id carrying SQL text must not match user 5's grant, and an empty id must not match it
    // either.
    QVERIFY(!CheckPermission(t.db(), ordinaryUser(u"5 or 1=1"_s), 110211));
    QVERIFY(!CheckPermission(t.db(), ordinaryUser(QString()), 110211));
}

void TestPermission::refusalIsToldAndAFailedCheckRefuses()
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext context{t.home(), &t.database(), ordinaryUser(u"5"_s), &clock, &dialogs};
    grant(t.db(), 5, 100310);

    QVERIFY(RequirePermission(context, nullptr, 100310));
    QVERIFY(dialogs.messages.isEmpty());

    QVERIFY(!RequirePermission(context, nullptr, 100312));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.lastMessage(), u"您没有权限进行此操作！请咨询系统管理员。"_s);
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Information);

    // With the table gone, the check itself fails. RequirePermission still refuses, but it reports
    // this with an Error icon instead of the Information icon used for a refusal.
    ExecSql(t.db(), u"drop table cq_UserPermission"_s);
    QVERIFY(!RequirePermission(context, nullptr, 100310));
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Error);
}

QTEST_MAIN(TestPermission)
#include "tst_permission.moc"
