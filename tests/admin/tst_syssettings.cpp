/*
 * Tests the system settings and the windows that edit them. First come the plain checks:
 * CheckSettings on a map of parameter texts, PatternExample, the colour texts, the print texts,
 * the bill types and the title rows. Then TFRMSYSSETTING, Tfrmtitlesetting and TfrmPrintEdit are
 * driven by keyboard and mouse. Frame gives each test a fresh database and an administrator's
 * AppContext, whose FakeDialogs records messages and questions and supplies queued answers.
 * CheckSettings either returns the first refusal, with its message and parameter, or rewrites the
 * values in place (trimmed, defaults filled in); SaveSettings then writes those values and mirrors
 * them into TSysParas. The window tests check that a refusal shows its message, turns to the
 * field's page and focuses its box, and that nothing is written until every field passes.
 */
#include "fakeclock.h"
#include "fakedialogs.h"
#include "keyboard.h"
#include "testhome.h"

#include "admin/billtexts.h"
#include "admin/syssettings.h"
#include "admin/ui/tfrmprintedit.h"
#include "admin/ui/tfrmsyssetting.h"
#include "admin/ui/tfrmtitlesetting.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/sysparas.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One test home with the fakes the window code talks to. Members are built in declaration order,
// so t, dialogs and clock exist before context takes their addresses.
struct Frame
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};

    // Marks the context's user as an administrator, then fills the rest of sys from the parameters
    // of the test database.
    Frame()
    {
        context.sys.UserName = u"系统管理员"_s;
        context.sys.IfAdmin = u"1"_s;
        LoadSysParas(t.db(), t.home(), context.sys);
    }
    QSqlDatabase db() const { return t.db(); }
    // The stored text of one parameter, read back from pisysparameter by its name. Tests compare
    // it after saving to see what actually reached the database.
    QString parameter(const QString &name) const
    {
        return GetFieldValue(db(), u"pisysparameter"_s, u"FParameter"_s, {u"where FName=?"_s, {name}});
    }
};

// Every parameter with a value that passes, as the window would hand them over.
QHash<QString, QString> validValues()
{
    // Starts from the settings of a default TSysParas and sets the two values the baseline needs
    // to pass; each data row then changes one value. The serial width of 4 makes 9999 the largest
    // start number that fits.
    TSysParas sys;
    QHash<QString, QString> values = CurrentSettings(sys);
    values[u"单据编号流水号位数"_s] = u"4"_s;
    values[u"规格推导计算数量分隔符"_s] = u"*"_s;
    return values;
}

void typeInto(QWidget *box, const QString &text)
{
    // Ctrl+A selects what the box holds, so the typed text replaces it instead of being added to
    // it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    TypeText(box, text);
}

} // namespace

class TestSysSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingChecks_data();
    void settingChecks();
    void backupFolderAndDerivedQuantity_data();
    void backupFolderAndDerivedQuantity();
    void patternExamples_data();
    void patternExamples();
    void colourTexts_data();
    void colourTexts();
    void savingWritesParametersRecordAndCompany();
    void printTextChecks_data();
    void printTextChecks();
    void titleRowsAreStoredNormalised();
    void billTypeChecks_data();
    void billTypeChecks();
    void settingsWindowByKeyboard();
    void precisionBoxIsCheckedWhenLeft();
    void numbersAreCheckedAsTypedAndEnterChecksEveryField();
    void printerOfAnotherComputerIsKept();
    void printTextButtonsAppearAfterSixDoubleClicks();
    void titleDefaultsThenCancelChangesNothing();
    void titleFontOffersFamiliesAndTakesATypedOne();
    void printTextEditorByKeyboard();
    void screenshot();
};

