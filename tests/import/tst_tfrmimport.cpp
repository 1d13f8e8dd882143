#include "activewindow.h"
#include "fakedialogs.h"
#include "testhome.h"

#include "core/appcontext.h"
#include "core/dataservices.h"
#include "import/ui/tfrmimport.h"
#include "widgets/datagrid.h"
#include "workbook/workbook.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Fixture
{
    TestHome home;
    FakeDialogs dialogs;
    AppContext ctx{{}, &home.database(), {}, nullptr, &dialogs};
    QTemporaryDir files;

    // The sheet written as 客户.xlsx, the file the clerk will choose next.
    void offerSheet(const SheetData &sheet)
    {
        const QString file = files.filePath(u"客户.xlsx"_s);
        QString error;
        QVERIFY2(WriteXlsx(file, sheet, &error), qPrintable(error));
        dialogs.fileChoices << file;
    }
};

template <class Window> void Show(Window &window)
{
    window.l_ClassID = 1;
    window.l_ClassName = u"默认分类"_s;
    QVERIFY(ShowActive(window));
}

// A key where the clerk's focus is. A button's shortcut clicks it a moment later (the button shows
// itself pressed first), so the key is given that moment.
void Keys(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key, modifiers);
    QTest::qWait(modifiers & Qt::ControlModifier ? 150 : 0);
}

// Where the screenshots go when MERIDO_SCREENSHOTS names a folder.
void Screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name));
}

int Count(const QSqlDatabase &db, const QString &table, const QString &key)
{
    return GetCount(db, table, key);
}

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clerkImportsProductsByKeyboard();
    void clerkChoosesAColumnsFieldByKeyboard();
    void sheetWithoutHeadersIsSaidBeforeImport();
    void hiddenColumnIsMarkedAndMayBeMappedByHand();
    void loadAsksForAFileFirst();
    void templateIsSavedWithTheRequiredColumns();
    void escapeCancelsALongImport();
};

// Ctrl+O chooses the workbook, Ctrl+L loads the sheet, the arrow keys and Ctrl+Delete tidy it, Ctrl+I
// imports; pressing Ctrl+I again finds every barcode and code used and marks the rows blue.
void TestImportWindow::clerkImportsProductsByKeyboard()
{
    Fixture f;
    f.dialogs.fileChoices << QFINDTESTDATA("import/data/products.xlsx");
    TfrmImportProduct window(f.ctx);
    window.resize(1366, 768);
    Show(window);
    QCOMPARE(window.windowTitle(), u"导入产品资料"_s);

    Keys(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QVERIFY(f.dialogs.fileRequests.first().filter.contains(u"*.xlsx"_s));
    QCOMPARE(window.findChild<QComboBox *>()->currentText(), u"products"_s);

    // The sheet's column A holds row numbers under an empty header: it is shown and not imported.
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    DataGrid *grid = window.workGrid();
    DataGrid *fields = window.mappingGrid();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->cell(1, 0), u"（A列）"_s);
    QCOMPARE(fields->cell(1, 1), u"不导入"_s);
    QCOMPARE(grid->cell(5, 0), u"产品名称"_s);
    QCOMPARE(fields->cell(5, 1), u"产品名称"_s);
    QCOMPARE(grid->cell(5, 1), u"螺丝"_s);
    QCOMPARE(grid->cell(2, 1), u"00123"_s);
    QCOMPARE(grid->cell(9, 1), u"不限"_s);
    QCOMPARE(grid->cell(0, 3), u"4"_s); // the sheet's own row number
    QVERIFY(f.dialogs.messages.isEmpty());
    Screenshot(window, u"import-products.png"_s);

    // End goes to the last column: the field row scrolls with the cells, each field over its column.
    Keys(window, Qt::Key_End);
    const int last = grid->colCount() - 1;
    QCOMPARE(grid->currentCol(), last);
    QVERIFY(grid->horizontalScrollBar()->value() > 0);
    QCOMPARE(fields->cell(last, 1), u"件数"_s);
    QCOMPARE(fields->columnViewportPosition(last), grid->columnViewportPosition(last));
    Keys(window, Qt::Key_Home);

    // The third row (弹簧, no unit) goes: two steps down, then Ctrl+Delete.
    QCOMPARE(grid->currentRow(), 1);
    Keys(window, Qt::Key_Down);
    Keys(window, Qt::Key_Down);
    Keys(window, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->cell(5, 2), u"垫片"_s);

    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.lastMessage(), u"在产品分类【默认分类】下成功导入了【2】个规格。"_s);
    QCOMPARE(Count(f.home.db(), u"cqproduct"_s, u"FModelID"_s), 2);
    QCOMPARE(window.importedRows(), 2);

    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QVERIFY2(f.dialogs.lastMessage().startsWith(u"表格中有【2】行不能导入，没有导入任何资料。"_s),
             qPrintable(f.dialogs.lastMessage()));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Error);
    QCOMPARE(grid->gridModel()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(150, 190, 255));
    QCOMPARE(Count(f.home.db(), u"cqproduct"_s, u"FModelID"_s), 2);

    // Nothing is pending after the import: Esc closes without a question.
    Keys(window, Qt::Key_Escape);
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(!window.isVisible());
}

