// Importing 10,000 products from a workbook in each format into a database that already holds 5,000:
// reading the sheet, then the check and the insert (one transaction), as the product import window
// does. Each round deletes what the previous one imported.
#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "import/importer.h"
#include "workbook/workbook.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Every timed round checks that exactly this many products were imported.
constexpr int kProducts = 10000;
// Each imported product is filed under this class id, and the delete after each round removes rows
// by the same id.
constexpr qint64 kClassId = 900;

// The sheet is a caption row built from the product import fields, then one row per product. Each
// row holds its number, a six-digit code (i = 42 gives "000042"), "69" followed by an 11-digit
// padded number, and fixed name, unit and price texts. After those come five prices from 13.5 to
// 17.5, twenty memo cells of which only the first two are filled, and i % 12 last.
SheetData ProductSheet()
{
    SheetData sheet;
    sheet.name = u"产品"_s;
    // The caption row opens with an empty cell, above the number each data row starts with.
    QList<SheetCell> caption{{QVariant()}};
    for (const ImportField &field : ImportFields(ImportKind::Products))
        caption << SheetCell{field.caption};
    sheet.rows << caption;
    const QStringList names = {u"不锈钢合页"_s, u"PVC线管"_s, u"LED筒灯"_s, u"膨胀螺丝"_s, u"铜球阀"_s};
    for (int i = 1; i <= kProducts; ++i) {
        QList<SheetCell> row{{double(i)},
                             {u"%1"_s.arg(i, 6, 10, QChar(u'0'))},
                             {u"69%1"_s.arg(i, 11, 10, QChar(u'0'))},
                             {u"批量导入的产品"_s},
                             {names.at(i % names.size()) + u"-导入"_s},
                             {u"%1×%2mm"_s.arg(i).arg(i % 50)},
                             {u"个"_s},
                             {0.25},
                             {i % 3 == 0 ? QVariant(u"不限"_s) : QVariant(double(i % 500))},
                             {10.0},
                             {12.5},
                             {8.0}};
        for (int price = 1; price <= 5; ++price)
            row << SheetCell{12.5 + price};
        for (int memo = 1; memo <= 20; ++memo)
            row << SheetCell{memo <= 2 ? QVariant(u"备注内容%1"_s.arg(memo)) : QVariant()};
        row << SheetCell{double(i % 12)};
        sheet.rows << row;
    }
    return sheet;
}

// The directory is declared before the database because the constructor opens the database inside
// it. Both workbooks are written once and shared by all four benchmarks through Bench().
struct ImportBench
{
    QTemporaryDir dir;
    Database database{u"bench_import"_s};
    QString xls;
    QString xlsx;

    ImportBench()
    {
        // With no benchmark::State here to skip, a failed setup aborts the whole run.
        if (!database.open(dir.filePath(u"merido.db"_s), SchemaMigrations()))
            qFatal("bench database: %s", qPrintable(database.errorText()));
        GenerateBenchData(database.connection(), {2000, 5000, 0});
        const SheetData sheet = ProductSheet();
        QString error;
        xls = dir.filePath(u"products.xls"_s);
        xlsx = dir.filePath(u"products.xlsx"_s);
        // Both files come from the same SheetData, so the xls and xlsx rounds read the same
        // content.
        if (!WriteXls(xls, sheet, &error) || !WriteXlsx(xlsx, sheet, &error))
            qFatal("bench workbook: %s", qPrintable(error));
    }
};

ImportBench &Bench()
{
    // The bench is built on the first call, which each benchmark makes before its timed loop, so
    // the setup is never timed.
    static ImportBench bench;
    return bench;
}

void ImportProducts(benchmark::State &state, bool xlsx)
{
    ImportBench &bench = Bench();
    const QSqlDatabase db = bench.database.connection();
    const QString file = xlsx ? bench.xlsx : bench.xls;
    for (auto _ : state) {
        ImportTable table;
        QString error;
        if (!LoadImportSheet(ImportKind::Products, file, u"产品"_s, {}, &table, &error))
            state.SkipWithError(qPrintable(error));
        const ImportResult result = ImportRows(db, ImportKind::Products, {kClassId, u"导入"_s}, table);
        if (result.imported != kProducts)
            state.SkipWithError("not every product was imported");
        // The delete runs untimed so that each round starts from the same database and only
        // reading, checking and inserting are measured.
        state.PauseTiming();
        ExecSql(db, u"delete from cqproduct where FClassID = ?"_s, {kClassId});
        state.ResumeTiming();
    }
    // The item count is products, so the report reads as products per second.
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// Reading alone, to tell the two parts apart.
void ReadProducts(benchmark::State &state, bool xlsx)
{
    const QString file = xlsx ? Bench().xlsx : Bench().xls;
    for (auto _ : state) {
        ImportTable table;
        QString error;
        benchmark::DoNotOptimize(LoadImportSheet(ImportKind::Products, file, u"产品"_s, {}, &table, &error));
    }
}

} // namespace

// MinTime(2) keeps each import variant repeating for at least two seconds.
BENCHMARK_CAPTURE(ImportProducts, xls, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ImportProducts, xlsx, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadProducts, xls, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadProducts, xlsx, true)->Unit(benchmark::kMillisecond);
