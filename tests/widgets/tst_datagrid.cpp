/*
 * Qt Test suite for the data grid widget, its GridModel, and the helpers that fill and lay out a
 * grid from stored grid settings. In grid coordinates, row 0 holds the captions and column 0 holds
 * the row numbers, so data rows start at 1 and grid cell (col, row) is model index (row - 1, col).
 * Database tests build a TestHome: settings written to picxGridsetting are read by LoadGridLayout
 * and FillGridFromQuery and written back by SaveGridLayout. Model tests attach
 * QAbstractItemModelTester so every change is checked against Qt's model rules, and widget tests
 * show the grid and drive it with mouse and key clicks.
 */
#include "fakedialogs.h"
#include "testhome.h"

#include "widgets/celltext.h"
#include "widgets/datagrid.h"
#include "widgets/gridlayout.h"

#include "core/appcontext.h"
#include "core/dataservices.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// kListKey gets its settings from addListSettings. The tests rely on the TestHome database already
// holding settings under kBillListKey, whose fqty setting has FItemID 110.
const QString kListKey = u"测试列表"_s;
const QString kBillListKey = u"销售查单-送货单"_s;

// A list key of three columns: 名称 left, 数量 right, 单位 with an alignment of "2".
void addListSettings(const QSqlDatabase &db)
{
    // Values are bound in column order: item id, list key, column id, index, caption, field,
    // width, alignment. A width of 0 comes back as a zero column width.
    const QString insert = u"insert into picxGridsetting(FItemID, ftablename, FCOLID, findex, fshowname, ffieldname, "
                           "fwidth, falign) values(?,?,?,?,?,?,?,?)"_s;
    ExecSql(db, insert, {900, kListKey, 1, 1, u"名称"_s, u"fname"_s, 120, -1});
    ExecSql(db, insert, {901, kListKey, 2, 2, u"数量"_s, u"fqty"_s, 70, 1});
    ExecSql(db, insert, {902, kListKey, 3, 3, u"单位"_s, u"funit"_s, 0, 2});
}

// The temp table is emptied before each insert, so every call sees exactly three rows. The select
// list comes from GridSettingValues over ffieldname, so the query's columns follow the settings.
// `where` is pasted in before the ordering, so "where 1=0" gives an empty result. Row 2 has a null
// unit, which the grid must show as an empty text.
QSqlQuery listQuery(const QSqlDatabase &db, const QString &where)
{
    ExecSql(db, u"create temp table if not exists items(k integer, fname text, fqty double precision, funit text)"_s);
    ExecSql(db, u"delete from items"_s);
    ExecSql(db, u"insert into items values(1, '螺丝 M6', 100.0, '个'), (2, '垫片', 12.5, null), (3, '弹簧', 3, '只')"_s);
    return ExecSql(db, u"select "_s + GridSettingValues(db, kListKey, u"picxGridsetting"_s, u"ffieldname"_s)
                           + u" from items "_s + where + u" order by k"_s);
}

// Grid row 1 is model row 0 because grid row 0 holds the captions. For example, alignmentAt(grid,
// 2, 2) reads index(1, 2).
Qt::Alignment alignmentAt(const DataGrid &grid, int col, int row)
{
    return Qt::Alignment(grid.gridModel()->index(row - 1, col).data(Qt::TextAlignmentRole).toInt());
}

// Starts at row 1 to skip the caption row. rowCount() counts the caption row, so a grid with
// rowCount 4 yields three texts.
QStringList column(const DataGrid &grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell(col, row);
    return texts;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the table rows for the test of
// the same name.
class TestDataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowCellsKeepTheirBoundaries();
    void modelStaysConsistent();
    void fillFromQuery();
    void fillFromEmptyQueryLeavesOneEmptyRow();
    void loadLayoutCarriesTheSettings();
    void draggedColumnComesBackAtItsPlace();
    void saveLayoutCommandTellsHowItWent();
    void sorting_data();
    void sorting();
    void sortingCanBeSwitchedOff();
    void footerSums();
    void editingFollowsColumnsAndKinds();
    void cellLooks();
    void rowsArriveInPortions();
    void cutTexts_data();
    void cutTexts();
    void columnsFitTheirCellsAndFooter();
};