// A clerk's own sheet whose phone column has a header the import does not know: Up from the first row
// reaches the field row, Right twice to that column, F2 opens its drop-down, Down three times picks
// 客户电话 and Enter takes it; Down goes back to the cells, and Ctrl+I stores the phones.
void TestImportWindow::clerkChoosesAColumnsFieldByKeyboard()
{
    Fixture f;
    SheetData sheet;
    sheet.name = u"客户"_s;
    sheet.rows << QList<SheetCell>{{u"客户名称"_s}, {u"地址"_s}, {u"座机"_s}, {u"联系人"_s}}
               << QList<SheetCell>{{u"华鑫五金"_s}, {u"广州市天河区"_s}, {u"020-88886666"_s}, {u"李四"_s}}
               << QList<SheetCell>{{u"张三建材"_s}, {u"深圳"_s}, {u"0755-1234"_s}, {u"王五"_s}};
    f.offerSheet(sheet);

    TfrmImportCustomer window(f.ctx);
    window.resize(1366, 768);
    Show(window);
    Keys(window, Qt::Key_O, Qt::ControlModifier);
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    DataGrid *grid = window.workGrid();
    DataGrid *fields = window.mappingGrid();
    QCOMPARE(grid->cell(3, 0), u"座机"_s);
    QCOMPARE(fields->cell(1, 1), u"客户名称"_s);
    QCOMPARE(fields->cell(2, 1), u"客户地址"_s);
    QCOMPARE(fields->cell(3, 1), u"不导入"_s);
    QCOMPARE(fields->cell(4, 1), u"联系人"_s);
    // Each field stands over its column.
    QCOMPARE(fields->verticalHeader()->width(), grid->verticalHeader()->width());
    for (int col = 1; col < grid->colCount(); ++col) {
        QCOMPARE(fields->columnViewportPosition(col), grid->columnViewportPosition(col));
        QCOMPARE(fields->columnWidth(col), grid->columnWidth(col));
    }

    QCOMPARE(QApplication::focusWidget(), grid);
    Keys(window, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), fields);
    Keys(window, Qt::Key_Right);
    Keys(window, Qt::Key_Right);
    QCOMPARE(fields->currentCol(), 3);
    Keys(window, Qt::Key_F2);
    QVERIFY(qobject_cast<QComboBox *>(QApplication::focusWidget()));
    for (int i = 0; i < 3; ++i)
        Keys(window, Qt::Key_Down);
    Keys(window, Qt::Key_Return);
    QTRY_COMPARE(fields->cell(3, 1), u"客户电话"_s);
    QCOMPARE(QApplication::focusWidget(), fields);
    QCOMPARE(fields->currentCol(), 3);
    Screenshot(window, u"import-customers-fields.png"_s);
    Keys(window, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentCol(), 3);

    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.lastMessage(), u"在客户分类【默认分类】下成功导入了【2】个客户。"_s);
    QSqlQuery stored =
        ExecSql(f.home.db(),
                u"select fname,faddress,fphone,flinker from picuslink where FParentID=1 order by FIndex"_s);
    QStringList rows;
    while (stored.next())
        rows << QStringList{stored.value(0).toString(), stored.value(1).toString(),
                            stored.value(2).toString(), stored.value(3).toString()}
                    .join(u'|');
    QCOMPARE(rows,
             (QStringList{u"华鑫五金|广州市天河区|020-88886666|李四"_s, u"张三建材|深圳|0755-1234|王五"_s}));
}

