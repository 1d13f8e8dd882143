/*
 * Drives the sales report windows through real widgets and keys, checking what their grids and
 * footers show, how a summary opens its detail and a detail opens its bill, the exports and chart,
 * and how returns and a reversed date range are handled. WindowFixture owns the bills, the context
 * and the one open window. Its helpers column, footer and logged read back the grid and the
 * operation log. key, type and tabTo send input to whichever widget holds the focus, so each
 * keyboard step depends on the window having become active first. Every test builds its own
 * fixture, and nothing is shared between tests.
 */
#include "fakedialogs.h"
#include "reportfixture.h"

#include "billing/ui/tfrmsalebill.h"
#include "reports/ui/reportchart.h"
#include "reports/ui/tfrmsalesdetail.h"
#include "reports/ui/tfrmsalessummary.h"
#include "widgets/datagrid.h"
#include "widgets/gridexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestSalesReportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerSummaryToDetailToBillByKeyboard();
    void emptyReportDriverWithoutNameAndZeroProfit();
    void exportsTableAndChart();
    void bigTotalsAreDrawnWhole();
    void reversedRangeKeepsTheList();
    void returnsAreNettedUnlessLeftOut();
};

namespace {

// Windows over a report fixture whose dialogs the test answers; the clock stands on 2026-12-12 and the
// reports start on the seven days before it.
struct WindowFixture
{
    // Holds the database the tests add bills to and the context that every window is built from.
    ReportFixture f;
    FakeDialogs dialogs;
    // Typed as the summary base, so open<W> only takes windows derived from TfrmSalesSummary.
    // Opening a second window through reset deletes the first.
    std::unique_ptr<TfrmSalesSummary> window;

    // Runs before any open, so that each window built from f.ctx asks the test's dialogs and
    // records its file requests and messages there.
    WindowFixture() { f.ctx.dialogs = &dialogs; }

    // Builds W over the shared context, gives it the same 1366x768 size in every test so column
    // widths and cut texts compare alike, and shows it. Returns the typed window while the fixture
    // keeps ownership.
    template <class W> W &open()
    {
        auto *made = new W(f.ctx);
        window.reset(made);
        window->resize(1366, 768);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return *made;
    }

    DataGrid &grid() const { return *window->grid(); }
    // Grid rows start at 1 because row 0 holds the captions. An empty report has a rowCount of 2:
    // the caption row and one empty data row.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 1; row < grid().rowCount(); ++row)
            texts << grid().cell(col, row);
        return texts;
    }
    // Starts at column 1, so the first entry is the caption of the total. In
    // customerSummaryToDetailToBillByKeyboard that is "合计", beside the quantity sum "23.000".
    QStringList footer() const
    {
        QStringList texts;
        for (int col = 1; col < grid().colCount(); ++col)
            texts << grid().gridModel()->footerText(col);
        return texts;
    }
    // Counts piOperation rows whose module is the report's trimmed title text, so only this
    // report's entries of the given function are counted.
    int logged(const QString &function) const
    {
        QSqlQuery query =
            ExecSql(f.db(), u"select count(*) from piOperation where FModule=? and FFunction=?"_s,
                    {window->report().titleText.trimmed(), function});
        // A count(*) query always yields exactly one row, so the result of next is not checked.
        query.next();
        return query.value(0).toInt();
    }
};