void TestSysSettings::settingChecks_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // stored is the value left in the map after an accepted check, and refusal is the message of a
    // refused one; each row sets exactly one of the two.
    QTest::addColumn<QString>("stored");
    // A blank value is filled with a default instead of being refused. Row count becomes 11, days
    // 7, serial width 3, start number 0, barcode length 3, numbering style 1 and precision #0.00.
    QTest::newRow("rows empty") << u"默认单据行数"_s << u" "_s << QString() << u"11"_s;
    QTest::newRow("rows not a number")
        << u"默认单据行数"_s << u"1x"_s << u"默认单据行数输入错误，请更正!"_s << QString();
    QTest::newRow("rows below 3") << u"默认单据行数"_s << u"2"_s << u"默认单据行数必须大于3，请更正!"_s
                                  << QString();
    QTest::newRow("days empty") << u"自动查单天数"_s << QString() << QString() << u"7"_s;
    QTest::newRow("days below 2") << u"自动查单天数"_s << u"1"_s << u"自动查单天数必须大于2，请更正!"_s
                                  << QString();
    QTest::newRow("serial width empty") << u"单据编号流水号位数"_s << QString() << QString() << u"3"_s;
    QTest::newRow("serial width text")
        << u"单据编号流水号位数"_s << u"三"_s << u"流水编号位数输入错误，请更正!"_s << QString();
    QTest::newRow("start number empty") << u"起始单号"_s << QString() << QString() << u"0"_s;
    QTest::newRow("start number text")
        << u"起始单号"_s << u"A1"_s << u"起始单号设置错误，必须输入数字!"_s << QString();
    // With the serial width of 4 from validValues, 9999 fits; 10000 needs five digits and is
    // refused.
    QTest::newRow("start number fills the width") << u"起始单号"_s << u"9999"_s << QString() << u"9999"_s;
    QTest::newRow("start number too large")
        << u"起始单号"_s << u"10000"_s << u"起始单号设置过大，请重新设置!"_s << QString();
    QTest::newRow("barcode empty") << u"条形码最短长度"_s << QString() << QString() << u"3"_s;
    QTest::newRow("barcode below 3") << u"条形码最短长度"_s << u"2"_s << u"条码最少位数必须大于3，请更正!"_s
                                     << QString();
    QTest::newRow("tax rate text") << u"默认税率"_s << u"13%"_s << u"默认税率输入错误，请更正!"_s
                                   << QString();
    // Spaces around a number are trimmed before it is stored.
    QTest::newRow("tax rate number") << u"默认税率"_s << u" 0.13 "_s << QString() << u"0.13"_s;
    QTest::newRow("barcode quantity text")
        << u"条码自动输入数量"_s << u"一"_s << u"“条码开单自动输入数量”输入错误，请更正!"_s << QString();
    QTest::newRow("numbering style empty") << u"单据编号方式"_s << QString() << QString() << u"1"_s;
    QTest::newRow("precision empty") << u"金额精度"_s << QString() << QString() << u"#0.00"_s;
    QTest::newRow("precision not a pattern")
        << u"单价精度"_s << u"#0.0元"_s << u"数据精度格式设置错误！"_s << QString();
    // The serial width may be at most 10: 10 is accepted and 50 refused.
    QTest::newRow("serial width beyond 10")
        << u"单据编号流水号位数"_s << u"50"_s << u"流水编号位数不能超过10，请更正!"_s << QString();
    QTest::newRow("serial width 10") << u"单据编号流水号位数"_s << u"10"_s << QString() << u"10"_s;
    QTest::newRow("rows beyond 99") << u"默认单据行数"_s << u"100"_s << u"默认单据行数不能超过99，请更正!"_s
                                    << QString();
    QTest::newRow("days beyond 20000")
        << u"自动查单天数"_s << u"20001"_s << u"自动查单天数不能超过20000，请更正!"_s << QString();
    QTest::newRow("barcode beyond 20")
        << u"条形码最短长度"_s << u"21"_s << u"条码最少位数不能超过20，请更正!"_s << QString();
    const QString taxRange = u"默认税率必须在0到100之间，请更正!"_s;
    // 1e308 parses as a number, so it is refused by the 0 to 100 range rather than as text. 13
    // lies within the range, so a rate may be given in percent.
    QTest::newRow("tax rate huge") << u"默认税率"_s << u"1e308"_s << taxRange << QString();
    QTest::newRow("tax rate negative") << u"默认税率"_s << u"-0.01"_s << taxRange << QString();
    QTest::newRow("tax rate in percent") << u"默认税率"_s << u"13"_s << QString() << u"13"_s;
    QTest::newRow("tax rate zero") << u"默认税率"_s << u"0"_s << QString() << u"0"_s;
    const QString quantityRange = u"“条码开单自动输入数量”必须大于0且不超过1000000，请更正!"_s;
    // The barcode quantity must be above 0 and at most 1000000, and a fraction such as 0.5 passes.
    QTest::newRow("barcode quantity hugely negative")
        << u"条码自动输入数量"_s << u"-1e308"_s << quantityRange << QString();
    QTest::newRow("barcode quantity zero") << u"条码自动输入数量"_s << u"0"_s << quantityRange << QString();
    QTest::newRow("barcode quantity beyond a million")
        << u"条码自动输入数量"_s << u"1000001"_s << quantityRange << QString();
    QTest::newRow("barcode quantity fraction") << u"条码自动输入数量"_s << u"0.5"_s << QString() << u"0.5"_s;
}

void TestSysSettings::settingChecks()
{
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QHash<QString, QString> values = validValues();
    values[parameter] = typed;
    // Backup and derived quantity are both off, so the folder, separator and divisor are not
    // checked here.
    const std::optional<SettingsRefusal> result = CheckSettings(values, false, false);
    QCOMPARE(result ? result->message : QString(), refusal);
    // A refusal names the parameter it belongs to. An accepted value is compared as CheckSettings
    // left it after normalising the map in place.
    if (result)
        QCOMPARE(result->parameter, parameter);
    else
        QCOMPARE(values.value(parameter), stored);
}

