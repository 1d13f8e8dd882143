/*
 * Drives the staff window and the auxiliary-list window through MasterWindowFixture as a clerk
 * would, with key presses and typed text, and checks the grid and the database after each step.
 * Each test builds its own fixture. inDialog opens a modal dialog with its first lambda and acts
 * inside it with the second. Questions and messages are read back from f.dialogs, whose answers
 * queue must be filled before the key that raises a question. The count helper reads a single
 * number back through SQL, so the checks do not depend on how the windows show rows.
 */
#include "../masterdata/masterwindowfixture.h"

#include "core/dataservices.h"
#include "staff/staff.h"
#include "staff/ui/tfrmassistant.h"
#include "staff/ui/tfrmlinker.h"
#include "staff/ui/tfrmmodlinker.h"

#include <QComboBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

class TestStaffWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkKeepsTheStaffListFromTheKeyboard();
    void closingAChangedMemberAsks();
    void clerkKeepsTheAuxiliaryListsFromTheKeyboard();
};

namespace {

// Staff classes live in the same table with parent 0.
const QString kMembers = u"select count(*) from piperlink where FParentID<>0"_s;
// Counts every row of cqcolor. The auxiliary test empties that table first, so its counts start at
// zero.
const QString kColours = u"select count(*) from cqcolor"_s;

// Reads the first column of the first row. It expects a single-row aggregate such as count(*), so
// one call to next() is enough.
int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = ExecSql(db, sql);
    query.next();
    return query.value(0).toInt();
}

} // namespace

// Takes the staff list from a new class to a saved, found, edited and deleted member. Only the
// first step uses a button click; the rest is keyboard.
void TestStaffWindows::clerkKeepsTheStaffListFromTheKeyboard()
{
    using Fixture = MasterWindowFixture<TfrmLinker>;
    Fixture f;
    TfrmLinker &w = f.open();
    f.screenshot(u"staff-empty.png"_s);

    // Enter in the class dialog saves the typed name, and the new class then becomes the tree's
    // current item.
    f.inDialog<TfrmAddLinkerClass>([&] { f.button(u"新增联系人分类"_s)->click(); },
                                   [](TfrmAddLinkerClass &d) {
                                       QCOMPARE(d.windowTitle(), u"联系人分类 - 新增"_s);
                                       Fixture::enter(u"仓库"_s);
                                   });
    QCOMPARE(w.tree()->currentItem()->text(0), u"仓库"_s);

    // Insert in the list opens a new member on its first page with the name focused; Enter walks the
    // fields, Ctrl+S saves.
    f.grid().setFocus();
    f.inDialog<TfrmModLinker>([&] { Fixture::key(Qt::Key_Insert); },
                              [](TfrmModLinker &d) {
                                  QCOMPARE(d.pages()->currentIndex(), 0);
                                  QCOMPARE(QApplication::focusWidget(), d.field(u"fname"_s));
                                  // The fields stand in two columns and are read down the first.
                                  Fixture::enter(u"王小明"_s);
                                  QCOMPARE(QApplication::focusWidget(), d.field(u"fnickname"_s));
                                  Fixture::enter(u"小王"_s);
                                  QCOMPARE(QApplication::focusWidget(), d.field(u"fmobile"_s));
                                  Fixture::type(u"13900001111"_s);
                                  Fixture::key(Qt::Key_S, Qt::ControlModifier);
                                  QVERIFY(!d.isVisible());
                              });
    // Cell (3, 1) holds the member's name and cell (1, 1) its id. The id loads the stored record
    // to show that the phone, typed without Enter, still reached the database through Ctrl+S.
    QCOMPARE(f.grid().cell(3, 1), u"王小明"_s);
    const qint64 id = f.grid().cell(1, 1).toLongLong();
    QCOMPARE(LoadStaffMember(f.db(), id).value(u"fmobile"_s), u"13900001111"_s);

    // Ctrl+F finds the member by phone; Enter on the row edits it.
    f.key(Qt::Key_F, Qt::ControlModifier);
    Fixture::enter(u"1390000"_s);
    f.grid().setFocus();
    // The search leaves focus in its box, so the grid takes focus back and the found row is made
    // current before Enter.
    f.grid().setCurrentCell(3, 1);
    f.inDialog<TfrmModLinker>(
        [&] { Fixture::key(Qt::Key_Return); },
        [](TfrmModLinker &d) {
            QCOMPARE(qobject_cast<QLineEdit *>(d.field(u"fname"_s))->text(), u"王小明"_s);
            QCOMPARE(qobject_cast<QLineEdit *>(d.field(u"fnickname"_s))->text(), u"小王"_s);
        });
    f.screenshot(u"staff-list.png"_s);

    // Delete asks; the answer 是 removes the member.
    f.dialogs.answers = {true};
    f.grid().setFocus();
    Fixture::key(Qt::Key_Delete);
    QCOMPARE(f.dialogs.questions.value(0), u"确实要删除联系人【王小明】吗？"_s);
    QCOMPARE(count(f.db(), kMembers), 0);
}

