#include "widgets/mnemonics.h"
#include "../billing/billfixture.h"
#include "activewindow.h"
#include "fakedialogs.h"

#include "billing/billflow.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/database.h"
#include "management/ui/listwindowparts.h"
#include "management/ui/tfrmsalebillmanagement.h"
#include "widgets/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include "core/dataservices.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The bill list over three saved bills of the last days, opened by an administrator, one row per line.
struct ListFixture
{
    BillFixture f;
    FakeDialogs dialogs;
    std::unique_ptr<Tfrmsalebillmanagement> window;
    qint64 screws = 0; // 张三五金: 螺丝 and 垫片
    qint64 wrench = 0; // 李四商行: 扳手
    qint64 pipes = 0;  // 张三五金: 水管

    ListFixture()
    {
        f.ctx.dialogs = &dialogs;
        f.ctx.sys.IfAdmin = u"1"_s;
        f.setParameter(u"查单界面数据展示方式"_s, u"0"_s);
        screws = save(u"张三五金"_s,
                      {u"FXINGHAO=螺丝|FQTY=3|FPRICE=10"_s, u"FXINGHAO=垫片|FQTY=100|FPRICE=0.5"_s});
        wrench = save(u"李四商行"_s, {u"FXINGHAO=扳手|FQTY=1|FPRICE=35.8"_s});
        pipes = save(u"张三五金"_s, {u"FXINGHAO=水管|FQTY=4|FPRICE=3"_s});
    }

    qint64 save(const QString &customer, const QStringList &lines)
    {
        SaleBill bill = f.bill(customer, lines);
        const SaveOutcome outcome = SaveBill(f.ctx, f.paras, bill);
        if (!outcome.saved)
            qFatal("bill not saved: %s", qPrintable(outcome.message));
        return bill.header.interId;
    }

    Tfrmsalebillmanagement &open()
    {
        window = std::make_unique<Tfrmsalebillmanagement>(f.ctx);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1366, 768);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return *window;
    }

    DataGrid &grid() { return *window->grid(); }
    QString cell(int row, const QString &field) { return grid().cell(grid().columnByField(field), row); }
    // The rows as "product quantity".
    QStringList lines()
    {
        grid().gridModel()->finishLoading();
        QStringList texts;
        for (int row = 1; row < grid().rowCount(); ++row)
            texts << cell(row, u"fxinghao"_s) + u' ' + cell(row, u"fqty"_s);
        return texts;
    }
    int rowOf(const QString &product)
    {
        for (int row = 1; row < grid().rowCount(); ++row)
            if (cell(row, u"fxinghao"_s) == product)
                return row;
        return -1;
    }

    qint64 giveBack(qint64 note, const QMap<int, double> &quantities) { return f.giveBack(note, quantities); }

    // Tab until the widget has the focus.
    static void tabTo(QWidget *widget)
    {
        for (int i = 0; i < 30 && QApplication::focusWidget() != widget; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget);
    }
    QColor textColour(int row, const QString &field)
    {
        GridModel *model = grid().gridModel();
        return model->data(model->index(row - 1, grid().columnByField(field)), Qt::ForegroundRole)
            .value<QColor>();
    }

    static void key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString &text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
};

class TestBillListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkFindsSignsBackAndChangesBills();
    void billsStyleShowsOneRowPerBill();
    void bigTotalsAreDrawnWholeAndARangeIsChecked();
    void doubleClickOnTheTitleKeepsAChosenPicture();
    void returnsFromTheListMarkTheNote();
    void returnNotesAreFoundAndVoidedByKeyboard();
};