// Goes to the current focus widget, not to a fixed one. The caller must first make sure the right
// widget has the focus.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void type(const QString &text)
{
    // Sends each character as text under Qt::Key_unknown, so characters that have no key code,
    // such as Chinese ones, still reach the focused line edit.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

// Tabs through the window until the widget has the focus.
bool tabTo(QWidget *target)
{
    // Gives up after 20 Tab presses, so a widget the tab chain never reaches returns false instead
    // of looping forever.
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
        key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

} // namespace

void TestSalesReportWindows::customerSummaryToDetailToBillByKeyboard()
{
    WindowFixture w;
    // Expected summary: 五金王 4, since the voided line of 8 is left out; 张三五金 1+2=3, since the 12-04
    // line of 32 falls before the range; 王五 16.
    w.f.add({.date = u"2026-12-10"_s, .customer = u"张三五金"_s, .qty = 1});
    const qint64 secondBill = w.f.add({.date = u"2026-12-31"_s, .customer = u"张三五金"_s, .qty = 2});
    w.f.add({.date = u"2026-12-11"_s, .customer = u"五金王"_s, .qty = 4});
    w.f.add({.date = u"2026-12-11"_s, .status = u"已作废"_s, .customer = u"五金王"_s, .qty = 8});
    w.f.add({.date = u"2026-12-11"_s, .customer = u"王五"_s, .qty = 16});
    w.f.add({.date = u"2026-12-04"_s, .customer = u"张三五金"_s, .qty = 32});

    TfrmRptSale01 &window = w.open<TfrmRptSale01>();
    // The range runs from 12-05 to the end of the month, so the bill dated 12-31 (secondBill) is
    // inside it.
    QCOMPARE(window.dateRange(), (DateRange{QDate(2026, 12, 5), QDate(2026, 12, 31)}));
    QCOMPARE(w.column(1), (QStringList{u"五金王"_s, u"张三五金"_s, u"王五"_s}));
    QCOMPARE(w.column(2), (QStringList{u"4.00"_s, u"3.00"_s, u"16.00"_s}));
    // The footer sums 4+3+16=23 and prints it with three decimals, while the cells show two.
    QCOMPARE(w.footer().mid(0, 2), (QStringList{u"合计"_s, u"23.000"_s}));

    key(Qt::Key_F, Qt::ControlModifier);
    QComboBox *filter = window.filterBoxes().first();
    // The filter is an editable combo box, so the focus may land on its inner line edit instead of
    // the box itself.
    QVERIFY(filter->hasFocus() || filter->lineEdit()->hasFocus());
    type(u"五金"_s);
    key(Qt::Key_Return);
    // Return runs the query with "五金" as the filter. 王五 does not contain it and drops out.
    QCOMPARE(w.column(1), (QStringList{u"五金王"_s, u"张三五金"_s}));
    QCOMPARE(w.logged(u"查询"_s), 2);

    QVERIFY(tabTo(&w.grid()));
    // After filtering, row 1 is 五金王 and row 2 is 张三五金, the customer whose detail Return opens.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(w.grid().currentRow(), 2);
    key(Qt::Key_Return);
    TfrmSalesDetail *detail = window.findChild<TfrmSalesDetail *>();
    QVERIFY(detail);
    // Activation arrives through the event loop, so the check is retried until the detail window
    // becomes active.
    QTRY_VERIFY(detail->isActiveWindow());
    QCOMPARE(detail->windowTitle(), u"客户销售明细表"_s);
    QCOMPARE(detail->keyBoxes().first()->currentText(), u"张三五金"_s);
    DataGrid &lines = *detail->grid();
    // A caption row plus the two in-range lines of 张三五金. The 12-04 line stays out of the detail as
    // well.
    QCOMPARE(lines.rowCount(), 3);
    QCOMPARE(lines.cell(5, 1), u"张三五金"_s);
    // Row 2 holds the line dated 12-31, which belongs to secondBill.
    QCOMPARE(lines.cell(2, 2), u"2026-12-31"_s);
    QCOMPARE(lines.colWidth(1), 0); // the bill id is hidden

    // The detail already hands the focus to its grid, so no tabbing is needed before Down.
    QCOMPARE(QApplication::focusWidget(), &lines);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(lines.currentRow(), 2);
    QString openedBill;
    // Return opens the bill as a modal window, so keyClick does not return until it closes. This
    // timer runs inside the modal loop, records the bill's id and rejects it so the key press can
    // finish.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget()));
        auto *bill = qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget());
        openedBill = bill->l_InterID;
        bill->reject();
    });
    key(Qt::Key_Return);
    QCOMPARE(openedBill, QString::number(secondBill));
    // A window manager gives the activation back when the bill closes; the offscreen platform does not.
    detail->activateWindow();
    QTRY_VERIFY(detail->isActiveWindow());
    key(Qt::Key_Escape);
    // Escape closes the detail. It leaves the summary's children only once the event loop has run,
    // hence the retry.
    QTRY_VERIFY(!window.findChild<TfrmSalesDetail *>());
}