void TestSysSettings::backupFolderAndDerivedQuantity_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("derive");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("stored"); // folder, separator, divisor
    const QString missing = u"/nonexistent/备份"_s;
    // With backup on, the folder must exist. With backup off, the folder is stored empty whatever
    // was typed.
    QTest::newRow("backup into a missing folder")
        << true << missing << false << u"*"_s << u"1"_s << u"数据备份存放目录不正确，请选择正确的存放目录!"_s
        << QStringList();
    QTest::newRow("no backup writes the folder empty") << false << missing << false << u"*"_s << u"1"_s
                                                       << QString() << QStringList{QString(), u"*"_s, u"1"_s};
    // A separator of only a space counts as missing. An empty divisor becomes 1, and a divisor
    // that is not a number is refused.
    QTest::newRow("derive without separator")
        << false << QString() << true << u" "_s << u"1"_s
        << u"根据规格推导计算数量时，必须输入数字间的分隔符号!"_s << QStringList();
    QTest::newRow("derive with empty divisor") << false << QString() << true << u"x"_s << QString()
                                               << QString() << QStringList{QString(), u"x"_s, u"1"_s};
    QTest::newRow("derive with text divisor") << false << QString() << true << u"x"_s << u"十"_s
                                              << u"分母参数设置错误，必须输入数字!"_s << QStringList();
    // Without derivation, an empty separator and an empty divisor fall back to * and 1.
    QTest::newRow("no derive, empty separator") << false << QString() << false << QString() << QString()
                                                << QString() << QStringList{QString(), u"*"_s, u"1"_s};
}

void TestSysSettings::backupFolderAndDerivedQuantity()
{
    QFETCH(bool, backup);
    QFETCH(QString, folder);
    QFETCH(bool, derive);
    QFETCH(QString, separator);
    QFETCH(QString, divisor);
    QFETCH(QString, refusal);
    QFETCH(QStringList, stored);
    QHash<QString, QString> values = validValues();
    values[u"退出时自动备份数据库"_s] = folder;
    values[u"规格推导计算数量分隔符"_s] = separator;
    values[u"规格推导计算数量后分母参数"_s] = divisor;
    const std::optional<SettingsRefusal> result = CheckSettings(values, backup, derive);
    QCOMPARE(result ? result->message : QString(), refusal);
    if (!result)
        QCOMPARE(
            QStringList({values.value(u"退出时自动备份数据库"_s), values.value(u"规格推导计算数量分隔符"_s),
                         values.value(u"规格推导计算数量后分母参数"_s)}),
            stored);
    // A folder that exists passes even when typed with spaces around it, and is stored trimmed.
    QTemporaryDir existing;
    values[u"退出时自动备份数据库"_s] = u" "_s + existing.path() + u" "_s;
    values[u"规格推导计算数量分隔符"_s] = u"*"_s;
    values[u"规格推导计算数量后分母参数"_s] = u"1"_s;
    QVERIFY(!CheckSettings(values, true, false));
    QCOMPARE(values.value(u"退出时自动备份数据库"_s), existing.path());
}

void TestSysSettings::patternExamples_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("example");
    // The examples show the sample 1234.56 put through each pattern: #0 rounds it to 1235, #0.000
    // pads it to 1234.560 and #,##0.00 groups the thousands.
    QTest::newRow("#0") << u"#0"_s << u"1235"_s;
    QTest::newRow("#0.000") << u"#0.000"_s << u"1234.560"_s;
    QTest::newRow("#,##0.00") << u"#,##0.00"_s << u"1,234.56"_s;
    QTest::newRow("empty shows #0.00") << QString() << u"1234.56"_s;
    // Characters outside the pattern syntax give no example, and value_or turns that into an empty
    // text.
    QTest::newRow("letters") << u"#0.00元"_s << QString();
    QTest::newRow("not a pattern") << u"abc"_s << QString();
}

void TestSysSettings::patternExamples()
{
    QFETCH(QString, pattern);
    QFETCH(QString, example);
    QCOMPARE(PatternExample(pattern).value_or(QString()), example);
}

void TestSysSettings::colourTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("written");
    // In the $00BBGGRR form, $000080FF has blue 00, green 80 and red FF, so it reads as (255, 128,
    // 0) and writes back to the same text.
    QTest::newRow("$00BBGGRR") << u"$000080FF"_s << QColor(255, 128, 0) << u"$000080FF"_s;
    // $FFFFFFFF reads as an invalid QColor. Any invalid colour, including that of an unknown name,
    // is written as $FFFFFFFF.
    QTest::newRow("none") << u"$FFFFFFFF"_s << QColor() << u"$FFFFFFFF"_s;
    // Colour names are read with or without the cl prefix and in any case, and are written back in
    // the $00BBGGRR form.
    QTest::newRow("name") << u"clRed"_s << QColor(255, 0, 0) << u"$000000FF"_s;
    QTest::newRow("name without prefix, any case") << u"fuchsia"_s << QColor(255, 0, 255) << u"$00FF00FF"_s;
    QTest::newRow("unknown name") << u"clPink"_s << QColor() << u"$FFFFFFFF"_s;
}