void TestBillListWindow::clerkFindsSignsBackAndChangesBills()
{
    ListFixture w;
    Tfrmsalebillmanagement &window = w.open();
    QCOMPARE(window.fromDate()->date(), QDate(2026, 12, 5)); // today minus "自动查单天数"
    QCOMPARE(w.lines(), (QStringList{u"水管 4.00"_s, u"扳手 1.00"_s, u"螺丝 3.00"_s, u"垫片 100.00"_s}));
    QCOMPARE(w.grid().gridModel()->footerText(w.grid().columnByField(u"fqty"_s)), u"108.000"_s);
    if (const QString shot = qEnvironmentVariable("MERIDO_SCREENSHOT"); !shot.isEmpty())
        window.grab().save(shot);

    // Two words, Enter in the search box.
    QVERIFY(window.searchBox()->hasFocus());
    ListFixture::type(u"张三 螺丝"_s);
    ListFixture::key(Qt::Key_Return);
    QCOMPARE(w.lines(), QStringList{u"螺丝 3.00"_s});

    // Sign the bill back from the list: the row shows the new status at once.
    w.grid().setFocus();
    w.grid().setCurrentCell(w.grid().columnByField(u"fxinghao"_s), 1);
    const auto actions = window.moreMenu()->actions();
    const auto signBack = std::find_if(actions.begin(), actions.end(),
                                       [](QAction *a) { return WithoutMnemonic(a->text()) == u"签回 - 送货单"_s; });
    QVERIFY(signBack != actions.end());
    (*signBack)->trigger();
    QCOMPARE(w.cell(1, u"FBillStatus"_s), u"已签回"_s);
    QCOMPARE(StoredBillStatus(w.f.db(), w.screws), u"已签回"_s);
    (*signBack)->trigger();
    QCOMPARE(w.dialogs.lastMessage(), u"本单已经在【已签回】，无须再次签回！"_s);

    // All bills again; Delete on a signed-back bill is refused.
    window.searchBox()->setFocus();
    window.searchBox()->lineEdit()->selectAll();
    ListFixture::key(Qt::Key_Backspace);
    ListFixture::key(Qt::Key_Return);
    QCOMPARE(w.lines().size(), 4);
    w.grid().setFocus();
    w.grid().setCurrentCell(1, w.rowOf(u"螺丝"_s));
    ListFixture::key(Qt::Key_Delete);
    QCOMPARE(w.dialogs.lastMessage(), u"本单已在【已签回】状态，不能删除！请先执行反审操作！"_s);

    // Double-click the pipes: the bill window opens on that bill; the clerk changes the quantity,
    // saves with F3 and closes it; the list shows the change.
    bool edited = false;
    int opened = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *bill = qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget());
        if (!bill || !bill->isVisible())
            return;
        ++opened;
        if (!edited && bill->bill().header.interId == w.pipes) {
            bill->modifyBill();
            // The quantity as the grid's editor commits it; the window recomputes the amount.
            DataGrid *lines = bill->grid();
            GridModel *model = lines->gridModel();
            model->setData(model->index(0, lines->columnByField(u"FQTY"_s)), u"7"_s);
            bill->saveBill(); // "保存F3"
            edited = true;
        }
        bill->reject();
    });
    poll.start(20);
    const int pipesRow = w.rowOf(u"水管"_s);
    const QRect cell =
        w.grid().visualRect(w.grid().gridModel()->index(pipesRow - 1, w.grid().columnByField(u"fxinghao"_s)));
    QTest::mouseClick(w.grid().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid().viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(edited);
    QCOMPARE(opened, 1);
    QCOMPARE(w.cell(w.rowOf(u"水管"_s), u"fqty"_s), u"7.00"_s);
    QCOMPARE(w.cell(w.rowOf(u"水管"_s), u"famount"_s), u"21.00"_s);
}

void TestBillListWindow::bigTotalsAreDrawnWholeAndARangeIsChecked()
{
    ListFixture w;
    w.save(u"王五建材"_s, {u"FXINGHAO=钢管|FQTY=12345|FPRICE=800"_s});
    Tfrmsalebillmanagement &window = w.open();
    QCOMPARE(w.lines().size(), 5);
    QCOMPARE(w.grid().gridModel()->footerText(w.grid().columnByField(u"fqty"_s)), u"12453.000"_s);
    QTRY_COMPARE(w.grid().cutShortTexts(), QStringList());

    // A range that ends before it starts is refused; the list stays as it was.
    window.fromDate()->setDate(window.toDate()->date().addDays(1));
    window.searchBox()->setFocus();
    ListFixture::key(Qt::Key_Return);
    QCOMPARE(w.dialogs.lastMessage(), u"开始日期不能晚于结束日期"_s);
    QCOMPARE(w.lines().size(), 5);
}

void TestBillListWindow::doubleClickOnTheTitleKeepsAChosenPicture()
{
    ListFixture w;
    QTemporaryDir dir;
    const QString notAPicture = dir.filePath(u"notes.jpg"_s);
    QFile text(notAPicture);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
    text.close();
    const QString picture = dir.filePath(u"firm.jpg"_s);
    QImage red(120, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(picture, "JPG"));
    const QString kept = w.f.ctx.home.resourceDir() + u"/querytop.jpg"_s;

    Tfrmsalebillmanagement &window = w.open();
    auto *title = window.findChild<QLabel *>(u"ptitle"_s);
    w.dialogs.fileChoices = {notAPicture};
    QTest::mouseDClick(title, Qt::LeftButton);
    QVERIFY(w.dialogs.lastMessage().startsWith(u"所选文件不是可以显示的图片"_s));
    QVERIFY(!QFile::exists(kept));

    w.dialogs.fileChoices = {picture};
    QTest::mouseDClick(title, Qt::LeftButton);
    QVERIFY(QFile::exists(kept));
    QVERIFY(!title->pixmap().isNull());
    QCOMPARE(title->pixmap().toImage().pixelColor(10, 10).red() > 200, true);
}

