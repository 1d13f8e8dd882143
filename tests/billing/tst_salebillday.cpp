#include "windowfixture.h"

#include "billing/billstore.h"
#include "core/settingfile.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

// A day at the counter: the products the firm sells and what 张伟建材 paid for them last time.
struct DayFixture : WindowFixture
{
    DayFixture()
    {
        const QSqlDatabase db = f.db();
        ExecSql(db, u"delete from cqproduct"_s);
        const QString product =
            u"insert into cqproduct(FModelID,FClassID,FBianma,FXinghao,FGuige,FUnit,FXINGHAOPYM,"
            "ftiaoma,FSalePrice1) values(?,1,?,?,?,?,?,?,?)"_s;
        ExecSql(db, product, {1, u"LS6"_s, u"螺丝"_s, u"M6"_s, u"个"_s, u"LS"_s, u""_s, u"1"_s});
        ExecSql(db, product, {2, u"DP"_s, u"垫片"_s, u""_s, u"片"_s, u"DP"_s, u""_s, u"1"_s});
        ExecSql(db, product, {3, u"BS"_s, u"扳手"_s, u"24mm"_s, u"把"_s, u"BS"_s, u"69001234"_s, u"1"_s});
        const QString line =
            u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,FDate,fxinghao,fguige,"
            "fprice) values(1,?,1,'OLD-1',?,'2026-11-02',?,?,?)"_s;
        ExecSql(db, line, {1, u"张伟建材"_s, u"螺丝"_s, u"M6"_s, 10});
        ExecSql(db, line, {2, u"张伟建材"_s, u"垫片"_s, u""_s, 0.5});
        ExecSql(db, line, {3, u"张伟建材"_s, u"扳手"_s, u"24mm"_s, 35.8});
        f.setParameter(u"自动填充单据单价"_s, u"1"_s);
        f.setParameter(u"填充单据单价来源于"_s, u"最近该客户售价"_s);
        f.setParameter(u"销售送货单价使用客户折扣率"_s, u"0"_s);
        f.setParameter(u"销售单列取数来自"_s, u"1"_s);
        f.setParameter(u"启用条码功能"_s, u"1"_s);
        f.setParameter(u"条形码最短长度"_s, u"5"_s);
        f.setParameter(u"条码自动输入数量"_s, u"2"_s);
    }

    QLineEdit *edit(const QString &name) { return window->findChild<QLineEdit *>(name); }
};

class TestSaleBillDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerksDay();
    void gridCellsTypeOverAndClear();
    void rowsMoveAsABlock();
    void headerFitsAndShowsItsState();
    void savedCustomerIsOfferedNext();
    void printLogOnlyForRealPrints();
    void scansEndedByEnterEachAddALine();
    void productListIsSeenBeforeEnterTakesIt();
    void gridCommandsKeepTypedText();
    void retypedCodeRunsItsRulesAgain();
    void amountsTheCapitalsCannotWriteAreRefused();
    void customersBalanceStandsBesideTheLastPrice();
};

