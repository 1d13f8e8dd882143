/*
 * Tests the staff module against a fresh database from TestHome in each case. Auxiliary lists such
 * as colours and units are checked for name rules, id numbering, rejection of a bad table name,
 * and deleting a unit without touching products that use its text. Staff classes are checked for
 * name rules and for refusing to delete a class that still has members. Staff members are checked
 * for trimming, duplicate names, stored add date and index, word search with literal wildcard
 * characters, and setting and clearing a photo.
 */
#include "testhome.h"

#include "core/dataservices.h"
#include "staff/staff.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestStaff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void auxiliaryNames_data();
    void auxiliaryNames();
    void deletingAUnitLeavesProductsAlone();
    void staffClasses();
    void membersMayShareANameAndAreFound();
};

void TestStaff::auxiliaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    // The colour list holds "Red" (id 1).
    QTest::newRow("same name") << u"Red"_s << u"【名称】已经使用，请重新输入！"_s;
    QTest::newRow("trimmed to the same name") << u" Red "_s << u"【名称】已经使用，请重新输入！"_s;
    // Names compare case-sensitively, so "red" is allowed beside "Red".
    QTest::newRow("other letter case") << u"red"_s << QString();
    QTest::newRow("empty") << u"  "_s << u"必须输入【名称】！"_s;
    QTest::newRow("quote and percent") << u"O'Brien 100%"_s << QString();
}

// Names are unique within a list, compared exactly.
void TestStaff::auxiliaryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    TestHome t;
    ExecSql(t.db(), u"delete from cqcolor"_s);
    // Id 0 saves a new item; with the table just emptied it receives id 1.
    SaveAuxiliaryItem(t.db(), u"cqcolor"_s, 0, u"Red"_s);
    // The last argument is the id being edited; 0 means a new item, so no row is excluded from the
    // duplicate check.
    QCOMPARE(AuxiliaryNameProblem(t.db(), u"cqcolor"_s, name, 0), problem);
    // Editing the item itself may keep its name.
    QCOMPARE(AuxiliaryNameProblem(t.db(), u"cqcolor"_s, u"Red"_s, 1), QString());
    if (problem.isEmpty()) {
        SaveAuxiliaryItem(t.db(), u"cqcolor"_s, 0, name);
        const QList<AuxiliaryItem> items = LoadAuxiliaryItems(t.db(), u"cqcolor"_s);
        QCOMPARE(items.size(), 2);
        // The second saved item gets id 2 and its name is stored trimmed.
        QCOMPARE(items.last().id, 2);
        QCOMPARE(items.last().name, name.trimmed());
    }
    // A table name carrying extra SQL makes LoadAuxiliaryItems throw DatabaseError instead of
    // running it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadAuxiliaryItems(t.db(), u"cqcolor; drop table cqunit"_s));
}

void TestStaff::deletingAUnitLeavesProductsAlone()
{
    TestHome t;
    // Products keep the unit as text, so the product row still reads "箱" after the unit is
    // deleted.
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FUnit) values(1,'箱')"_s);
    const QList<AuxiliaryItem> units = LoadAuxiliaryItems(t.db(), u"cqunit"_s);
    const auto box =
        std::find_if(units.begin(), units.end(), [](const AuxiliaryItem &i) { return i.name == u"箱"; });
    QVERIFY(box != units.end());
    DeleteAuxiliaryItem(t.db(), u"cqunit"_s, box->id);
    QCOMPARE(LoadAuxiliaryItems(t.db(), u"cqunit"_s).size(), units.size() - 1);
    QCOMPARE(GetFieldValue(t.db(), u"cqproduct"_s, u"FUnit"_s), u"箱"_s);
}

