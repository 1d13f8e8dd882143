/*
 * Checks the operation log: OperationLogReader with an OperationLogFilter picks and orders entries
 * from piOperation and reads them in portions, BillOfLogEntry maps a log entry to the sales bill
 * it names, and TfrmOperationLog shows the entries in a grid and opens that bill. writeLog seeds
 * each test database with the same six entries. memos turns what a reader returns into
 * "function:memo" texts, so that whole lists can be compared. The window test drives
 * MasterWindowFixture by keyboard, and tabTo moves the focus with Tab or Shift+Tab the way a user
 * would.
 */
#include "../masterdata/masterwindowfixture.h"

#include "admin/operationlog.h"
#include "admin/ui/tfrmoperationlog.h"
#include "billing/billparas.h"
#include "billing/ui/tfrmsalebill.h"

#include <QComboBox>
#include <QDateEdit>

// Lets QTest data columns and QFETCH carry OperationLogFilter values.
Q_DECLARE_METATYPE(OperationLogFilter)

using namespace Qt::StringLiterals;

class TestOperationLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtersChooseTheEntries_data();
    void filtersChooseTheEntries();
    void portionsFollowOnWithoutGapsOrRepeats();
    void entryOfABillNamesIt();
    void firstScreenFromTheKeyboard();
};

namespace {

using Fixture = MasterWindowFixture<TfrmOperationLog>;

// Entries of December 2026 (the fixture's month) and one of November, with times of our own.
void writeLog(const QSqlDatabase &db)
{
    // Two rows share one second, so ordering and paging must settle a tie. The first row lies in
    // the previous month, outside the month filters. The memo holding a percent sign and the one
    // starting with 500 show whether the word filter takes % literally.
    const char16_t *rows[][5] = {
        {u"2026-11-30 18:00:00", u"张三", u"销售(送货)单", u"签回", u"XS-1130"},
        {u"2026-12-01 08:00:00", u"张三", u"客户资料", u"新增客户", u"50%折扣客户"},
        {u"2026-12-05 09:00:00", u"李四", u"销售(送货)单", u"签回", u"XS-1205"},
        {u"2026-12-05 09:00:00", u"李四", u"销售(送货)单", u"作废", u"XS-1206"},
        {u"2026-12-12 09:15:00", u"admin", u"系统设置", u"进入功能", u""},
        {u"2026-12-31 23:59:59", u"张三", u"产品资料", u"新增产品", u"500个装"},
    };
    // Each row's five texts go into the insert's columns in order: time, user, module, function,
    // memo.
    for (const auto &row : rows)
        ExecSql(db, u"insert into piOperation(FTime,FUserName,FModule,FFunction,FMemo) values(?,?,?,?,?)"_s,
                {QString::fromUtf16(row[0]), QString::fromUtf16(row[1]), QString::fromUtf16(row[2]),
                 QString::fromUtf16(row[3]), QString::fromUtf16(row[4])});
}

// Reads until read returns false. The vector is shared by every call, so each call must add its
// portion to what is already there for the result to equal a single read, as
// portionsFollowOnWithoutGapsOrRepeats checks.
QStringList memos(const QSqlDatabase &db, const OperationLogFilter &filter, int portion = 100)
{
    OperationLogReader reader(db, filter);
    std::vector<OperationLogEntry> entries;
    while (reader.read(portion, entries)) {
    }
    QStringList texts;
    for (const OperationLogEntry &entry : entries)
        texts << entry.function + u':' + entry.memo;
    return texts;
}

// Tab (or Shift+Tab) until the focus is on the widget or inside it; false when it never comes.
bool tabTo(QWidget *target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // At most 20 key presses, so a widget outside the tab chain ends the loop instead of hanging
    // the test. A null target presses no key and gives false. Focus inside the widget also counts,
    // which covers an editable combo box whose line edit takes the focus.
    for (int i = 0; i < 20 && target && !(QApplication::focusWidget() == target ||
                                          target->isAncestorOf(QApplication::focusWidget()));
         ++i)
        Fixture::key(modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
    return target && (QApplication::focusWidget() == target || target->isAncestorOf(QApplication::focusWidget()));
}

// First and last day of the fixture's month, the range the window opens on; the filter includes
// both ends.
const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

} // namespace

void TestOperationLog::filtersChooseTheEntries_data()
{
    QTest::addColumn<OperationLogFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    // Newest first. Of the two entries sharing a second, the later-inserted XS-1206 comes before
    // XS-1205, and the entry of the previous month is left out.
    const QStringList month{u"新增产品:500个装"_s, u"进入功能:"_s, u"作废:XS-1206"_s, u"签回:XS-1205"_s,
                            u"新增客户:50%折扣客户"_s};
    QTest::newRow("the month, newest first, both ends included") << OperationLogFilter{kFirst, kLast, {}, {}, {}}
                                                                 << month;
    QTest::newRow("one day") << OperationLogFilter{QDate(2026, 11, 30), QDate(2026, 11, 30), {}, {}, {}}
                             << QStringList{u"签回:XS-1130"_s};
    // The user filter ignores letter case, so ADMIN matches the entry written as admin.
    QTest::newRow("a user in other letter case") << OperationLogFilter{kFirst, kLast, u"ADMIN"_s, {}, {}}
                                                 << QStringList{u"进入功能:"_s};
    QTest::newRow("a module") << OperationLogFilter{kFirst, kLast, {}, u"销售(送货)单"_s, {}}
                              << QStringList{u"作废:XS-1206"_s, u"签回:XS-1205"_s};
    // Each space-separated word must appear in some field of the entry. One word matches the user
    // and the other the function, and only the XS-1205 entry has both.
    QTest::newRow("every word somewhere") << OperationLogFilter{kFirst, kLast, {}, {}, u"李四 签回"_s}
                                          << QStringList{u"签回:XS-1205"_s};
    // If % acted as a LIKE wildcard, "50%" would also match the memo starting with 500; only the
    // literal 50% memo is expected.
    QTest::newRow("a percent sign is a character") << OperationLogFilter{kFirst, kLast, {}, {}, u"50%"_s}
                                                   << QStringList{u"新增客户:50%折扣客户"_s};
    // A lone quote must neither match anything nor make the query fail.
    QTest::newRow("a quote finds nothing and breaks nothing")
        << OperationLogFilter{kFirst, kLast, {}, {}, u"'"_s} << QStringList{};
}

void TestOperationLog::filtersChooseTheEntries()
{
    QFETCH(OperationLogFilter, filter);
    QFETCH(QStringList, expected);
    TestHome t;
    writeLog(t.db());
    QCOMPARE(memos(t.db(), filter), expected);
}

// Portions of one and two entries, two entries sharing their second: the same list as read at once.
void TestOperationLog::portionsFollowOnWithoutGapsOrRepeats()
{
    TestHome t;
    writeLog(t.db());
    const OperationLogFilter month{kFirst, kLast, {}, {}, {}};
    // A portion of 1 puts a portion boundary between the two entries sharing a second, so a reader
    // resuming from a time alone would skip or repeat one. A portion of 2 reads two, two and one.
    const QStringList whole = memos(t.db(), month);
    QCOMPARE(memos(t.db(), month, 1), whole);
    QCOMPARE(memos(t.db(), month, 2), whole);
}

void TestOperationLog::entryOfABillNamesIt()
{
    TestHome t;
    // The module of a sales bill's log entries is this configured caption, and BillOfLogEntry
    // compares the entry's module with it.
    const QString caption = LoadBillParas(t.db()).BillName_ss;
    ExecSql(t.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,FDate) "
                    "values(7,1,1,'XS-1205','张三','2026-12-05')"_s);
    // A memo with a trailing space still finds the bill, and the result is the bill's FInterID, 7.
    QCOMPARE(BillOfLogEntry(t.db(), {0, {}, {}, caption, u"签回"_s, u"XS-1205 "_s}, caption), 7);
    // The same bill number under another module gives 0, as do an unknown bill number and an empty
    // memo.
    QCOMPARE(BillOfLogEntry(t.db(), {0, {}, {}, u"客户资料"_s, u"新增客户"_s, u"XS-1205"_s}, caption), 0);
    QCOMPARE(BillOfLogEntry(t.db(), {0, {}, {}, caption, u"签回"_s, u"XS-9999"_s}, caption), 0);
    QCOMPARE(BillOfLogEntry(t.db(), {0, {}, {}, caption, u"查询"_s, QString()}, caption), 0);
}