// A sheet without a header the import knows is matched by position, and the window says so as soon as
// it is loaded, before anything can be imported.
void TestImportWindow::sheetWithoutHeadersIsSaidBeforeImport()
{
    Fixture f;
    QTemporaryDir dir;
    SheetData sheet;
    sheet.name = u"Sheet1"_s;
    sheet.rows << QList<SheetCell>{{u"No."_s}, {u"Customer"_s}, {u"Address"_s}}
               << QList<SheetCell>{{1.0}, {u"华鑫五金"_s}, {u"广州"_s}};
    const QString file = dir.filePath(u"customers.xls"_s);
    QString error;
    QVERIFY2(WriteXls(file, sheet, &error), qPrintable(error));
    f.dialogs.fileChoices << file;
    const int before = Count(f.home.db(), u"picuslink"_s, u"FItemID"_s);

    TfrmImportCustomer window(f.ctx);
    Show(window);
    Keys(window, Qt::Key_O, Qt::ControlModifier);
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.lastMessage().startsWith(u"工作表中没有找到可识别的标题行"_s),
             qPrintable(f.dialogs.lastMessage()));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(Count(f.home.db(), u"picuslink"_s, u"FItemID"_s), before);
    QCOMPARE(window.mappingGrid()->cell(1, 1), u"不导入"_s);
    QCOMPARE(window.mappingGrid()->cell(2, 1), u"客户名称"_s);
    QCOMPARE(window.mappingGrid()->cell(3, 1), u"客户地址"_s);

    // Nothing is imported until the clerk confirms the columns: "否" takes him to the field row.
    f.dialogs.answers = {false};
    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY2(f.dialogs.questions.last().contains(u"B列 → 客户名称（如：华鑫五金）"_s),
             qPrintable(f.dialogs.questions.last()));
    QCOMPARE(f.dialogs.presets.last(), Dialogs::Answer::No);
    QCOMPARE(QApplication::focusWidget(), window.mappingGrid());
    QCOMPARE(Count(f.home.db(), u"picuslink"_s, u"FItemID"_s), before);
    f.dialogs.answers = {true};
    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.lastMessage(), u"在客户分类【默认分类】下成功导入了【1】个客户。"_s);
    QCOMPARE(Count(f.home.db(), u"picuslink"_s, u"FItemID"_s), before + 1);
}

// A column the sheet hides is shown as not imported, even where its header names a field; the clerk
// may still give it one by keyboard.
void TestImportWindow::hiddenColumnIsMarkedAndMayBeMappedByHand()
{
    Fixture f;
    SheetData sheet;
    sheet.name = u"客户"_s;
    sheet.columnWidths = {120, 0, 120};
    sheet.rows << QList<SheetCell>{{u"客户名称"_s}, {u"客户电话"_s}, {u"电话"_s}}
               << QList<SheetCell>{{u"华鑫五金"_s}, {u"0757-111(旧)"_s}, {u"0757-222"_s}};
    f.offerSheet(sheet);

    TfrmImportCustomer window(f.ctx);
    window.resize(1366, 768);
    Show(window);
    Keys(window, Qt::Key_O, Qt::ControlModifier);
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    DataGrid *fields = window.mappingGrid();
    QCOMPARE(fields->cell(1, 1), u"客户名称"_s);
    QCOMPARE(fields->cell(2, 1), u"不导入（隐藏列）"_s);
    QCOMPARE(fields->cell(3, 1), u"客户电话"_s);
    Screenshot(window, u"import-hidden-column.png"_s);

    Keys(window, Qt::Key_Up);
    Keys(window, Qt::Key_Right);
    QCOMPARE(fields->currentCol(), 2);
    Keys(window, Qt::Key_F2);
    QVERIFY(qobject_cast<QComboBox *>(QApplication::focusWidget()));
    for (int i = 0; i < 3; ++i)
        Keys(window, Qt::Key_Down);
    Keys(window, Qt::Key_Return);
    QTRY_COMPARE(fields->cell(2, 1), u"客户电话"_s);
    QCOMPARE(fields->cell(3, 1), u"不导入"_s);
    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.dialogs.lastMessage(), u"在客户分类【默认分类】下成功导入了【1】个客户。"_s);
    QCOMPARE(GetFieldValue(f.home.db(), u"picuslink"_s, u"fphone"_s, {u"where fname=?"_s, {u"华鑫五金"_s}}),
             u"0757-111(旧)"_s);
}