// The clerk selects a delivery note, starts "按送货单退货" with Alt+M, T, gives back one screw and no
// washers; the list marks the note 部分退货. The second time he takes what is proposed, all that is
// left: 全部退货. The return notes themselves are not rows of the list.
void TestBillListWindow::returnsFromTheListMarkTheNote()
{
    ListFixture w;
    Tfrmsalebillmanagement &window = w.open();
    const int markCol = w.grid().columnByField(u"FReturnMark"_s);
    QVERIFY(markCol > 0);
    QCOMPARE(w.grid().columnByField(u"FBillStatus"_s) + 1, markCol);

    int notes = 0;
    bool busy = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (busy)
            return;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            busy = true; // the command runs from the menu's key, outside this handler
            QTimer::singleShot(0, popup, [popup, &busy] {
                busy = false;
                QTest::keyClick(popup, Qt::Key_T);
            });
            return;
        }
        auto *note = qobject_cast<TfrmSaleBill *>(QApplication::activeModalWidget());
        if (!note || !note->isVisible())
            return;
        busy = true;
        ++notes;
        const auto closeOnFailure = qScopeGuard([note, &busy] {
            busy = false;
            if (note->isVisible())
                note->done(QDialog::Rejected);
        });
        ShowActive(*note);
        DataGrid &lines = *note->grid();
        if (notes == 1) {
            const int qty = lines.columnByField(u"FQTY"_s);
            QCOMPARE(lines.cell(qty, 1), u"3.00"_s);
            lines.setFocus();
            lines.setCurrentCell(qty, 1);
            ListFixture::type(u"1"_s);
            ListFixture::key(Qt::Key_Return);
            lines.setCurrentCell(lines.columnByField(u"FXINGHAO"_s), 2);
            ListFixture::key(Qt::Key_Delete);
        }
        ListFixture::key(Qt::Key_F3);
        QCOMPARE(note->captionText(), u" 退货单 - 查看"_s);
        ListFixture::key(Qt::Key_Escape);
    });
    poll.start(20);

    const auto giveBack = [&](bool byKeys) {
        ShowActive(window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        w.grid().setFocus();
        w.grid().setCurrentCell(w.grid().columnByField(u"fxinghao"_s), 1);
        while (w.grid().currentRow() < w.rowOf(u"垫片"_s))
            ListFixture::key(Qt::Key_Down);
        if (byKeys)
            QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        else // offscreen, the button's mnemonic answers only once per window
            window.findChild<QAction *>(u"actReturn"_s)->trigger();
    };
    giveBack(true);
    QCOMPARE(notes, 1);
    QCOMPARE(w.cell(w.rowOf(u"螺丝"_s), u"FReturnMark"_s), u"部分退货"_s);
    QCOMPARE(w.cell(w.rowOf(u"垫片"_s), u"FReturnMark"_s), u"部分退货"_s);
    QCOMPARE(w.cell(w.rowOf(u"扳手"_s), u"FReturnMark"_s), QString());
    QCOMPARE(w.grid().currentRow(), w.rowOf(u"垫片"_s)); // the list stays on the note

    giveBack(false);
    QCOMPARE(notes, 2);
    QCOMPARE(w.cell(w.rowOf(u"螺丝"_s), u"FReturnMark"_s), u"全部退货"_s);
    QCOMPARE(w.lines(), (QStringList{u"水管 4.00"_s, u"扳手 1.00"_s, u"螺丝 3.00"_s, u"垫片 100.00"_s}));
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(u"bill-list-returns.png"_s)));

    // Nothing is left to give back: the list says so and opens no window.
    giveBack(false);
    QCOMPARE(notes, 2);
    QCOMPARE(w.dialogs.lastMessage(), u"本单的货物已全部退回或本单已作废，没有可退的数量。"_s);
}