void TestDataGrid::rowCellsKeepTheirBoundaries()
{
    // Index 0 is left empty, as in grid rows, where column 0 holds the row number.
    GridRowCells cells(QStringList{QString(), u"甲"_s, u"乙丙"_s, u"丁"_s});
    const GridRowCells shared = cells;
    // Each set changes a cell's length: longer, emptied, and a different one-character text. The
    // neighbouring cells must still read back unchanged afterwards.
    cells.set(2, u"长一些的文字"_s);
    cells.set(1, QString());
    cells.set(3, u"戊"_s);
    QCOMPARE(cells.at(1), QString());
    QCOMPARE(cells.at(2), u"长一些的文字"_s);
    QCOMPARE(cells.at(3), u"戊"_s);
    QCOMPARE(shared.at(2), u"乙丙"_s); // a copy keeps its own texts
    // Shrinking to two cells and growing back to four must give empty cells, not the old long text
    // of cell 2.
    cells.resize(2);
    cells.resize(4);
    QCOMPARE(cells.count(), 4);
    QCOMPARE(cells.at(2), QString());
    QCOMPARE(cells.at(1), QString());

    // A row whose texts outgrow 65,535 characters (a long memo) keeps every cell, and so does the
    // row that shrinks back below it.
    const QString memo(70'000, u'备');
    cells.set(2, memo);
    cells.set(3, u"己"_s);
    QCOMPARE(cells.at(2), memo);
    QCOMPARE(cells.at(3), u"己"_s);
    const GridRowCells built(QStringList{QString(), memo, u"庚"_s});
    QCOMPARE(built.at(1).size(), memo.size());
    QCOMPARE(built.at(2), u"庚"_s);
    // Shrinking the long cell back to one character must leave cell 3 intact.
    cells.set(2, u"短"_s);
    QCOMPARE(cells.at(2), u"短"_s);
    QCOMPARE(cells.at(3), u"己"_s);
}

void TestDataGrid::modelStaysConsistent()
{
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColCount(4);
    // Five rows: the caption row plus four data rows. Column 2 gets the texts 4, 3, 2, 1, so a
    // sort has rows to reorder.
    model.setGridRowCount(5);
    for (int row = 1; row < 5; ++row)
        model.setCell(2, row, QString::number(5 - row));
    model.setCell(1, 0, u"名称"_s);
    model.setColumnEditor(3, GridEditor::CheckBox);
    model.setCell(3, 1, u"1"_s);
    // Both sort directions run under the tester, which checks the signals the model emits while
    // rows move.
    model.sort(2);
    model.sort(2, Qt::DescendingOrder);
    // Rows and columns are removed only after they were filled, so the tester also checks removal.
    // After clear() the caption row and the row-number column still remain.
    model.setGridRowCount(2);
    model.setColCount(2);
    model.clear();
    QCOMPARE(model.gridRowCount(), 1);
    QCOMPARE(model.colCount(), 1);
}

void TestDataGrid::fillFromQuery()
{
    TestHome t;
    addListSettings(t.db());
    DataGrid grid;
    QSqlQuery query = listQuery(t.db(), QString());
    FillGridFromQuery(grid, query, t.db(), kListKey);

    // Four columns: three settings plus the row-number column. Four rows: the caption row plus
    // three query rows.
    QCOMPARE(grid.colCount(), 4);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.cell(1, 0), u"名称"_s);
    QCOMPARE(column(grid, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(column(grid, 1), (QStringList{u"螺丝 M6"_s, u"垫片"_s, u"弹簧"_s}));
    // The double values 100.0 and 12.5 are shown as "100" and "12.5", with no trailing zeros.
    QCOMPARE(column(grid, 2), (QStringList{u"100"_s, u"12.5"_s, u"3"_s}));
    QCOMPARE(column(grid, 3), (QStringList{u"个"_s, QString(), u"只"_s}));
    QCOMPARE(grid.colWidth(1), 120);
    QCOMPARE(grid.colWidth(3), 0);
    QCOMPARE(alignmentAt(grid, 1, 1), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(alignmentAt(grid, 2, 2), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(alignmentAt(grid, 3, 3), Qt::AlignLeft | Qt::AlignVCenter); // "2" keeps the default
    // cols(n) returns the setting record behind a column, here the one addListSettings stored with
    // FCOLID 2.
    QCOMPARE(grid.cols(2)->FCOLID, 2);
}

void TestDataGrid::fillFromEmptyQueryLeavesOneEmptyRow()
{
    TestHome t;
    addListSettings(t.db());
    DataGrid grid;
    QSqlQuery query = listQuery(t.db(), u"where 1=0"_s);
    FillGridFromQuery(grid, query, t.db(), kListKey);
    // An empty result still gives the caption row plus one blank data row.
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.cell(2, 0), u"数量"_s);
    QCOMPARE(grid.cell(1, 1), QString());
}

void TestDataGrid::loadLayoutCarriesTheSettings()
{
    TestHome t;
    DataGrid grid;
    // The last argument is the grid's row count, the caption row included, as the following
    // rowCount() check shows.
    LoadGridLayout(grid, t.db(), kBillListKey, 3);
    const QList<TCols> settings = ReadGridSettings(t.db(), kBillListKey);
    QCOMPARE(grid.colCount(), settings.size() + 1);
    QCOMPARE(grid.rowCount(), 3);
    // "FQTY" finds the column whose field is stored as "fqty", so the lookup ignores case. An
    // unknown field gives -1.
    const int qty = grid.columnByField(u"FQTY"_s);
    QVERIFY(qty > 0);
    QCOMPARE(grid.cols(qty)->ffieldname, u"fqty"_s);
    QCOMPARE(grid.cols(qty)->FItemID, 110);
    QCOMPARE(grid.cell(qty, 0), u"数量"_s);
    QCOMPARE(grid.colWidth(qty), 70);
    QCOMPARE(grid.columnByField(u"nosuchfield"_s), -1);

    // Loading an unknown key leaves only the row-number column.
    LoadGridLayout(grid, t.db(), u"没有这个表格"_s, 2);
    QCOMPARE(grid.colCount(), 1);
}

void TestDataGrid::draggedColumnComesBackAtItsPlace()
{
    TestHome t;
    DataGrid grid;
    LoadGridLayout(grid, t.db(), kBillListKey, 3);
    QHeaderView *header = grid.horizontalHeader();
    const int customer = grid.columnByField(u"fcs"_s);
    // The customer column is dragged to the visual place of logical column 1, ahead of the data
    // columns. Its width is then changed, so the save has both an order and a width to store.
    header->moveSection(header->visualIndex(customer), header->visualIndex(1)); // to the first place
    header->resizeSection(customer, 222);
    SaveGridLayout(grid, t.db());

    DataGrid reloaded;
    LoadGridLayout(reloaded, t.db(), kBillListKey, 3);
    // After reloading, the dragged column is logical column 1. The saved visual order has become
    // the column order, and every other column moves back one place.
    QCOMPARE(reloaded.cols(1)->ffieldname, u"fcs"_s);
    QCOMPARE(reloaded.colWidth(1), 222);
    QCOMPARE(reloaded.cols(2)->ffieldname, u"FInterID"_s);
    QCOMPARE(reloaded.colWidth(2), 0); // a hidden column stays hidden
    QCOMPARE(reloaded.colCount(), grid.colCount());
}

void TestDataGrid::saveLayoutCommandTellsHowItWent()
{
    TestHome t;
    FakeDialogs dialogs;
    AppContext ctx;
    ctx.database = &t.database();
    ctx.dialogs = &dialogs;
    ctx.sys.UserName = u"张三"_s;
    DataGrid grid;
    LoadGridLayout(grid, t.db(), kBillListKey, 3);

    // On success the command returns true, shows an information message and logs one piOperation
    // row.
    QVERIFY(SaveGridLayoutCommand(ctx, grid, u"销售查单"_s, nullptr));
    QCOMPARE(dialogs.lastMessage(), u"表格的宽度和列顺序保存成功。"_s);
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Information);
    // GetCount binds the four values into the where clause. Exactly one matching row means one
    // save logs one operation.
    QCOMPARE(GetCount(t.db(), u"piOperation"_s, u"FMemo"_s,
                      {u"where FUserName=? and FModule=? and FFunction=? and FMemo=?"_s,
                       {u"张三"_s, u"销售查单"_s, u"其它"_s, u"保存表格宽度和列顺序"_s}}),
             1);

    // Dropping the settings table makes the next save fail, which exercises the false return and
    // the warning icon.
    ExecSql(t.db(), u"drop table picxGridsetting"_s);
    QVERIFY(!SaveGridLayoutCommand(ctx, grid, u"销售查单"_s, nullptr));
    QCOMPARE(dialogs.lastMessage(), u"表格的宽度和列顺序保存失败。"_s);
    QCOMPARE(dialogs.messages.last().icon, Dialogs::Icon::Warning);
}

void TestDataGrid::sorting_data()
{
    // Each row gives the cells in entry order and the order expected after an ascending sort.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");

    // Read as numbers, "1,200.5" counts as 1200.5 and the empty cell sorts first. Read as texts,
    // "10" would come before "9".
    QTest::newRow("numbers, not texts") << QStringList{u"10"_s, u"9"_s, u"1,200.5"_s, u""_s, u"-3"_s}
                                        << QStringList{u""_s, u"-3"_s, u"9"_s, u"10"_s, u"1,200.5"_s};
    QTest::newRow("chinese by pinyin") << QStringList{u"张"_s, u"王"_s, u"安"_s, u"李"_s}
                                       << QStringList{u"安"_s, u"李"_s, u"王"_s, u"张"_s};
    // Once a column holds a text that is not a number, every cell compares as text, so "10" sorts
    // before "9".
    QTest::newRow("mixed as texts") << QStringList{u"b"_s, u"10"_s, u"A"_s, u"9"_s}
                                    << QStringList{u"10"_s, u"9"_s, u"A"_s, u"b"_s};
}

void TestDataGrid::sorting()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    DataGrid grid;
    grid.setSortable(true);
    grid.setColCount(3);
    // One extra row for the captions.
    grid.setRowCount(cells.size() + 1);
    for (int row = 1; row <= cells.size(); ++row) {
        grid.setCell(1, row, cells.at(row - 1));
        // Column 2 carries a tag built from the same text, so the test can see that whole rows
        // moved.
        grid.setCell(2, row, u"tag"_s + cells.at(row - 1));
    }
    // The current cell is placed on the row holding cells.first(). After the sort, currentRow()
    // must find that same row.
    grid.setCurrentCell(2, 1);
    grid.sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(column(grid, 1), ascending);
    // Rows move whole and the current cell follows its row; the row numbers stay in order.
    QCOMPARE(grid.cell(2, grid.currentRow()), u"tag"_s + cells.first());
    QCOMPARE(grid.cell(0, 1), u"1"_s);

    grid.sortByColumn(1, Qt::DescendingOrder);
    // Reversing the expected list matches the descending result only because no test row has two
    // equal cells.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(column(grid, 1), ascending);
}

void TestDataGrid::sortingCanBeSwitchedOff()
{
    DataGrid grid;
    grid.resize(400, 200);
    grid.show();
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setCell(1, 1, u"b"_s);
    grid.setCell(1, 2, u"a"_s);
    QHeaderView *header = grid.horizontalHeader();
    // The point is in header-viewport coordinates: 5 pixels into section 1, halfway down the
    // header.
    const QPoint onCaption(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCaption);
    // Sorting is off by default, so the click leaves the rows in entry order.
    QCOMPARE(column(grid, 1), (QStringList{u"b"_s, u"a"_s}));
    grid.setSortable(true);
    QCOMPARE(column(grid, 1), (QStringList{u"b"_s, u"a"_s})); // switching on does not sort yet
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCaption);
    QCOMPARE(column(grid, 1), (QStringList{u"a"_s, u"b"_s}));
}

