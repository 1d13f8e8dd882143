/*
 * Table-driven tests for the start panel helpers: when the panel is due, where a fixed-size panel
 * is centred, and how a friend hint is drawn from the database. The hint test injects its own
 * chooser so the picked id is known, then runs the random default to check it stays in range.
 */
#include "testhome.h"

#include "shell/friendhint.h"
#include "shell/startpanel.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestStartPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startPanelDue_data();
    void startPanelDue();
    void centredTopLeft_data();
    void centredTopLeft();
    void friendHintIsPickedFromZeroToTheCount();
};

void TestStartPanel::startPanelDue_data()
{
    QTest::addColumn<QString>("showFunction");
    QTest::addColumn<int>("marked");
    QTest::addColumn<bool>("due");
    // Due when the trimmed number is at least the marked count: "2" with 2 or 1 marked is due,
    // with 3 it is not.
    QTest::newRow("only the two logins") << u"2"_s << 2 << true;
    QTest::newRow("fewer than expected") << u"2"_s << 1 << true;
    QTest::newRow("a working window open") << u"2"_s << 3 << false;
    QTest::newRow("blanks around the number") << u" 3 "_s << 3 << true;
    // Text that does not parse is never due, even with nothing marked.
    QTest::newRow("not a number") << u"abc"_s << 0 << false;
    QTest::newRow("empty") << QString() << 0 << false;
}

void TestStartPanel::startPanelDue()
{
    QFETCH(QString, showFunction);
    QFETCH(int, marked);
    QFETCH(bool, due);
    QCOMPARE(StartPanelDue(showFunction, marked), due);
}

void TestStartPanel::centredTopLeft_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    // Centring halves the spare room: (1366-780)/2 = 293 and (600-400)/2 = 100.
    QTest::newRow("room on every side") << QSize(1366, 600) << QPoint(293, 100);
    // Spare room of 3 by 3 halves to 1 by 1 under integer division.
    QTest::newRow("odd room truncated") << QSize(783, 403) << QPoint(1, 1);
    QTest::newRow("one pixel of room") << QSize(781, 401) << QPoint(0, 0);
    // An outer size smaller than the 780 by 400 panel gives a top-left of 0, not a negative point.
    QTest::newRow("smaller than the buttons") << QSize(600, 300) << QPoint(0, 0);
}

void TestStartPanel::centredTopLeft()
{
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredTopLeft(outer, QSize(780, 400)), topLeft);
}

void TestStartPanel::friendHintIsPickedFromZeroToTheCount()
{
    TestHome t;
    ExecSql(t.db(), u"delete from cqfriendhint"_s);
    ExecSql(t.db(),
            u"insert into cqfriendhint(finterid,fhint) values(1,'  first  '),(2,'second'),(7,'seventh')"_s);
    int highest = -1;
    // pick(choice) builds a chooser that records the upper bound it is given and always returns
    // the fixed choice.
    auto pick = [&highest](int choice) {
        return [&highest, choice](int top) {
            highest = top;
            return choice;
        };
    };
    QCOMPARE(PickFriendHint(t.db(), pick(1)), u"first"_s);
    // The bound passed is the row count, 3, not the highest id, 7.
    QCOMPARE(highest, 3);
    // Choice 0 stands for no hint and yields an empty string.
    QCOMPARE(PickFriendHint(t.db(), pick(0)), QString());
    QCOMPARE(PickFriendHint(t.db(), pick(3)), QString()); // no hint has id 3
    for (int i = 0; i < 20; ++i) {
        const QString hint = PickFriendHint(t.db());
        // Random picks only ever land on 0 to 3, so the row with id 7 can never be shown.
        QVERIFY2(QStringList({QString(), u"first"_s, u"second"_s}).contains(hint), qPrintable(hint));
    }
}

QTEST_MAIN(TestStartPanel)
#include "tst_startpanel.moc"