void TestSalesReportWindows::emptyReportDriverWithoutNameAndZeroProfit()
{
    {
        // With no bills, the summary still shows one empty row, and its footer has zero totals and
        // an empty last column.
        WindowFixture w;
        w.open<TfrmRptSale01>();
        QCOMPARE(w.grid().rowCount(), 2); // one empty row
        QCOMPARE(w.column(1), QStringList{QString()});
        QCOMPARE(w.footer(), (QStringList{u"合计"_s, u"0.000"_s, u"0.000"_s, u"0.000"_s, QString()}));
    }
    {
        WindowFixture w;
        w.f.add({.date = u"2026-12-10"_s, .driver = QString(), .qty = 1});
        w.f.add({.date = u"2026-12-11"_s, .driver = QString(), .qty = 2});
        w.f.add({.date = u"2026-12-11"_s, .driver = u"王师傅"_s, .qty = 4});
        TfrmRptSale21 &window = w.open<TfrmRptSale21>();
        // Lines without a driver are grouped under an empty name: 1+2=3 against 王师傅's 4.
        QCOMPARE(w.column(1), (QStringList{QString(), u"王师傅"_s}));
        QCOMPARE(w.column(2), (QStringList{u"3.00"_s, u"4.00"_s}));
        QCOMPARE(w.column(5), (QStringList{u"点击查看"_s, u"点击查看"_s}));
        // Model indexes count data rows from 0, whereas cell counts the caption row. So index row
        // 0 is the blank driver, whose button opens nothing.
        const QRect button = w.grid().visualRect(w.grid().gridModel()->index(0, 5));
        QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {}, button.center());
        QVERIFY(!window.findChild<TfrmSalesDetail *>());
        QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {},
                          w.grid().visualRect(w.grid().gridModel()->index(1, 5)).center());
        auto *detail = window.findChild<TfrmSalesDetail *>();
        QVERIFY(detail);
        QCOMPARE(detail->grid()->cell(26, 1), u"王师傅"_s); // the driver column after the common ones
    }
    {
        WindowFixture w;
        // 平价货 sells at its cost, so it makes no profit; 赚钱货 makes (3.0-2.5)*10=5.
        w.f.add({.date = u"2026-12-10"_s, .name = u"平价货"_s, .qty = 10, .price = 2.0, .cost = 2.0});
        w.f.add({.date = u"2026-12-10"_s, .name = u"赚钱货"_s, .qty = 10, .price = 3.0, .cost = 2.5});
        w.open<TfrmRptSale10>();
        QCOMPARE(w.column(2), (QStringList{u"平价货"_s, u"赚钱货"_s}));
        // A profit of zero is shown as an empty cell, not as 0.00.
        QCOMPARE(w.column(7), (QStringList{QString(), u"5.00"_s}));
        // Footer columns 5 to 7: quantity 10+10=20, amount 20+30=50 and profit 0+5=5.
        QCOMPARE(w.footer().mid(4), (QStringList{u"20.000"_s, u"50.000"_s, u"5.000"_s}));
        QVERIFY(!w.grid().isSortable());
    }
}

