#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "widgets/datagrid.h"
#include "widgets/gridlayout.h"

#include "core/dataservices.h"
#include "core/gridsettings.h"
#include "core/querytextreader.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBillListKey = u"销售查单-送货单"_s;

QSqlQuery billListQuery(const QSqlDatabase &db, int rows)
{
    const QString fields = GridSettingValues(db, kBillListKey, u"picxGridsetting"_s, u"ffieldname"_s);
    return ExecSql(db, u"select "_s + fields + u" from cqsalebill limit ?"_s, {rows});
}

// A bill list of the given length whose rows share one set of texts: the memory stays small even for a
// million rows, and painting sees the same cells it would see in a real list.
void fillSharedRows(DataGrid &grid, const QSqlDatabase &db, int rowCount)
{
    LoadGridLayout(grid, db, kBillListKey, 1);
    QStringList texts(grid.colCount());
    for (int col = 1; col < grid.colCount(); ++col)
        texts[col] = grid.cols(col)->fshowname + u" 示例 12345.67"_s;
    const GridRow row{GridRowCells(texts), {}, {}, {}};
    QList<GridColumn> columns;
    for (int col = 0; col < grid.colCount(); ++col)
        columns << grid.gridModel()->column(col);
    QList<int> widths;
    for (int col = 1; col < grid.colCount(); ++col)
        widths << grid.colWidth(col);
    grid.gridModel()->setContent(columns, std::vector<GridRow>(rowCount, row));
    for (int col = 1; col < grid.colCount(); ++col)
        grid.setColWidth(col, widths.at(col - 1));
}

bool openBenchDatabase(Database &database, benchmark::State &state)
{
    if (database.open(BenchDatabaseFile(), SchemaMigrations()))
        return true;
    state.SkipWithError("bench database could not be opened");
    return false;
}

} // namespace

// Runs the bill list's statement over the state's count of rows and hands each run to read.
template <typename Read>
void runBillListQuery(benchmark::State &state, Read read)
{
    Database database(u"bench"_s);
    if (!openBenchDatabase(database, state))
        return;
    const QSqlDatabase db = database.connection();
    for (auto _ : state) {
        QSqlQuery query = billListQuery(db, int(state.range(0)));
        read(query, db);
    }
}

// Query and fill together, as a list window does: the statement over the bill list's fields, every
// record turned into texts and placed in the grid.
static void BM_FillGridFromQuery(benchmark::State &state)
{
    DataGrid grid;
    runBillListQuery(state, [&grid](QSqlQuery &query, const QSqlDatabase &db) {
        FillGridFromQuery(grid, query, db, kBillListKey);
    });
    state.counters["rows"] = grid.rowCount() - 1;
    state.counters["columns"] = grid.colCount() - 1;
}
BENCHMARK(BM_FillGridFromQuery)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The two ways of reading the same statement without building a grid: the fill's own reader, and
// QSqlQuery::value with a QVariant per value, to show what the reader saves.
static void BM_ReadQueryTexts(benchmark::State &state)
{
    runBillListQuery(state, [](QSqlQuery &query, const QSqlDatabase &) {
        QueryTextReader reader(query);
        while (reader.next())
            benchmark::DoNotOptimize(reader.texts());
    });
}
BENCHMARK(BM_ReadQueryTexts)->Arg(100'000)->Unit(benchmark::kMillisecond);

static void BM_ReadQueryVariants(benchmark::State &state)
{
    runBillListQuery(state, [](QSqlQuery &query, const QSqlDatabase &) {
        const int fields = QueryFieldNames(query).count(u',') + 1;
        while (query.next())
            for (int j = 0; j < fields; ++j)
                benchmark::DoNotOptimize(query.value(j).toString());
    });
}
BENCHMARK(BM_ReadQueryVariants)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Scrolling by a page and painting what is then on screen, at 1,000 and 1,000,000 rows: the cost must
// not grow with the row count.
static void BM_ScrollAndPaint(benchmark::State &state)
{
    Database database(u"bench"_s);
    if (!openBenchDatabase(database, state))
        return;
    DataGrid grid;
    grid.resize(1200, 700);
    fillSharedRows(grid, database.connection(), int(state.range(0)));
    grid.show();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = grid.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Pages spread over the whole list, so the large list is painted far from its start as well.
        bar->setValue(int((qint64(bar->maximum()) * (step++ % 10)) / 9));
        QPainter painter(&image);
        grid.render(&painter);
    }
    state.counters["rows"] = grid.rowCount() - 1;
}
BENCHMARK(BM_ScrollAndPaint)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