void TestDataGrid::footerSums()
{
    DataGrid grid;
    grid.setColCount(3);
    grid.setRowCount(4);
    const QStringList amounts = {u"1,000.25"_s, u""_s, u"-0.5"_s};
    for (int row = 1; row <= 3; ++row)
        grid.setCell(2, row, amounts.at(row - 1));
    grid.setFooterVisible(true);
    GridModel *model = grid.gridModel();
    model->setFooterText(1, u"合计"_s);
    // The footer is read right after setFooterSum, with no update call, so setting the pattern
    // computes the sum at once: 1000.25 + 0 (empty) - 0.5 = 999.75, with no group separator under
    // 1000.
    model->setFooterSum(2, u"#,##0.00"_s);
    QCOMPARE(model->footerText(2), u"999.75"_s);
    grid.setCell(2, 2, u"abc"_s); // not a number: counts as nothing
    grid.setCell(2, 3, u"1"_s);
    // The test recomputes the sums itself before reading them: 1000.25 + 0 ("abc") + 1 = 1001.25,
    // now shown with a separator.
    model->updateFooterSums();
    QCOMPARE(model->footerText(2), u"1,001.25"_s);
    QCOMPARE(model->footerText(1), u"合计"_s);
}

void TestDataGrid::editingFollowsColumnsAndKinds()
{
    DataGrid grid;
    grid.resize(400, 200);
    grid.show();
    GridModel *model = grid.gridModel();
    grid.setColCount(4);
    grid.setRowCount(3);
    model->setColumnEditable(1, true);
    model->setColumnEditable(3, true);
    model->setColumnEditor(3, GridEditor::CheckBox);
    grid.setCell(3, 1, u"0"_s);
    grid.setCell(3, 2, u"x"_s); // no box
    QSignalSpy edited(&grid, &DataGrid::cellEdited);

    // A cell takes edits only when both the grid and its column are editable. setData reports a
    // refusal by returning false.
    QVERIFY(!model->setData(model->index(0, 1), u"a"_s)); // the grid is not editable yet
    grid.setEditable(true);
    QVERIFY(model->setData(model->index(0, 1), u"a"_s));
    QVERIFY(!model->setData(model->index(0, 2), u"b"_s)); // column 2 is not editable
    QCOMPARE(edited.count(), 1);
    // Only the accepted edit emits, with grid coordinates: model index (0, 1) becomes (column 1,
    // row 1).
    QCOMPARE(edited.first(), (QVariantList{1, 1}));

    const QRect box = grid.visualRect(model->index(0, 3));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    // A click on a check-box cell toggles its text between "0" and "1".
    QCOMPARE(grid.cell(3, 1), u"1"_s);
    // Model row 1 is grid row 2, which holds "x", so it gets no box and is not user-checkable.
    QVERIFY(!(model->flags(model->index(1, 3)) & Qt::ItemIsUserCheckable));
    grid.setCurrentCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(grid.cell(3, 1), u"0"_s);

    grid.setCurrentCell(1, 2);
    // Typing a letter on the viewport opens a QLineEdit with that letter, in lower case because no
    // Shift is held. The typed "8" then completes "m8".
    QTest::keyClick(grid.viewport(), Qt::Key_M); // typing starts the editor
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_8);
    grid.commitEdit();
    QCOMPARE(grid.cell(1, 2), u"m8"_s);
}