void TestSysSettings::colourTexts()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QString, written);
    QCOMPARE(ColourFromText(text), colour);
    QCOMPARE(ColourText(ColourFromText(text)), written);
}

void TestSysSettings::savingWritesParametersRecordAndCompany()
{
    Frame f;
    QHash<QString, QString> values = CurrentSettings(f.context.sys);
    // Spaces around the default customer and the company name are trimmed on saving.
    values[u"默认客户"_s] = u"  散客 "_s;
    values[u"单据编号方式"_s] = u"5"_s;
    QHash<QString, QString> company = LoadCompany(f.db());
    company[u"FCName"_s] = u" 岚拓五金有限公司 "_s;
    company[u"FCAddress"_s] = u"广州市天河区1号"_s;
    company[u"FCPhone"_s] = u"020-12345678"_s;
    // CheckSettings must accept the values before SaveSettings runs, since it is the step that
    // normalises them.
    QVERIFY(!CheckSettings(values, false, false));
    // SaveSettings writes the parameters and the company record and also updates the context's
    // TSysParas, as the checks below show.
    SaveSettings(f.db(), f.context.sys, values, company);
    QCOMPARE(f.parameter(u"默认客户"_s), u"散客"_s);
    QCOMPARE(f.context.sys.DefaultCS, u"散客"_s);
    QCOMPARE(f.context.sys.BILLNOSTYLE, u"5"_s);
    const QHash<QString, QString> stored = LoadCompany(f.db());
    QCOMPARE(stored.value(u"FCName"_s), u"岚拓五金有限公司"_s);
    QCOMPARE(stored.value(u"FCAddress"_s), u"广州市天河区1号"_s);
    // The letterhead of the print view shows it.
    QCOMPARE(GetFieldValue(f.db(), u"cqcompanyinfo"_s, u"FCPhone"_s, {u"where FItemID=1"_s, {}}),
             u"020-12345678"_s);
}

void TestSysSettings::printTextChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("refusal");
    // id 0 is a new text. A non-zero id is the text being edited, which may keep its own name.
    QTest::newRow("blank name") << u" "_s << u"文本"_s << qint64(0) << u"必须输入参数名称！"_s;
    QTest::newRow("blank text") << u"备注"_s << u"  "_s << qint64(0) << u"必须输入打印文本！"_s;
    // The name is trimmed before it is compared with the built-in names, so spaces around one do
    // not let it through.
    QTest::newRow("built-in name") << u" 空白内容 "_s << u"任何文本"_s << qint64(0)
                                   << u"参数名称【空白内容】为系统内置参数，不能使用，请更改！"_s;
    // Editing text 2 with the name text 1 already has is refused, while text 1 keeping its own
    // name passes.
    QTest::newRow("name of another text")
        << u"温馨提示"_s << u"x"_s << qint64(2) << u"【参数名称】已经使用，请重新输入！"_s;
    QTest::newRow("own name when editing") << u"温馨提示"_s << u"新文本"_s << qint64(1) << QString();
    // A quote in a name is accepted and stored like any other character.
    QTest::newRow("new name with quote") << u"客户's 说明"_s << u"x"_s << qint64(0) << QString();
}

void TestSysSettings::printTextChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(qint64, id);
    QFETCH(QString, refusal);
    Frame f;
    const auto result = CheckPrintText(f.db(), name, value, id);
    QCOMPARE(result ? result->message : QString(), refusal);
    if (result)
        return;
    const qint64 saved = SavePrintText(f.db(), name, value, id);
    const std::optional<PrintText> stored = FindPrintText(f.db(), saved);
    QCOMPARE(stored->name, name.trimmed());
    // The seed holds two print texts: saving a new one makes three, and editing one leaves two.
    QCOMPARE(ListPrintTexts(f.db()).size(), id == 0 ? 3 : 2);
}

