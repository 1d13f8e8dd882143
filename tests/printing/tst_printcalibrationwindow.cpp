/*
 * Drives the print calibration dialog with key presses only: Tab moves focus, Down picks a paper
 * source, and new offsets are typed over the two spin boxes. The test page button is then pressed,
 * and the fake report output records that print, so the offsets can be checked before anything is
 * saved. After Enter accepts the dialog, the calibration is read back from the settings file under
 * the template's name. A second template name must still read an empty offset.
 */
#include "widgets/mnemonics.h"
#include "activewindow.h"
#include "fakedialogs.h"
#include "fakereportoutput.h"
#include "keyboard.h"
#include "testhome.h"

#include "core/appcontext.h"
#include "printing/ui/tfrmprintcalibration.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPrintCalibrationWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkCalibratesAFormFromTheKeyboard();
};

namespace {

// Ctrl+A selects what the focused box already holds, so the typed text replaces the value instead
// of being added to it.
void typeOver(const QString &text)
{
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

// Tab through the boxes, type the offsets, print a test page with them, Enter keeps them for this
// workstation and this template only.
void TestPrintCalibrationWindow::clerkCalibratesAFormFromTheKeyboard()
{
    TestHome t;
    FakeDialogs dialogs;
    AppContext ctx{t.home(), &t.database(), {}, nullptr, &dialogs};
    FakeReportOutput output;
    TfrmPrintCalibration window(ctx, output, u"送货单-241x140"_s, ReportTemplate());
    window.resize(1366, 768);
    QVERIFY(ShowActive(window));
    window.findChild<QComboBox *>(u"printer"_s)->setFocus();
    KeyToFocus(Qt::Key_Tab); // paper source
    // Down steps the paper source combo by one entry, and the check below pins which entry that
    // is.
    KeyToFocus(Qt::Key_Down);
    QCOMPARE(window.findChild<QComboBox *>(u"source"_s)->currentText(), u"自动选择"_s);
    KeyToFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.findChild<QDoubleSpinBox *>(u"offsetX"_s));
    typeOver(u"1.5"_s);
    KeyToFocus(Qt::Key_Tab);
    typeOver(u"-0.5"_s);
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/printcalibration.png"_s);

    QPushButton *test = nullptr;
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (WithoutMnemonic(b->text()) == u"打印测试页")
            test = b;
    // Stops after ten Tabs, so a button that is never found or never takes focus ends the loop and
    // fails the count check instead of hanging.
    for (int i = 0; i < 10 && QApplication::focusWidget() != test; ++i)
        KeyToFocus(Qt::Key_Tab);
    // Space presses the focused button. It must record exactly one test print with the typed
    // offsets, before anything is stored.
    KeyToFocus(Qt::Key_Space);
    QCOMPARE(output.printSetups.size(), 1);
    QCOMPARE(output.printSetups.first().offsetMm, QPointF(1.5, -0.5));

    window.findChild<QDoubleSpinBox *>(u"offsetY"_s)->setFocus();
    // Return from the offset box must accept the dialog, and the reads below check what acceptance
    // stored.
    KeyToFocus(Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const PrintCalibration stored = ReadPrintCalibration(t.home().settingFile(), u"送货单-241x140"_s);
    QCOMPARE(stored.offsetMm, QPointF(1.5, -0.5));
    QCOMPARE(stored.paperSource, int(QPrinter::Auto));
    // Calibration is kept per template name, so another template still reads the zero default.
    QCOMPARE(ReadPrintCalibration(t.home().settingFile(), u"送货单-A4"_s).offsetMm, QPointF());
}

QTEST_MAIN(TestPrintCalibrationWindow)
#include "tst_printcalibrationwindow.moc"