// The window opens on this month, newest first; a user typed in and Enter narrow the list, and
// "打开单据" opens the bill that the chosen entry names.
void TestOperationLog::firstScreenFromTheKeyboard()
{
    Fixture f;
    writeLog(f.db());
    const QString caption = LoadBillParas(f.db()).BillName_ss;
    // Gives the seeded sales entries the configured caption as their module, so that opening a
    // bill works on them.
    ExecSql(f.db(), u"update piOperation set FModule=? where FModule='销售(送货)单'"_s, {caption});
    ExecSql(f.db(), u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,FDate) "
                    "values(7,1,1,'XS-1205','张三','2026-12-05')"_s);
    TfrmOperationLog &w = f.open();
    QCOMPARE(w.fromDate()->date(), kFirst);
    QCOMPARE(w.toDate()->date(), kLast);
    // Six grid rows: a heading row and the five entries of the month. cell takes the column first,
    // so cell(2, 1) is the newest entry's time.
    QCOMPARE(f.grid().rowCount(), 6);
    QCOMPARE(f.grid().cell(2, 1), u"2026-12-31 23:59:59"_s);
    QVERIFY(f.grid().cutShortTexts().isEmpty());
    f.screenshot(u"operationlog.png"_s);

    // The user box lies behind the focus, hence Shift+Tab. Entering the name leaves that user's
    // two entries under the heading.
    QVERIFY(tabTo(w.findChild<QComboBox *>(u"edUser"_s), Qt::ShiftModifier));
    Fixture::enter(u"李四"_s);
    QCOMPARE(f.grid().rowCount(), 3);
    // Row 2 is the XS-1205 entry, the bill inserted with FInterID 7.
    QCOMPARE(f.grid().cell(5, 2), u"签回"_s);
    f.grid().setCurrentRow(2);
    QPushButton *open = f.button(u"打开单据"_s);
    QVERIFY(tabTo(open));
    // Space on the focused button presses it; the second lambda checks the sale bill window that
    // opens.
    f.inDialog<TfrmSaleBill>([] { Fixture::key(Qt::Key_Space); },
                             [](TfrmSaleBill &bill) { QCOMPARE(bill.l_InterID, u"7"_s); });

    f.grid().setCurrentRow(1); // an entry of voiding XS-1206, a bill that no longer exists
    // Puts the focus back on the button so that Space presses it again without tabbing.
    open->setFocus();
    Fixture::key(Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"这条日志没有记录可以打开的单据。"_s);
}

QTEST_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