void TestSaleBillDay::clerksDay()
{
    DayFixture w;
    TfrmSaleBill &window = w.open();

    // The customer by the full pinyin of the name.
    w.type(u"zhangweijiancai"_s);
    QVERIFY(window.customerList()->isVisible());
    w.key(Qt::Key_Return);
    QCOMPARE(window.customerEdit()->text(), u"张伟建材"_s);
    QCOMPARE(QApplication::focusWidget(), w.edit(u"edcsaddress"_s));
    for (int i = 0; i < 40 && QApplication::focusWidget() != &w.grid(); ++i)
        w.key(Qt::Key_Return);
    w.moveTo(1, u"FBIANMA"_s);

    // Line 1 by code: the product and the customer's last price come, the cursor waits in the quantity.
    w.type(u"LS6"_s);
    w.key(Qt::Key_Return);
    w.moveTo(1, u"FQTY"_s);
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), u"螺丝"_s);
    QCOMPARE(w.cell(1, u"FUNIT"_s), u"个"_s);
    QCOMPARE(w.cell(1, u"FPRICE"_s), u"10"_s);
    QCOMPARE(window.findChild<QLabel *>(u"lLastSale"_s)->text(), u"该客户上次价格: 10 (2026-11-02)"_s);
    w.type(u"3"_s);
    w.key(Qt::Key_Return);
    QCOMPARE(w.cell(1, u"FAMOUNT"_s), u"30.00"_s);
    for (const char *field : {"FPRICE", "FAMOUNT", "FDESCRIPTION"}) {
        w.moveTo(1, QString::fromLatin1(field));
        w.key(Qt::Key_Return);
    }

    // Line 2 by name: the drop-down offers 垫片 for "垫", Enter takes it and moves on.
    w.moveTo(2, u"FBIANMA"_s);
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Return);
    w.moveTo(2, u"FXINGHAO"_s);
    w.type(u"垫"_s);
    QTRY_VERIFY(QApplication::activePopupWidget());
    w.key(Qt::Key_Return);
    w.moveTo(2, u"FGUIGE"_s);
    // Offscreen, no window is active after a popup closed; a desktop gives the bill window its focus back.
    QCoreApplication::processEvents();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(w.cell(2, u"FXINGHAO"_s), u"垫片"_s);
    QCOMPARE(w.cell(2, u"FUNIT"_s), u"片"_s);
    QCOMPARE(w.cell(2, u"FBIANMA"_s), u"DP"_s);
    QCOMPARE(w.cell(2, u"FPRICE"_s), u"0.5"_s);
    w.key(Qt::Key_Return); // specification
    w.key(Qt::Key_Return); // unit
    w.moveTo(2, u"FQTY"_s);
    w.type(u"1200"_s);
    w.key(Qt::Key_Return);
    QCOMPARE(w.cell(2, u"FAMOUNT"_s), u"600.00"_s);

    // Line 3 by barcode: F9, the scanner types, the line appears below the last filled one.
    w.key(Qt::Key_F9);
    QCOMPARE(QApplication::focusWidget(), w.edit(u"edtiaoma"_s));
    w.type(u"69001234"_s);
    QTRY_COMPARE(w.cell(3, u"FXINGHAO"_s), u"扳手"_s);
    QCOMPARE(w.edit(u"edtiaoma"_s)->text(), QString());
    window.activateWindow(); // offscreen, as above
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), w.edit(u"edtiaoma"_s));
    QCOMPARE(w.cell(3, u"FPRICE"_s), u"35.8"_s);
    QCOMPARE(w.cell(3, u"FQTY"_s), u"2.00"_s);
    QCOMPARE(w.cell(3, u"FAMOUNT"_s), u"71.60"_s);
    QCOMPARE(window.findChild<QLabel *>(u"pamount"_s)->text(), u"701.60"_s);

    // For a look at the filled bill: MERIDO_SCREENSHOT_DIR=folder xvfb-run -a ./tst_salebillday -platform xcb
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        w.edit(u"edcsphone"_s)->setText(u"0769-88886666"_s);
        w.edit(u"edcslinker"_s)->setText(u"王经理"_s);
        QCoreApplication::processEvents(); // the status line lays out its new hint
        QVERIFY(window.grab().save(folder + u"/salebill.png"_s));
    }

    // Esc with the bill unsaved asks; 取消 keeps the window and the bill.
    w.key(Qt::Key_Escape);
    QCOMPARE(w.dialogs.questions, QStringList{u"本单已修改但还未保存，是否保存？"_s});
    QVERIFY(window.isVisible());
    QCOMPARE(w.cell(3, u"FXINGHAO"_s), u"扳手"_s);
    // F2 asks too; 取消 again keeps it.
    w.key(Qt::Key_F2);
    QCOMPARE(w.dialogs.questions.size(), 2);
    QCOMPARE(window.customerEdit()->text(), u"张伟建材"_s);

    w.key(Qt::Key_F3);
    QCOMPARE(w.dialogs.lastMessage(), w.f.paras.BillName_ss + u"保存成功。"_s);
    QSqlQuery rows =
        ExecSql(w.f.db(), u"select fcs,fbianma,fxinghao,funit,fqty,fprice,famount,FEntryID from cqsalebill"
                          " where FInterID<>1 order by FEntryID"_s);
    const QList<QVariantList> expected{{u"LS6"_s, u"螺丝"_s, u"个"_s, 3.0, 10.0, 30.0},
                                       {u"DP"_s, u"垫片"_s, u"片"_s, 1200.0, 0.5, 600.0},
                                       {u"BS"_s, u"扳手"_s, u"把"_s, 2.0, 35.8, 71.6}};
    for (int n = 0; n < expected.size(); ++n) {
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), u"张伟建材"_s);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows.value(i + 1).toString(), expected[n][i].toString());
        for (int i = 3; i < 6; ++i)
            QCOMPARE(rows.value(i + 1).toDouble(), expected[n][i].toDouble());
        QCOMPARE(rows.value(7).toInt(), n + 1);
    }
    QVERIFY(!rows.next());

    // The next bill starts without a question; Esc on it closes without one.
    w.key(Qt::Key_F2);
    QCOMPARE(w.dialogs.questions.size(), 2);
    QVERIFY(window.captionText().endsWith(u" - 新增"_s));
    w.key(Qt::Key_Escape);
    QCOMPARE(w.dialogs.questions.size(), 2);
    QVERIFY(!window.isVisible());
}