void TestSysSettings::titleRowsAreStoredNormalised()
{
    Frame f;
    QList<TitleRow> rows = LoadTitleRows(f.db());
    QCOMPARE(rows.size(), 24);
    TitleRow &first = rows[0];
    first.name = u"  "_s;
    first.fontSize = u"1"_s;
    first.fontName.clear();
    first.fontColour = u"red"_s;
    first.fontStyle = u"fsBold,fsItalic"_s;
    rows[1].name = u"收货单位:"_s;
    rows[1].fontSize = u"12"_s;
    rows[1].fontColour.clear();
    // On saving, a blank name goes back to the row's default name and an empty font family to the
    // default family. A colour is upper-cased and an empty colour becomes BLACK. A font size of 1
    // is stored as 8, while 12 is kept.
    SaveTitleRows(f.db(), rows);
    const QList<TitleRow> stored = LoadTitleRows(f.db());
    QCOMPARE(stored[0].name, stored[0].defaultName);
    QCOMPARE(stored[0].fontSize, u"8"_s);
    QCOMPARE(stored[0].fontName, u"Tahoma"_s);
    QCOMPARE(stored[0].fontColour, u"RED"_s);
    QCOMPARE(stored[0].fontStyle, u"fsBold,fsItalic"_s);
    QCOMPARE(stored[1].name, u"收货单位:"_s);
    QCOMPARE(stored[1].fontSize, u"12"_s);
    QCOMPARE(stored[1].fontColour, u"BLACK"_s);
}

void TestSysSettings::billTypeChecks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("blank caption") << u" "_s << u"XS-"_s << u"必须输入【显示名称】！"_s;
    QTest::newRow("blank prefix") << u"送货单"_s << QString() << u"必须输入【编号前缀】！"_s;
    QTest::newRow("caption of another type")
        << u"销售对账单"_s << u"XS-"_s << u"【显示名称】已经使用，请重新输入！"_s;
    QTest::newRow("prefix of another type")
        << u"送货单"_s << u"dz-"_s << u"【编号前缀】已经使用，请重新输入！"_s;
    QTest::newRow("own prefix kept") << u"送货单"_s << u"XS-"_s << QString();
    QTest::newRow("new prefix") << u" 出货单 "_s << u" CH- "_s << QString();
}

void TestSysSettings::billTypeChecks()
{
    QFETCH(QString, caption);
    QFETCH(QString, prefix);
    QFETCH(QString, refusal);
    Frame f;
    // Row 103 is a seeded type whose own prefix XS- may be kept. Its caption and prefix must not
    // be those of another type, and both are stored trimmed.
    const BillTypeRow row{103, QString(), caption, prefix, u"说明"_s};
    const auto result = CheckBillType(f.db(), row);
    QCOMPARE(result ? result->message : QString(), refusal);
    if (result)
        return;
    SaveBillType(f.db(), row);
    QCOMPARE(FindBillType(f.db(), 103)->prefix, prefix.trimmed());
    QCOMPARE(FindBillType(f.db(), 103)->caption, caption.trimmed());
}

void TestSysSettings::settingsWindowByKeyboard()
{
    Frame f;
    // The window works on the Frame's context, so saving reaches the test database and messages go
    // to FakeDialogs.
    TFRMSYSSETTING window(f.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeInto(window.control(u"默认单据行数"_s), u"2"_s);
    // Space on the save button presses it. The refused value keeps the window open on page 0 with
    // the focus in its box.
    QTest::keyClick(window.findChild<QPushButton *>(u"btnsave"_s), Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"默认单据行数必须大于3，请更正!"_s);
    QCOMPARE(window.pages->currentIndex(), 0);
    QVERIFY(window.focusWidget() == window.control(u"默认单据行数"_s));
    QVERIFY(window.isVisible());

    typeInto(window.control(u"默认单据行数"_s), u"15"_s);
    window.pages->setCurrentIndex(3);
    typeInto(window.control(u"起始单号"_s), u"100000"_s); // width 3 by default: too large
    QTest::keyClick(window.findChild<QPushButton *>(u"btnsave"_s), Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"起始单号设置过大，请重新设置!"_s);
    QCOMPARE(window.pages->currentIndex(), 3);
    typeInto(window.control(u"起始单号"_s), u"500"_s);
    window.pages->setCurrentIndex(4);
    typeInto(window.findChild<QLineEdit *>(u"FCAddress"_s), u"广州市天河路1号"_s);
    // Page 4 holds the company fields, and this radio button sets showdaxie to 0.
    window.findChild<QRadioButton *>(u"showdaxie_0"_s)->click();
    QTest::keyClick(window.findChild<QPushButton *>(u"btnsave"_s), Qt::Key_Space);
    // With every field passing, the save closes the window and writes both the parameters and the
    // company record.
    QVERIFY(!window.isVisible());
    QCOMPARE(f.parameter(u"默认单据行数"_s), u"15"_s);
    QCOMPARE(f.parameter(u"起始单号"_s), u"500"_s);
    QCOMPARE(f.context.sys.showdaxie, u"0"_s);
    QCOMPARE(LoadCompany(f.db()).value(u"FCAddress"_s), u"广州市天河路1号"_s);

    // Esc with a change asks before throwing it away.
    TFRMSYSSETTING again(f.context);
    again.show();
    QVERIFY(QTest::qWaitForWindowActive(&again));
    typeInto(again.control(u"默认客户"_s), u"新客户"_s);
    // The queued answer false declines to discard the change, so after its one question the window
    // must stay open.
    f.dialogs.answers = {false};
    QTest::keyClick(&again, Qt::Key_Escape);
    QVERIFY(again.isVisible());
    QCOMPARE(f.dialogs.questions.size(), 1);
}

void TestSysSettings::precisionBoxIsCheckedWhenLeft()
{
    Frame f;
    TFRMSYSSETTING window(f.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.pages->setCurrentIndex(2);
    auto *box = qobject_cast<QComboBox *>(window.control(u"数量精度"_s));
    QCOMPARE(box->currentText(), u"#0.00"_s); // empty parameter
    typeInto(box, u"#0.0元"_s);
    // Leaving the box with Tab checks the pattern. QTRY allows the message and the refocus to come
    // after the key press has been handled.
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(f.dialogs.lastMessage(), u"数据精度格式设置错误！"_s);
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Warning);
    QTRY_VERIFY(window.focusWidget() == box || window.focusWidget() == box->lineEdit());
    typeInto(box, u"#,##0.0"_s);
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    // A short wait lets any late check run, so a second message would show up here. The valid
    // pattern instead shows its example, 1234.56 grouped at one decimal.
    QTest::qWait(10);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == u"1,234.6"_s; }));
}

