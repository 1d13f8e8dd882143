/*
 * Checks the program's Application object, which main builds in place of the plain one QTEST_MAIN
 * would create. An exception thrown out of a slot becomes an error message, and the event loop
 * goes on. Standard button texts, the display name and the locale are Chinese. The test reaches
 * the object through QCoreApplication::instance and points its dialogs at FakeDialogs only for as
 * long as the slot test runs.
 */
#include "fakedialogs.h"

#include "core/database.h"
#include "shell/ui/application.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The program's application object: the guard at the event loop and Qt's own texts in Chinese.
class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorEscapingASlotIsShownAndTheProgramGoesOn_data();
    void errorEscapingASlotIsShownAndTheProgramGoesOn();
    void standardButtonsAndTitleAreChinese();
};

void TestApplication::errorEscapingASlotIsShownAndTheProgramGoesOn_data()
{
    QTest::addColumn<bool>("databaseError");
    QTest::addColumn<QString>("shown");
    // A DatabaseError is shown with the message it carries; any other exception is shown with the
    // generic text in the second row.
    QTest::newRow("a failed log write") << true << DatabaseError::userMessage(DatabaseError::Kind::Busy);
    QTest::newRow("any other error") << false << u"操作没有完成：程序遇到了意外的错误。"_s;
}

void TestApplication::errorEscapingASlotIsShownAndTheProgramGoesOn()
{
    QFETCH(bool, databaseError);
    QFETCH(QString, shown);

    // Fails unless main created an Application rather than a plain QApplication.
    auto *application = qobject_cast<Application *>(QCoreApplication::instance());
    QVERIFY(application);
    FakeDialogs dialogs;
    application->setDialogs(&dialogs);
    QPushButton button(u"导出"_s);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (databaseError)
            throw DatabaseError(DatabaseError::userMessage(DatabaseError::Kind::Busy), DatabaseError::Kind::Busy);
        throw std::runtime_error("unexpected");
    });
    button.show();
    // Two presses, one by mouse and one by Space. Each throws, so two recorded messages show that
    // the first exception did not end the loop.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    // Detached before the FakeDialogs on the stack is destroyed.
    application->setDialogs(nullptr);

    QCOMPARE(clicks, 2); // the second click still reached the button
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages.first().text, shown);
    QCOMPARE(dialogs.messages.first().icon, Dialogs::Icon::Error);
}

void TestApplication::standardButtonsAndTitleAreChinese()
{
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // Ampersands are stripped on both sides, so the check does not depend on where the mnemonic
    // marker sits.
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(u'&'), u"是(Y)"_s.remove(u'&'));
    QVERIFY(box.button(QDialogButtonBox::Cancel)->text().startsWith(u"取消"_s));
    QVERIFY(box.button(QDialogButtonBox::Open)->text().startsWith(u"打开"_s));
    QCOMPARE(QGuiApplication::applicationDisplayName(), kProgramTitle);
    QCOMPARE(QLocale().language(), QLocale::Chinese);
}

// A custom main, because the test needs the program's Application, with its exception guard and
// Chinese setup, as the running application object.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