void TestSaleBillDay::gridCellsTypeOverAndClear()
{
    DayFixture w;
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    const int name = grid.columnByField(u"FXINGHAO"_s);
    const int qty = grid.columnByField(u"FQTY"_s);
    const int amount = grid.columnByField(u"FAMOUNT"_s);
    grid.setCell(name, 1, u"旧名称"_s);
    grid.setCell(grid.columnByField(u"FDESCRIPTION"_s), 1, u"旧备注"_s);
    grid.setCell(qty, 1, u"5"_s);
    grid.setCell(amount, 1, u"50.00"_s);

    // Typing into a filled text cell replaces its text.
    grid.setFocus();
    grid.setCurrentCell(grid.columnByField(u"FDESCRIPTION"_s), 1);
    WindowFixture::type(u"新"_s);
    WindowFixture::key(Qt::Key_Return);
    QCOMPARE(w.cell(1, u"FDESCRIPTION"_s), u"新"_s);

    // Delete empties the selected editable cells; the read-only amount keeps its text.
    grid.setCurrentCell(qty, 1);
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(0, name), grid.model()->index(0, amount)),
        QItemSelectionModel::ClearAndSelect);
    grid.setFocus();
    WindowFixture::key(Qt::Key_Delete);
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), QString());
    QCOMPARE(w.cell(1, u"FQTY"_s), QString());
    QCOMPARE(w.cell(1, u"FAMOUNT"_s), u"0.00"_s); // recomputed from the emptied quantity
    QVERIFY(window.b_IfEdit);

    // A click on a drop-down cell opens its list at once.
    const QRect unitCell = grid.visualRect(grid.model()->index(0, grid.columnByField(u"FUNIT"_s)));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, unitCell.center());
    QTRY_VERIFY(QApplication::activePopupWidget());
    QApplication::activePopupWidget()->close();
}