// Esc on a member with typed changes asks; 否 leaves the list as it was, an unchanged member closes
// without a word.
void TestStaffWindows::closingAChangedMemberAsks()
{
    using Fixture = MasterWindowFixture<TfrmLinker>;
    Fixture f;
    f.open();
    f.grid().setFocus();
    // false answers the save question with 否, so the typed name is dropped and no member row
    // reaches the table.
    f.dialogs.answers = {false};
    f.inDialog<TfrmModLinker>([&] { Fixture::key(Qt::Key_Insert); },
                              [](TfrmModLinker &d) {
                                  Fixture::type(u"赵六"_s);
                                  Fixture::key(Qt::Key_Escape);
                                  QVERIFY(!d.isVisible());
                              });
    QCOMPARE(f.dialogs.questions, QStringList{u"员工资料已经修改，是否保存？"_s});
    QCOMPARE(count(f.db(), kMembers), 0);

    // The second member closes untouched. The questions list still holds only the first question,
    // which shows that no new one was asked.
    f.inDialog<TfrmModLinker>([&] { Fixture::key(Qt::Key_Insert); },
                              [](TfrmModLinker &d) {
                                  Fixture::key(Qt::Key_Escape);
                                  QVERIFY(!d.isVisible());
                              });
    QCOMPARE(f.dialogs.questions.size(), 1);
}

void TestStaffWindows::clerkKeepsTheAuxiliaryListsFromTheKeyboard()
{
    using Fixture = MasterWindowFixture<TfrmAssistant>;
    Fixture f;
    TfrmAssistant &w = f.open();
    // Empties the colour table so the counts below start from zero, whatever a new database
    // already holds.
    ExecSql(f.db(), u"delete from cqcolor"_s);

    // Down in the tree to the colour list, Insert, the name, Enter.
    w.tree()->setFocus();
    // From the first item, one Down reaches the second list. The check ties it to AuxiliaryLists()
    // entry 1, not to a fixed title.
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
    Fixture::key(Qt::Key_Down);
    QCOMPARE(w.tree()->currentItem()->text(0), AuxiliaryLists().at(1).title);
    f.inDialog<TfrmAddAssistant>([&] { Fixture::key(Qt::Key_Insert); },
                                 [](TfrmAddAssistant &d) {
                                     QVERIFY(d.windowTitle().endsWith(u" - 新增"_s));
                                     Fixture::enter(u"天蓝"_s);
                                 });
    QCOMPARE(f.grid().cell(2, 1), u"天蓝"_s);

    // A second "天蓝" is refused and the dialog stays open for another name.
    f.inDialog<TfrmAddAssistant>([&] { Fixture::key(Qt::Key_Insert); },
                                 [&](TfrmAddAssistant &d) {
                                     Fixture::enter(u"天蓝"_s);
                                     QVERIFY(d.isVisible());
                                     // The refusal is a message, not a question, so it shows in
                                     // messages. The field is cleared next because the refused
                                     // name is still in it.
                                     QCOMPARE(f.dialogs.messages.value(0).text,
                                              u"【名称】已经使用，请重新输入！"_s);
                                     d.nameEdit()->clear();
                                     Fixture::enter(u"墨绿"_s);
                                     QVERIFY(!d.isVisible());
                                 });
    QCOMPARE(count(f.db(), kColours), 2);
    f.screenshot(u"auxiliary.png"_s);

    // Enter on a row edits it; Delete asks and removes it.
    f.grid().setFocus();
    f.grid().setCurrentCell(2, 1);
    f.inDialog<TfrmAddAssistant>([&] { Fixture::key(Qt::Key_Return); },
                                 [](TfrmAddAssistant &d) {
                                     QCOMPARE(d.nameEdit()->text(), u"天蓝"_s);
                                     // Selecting everything makes the typed name replace the old
                                     // one instead of being added to it.
                                     d.nameEdit()->selectAll();
                                     Fixture::enter(u"湖蓝"_s);
                                 });
    QCOMPARE(f.grid().cell(2, 1), u"湖蓝"_s);
    // One yes is queued for the delete question; without it question() would also say yes, but the
    // queue makes the answer explicit.
    f.dialogs.answers = {true};
    f.grid().setCurrentCell(2, 1);
    Fixture::key(Qt::Key_Delete);
    QCOMPARE(count(f.db(), kColours), 1);
}

QTEST_MAIN(TestStaffWindows)
#include "tst_staffwindows.moc"