void TestSalesReportWindows::exportsTableAndChart()
{
    WindowFixture w;
    QTemporaryDir out;
    const QStringList customers = {u"张三五金"_s, u"李四建材"_s, u"王五机电"_s, u"赵六水暖"_s, u"钱七装饰"_s};
    // Twelve bills, one per day from 12-01 to 12-12, with quantity day*10 and the customer chosen
    // by day % 5. For example, days 5 and 10 both go to 张三五金.
    for (int day = 1; day <= 12; ++day)
        w.f.add({.date = u"2026-12-%1"_s.arg(day, 2, 10, QChar(u'0')),
                 .customer = customers.at(day % customers.size()),
                 .qty = day * 10});
    TfrmRptSale01 &window = w.open<TfrmRptSale01>();
    window.applyQuickDate(QuickDate::ThisMonth);

    // MERIDO_SCREENSHOTS names a folder for a picture of the window with its chart, taken under a display
    // without a window manager, where no window becomes active and keys reach nothing.
    const QString shots = qEnvironmentVariable("MERIDO_SCREENSHOTS");
    if (!shots.isEmpty()) {
        window.setChartShown(true);
        // The picture is taken without any key input, which is why this path returns before the
        // keyboard steps below.
        QVERIFY(window.grab().save(QDir(shots).filePath(u"sales-summary-chart.png"_s)));
        return;
    }

    // The queued path answers the save dialog that the export button asks.
    w.dialogs.fileChoices << out.filePath(u"客户.xls"_s);
    window.findChild<QPushButton *>(u"btnExport"_s)->click();
    QVERIFY(QFileInfo::exists(out.filePath(u"客户.xls"_s)));
    // The path the window suggests ends in the report's title.
    QCOMPARE(w.dialogs.fileRequests.last().path.section(u'/', -1), u"客户销售汇总表"_s);
    QCOMPARE(w.logged(u"导出"_s), 1);

    key(Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(window.chartShown());
    // Given without an extension; the chart writes a .png next to it, which the next line opens.
    w.dialogs.fileChoices << out.filePath(u"图表"_s);
    window.chart()->exportButton()->click();
    QImage picture(out.filePath(u"图表.png"_s));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 600);

    // Ctrl+T toggles, so a second press hides the chart again.
    key(Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(!window.chartShown());
}

// Seven-digit totals under columns sized for their small cells: every cell and footer reads whole.
void TestSalesReportWindows::bigTotalsAreDrawnWhole()
{
    WindowFixture w;
    for (int i = 0; i < 3; ++i)
        w.f.add({.date = u"2026-12-10"_s, .driver = u"王师傅"_s, .qty = 1, .price = 8.0, .cost = 1.0});
    w.f.add({.date = u"2026-12-11"_s, .driver = u"王师傅"_s, .qty = 1234567, .price = 3.5, .cost = 2.5});
    w.f.add({.date = u"2026-12-11"_s, .driver = u"李师傅"_s, .qty = 2, .price = 1.0, .cost = 1.0});
    TfrmRptSale21 &window = w.open<TfrmRptSale21>();
    // Quantity 3+1234567+2=1234572; amount 24+4320984.5+2=4321010.5.
    QCOMPARE(w.footer().mid(1, 2), (QStringList{u"1234572.000"_s, u"4321010.500"_s}));
    // Retried because the columns are sized after the window is laid out.
    QTRY_COMPARE(w.grid().cutShortTexts(), QStringList());

    // The detail of the driver: seven-digit amounts and profit in its footer.
    QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {},
                      w.grid().visualRect(w.grid().gridModel()->index(1, 5)).center());
    auto *detail = window.findChild<TfrmSalesDetail *>();
    QVERIFY(detail);
    detail->resize(1366, 768);
    QTRY_COMPARE(detail->grid()->cutShortTexts(), QStringList());
    if (const QString shots = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !shots.isEmpty()) {
        QVERIFY(window.grab().save(QDir(shots).filePath(u"driver-summary-big-totals.png"_s)));
        QVERIFY(detail->grab().save(QDir(shots).filePath(u"driver-detail-big-totals.png"_s)));
    }
    // A column the user drags too narrow shows "###" with the value as tooltip, never other digits.
    DataGrid &lines = *detail->grid();
    int amount = 1;
    // Finds the column captioned "金额" by its caption, starting after column 0, instead of relying
    // on its position.
    while (amount < lines.colCount() && lines.gridModel()->column(amount).caption != u"金额"_s)
        ++amount;
    QVERIFY(amount < lines.colCount());
    // A width of 24 pixels is too narrow for any seven-digit amount, so some texts must be cut.
    lines.setColWidth(amount, 24);
    QTRY_VERIFY(!lines.cutShortTexts().isEmpty());
    for (const QString &text : lines.cutShortTexts())
        QVERIFY2(text.size() > 3, qPrintable(text)); // the whole value, for the tooltip

    // "点击查看" is a button, not data: the export leaves it out.
    const SheetData sheet = GridSheet(w.grid(), u"司机"_s);
    for (const SheetCell &caption : sheet.rows.first())
        QVERIFY(caption.value.toString() != u"明细报表"_s);
}

