/*
 * Keyboard-driven tests of the admin windows: data clearing, moving the data to a server, and
 * renaming a bill type. Each test opens its window through MasterWindowFixture, presses keys
 * through the fixture, and scripts the fake dialogs. dialogs.answers answers the coming questions,
 * while dialogs.questions and dialogs.messages record what was shown. The effects are then read
 * back from the fixture's database or setting file.
 */
#include "../masterdata/masterwindowfixture.h"

#include "admin/billtexts.h"
#include "admin/cleardata.h"
#include "admin/ui/tfrmbillinfoedit.h"
#include "admin/ui/tfrmcleardata.h"
#include "billing/billrecording.h"
#include "core/dataservices.h"
#include "core/settingfile.h"
#include "server/ui/tfrmmovetoserver.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

class TestAdminWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clearingAsksBeforeItEmpties();
    void clearedListsKeepTheirDefaultClass();
    void moveToServerChecksItsFieldsAndAsks();
    void billTypeIsRenamedFromTheKeyboard();
};

namespace {

// Number of cqsalebill rows as text, with no condition.
QString billLines(const QSqlDatabase &db)
{
    return GetFieldValue(db, u"cqsalebill"_s, u"count(*)"_s, {QString(), {}});
}

// Tab until the focus is on the widget; false when it never comes.
template <class Fixture> bool tabTo(QWidget *target)
{
    // At most 20 Tabs. Anything further along the focus chain counts as unreachable.
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
        Fixture::key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

} // namespace

// Tab to "清空单据资料", Space: the question first; 否 keeps the bills, 是 empties them.
void TestAdminWindows::clearingAsksBeforeItEmpties()
{
    using Fixture = MasterWindowFixture<TfrmClearData>;
    Fixture f;
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,FDate) "
                    "values(1,1,1,'XS-1','张三','2026-12-01')"_s);
    TfrmClearData &w = f.open();
    f.screenshot(u"cleardata.png"_s);
    // The Bills command is found by using the enum's value as an index, so ClearCommands must
    // follow ClearTarget's order.
    const ClearCommand &bills = ClearCommands().at(int(ClearTarget::Bills));
    auto *button = w.findChild<QPushButton *>(bills.objectName);
    QVERIFY(tabTo<Fixture>(button));

    // The next question is answered 否.
    f.dialogs.answers = {false};
    Fixture::key(Qt::Key_Space);
    // Exactly one question is asked, and it is the Bills command's own text.
    QCOMPARE(f.dialogs.questions, QStringList{bills.question});
    QCOMPARE(billLines(f.db()), u"1"_s);

    f.dialogs.answers = {true};
    Fixture::key(Qt::Key_Space);
    QCOMPARE(billLines(f.db()), u"0"_s);
    // A successful clearing shows no message.
    QVERIFY(f.dialogs.messages.isEmpty());
}

// After "清空 : 客户列表" and "清空 : 产品列表" the next bill's customer and product are still recorded,
// into the default class that the lists keep.
void TestAdminWindows::clearedListsKeepTheirDefaultClass()
{
    using Fixture = MasterWindowFixture<TfrmClearData>;
    Fixture f;
    // A root customer class with one child, so clearing has more than one class row to remove.
    ExecSql(f.db(), u"insert into picuslink(FItemID,FParentID,FName) values(50,0,'华南'),(51,50,'老客户')"_s);
    ExecSql(f.db(), u"insert into cqproductclass(FClassID,FParentID,FName) values(50,0,'五金')"_s);
    TfrmClearData &w = f.open();
    for (ClearTarget target : {ClearTarget::Customers, ClearTarget::Products}) {
        auto *button = w.findChild<QPushButton *>(ClearCommands().at(int(target)).objectName);
        QVERIFY(tabTo<Fixture>(button));
        f.dialogs.answers = {true};
        Fixture::key(Qt::Key_Space);
    }
    QVERIFY(f.dialogs.messages.isEmpty());
    // After clearing, one class row is left, a root named 默认分类, in both class tables.
    QCOMPARE(GetFieldValue(f.db(), u"picuslink"_s, u"count(*)"_s, {QString(), {}}), u"1"_s);
    QCOMPARE(GetFieldValue(f.db(), u"picuslink"_s, u"FName"_s, {u"where FParentID=0"_s, {}}), u"默认分类"_s);
    QCOMPARE(GetFieldValue(f.db(), u"cqproductclass"_s, u"FName"_s, {u"where FParentID=0"_s, {}}),
             u"默认分类"_s);

    // Recording a customer and a product right after clearing must succeed into those default
    // classes.
    QVERIFY(RecordCustomer(f.db(), CustomerRecord{u"新客户"_s, {}, {}, {}, {}, {}, {}}));
    QCOMPARE(RecordProducts(f.db(), {ProductRecord{{}, {}, u"螺丝"_s, u"个"_s, u"M6"_s}}), 1);
    // The new customer is filed under a class, not as a root row.
    QCOMPARE(GetFieldValue(f.db(), u"picuslink"_s, u"count(*)"_s, {u"where FParentID<>0"_s, {}}), u"1"_s);
    QCOMPARE(GetFieldValue(f.db(), u"cqproduct"_s, u"count(*)"_s, {QString(), {}}), u"1"_s);
}