// The four numbers refuse digits beyond their maximum as they are typed (a serial width of 50 made
// 53-character bill numbers), and Enter in a precision box checks it before anything is written.
// What the administrator typed is what is checked: a number out of bounds is refused with its message
// and the focus in its box, and nothing is saved; Up and Down step within the bounds.
void TestSysSettings::numbersAreCheckedAsTypedAndEnterChecksEveryField()
{
    Frame f;
    TFRMSYSSETTING window(f.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const struct
    {
        QString parameter;
        int page;
        QString typed;
        QString refusal;
    } numbers[] = {
        {u"默认单据行数"_s, 0, u"100"_s, u"默认单据行数不能超过99，请更正!"_s},
        {u"默认单据行数"_s, 0, u"1"_s, u"默认单据行数必须大于3，请更正!"_s},
        {u"自动查单天数"_s, 0, u"300000"_s, u"自动查单天数不能超过20000，请更正!"_s},
        {u"条形码最短长度"_s, 0, u"25"_s, u"条码最少位数不能超过20，请更正!"_s},
        {u"单据编号流水号位数"_s, 3, u"50"_s, u"流水编号位数不能超过10，请更正!"_s},
    };
    const QString storedRows = f.parameter(u"默认单据行数"_s);
    for (const auto &number : numbers) {
        window.pages->setCurrentIndex(number.page);
        QWidget *box = window.control(number.parameter);
        typeInto(box, number.typed);
        // The box keeps exactly what was typed, so the bound is enforced by the check on Return,
        // not by the box.
        QCOMPARE(qobject_cast<QLineEdit *>(box)->text(), number.typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f.dialogs.lastMessage(), number.refusal);
        QVERIFY(window.isVisible());
        QCOMPARE(window.pages->currentIndex(), number.page);
        QCOMPARE(window.focusWidget(), box);
        QCOMPARE(f.parameter(u"默认单据行数"_s), storedRows);
        // 5 passes each of these four checks, so later Returns are not stopped by this box again.
        typeInto(box, u"5"_s);
    }
    window.pages->setCurrentIndex(0);
    QWidget *rows = window.control(u"默认单据行数"_s);
    typeInto(rows, u"98"_s);
    // Up steps the value by one, from 98 to 99.
    QTest::keyClick(rows, Qt::Key_Up);
    QTest::keyClick(rows, Qt::Key_Up); // stays at the maximum
    QCOMPARE(qobject_cast<QLineEdit *>(rows)->text(), u"99"_s);

    window.pages->setCurrentIndex(2);
    auto *box = qobject_cast<QComboBox *>(window.control(u"金额精度"_s));
    const QString stored = f.parameter(u"金额精度"_s);
    // A precision pattern with a letter is refused on Return before any field is written: the
    // stored serial width is still the seed's 4, although its box holds 5.
    typeInto(box, u"#0.0元"_s);
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    QCOMPARE(f.dialogs.lastMessage(), u"数据精度格式设置错误！"_s);
    QVERIFY(window.isVisible());
    QVERIFY(window.focusWidget() == box || window.focusWidget() == box->lineEdit());
    QCOMPARE(f.parameter(u"金额精度"_s), stored);
    QCOMPARE(f.parameter(u"单据编号流水号位数"_s), u"4"_s); // as the seed has it

    typeInto(box, u"#0.0"_s);
    QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    // A valid pattern and Return save every field, including the row count stepped to 99 and the 5
    // left in the barcode length and serial width boxes.
    QVERIFY(!window.isVisible());
    QCOMPARE(f.parameter(u"金额精度"_s), u"#0.0"_s);
    QCOMPARE(f.parameter(u"默认单据行数"_s), u"99"_s);
    QCOMPARE(f.parameter(u"条形码最短长度"_s), u"5"_s);
    QCOMPARE(f.parameter(u"单据编号流水号位数"_s), u"5"_s);
}

// The default printer is the firm's, kept in the shared database: a computer without it shows it as
// not installed here and saves it unchanged.
void TestSysSettings::printerOfAnotherComputerIsKept()
{
    Frame f;
    const QString printer = u"财务室-HP-LaserJet-9999"_s;
    // Stores a printer that is not installed on this computer, the way another computer would.
    SaveSysParameter(f.db(), f.context.sys, u"默认打印机"_s, printer);
    TFRMSYSSETTING window(f.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.pages->setCurrentIndex(3);
    auto *box = qobject_cast<QComboBox *>(window.control(u"默认打印机"_s));
    // The box shows the stored name with the not-installed marker, and on failure the message
    // gives the box's actual text.
    QVERIFY2(box->currentText().contains(printer) && box->currentText().contains(u"未安装"_s),
             qPrintable(box->currentText()));
    QTest::keyClick(window.findChild<QPushButton *>(u"btnsave"_s), Qt::Key_Space);
    QVERIFY(!window.isVisible());
    // Saving keeps the bare name, without the marker, both in the database and in the context.
    QCOMPARE(f.parameter(u"默认打印机"_s), printer);
    QCOMPARE(f.context.sys.PRINTERNAME, printer);
}

void TestSysSettings::printTextButtonsAppearAfterSixDoubleClicks()
{
    Frame f;
    TFRMSYSSETTING window(f.context);
    window.show();
    window.pages->setCurrentIndex(2);
    auto *caption = window.findChild<QLabel *>(u"pntcaption"_s);
    // Five double-clicks on the caption leave the print text buttons hidden; the sixth shows them.
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(!window.pntbuttons->isVisible());
    QTest::mouseDClick(caption, Qt::LeftButton);
    QVERIFY(window.pntbuttons->isVisible());

    // The window's methods are called directly. With no row chosen, editing only warns.
    window.editPrintText(); // nothing selected yet
    QCOMPARE(f.dialogs.lastMessage(), u"请首先选择一个打印参数！"_s);
    // Column 2 of row 1 is the first text's name. The queued true confirms the delete, leaving the
    // heading and one text.
    window.pntgrid->setCurrentCell(2, 1);
    f.dialogs.answers = {true};
    window.deletePrintText();
    QCOMPARE(f.dialogs.questions.last(), u"确实要删除打印参数【温馨提示】吗？"_s);
    QCOMPARE(window.pntgrid->rowCount(), 2);
    QCOMPARE(window.pntgrid->cell(2, 1), u"签收说明"_s);
}

void TestSysSettings::titleDefaultsThenCancelChangesNothing()
{
    Frame f;
    QList<TitleRow> rows = LoadTitleRows(f.db());
    rows[0].name = u"单号:"_s;
    SaveTitleRows(f.db(), rows);
    const QList<TitleRow> before = LoadTitleRows(f.db());
    {
        // The inner block destroys this editor before the second one opens.
        Tfrmtitlesetting editor(f.context);
        editor.show();
        QCOMPARE(editor.windowTitle(), u"单据标题文字设置-"_s);
        QCOMPARE(editor.advgrid->cell(3, 1), u"单号:"_s);
        // The defaults button changes only the grid. Escape then closes without saving, so the
        // stored name stays the one saved above.
        QTest::keyClick(editor.findChild<QPushButton *>(u"btndefault"_s), Qt::Key_Space);
        QCOMPARE(editor.advgrid->cell(3, 1), u"送货单号:"_s);
        QTest::keyClick(&editor, Qt::Key_Escape);
    }
    QCOMPARE(LoadTitleRows(f.db()).first().name, before.first().name);

    Tfrmtitlesetting editor(f.context);
    editor.show();
    QTest::keyClick(editor.findChild<QPushButton *>(u"btndefault"_s), Qt::Key_Space);
    // OK saves the defaults and sets l_IFOK.
    QTest::keyClick(editor.findChild<QPushButton *>(u"btnok"_s), Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"设置成功。点击确定按钮退出即可看到效果。"_s);
    QVERIFY(editor.l_IFOK);
    QCOMPARE(LoadTitleRows(f.db()).first().name, u"送货单号:"_s);
}

// The font cell offers the installed families and keeps a family typed for another computer's fonts.
void TestSysSettings::titleFontOffersFamiliesAndTakesATypedOne()
{
    Frame f;
    Tfrmtitlesetting editor(f.context);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const int fontColumn = 5;
    editor.advgrid->setCurrentCell(fontColumn, 1);
    QTest::keyClick(editor.advgrid, Qt::Key_F2);
    // The focus after F2 may be the line edit inside the combo box or the combo box itself, so
    // both are tried.
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget()->parentWidget());
    if (!combo)
        combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    // The box offers every installed family and, being editable, also takes a family that is not
    // installed here.
    QCOMPARE(combo->count(), QFontDatabase::families().size());
    combo->lineEdit()->selectAll();
    TypeText(combo->lineEdit(), u"Microsoft YaHei"_s);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(editor.advgrid->cell(fontColumn, 1), u"Microsoft YaHei"_s); // the delegate commits queued
    QTest::keyClick(editor.findChild<QPushButton *>(u"btnok"_s), Qt::Key_Space);
    QCOMPARE(LoadTitleRows(f.db()).first().fontName, u"Microsoft YaHei"_s);
}

void TestSysSettings::printTextEditorByKeyboard()
{
    Frame f;
    TfrmPrintEdit editor(f.context);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // In the name box, Return moves to the text box. In the text box, Ctrl+Return adds a line
    // break, while plain Return moves the focus on so that Space saves.
    TypeText(editor.edname, u"空白内容"_s);
    QTest::keyClick(editor.edname, Qt::Key_Return);
    QVERIFY(editor.focusWidget() == editor.edvalue);
    TypeText(editor.edvalue, u"第一行"_s);
    QTest::keyClick(editor.edvalue, Qt::Key_Return, Qt::ControlModifier);
    TypeText(editor.edvalue, u"第二行"_s);
    QTest::keyClick(editor.edvalue, Qt::Key_Return);
    QTest::keyClick(editor.focusWidget(), Qt::Key_Space);
    // The built-in name is refused and the focus returns to the name box. The text already typed
    // stays, so only the name is typed again.
    QCOMPARE(f.dialogs.lastMessage(), u"参数名称【空白内容】为系统内置参数，不能使用，请更改！"_s);
    QVERIFY(editor.focusWidget() == editor.edname);
    typeInto(editor.edname, u"付款说明"_s);
    QTest::keyClick(editor.edname, Qt::Key_Return);
    QTest::keyClick(editor.edvalue, Qt::Key_Return);
    QTest::keyClick(editor.focusWidget(), Qt::Key_Space);
    QVERIFY(editor.l_IFOK);
    // The two typed lines are stored joined by a newline; l_ItemID holds the id of the saved text.
    QCOMPARE(FindPrintText(f.db(), editor.l_ItemID.toLongLong())->value, u"第一行\n第二行"_s);
}

// MERIDO_SCREENSHOTS=<folder> saves the settings pages at 1366x768 (run under xvfb-run for real fonts).
void TestSysSettings::screenshot()
{
    const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("MERIDO_SCREENSHOTS not set");
    Frame f;
    TFRMSYSSETTING window(f.context);
    window.show();
    window.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int page = 0; page < window.pages->count(); ++page) {
        window.pages->setCurrentIndex(page);
        QTest::qWait(50);
        // One picture per settings page, numbered from 0.
        QVERIFY(window.grab().save(QDir(folder).filePath(u"settings-%1.png"_s.arg(page))));
    }
    // The page refusing "100" rows, with the message box the administrator sees over it.
    window.pages->setCurrentIndex(0);
    QWidget *rows = window.control(u"默认单据行数"_s);
    typeInto(rows, u"100"_s);
    QTest::keyClick(rows, Qt::Key_Return);
    // FakeDialogs shows nothing, so the warning box is built here from the message it recorded and
    // centred over the window.
    QMessageBox box(QMessageBox::Warning, kMessageTitle, f.dialogs.lastMessage(), QMessageBox::Ok, &window);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.move(window.geometry().center() - box.rect().center());
    QTest::qWait(100);
    // The grab shows the window and the box as the screen has them. Offscreen, or when nothing can
    // be grabbed, both are painted instead at their positions onto a dark grey 1366x768 picture.
    QPixmap screen = window.screen()->grabWindow(0, 0, 0, 1366, 768);
    if (screen.isNull() || QGuiApplication::platformName() == u"offscreen"_s) {
        screen = QPixmap(1366, 768);
        screen.fill(Qt::darkGray);
        QPainter painter(&screen);
        painter.drawPixmap(window.pos(), window.grab());
        painter.drawPixmap(box.pos(), box.grab());
    }
    QVERIFY(screen.save(QDir(folder).filePath(u"settings-refuses-100.png"_s)));
}

QTEST_MAIN(TestSysSettings)
#include "tst_syssettings.moc"