void TestSalesReportWindows::reversedRangeKeepsTheList()
{
    WindowFixture w;
    w.f.add({.date = u"2026-12-10"_s, .customer = u"张三五金"_s, .qty = 1});
    TfrmRptSale01 &window = w.open<TfrmRptSale01>();
    QCOMPARE(w.column(1), QStringList{u"张三五金"_s});
    // A start date after the end date.
    window.setDateRange({QDate(2026, 12, 20), QDate(2026, 12, 1)});
    window.findChild<QPushButton *>(u"btnSearch"_s)->click();
    QCOMPARE(w.dialogs.lastMessage(), u"开始日期不能晚于结束日期"_s);
    // The refused search leaves the earlier result in place.
    QCOMPARE(w.column(1), QStringList{u"张三五金"_s});
}

// "含退货" is ticked: the return nets the delivery. Alt+R leaves returns out at once, and the detail
// opened from there counts deliveries only as well.
void TestSalesReportWindows::returnsAreNettedUnlessLeftOut()
{
    WindowFixture w;
    w.f.add({.date = u"2026-12-10"_s, .customer = u"张三五金"_s, .qty = 10});
    // A return, entered with type 2 and a negative quantity, netted against the delivery: 10-4=6.
    w.f.add({.date = u"2026-12-11"_s, .customer = u"张三五金"_s, .qty = -4, .type = 2});

    TfrmRptSale01 &window = w.open<TfrmRptSale01>();
    QVERIFY(window.withReturnsBox()->isChecked());
    QCOMPARE(w.column(1), QStringList{u"张三五金"_s});
    QCOMPARE(w.column(2), QStringList{u"6.00"_s});
    // The amounts imply a price of 2.5: 6*2.5=15 with the return included, 10*2.5=25 without it.
    QCOMPARE(w.column(3), QStringList{u"15.00"_s});

    key(Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!window.withReturnsBox()->isChecked()); // a mnemonic clicks after a moment
    QCOMPARE(w.column(2), QStringList{u"10.00"_s});
    QCOMPARE(w.column(3), QStringList{u"25.00"_s});

    QVERIFY(tabTo(&w.grid()));
    // The detail opened from here takes over the unticked box, so it shows the caption row and the
    // delivery line only.
    key(Qt::Key_Return);
    TfrmSalesDetail *detail = window.findChild<TfrmSalesDetail *>();
    QVERIFY(detail);
    QTRY_VERIFY(detail->isActiveWindow());
    QVERIFY(!detail->withReturnsBox()->isChecked());
    QCOMPARE(detail->grid()->rowCount(), 2);
    key(Qt::Key_R, Qt::AltModifier);
    // Ticking the box in the detail adds the return line as a third row.
    QTRY_COMPARE(detail->grid()->rowCount(), 3);
}

QTEST_MAIN(TestSalesReportWindows)
#include "tst_salesreportwindows.moc"