void TestStaff::staffClasses()
{
    TestHome t;
    // The home starts with the class "默认分类", so reusing that name is refused.
    QCOMPARE(StaffClassNameProblem(t.db(), u"默认分类"_s, 0), u"【分类名称】已经使用，请重新输入！"_s);
    QCOMPARE(StaffClassNameProblem(t.db(), u""_s, 0), u"必须输入【分类名称】！"_s);
    const qint64 drivers = SaveStaffClass(t.db(), 0, u"司机"_s);
    QCOMPARE(LoadStaffClasses(t.db()).last().name, u"司机"_s);
    SaveStaffMember(t.db(), 0, drivers, {{u"fname"_s, u"王五"_s}}, u"2026-12-13"_s);
    // DeleteStaffClass returns the refusal text while members remain and an empty string on
    // success.
    QCOMPARE(DeleteStaffClass(t.db(), {drivers, u"司机"_s}),
             u"联系人分类【司机】下存在联系人名单，不能删除此联系人分类！"_s);
    // A hidden member still holds the class.
    ExecSql(t.db(), u"update piperlink set FHide=1 where FParentID=?"_s, {drivers});
    QVERIFY(!DeleteStaffClass(t.db(), {drivers, u"司机"_s}).isEmpty());
    // The last class goes when it is empty.
    const qint64 defaultClass = LoadStaffClasses(t.db()).first().id;
    // Removes every piperlink row except the default class's own, leaving that class without
    // members.
    ExecSql(t.db(), u"delete from piperlink where FItemID<>?"_s, {defaultClass});
    QCOMPARE(DeleteStaffClass(t.db(), {defaultClass, u"默认分类"_s}), QString());
    QVERIFY(LoadStaffClasses(t.db()).isEmpty());
}

void TestStaff::membersMayShareANameAndAreFound()
{
    TestHome t;
    QCOMPARE(StaffMemberProblem({{u"fname"_s, u" "_s}}), u"请输入【姓名】。"_s);
    const StaffMember zhang = {
        {u"fname"_s, u" 张三 "_s}, {u"fmobile"_s, u"138_0"_s}, {u"fmemo"_s, u"第一行\n第二行"_s}};
    // Id 0 creates a new member in class 1; the date string becomes the stored add date.
    const qint64 first = SaveStaffMember(t.db(), 0, 1, zhang, u"2026-12-13"_s);
    const qint64 second =
        SaveStaffMember(t.db(), 0, 1, {{u"fname"_s, u"张三"_s}, {u"fmobile"_s, u"13800"_s}}, u"2026-12-13"_s);
    QVERIFY(first != second);
    QCOMPARE(LoadStaffMember(t.db(), first).value(u"fname"_s), u"张三"_s);
    QCOMPARE(LoadStaffMember(t.db(), first).value(u"fmemo"_s), u"第一行\n第二行"_s);
    // The second member gets FIndex 2, read back joined with the add date.
    QCOMPARE(GetFieldValue(t.db(), u"piperlink"_s, u"fadddate || '/' || FIndex"_s,
                           {u"where FItemID=?"_s, {second}}),
             u"2026-12-13/2"_s);

    // Collects the ids from the query's first column in result order.
    const auto found = [&t](const QString &words) {
        QSqlQuery query = StaffSearchQuery(t.db(), words);
        QList<qint64> ids;
        while (query.next())
            ids << query.value(0).toLongLong();
        return ids;
    };
    // Both members named "张三" are found, first before second.
    QCOMPARE(found(u"张三"_s), (QList<qint64>{first, second}));
    // Search words are separated by blanks and each must match, so only the member whose mobile
    // contains "138_" remains.
    QCOMPARE(found(u"张三 138_"_s), QList<qint64>{first}); // "_" is a character, not a wildcard
    // "%" is matched literally and no member contains it.
    QCOMPARE(found(u"%"_s), QList<qint64>{});

    // The length 6 is given explicitly so the full byte array, including its non-ASCII bytes, is
    // stored and compared.
    SetStaffPhoto(t.db(), first, QByteArray("\xFF\xD8jpeg", 6));
    QCOMPARE(StaffPhoto(t.db(), first), QByteArray("\xFF\xD8jpeg", 6));
    // Saving an empty array clears the photo.
    SetStaffPhoto(t.db(), first, {});
    QVERIFY(StaffPhoto(t.db(), first).isEmpty());
    DeleteStaffMember(t.db(), first);
    // An empty search lists every remaining member.
    QCOMPARE(found(QString()), QList<qint64>{second});
}

QTEST_MAIN(TestStaff)
#include "tst_staff.moc"