void TestDataGrid::cellLooks()
{
    DataGrid grid;
    GridModel *model = grid.gridModel();
    grid.setColCount(3);
    grid.setRowCount(3);
    model->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Alignment, colour and font calls use grid coordinates: (2, 2) is model index (1, 2), and row
    // 1 is model row 0. Cell settings override the row and column ones they overlap.
    model->setCellAlignment(2, 2, Qt::AlignCenter);
    model->setRowColor(1, Qt::yellow);
    model->setCellColor(2, 1, Qt::red);
    model->setRowFontColor(2, Qt::blue);
    QCOMPARE(alignmentAt(grid, 2, 1), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(alignmentAt(grid, 2, 2), Qt::AlignCenter);
    QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // A row with no colour returns no background at all, not a default colour.
    QVERIFY(!model->index(1, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(model->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // Column 0 can be written like any cell, while the other rows keep their numbers.
    grid.setCell(0, 2, u"*"_s);
    QCOMPARE(grid.cell(0, 2), u"*"_s);
    QCOMPARE(grid.cell(0, 1), u"1"_s);
}

namespace {

// Rows "n" with the numbers 1 … count in column 1, handed out in the portions asked for.
class CountingSource : public GridRowSource
{
public:
    explicit CountingSource(int count) : m_count(count) {}
    // Appends at most maxRows rows and reports whether any remain. With 20,000 rows and a portion
    // of 50, the first call gives 1 to 50 and leaves m_next at 51. The call that takes the last
    // row returns false at once.
    bool fetch(int maxRows, std::vector<GridRow> &rows) override
    {
        for (int i = 0; i < maxRows && m_next <= m_count; ++i, ++m_next)
            rows.push_back({GridRowCells(QStringList{QString(), QString::number(m_next)}), {}, {}, {}});
        return m_next <= m_count;
    }

private:
    int m_count;
    int m_next = 1;
};

} // namespace

void TestDataGrid::rowsArriveInPortions()
{
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<GridColumn> columns(2);
    // Column 0 is the row-number column. A sum pattern on column 1 makes the footer add up the
    // numbers.
    columns[1].sumPattern = u"#0"_s;
    QSignalSpy finished(&model, &GridModel::loadingFinished);

    // The first screen at once, the rest while the event loop runs; the footer sums every row.
    model.setSource(columns, std::make_unique<CountingSource>(20'000), 50);
    QVERIFY(model.rowCount() >= 50); // the model tester may have asked for more
    QVERIFY(model.rowCount() < 20'000);
    QVERIFY(model.isLoading());
    QVERIFY(model.canFetchMore({}));
    // Further portions arrive while QSignalSpy::wait runs the event loop, for up to 5 seconds.
    QVERIFY(finished.wait(5000));
    QCOMPARE(model.rowCount(), 20'000);
    // 1 + … + 20,000 = 20,000 × 20,001 / 2 = 200,010,000, printed with no separators under "#0".
    QCOMPARE(model.footerText(1), u"200010000"_s);

    // Sorting reads the whole source first, so the largest number comes first.
    model.setSource(columns, std::make_unique<CountingSource>(3000), 10);
    // Sorting reads the rest of the source first, so loading is over afterwards. The sum is 3000 ×
    // 3001 / 2 = 4,501,500.
    model.sort(1, Qt::DescendingOrder);
    QVERIFY(!model.isLoading());
    QCOMPARE(model.rowCount(), 3000);
    QCOMPARE(model.cell(1, 1), u"3000"_s);
    QCOMPARE(model.footerText(1), u"4501500"_s);

    // New content drops a source that is still being read.
    model.setSource(columns, std::make_unique<CountingSource>(3000), 10);
    // Replacing the content with no rows stops the pending read and leaves an empty model.
    model.setContent(columns, {});
    QVERIFY(!model.isLoading());
    QCOMPARE(model.rowCount(), 0);
}

// What a cell shows in a room narrower than its text: a number never some of its digits.
void TestDataGrid::cutTexts_data()
{
    // The room is the width of a sample text, so each case's space is narrower than its text
    // (except "fits" and "empty").
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room"); // the text whose width the cell has
    QTest::addColumn<QString>("drawn"); // "…": an elided text; "#": overflow marks only
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("fits") << u"136.000"_s << u"136.000"_s << u"136.000"_s << false;
    // The sign, group separators, currency mark and percent sign still mark a number. A number
    // that does not fit is drawn only as '#' marks, never shortened.
    QTest::newRow("number") << u"136.000"_s << u"36.000"_s << u"#"_s << true;
    QTest::newRow("signed with separators") << u"-1,234.50"_s << u"234.50"_s << u"#"_s << true;
    QTest::newRow("money") << u"¥8.00"_s << u"8.0"_s << u"#"_s << true;
    QTest::newRow("percent") << u"12.5%"_s << u"2.5"_s << u"#"_s << true;
    // Even a room one '#' wide gets at least one mark.
    QTest::newRow("tiny room") << u"1234567"_s << u"#"_s << u"#"_s << true;
    QTest::newRow("text") << u"螺丝 M6 加长型"_s << u"螺丝 M6"_s << u"…"_s << true;
    // Letters mixed with digits make a text, so it is elided like any text.
    QTest::newRow("code with digits is a text") << u"C20261213"_s << u"C2026"_s << u"…"_s << true;
    QTest::newRow("empty") << QString() << QString() << QString() << false;
}

void TestDataGrid::cutTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, drawn);
    QFETCH(bool, cutShort);
    // The application font is used so the room width and the drawn text are measured the same way.
    const QFontMetrics metrics(QApplication::font());
    const DrawnCellText shown = FitCellText(text, metrics, metrics.horizontalAdvance(room));
    QCOMPARE(shown.cutShort, cutShort);
    if (drawn == u"…"_s)
        QVERIFY2(shown.text.endsWith(u"…"_s) && shown.text.size() < text.size(), qPrintable(shown.text));
    else if (drawn == u"#"_s)
        QVERIFY2(!shown.text.isEmpty() && shown.text.count(u'#') == shown.text.size(), qPrintable(shown.text));
    else
        QCOMPARE(shown.text, drawn);
}

// A filled grid widens its columns to the widest cell and footer total; a column the user then makes
// too narrow shows "###" with the whole value as its tooltip.
void TestDataGrid::columnsFitTheirCellsAndFooter()
{
    DataGrid grid;
    grid.resize(900, 300);
    QList<GridColumn> columns(4);
    columns[1].caption = u"名称"_s;
    columns[1].footer = u"合计"_s;
    columns[2].caption = u"数量"_s;
    columns[2].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[2].sumPattern = u"#0.000"_s;
    columns[3].caption = u"地址"_s;
    // Each fill replaces the content, recomputes the footer and then forces column 2 to 70, so the
    // fit must widen it again from that width.
    const auto fill = [&](const QStringList &qty, const QString &address) {
        std::vector<GridRow> rows(std::size_t(qty.size()));
        for (int i = 0; i < qty.size(); ++i)
            rows[std::size_t(i)].cells = GridRowCells({QString(), u"螺丝"_s, qty.at(i), address});
        grid.gridModel()->setContent(columns, std::move(rows));
        grid.gridModel()->updateFooterSums();
        grid.setColWidth(2, 70); // as a grid setting would
    };
    grid.setFooterVisible(true);
    fill({u"136"_s, u"2000"_s, u"1234567"_s}, u"深圳"_s);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // QTRY waits until showing and layout have widened every column, leaving no text cut short.
    QTRY_COMPARE(grid.cutShortTexts(), QStringList());
    // 136 + 2000 + 1234567 = 1236703, shown with three decimals under "#0.000".
    QCOMPARE(grid.gridModel()->footerText(2), u"1236703.000"_s);
    QVERIFY(grid.colWidth(2) >= grid.fontMetrics().horizontalAdvance(u"1236703.000"_s));

    // Texts stop widening at a cap and end in "…"; numbers always fit.
    const QString longAddress = QString(u"广东省东莞市长安镇"_s).repeated(6);
    fill({u"1234567"_s}, longAddress);
    QTRY_COMPARE(grid.cutShortTexts(), QStringList{longAddress});
    // The address is elided at a width of at most 320, while the quantity column still fits its
    // numbers.
    QVERIFY(grid.colWidth(3) <= 320);

    // The user narrows the numbers: "###", and the tooltip tells the whole value.
    grid.setColWidth(2, 30);
    // Cells are listed before the footer. With one row the footer sum is 1234567, shown as
    // "1234567.000".
    QCOMPARE(grid.cutShortTexts(), (QStringList{u"1234567"_s, longAddress, u"1234567.000"_s}));
    const QPoint cell = grid.visualRect(grid.gridModel()->index(0, 2)).center();
    // The help event carries both the viewport position and its global position, as a real mouse
    // hover would.
    QHelpEvent help(QEvent::ToolTip, cell, grid.viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid.viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), u"1234567"_s);
}

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