void TestSaleBillDay::rowsMoveAsABlock()
{
    DayFixture w;
    w.f.setParameter(u"默认单据行数"_s, u"5"_s);
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    QCOMPARE(grid.rowCount(), 5);
    const int name = grid.columnByField(u"FXINGHAO"_s);
    for (int row = 1; row <= 4; ++row)
        grid.setCell(name, row, QString(QChar(u'A' + row - 1)));
    // Lines B and C, selected, move up past A and stay selected.
    grid.setCurrentCell(name, 2);
    grid.selectionModel()->select(QItemSelection(grid.model()->index(1, name), grid.model()->index(2, name)),
                                  QItemSelectionModel::ClearAndSelect);
    window.moveCurrentRow(-1);
    const auto names = [&] {
        QString text;
        for (int row = 1; row <= 4; ++row)
            text += grid.cell(name, row);
        return text;
    };
    QCOMPARE(names(), u"BCAD"_s);
    QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(0, name)));
    QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(1, name)));
    QVERIFY(!grid.selectionModel()->isSelected(grid.model()->index(2, name)));
    window.moveCurrentRow(-1); // already at the top
    QCOMPARE(names(), u"BCAD"_s);
    window.moveCurrentRow(1);
    window.moveCurrentRow(1);
    QCOMPARE(names(), u"ADBC"_s);
    window.moveCurrentRow(1); // already at the bottom
    QCOMPARE(names(), u"ADBC"_s);

    // Deleting line 1 of a two-line bill moves line 2 up, and the grid keeps its rows.
    grid.setCurrentCell(name, 1);
    window.deleteCurrentRow();
    QCOMPARE(names(), u"DBC"_s);
    QCOMPARE(grid.rowCount(), 4);
}

void TestSaleBillDay::headerFitsAndShowsItsState()
{
    DayFixture w;
    w.f.setParameter(u"默认单据行数"_s, u"3"_s);
    w.f.ctx.sys.UserName = u"系统管理员"_s;
    SaleBill saved = w.f.bill(u"宏达五金贸易有限公司"_s, {u"FXINGHAO=螺丝|FQTY=1"_s});
    saved.header.customerCode = u"C0001"_s;
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, saved).saved);
    TfrmSaleBill &window = w.open(saved.header.interId);
    QCOMPARE(w.grid().rowCount(), 3); // the line, one more as "默认单据行数" asks, and the caption row
    for (const QString &name : {u"edcs"_s, u"edzhidan"_s, u"edcsbianma"_s}) {
        QLineEdit *box = w.edit(name);
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->text()) + 8, qPrintable(name));
    }
    QVERIFY(w.edit(u"eddayin"_s)->isVisible()); // shown at the smallest header height
    QCOMPARE(window.findChild<QDateEdit *>(u"eddate"_s)->locale().language(), QLocale::Chinese);
    // Viewing: boxes that cannot be typed into look like it; editing: they look like any box.
    QLineEdit *address = w.edit(u"edcsaddress"_s);
    const QColor window_ = address->palette().color(QPalette::Window);
    QCOMPARE(address->palette().color(QPalette::Base), window_);
    window.modifyBill();
    QVERIFY(address->palette().color(QPalette::Base) != window_);
}

void TestSaleBillDay::savedCustomerIsOfferedNext()
{
    DayFixture w;
    w.f.setParameter(u"自动记录客户信息到客户资料库中"_s, u"1"_s);
    TfrmSaleBill &window = w.open();
    w.type(u"新客户"_s);
    QVERIFY(!window.customerList()->isVisible());
    WindowFixture::key(Qt::Key_Return); // leaving the field fills what the customer list knows: nothing
    w.edit(u"edcsphone"_s)->setText(u"0769-88"_s);
    w.edit(u"edcslinkerphone"_s)->setText(u"138000"_s);
    w.grid().setCell(w.grid().columnByField(u"FXINGHAO"_s), 1, u"螺丝"_s);
    w.grid().setCell(w.grid().columnByField(u"FQTY"_s), 1, u"1"_s);
    QVERIFY(window.saveBill());
    QSqlQuery stored = ExecSql(w.f.db(), u"select fphone,flinkerphone from picuslink where FName='新客户'"_s);
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), u"0769-88"_s);
    QCOMPARE(stored.value(1).toString(), u"138000"_s);

    WindowFixture::key(Qt::Key_F2);
    w.type(u"新客"_s);
    QVERIFY(window.customerList()->isVisible());
    QCOMPARE(window.customerList()->cell(3, window.customerList()->currentRow()), u"新客户"_s);
    QCOMPARE(window.customerList()->cell(0, 1), u"1"_s); // the list numbers its rows
}