// The server typed, Enter starts: a missing user name is asked for in its field, and nothing moves
// without a "是" to the question naming the server.
void TestAdminWindows::moveToServerChecksItsFieldsAndAsks()
{
    using Fixture = MasterWindowFixture<TfrmMoveToServer>;
    Fixture f;
    TfrmMoveToServer &w = f.open();
    f.screenshot(u"movetoserver.png"_s);
    // A home already on a server only gets this message, and the rest of the test is skipped.
    if (f.t.onServer()) {
        Fixture::key(Qt::Key_Return);
        QCOMPARE(f.dialogs.lastMessage(), u"本账套已经在数据库服务器上。"_s);
        return;
    }
    auto *user = w.findChild<QLineEdit *>(u"edUser"_s);
    // The text goes to the window's first focused field; the user name field is still empty.
    Fixture::type(u"db.firm.lan"_s);
    Fixture::key(Qt::Key_Return);
    QCOMPARE(f.dialogs.lastMessage(), u"请填写数据库名称和用户名。"_s);
    // The refusal moves the focus to the user name field.
    QCOMPARE(QApplication::focusWidget(), user);

    Fixture::type(u"clerk"_s);
    // The confirmation question is answered 否.
    f.dialogs.answers = {false};
    Fixture::key(Qt::Key_Return);
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY(f.dialogs.questions.first().startsWith(u"确定把本机账套迁移到 "_s));
    QVERIFY(f.dialogs.questions.first().contains(u"db.firm.lan"_s));
    // After declining, no database kind is written to the setting file and the window stays open.
    QCOMPARE(ReadSetting(f.ctx.home.settingFile(), u"DATABASE"_s, u"KIND"_s), QString());
    QVERIFY(w.isVisible());
}

// The caption is loaded and focused; typed over, Enter to the prefix, then Enter through the
// description to "确定".
void TestAdminWindows::billTypeIsRenamedFromTheKeyboard()
{
    using Fixture = MasterWindowFixture<TfrmBillInfoEdit>;
    Fixture f;
    // The window is built directly instead of through open(), so l_TypeID can be set before it is
    // shown.
    f.window = std::make_unique<TfrmBillInfoEdit>(f.ctx);
    f.window->l_TypeID = u"103"_s;
    QVERIFY(ShowActive(*f.window));
    TfrmBillInfoEdit &w = *f.window;
    // Once shown, the caption field has the focus and holds the loaded caption.
    QCOMPARE(QApplication::focusWidget(), w.edcaptionname);
    QCOMPARE(w.edcaptionname->text(), u"销售送货单"_s);
    // Ctrl+A selects the field's text, so the typed text replaces it.
    Fixture::key(Qt::Key_A, Qt::ControlModifier);
    Fixture::enter(u"送货单"_s);
    QCOMPARE(QApplication::focusWidget(), w.edprefix);
    Fixture::key(Qt::Key_A, Qt::ControlModifier);
    Fixture::enter(u"SH-"_s);
    // The first Return passes the description field and the second presses 确定.
    Fixture::key(Qt::Key_Return);
    Fixture::key(Qt::Key_Return);
    // l_IFOK reports that the window ended through 确定.
    QVERIFY(w.l_IFOK);
    const std::optional<BillTypeRow> saved = FindBillType(f.db(), 103);
    QCOMPARE(saved->caption, u"送货单"_s);
    QCOMPARE(saved->prefix, u"SH-"_s);
}

QTEST_MAIN(TestAdminWindows)
#include "tst_adminwindows.moc"
