/*
 * Checks password storage: new hashes are argon2id strings salted on every call, and older hex
 * digests are still recognised by IsLegacyDigest and checked by VerifyPassword.
 */
#include "core/passwordhash.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPasswordDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argon2idVerifiesOnlyItsOwnPassword();
    void legacyDigest_data();
    void legacyDigest();
};

void TestPasswordDigest::argon2idVerifiesOnlyItsOwnPassword()
{
    const QString stored = HashPassword(u"密码 1"_s);
    QVERIFY(stored.startsWith(u"$argon2id$"_s));
    QVERIFY(!IsLegacyDigest(stored));
    QVERIFY(VerifyPassword(u"密码 1"_s, stored));
    QVERIFY(!VerifyPassword(u"密码1"_s, stored));
    // Two hashes of the same password differ, so a stored hash can only be checked through
    // VerifyPassword, never by comparing it with a fresh hash.
    QVERIFY(HashPassword(u"密码 1"_s) != stored); // salted
}

// The upper-case row shows that a hex digest is matched regardless of letter case. The last row
// pairs "124" with the "123" digest, and that pair must be rejected.
void TestPasswordDigest::legacyDigest_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_s << true;
    QTest::newRow("upper-case digits") << u"123"_s << u"202CB962AC59075B964B07152D234B70"_s << true;
    QTest::newRow("code page 936 bytes") << u"密码abc"_s << u"a704196326853bad2331891daae0d046"_s << true;
    QTest::newRow("wrong password") << u"124"_s << u"20afc63422f93c1d3adf1ba1802f9049"_s << false;
}

void TestPasswordDigest::legacyDigest()
{
    QFETCH(QString, password);
    QFETCH(QString, digest);
    QFETCH(bool, matches);
    QVERIFY(IsLegacyDigest(digest));
    QCOMPARE(VerifyPassword(password, digest), matches);
}

QTEST_APPLESS_MAIN(TestPasswordDigest)
#include "tst_passworddigest.moc"