void TestSaleBillDay::printLogOnlyForRealPrints()
{
    DayFixture w;
    SaleBill saved = w.f.bill(u"张伟建材"_s, {u"FXINGHAO=螺丝|FQTY=1"_s});
    QVERIFY(SaveBill(w.f.ctx, w.f.paras, saved).saved);
    w.f.setParameter(u"使用指定打印模板打印送货单"_s, u"没有这个模板"_s);
    w.open(saved.header.interId);
    WindowFixture::key(Qt::Key_F8);
    QVERIFY(w.dialogs.lastMessage().startsWith(u"打印模板不存在"_s));
    QSqlQuery logged = ExecSql(w.f.db(), u"select count(*) from piOperation where FFunction='打印'"_s);
    QVERIFY(logged.next());
    QCOMPARE(logged.value(0).toInt(), 0);
}

// A scanner types each code and Enter at full speed: every scan adds its line, the focus stays in
// the barcode field, and no scan types into a line.
void TestSaleBillDay::scansEndedByEnterEachAddALine()
{
    DayFixture w;
    ExecSql(w.f.db(), u"update cqproduct set ftiaoma='69001235' where FModelID=1"_s);
    ExecSql(w.f.db(), u"update cqproduct set ftiaoma='69001236' where FModelID=2"_s);
    w.f.setParameter(u"默认单据行数"_s, u"3"_s);
    TfrmSaleBill &window = w.open();
    w.grid().setCell(w.grid().columnByField(u"FBIANMA"_s), 1, u"LS6"_s);
    w.grid().setCell(w.grid().columnByField(u"FXINGHAO"_s), 1, u"螺丝"_s);
    const QString firstCode = w.cell(1, u"FBIANMA"_s);
    const int filled = 1;

    WindowFixture::key(Qt::Key_F9);
    QLineEdit *barcode = w.edit(u"edtiaoma"_s);
    QCOMPARE(QApplication::focusWidget(), barcode);
    for (const QString &scan : {u"69001234"_s, u"69001235"_s, u"69001236"_s}) {
        WindowFixture::type(scan);
        WindowFixture::key(Qt::Key_Return);
    }
    QTRY_COMPARE(w.cell(filled + 3, u"FXINGHAO"_s), u"垫片"_s);
    QCOMPARE(w.cell(filled + 1, u"FXINGHAO"_s), u"扳手"_s);
    QCOMPARE(w.cell(filled + 2, u"FXINGHAO"_s), u"螺丝"_s);
    QCOMPARE(w.cell(1, u"FBIANMA"_s), firstCode);
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), u"螺丝"_s);
    window.activateWindow(); // offscreen, a posted line takes the activation along
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), barcode);
    QCOMPARE(barcode->text(), QString());

    // A code that matches nothing stays, selected, so the next scan replaces it.
    WindowFixture::type(u"12345678"_s);
    WindowFixture::key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), barcode);
    QCOMPARE(barcode->selectedText(), u"12345678"_s);
    WindowFixture::type(u"69001234"_s);
    QTRY_COMPARE(w.cell(filled + 4, u"FXINGHAO"_s), u"扳手"_s);
}