// Alt+K and Down choose 退货单, 查找(刷新) lists the return note, red and negative as stored; 作废 from
// the list voids it, and with 全部 the delivery note it gave goods back to has lost its mark.
void TestBillListWindow::returnNotesAreFoundAndVoidedByKeyboard()
{
    ListFixture w;
    const qint64 back = w.giveBack(w.screws, {{1, 1.0}, {2, 10.0}});
    Tfrmsalebillmanagement &window = w.open();
    QVERIFY(ShowActive(window));
    QCOMPARE(w.lines(), (QStringList{u"水管 4.00"_s, u"扳手 1.00"_s, u"螺丝 3.00"_s, u"垫片 100.00"_s}));
    QCOMPARE(window.kindBox()->currentText(), u"送货单"_s);

    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window.kindBox());
    ListFixture::key(Qt::Key_Down);
    QCOMPARE(window.kindBox()->currentText(), u"退货单"_s);
    ListFixture::tabTo(window.findChild<QPushButton *>(u"sbsearch"_s));
    ListFixture::key(Qt::Key_Space); // 查找(刷新) keeps the choice
    QCOMPARE(window.kindBox()->currentText(), u"退货单"_s);
    QCOMPARE(w.lines(), (QStringList{u"螺丝 -1.00"_s, u"垫片 -10.00"_s}));
    QVERIFY(w.cell(1, u"fbillno"_s).startsWith(u"TH-"_s));
    QCOMPARE(w.cell(1, u"famount"_s), u"-10.00"_s);
    QCOMPARE(w.cell(2, u"famount"_s), u"-5.00"_s);
    QCOMPARE(w.textColour(1, u"famount"_s), kReturnTextColour);
    const GridModel &model = *w.grid().gridModel();
    QCOMPARE(model.footerText(w.grid().columnByField(u"fqty"_s)), u"-11.000"_s);
    QCOMPARE(model.footerText(w.grid().columnByField(u"famount"_s)), u"-15.000"_s);
    QTRY_COMPARE(w.grid().cutShortTexts(), QStringList());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(u"bill-list-return-notes.png"_s)));

    // 更多 → 作废 on the return's row, the question answered yes.
    w.grid().setFocus();
    w.grid().setCurrentCell(w.grid().columnByField(u"fxinghao"_s), 1);
    QTimer::singleShot(0, &window, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_V);
    });
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(StoredBillStatus(w.f.db(), back), u"已作废"_s);
    QCOMPARE(w.dialogs.questions.last(), u"确实要要将本单设置为【已作废】状态吗？"_s);
    QCOMPARE(w.cell(1, u"FBillStatus"_s), u"已作废"_s);
    QCOMPARE(w.cell(2, u"FBillStatus"_s), u"已作废"_s); // every line of the bill
    QCOMPARE(w.grid().currentRow(), 1);
    QVERIFY(ShowActive(window)); // offscreen, the closed menu leaves no window active
    QCOMPARE(QApplication::focusWidget(), &w.grid());

    // 全部: the note and its void return, newest first; the note no longer counts the screw as returned.
    QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), window.kindBox());
    ListFixture::key(Qt::Key_Down);
    QCOMPARE(window.kindBox()->currentText(), u"全部"_s);
    QCOMPARE(w.lines(), (QStringList{u"螺丝 -1.00"_s, u"垫片 -10.00"_s, u"水管 4.00"_s, u"扳手 1.00"_s,
                                     u"螺丝 3.00"_s, u"垫片 100.00"_s}));
    QCOMPARE(w.cell(5, u"FReturnMark"_s), QString());
    QCOMPARE(w.textColour(5, u"famount"_s), QColor());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(u"bill-list-all-kinds.png"_s)));
}

// "1": a row per bill, its lines' quantities summed, newest first; a search word sums only the
// lines it is found in.
void TestBillListWindow::billsStyleShowsOneRowPerBill()
{
    ListFixture w;
    w.f.setParameter(u"查单界面数据展示方式"_s, u"1"_s);
    Tfrmsalebillmanagement &window = w.open();
    const auto bills = [&w] {
        w.grid().gridModel()->finishLoading();
        QStringList texts;
        for (int row = 1; row < w.grid().rowCount(); ++row)
            texts << w.cell(row, u"fcs"_s) + u' ' + w.cell(row, u"fqty"_s);
        return texts;
    };
    QCOMPARE(bills(), (QStringList{u"张三五金 4.00"_s, u"李四商行 1.00"_s, u"张三五金 103.00"_s}));
    QCOMPARE(w.grid().gridModel()->footerText(w.grid().columnByField(u"fqty"_s)), u"108.000"_s);
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        QVERIFY(window.grab().save(QDir(folder).filePath(u"bill-list-bills.png"_s)));

    QTRY_VERIFY(window.searchBox()->hasFocus());
    ListFixture::type(u"垫"_s);
    ListFixture::key(Qt::Key_Return);
    QCOMPARE(bills(), QStringList{u"张三五金 100.00"_s});
    QCOMPARE(w.cell(1, u"fbillno"_s),
             GetFieldValue(w.f.db(), u"cqsalebill"_s, u"fbillno"_s, {u"where FInterID=?"_s, {w.screws}}));
}

QTEST_MAIN(TestBillListWindow)
#include "tst_billlistwindow.moc"