void TestImportWindow::loadAsksForAFileFirst()
{
    Fixture f;
    TfrmImportCustomer window(f.ctx);
    Show(window);
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(f.dialogs.lastMessage(), u"请先选择一个含有符合要求的客户信息的EXCEL文件。"_s);
    QCOMPARE(f.dialogs.fileRequests.size(), 1);

    // A file that is not a workbook: the reader's reason follows the window's own sentence.
    QTemporaryDir dir;
    const QString notWorkbook = dir.filePath(u"客户.xls"_s);
    QFile file(notWorkbook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    f.dialogs.fileChoices << notWorkbook;
    Keys(window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(f.dialogs.lastMessage().contains(u"不是有效的Excel工作簿"_s));
    QVERIFY(window.findChild<QComboBox *>()->currentText().isEmpty());
}

void TestImportWindow::templateIsSavedWithTheRequiredColumns()
{
    Fixture f;
    QTemporaryDir dir;
    f.dialogs.fileChoices << dir.filePath(u"产品格式"_s);
    TfrmImportProduct window(f.ctx);
    Show(window);
    Keys(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QVERIFY(f.dialogs.fileRequests.first().path.endsWith(u"产品导入的EXCEL格式"_s));

    QList<QList<QVariant>> rows;
    QString error;
    QVERIFY2(ReadSheet(dir.filePath(u"产品格式.XLS"_s), u"产品导入的EXCEL格式"_s, &rows, &error),
             qPrintable(error));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).size(), 38);
    QCOMPARE(rows.at(0).at(4), QVariant(u"产品名称"_s));
    QCOMPARE(rows.at(0).at(37), QVariant(u"件数"_s));
    QCOMPARE(rows.at(1).at(4), QVariant(u"必录项"_s));
    QCOMPARE(rows.at(1).at(5), QVariant(u"必录项"_s));
    QCOMPARE(rows.at(1).at(6), QVariant());
    QCOMPARE(GetFieldValue(f.home.db(), u"piOperation"_s, u"FModule || '/' || FFunction || '/' || FMemo"_s),
             u"导入产品资料/导出/产品导入的EXCEL格式"_s);
}

// Esc while the rows go in cancels: nothing is half-imported, and the loaded rows stay for another try.
void TestImportWindow::escapeCancelsALongImport()
{
    Fixture f;
    SheetData sheet;
    sheet.name = u"客户"_s;
    sheet.rows << QList<SheetCell>{{QVariant()}, {u"客户名称"_s}};
    for (int i = 1; i <= 20000; ++i)
        sheet.rows << QList<SheetCell>{{double(i)}, {u"广州华鑫五金贸易有限公司"_s + QString::number(i)}};
    f.offerSheet(sheet);
    f.dialogs.answers << false;

    TfrmImportCustomer window(f.ctx);
    window.setQuietTime(0);
    Show(window);
    Keys(window, Qt::Key_O, Qt::ControlModifier);
    Keys(window, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(window.workGrid()->rowCount(), 20001);
    const int before = Count(f.home.db(), u"picuslink"_s, u"FItemID"_s);

    // The clerk presses Esc once the progress bar and its cancel button show.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (window.findChild<QPushButton *>(u"btnCancelWork"_s)->isVisible()) {
            watch.stop();
            QTest::keyClick(&window, Qt::Key_Escape);
        }
    });
    watch.start(20);
    Keys(window, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(!f.dialogs.messages.isEmpty());
    QVERIFY2(!watch.isActive(), "the import ended before its cancel button showed");
    QCOMPARE(f.dialogs.lastMessage(), u"导入已取消，没有导入任何资料。"_s);
    QCOMPARE(Count(f.home.db(), u"picuslink"_s, u"FItemID"_s), before);
    QVERIFY(window.isVisible());

    // Rows loaded and not imported: Esc asks first, and "no" keeps the window open.
    Keys(window, Qt::Key_Escape);
    QCOMPARE(f.dialogs.questions, QStringList{u"表格中的资料还没有导入，确实要关闭吗？"_s});
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestImportWindow)
#include "tst_tfrmimport.moc"