// The product list opens tall enough to see what Enter takes; Down on a text that names no product
// highlights nothing, and Enter then takes nothing.
void TestSaleBillDay::productListIsSeenBeforeEnterTakesIt()
{
    DayFixture w;
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    const int pinyin = grid.columnByField(u"FXINGHAOPYM"_s);
    QVERIFY(pinyin > 0);
    grid.setFocus();
    grid.setCurrentCell(pinyin, 3);
    WindowFixture::type(u"ZZ"_s);
    auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget()->parentWidget());
    if (!combo)
        combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(combo);
    WindowFixture::key(Qt::Key_Down);
    QTRY_VERIFY(combo->view()->isVisible());
    QVERIFY2(combo->view()->height() >= 8 * 18, qPrintable(QString::number(combo->view()->height())));
    auto *table = qobject_cast<QTableView *>(combo->view());
    QVERIFY(table);
    QStringList shown;
    for (int col = 0; col < table->model()->columnCount(); ++col)
        if (!table->isColumnHidden(col) && table->columnWidth(col) > 30)
            shown << table->model()->headerData(col, Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{u"编码"_s, u"产品名称"_s, u"规格"_s}));
    // MERIDO_SCREENSHOT_DIR=folder xvfb-run -a ./tst_salebillday -platform xcb productList...
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QTest::qWait(500); // the list's own window is mapped by the X server
        QPixmap shot = window.screen()->grabWindow(0);
        QVERIFY(shot.save(folder + u"/productlist.png"_s));
    }
    WindowFixture::key(Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(w.cell(3, u"FXINGHAO"_s), QString());
    QCOMPARE(w.cell(3, u"FBIANMA"_s), QString());
    QVERIFY(window.isVisible());
}

// Text still being typed in a cell is part of the line a command moves or copies.
void TestSaleBillDay::gridCommandsKeepTypedText()
{
    DayFixture w;
    w.f.setParameter(u"默认单据行数"_s, u"5"_s);
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    const int memo = grid.columnByField(u"FDESCRIPTION"_s);
    grid.setFocus();
    grid.setCurrentCell(memo, 3);
    WindowFixture::type(u"加急"_s); // the editor is open
    window.moveCurrentRow(-1);
    QCOMPARE(w.cell(2, u"FDESCRIPTION"_s), u"加急"_s);
    QCOMPARE(w.cell(3, u"FDESCRIPTION"_s), QString());
    QCOMPARE(grid.currentRow(), 2);

    WindowFixture::type(u"送到仓库"_s);
    window.copyRowDown();
    QCOMPARE(w.cell(2, u"FDESCRIPTION"_s), u"送到仓库"_s);
    QCOMPARE(w.cell(3, u"FDESCRIPTION"_s), u"送到仓库"_s);

    // Shift+Down selects a block of lines, which moves as one.
    grid.setCurrentCell(memo, 1);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 2);
    const QString first = w.cell(1, u"FXINGHAO"_s), second = w.cell(2, u"FXINGHAO"_s);
    const QString third = w.cell(3, u"FXINGHAO"_s);
    window.moveCurrentRow(1);
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), third);
    QCOMPARE(w.cell(2, u"FXINGHAO"_s), first);
    QCOMPARE(w.cell(3, u"FXINGHAO"_s), second);
    QCOMPARE(w.cell(3, u"FDESCRIPTION"_s), u"送到仓库"_s);
}

// Retyping the same code after its product's price changed fills the new price.
void TestSaleBillDay::retypedCodeRunsItsRulesAgain()
{
    DayFixture w;
    w.f.setParameter(u"填充单据单价来源于"_s, u"销售价1"_s);
    w.f.setParameter(u"默认单据行数"_s, u"3"_s);
    w.open();
    DataGrid &grid = w.grid();
    const int code = grid.columnByField(u"FBIANMA"_s);
    grid.setFocus();
    grid.setCurrentCell(code, 1);
    WindowFixture::type(u"BS"_s);
    WindowFixture::key(Qt::Key_Return);
    QCOMPARE(w.cell(1, u"FXINGHAO"_s), u"扳手"_s);
    const QString before = w.cell(1, u"FPRICE"_s);
    ExecSql(w.f.db(), u"update cqproduct set FSalePrice1=40 where FModelID=3"_s);
    grid.setCurrentCell(code, 1);
    WindowFixture::type(u"BS"_s);
    WindowFixture::key(Qt::Key_Return);
    QVERIFY(w.cell(1, u"FPRICE"_s) != before);
    QCOMPARE(w.cell(1, u"FPRICE"_s).toDouble(), 40.0);
}

// A line beyond what the amount in capitals can write is refused with a clear message; a price of
// zero or below is allowed but shown.
void TestSaleBillDay::amountsTheCapitalsCannotWriteAreRefused()
{
    DayFixture w;
    w.f.setParameter(u"默认单据行数"_s, u"3"_s);
    TfrmSaleBill &window = w.open();
    DataGrid &grid = w.grid();
    grid.setCell(grid.columnByField(u"FXINGHAO"_s), 1, u"钢板"_s);
    grid.setFocus();
    const auto enterLine = [&](const QString &qty, const QString &price) {
        for (const auto &[field, text] : {std::pair{u"FQTY"_s, qty}, std::pair{u"FPRICE"_s, price}}) {
            grid.setCurrentCell(grid.columnByField(field), 1);
            WindowFixture::type(text);
            WindowFixture::key(Qt::Key_Return);
        }
    };
    enterLine(u"999999999999999"_s, u"100000"_s);
    QVERIFY2(w.dialogs.lastMessage().contains(u"9999999999999.99"_s), qPrintable(w.dialogs.lastMessage()));
    QCOMPARE(w.cell(1, u"FPRICE"_s), QString());
    QVERIFY(!window.findChild<QLabel *>(u"pdaxie"_s)->text().isEmpty());

    enterLine(u"2"_s, u"-5"_s);
    QCOMPARE(w.cell(1, u"FAMOUNT"_s), u"-10.00"_s);
    auto *warning = window.findChild<QLabel *>(u"lPriceWarning"_s);
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(), u"注意：第1行单价为零或负数"_s);
}

// Choosing the customer shows what the customer owes: the old bill less a payment.
void TestSaleBillDay::customersBalanceStandsBesideTheLastPrice()
{
    DayFixture w;
    ExecSql(w.f.db(), u"update cqsalebill set famount=fprice*10 where FInterID=1"_s); // 100 + 5 + 358
    ExecSql(w.f.db(), u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount) values('SK-1','2026-12-01',?,63)"_s,
            {u"张伟建材"_s});
    TfrmSaleBill &window = w.open();
    auto *balance = window.findChild<QLabel *>(u"lBalance"_s);
    QCOMPARE(balance->text(), QString());

    w.type(u"zhangweijiancai"_s);
    w.key(Qt::Key_Return);
    QCOMPARE(window.customerEdit()->text(), u"张伟建材"_s);
    QCOMPARE(balance->text(), u"客户余额: 400.00"_s);
    QVERIFY(balance->isVisible());
    for (int i = 0; i < 40 && QApplication::focusWidget() != &w.grid(); ++i)
        w.key(Qt::Key_Return);
    w.moveTo(1, u"FBIANMA"_s);
    w.type(u"LS6"_s);
    w.key(Qt::Key_Return);
    QCOMPARE(window.findChild<QLabel *>(u"lLastSale"_s)->text(), u"该客户上次价格: 10 (2026-11-02)"_s);
    QCOMPARE(balance->text(), u"客户余额: 400.00"_s);
    // Both hints are drawn whole beside the totals.
    for (auto *hint : {balance, window.findChild<QLabel *>(u"lLastSale"_s)})
        QTRY_VERIFY(hint->isVisible() && hint->width() >= hint->sizeHint().width());
    if (const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS"); !folder.isEmpty())
        window.grab().save(folder + u"/salebill-balance.png"_s);
}

QTEST_MAIN(TestSaleBillDay)
#include "tst_salebillday.moc"
