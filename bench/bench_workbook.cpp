// Exporting a large grid (100,000 bill lines by 20 columns, texts and numbers) to .xlsx, and its first
// 65,536 rows (all an .xls sheet holds) to .xls, and reading the files back, as the grids' "export to
// Excel" and the import windows do.
#include "workbook/workbook.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Data rows in the full grid; the sheet carries one caption row more.
constexpr int kRows = 100000;
// So the .xls grid is the caption plus 65,535 data rows.
constexpr int kXlsRows = 65536; // caption included

// Seeded, so runs compare.
class Dice
{
public:
    // n must be at least 1; the result runs from 0 to n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    QString pick(const QStringList &choices) { return choices.at(below(int(choices.size()))); }

private:
    std::mt19937 m_engine{20261212u};
};

// The columns of a sale-bill line list: 12 texts (bill number, date, names, units, remarks; many
// repeat, as real lists do) and 8 numbers.
SheetData MakeBillLines()
{
    const QStringList customers = {u"广州华鑫五金贸易有限公司"_s,
                                   u"深圳永泰电子商行"_s,
                                   u"佛山恒通陶瓷厂"_s,
                                   u"东莞鸿鼎塑胶经营部"_s,
                                   u"中山顺祥灯饰有限公司"_s,
                                   u"王伟"_s,
                                   u"李秀英"_s,
                                   u"珠海嘉信机电科技有限公司"_s};
    const QStringList products = {u"不锈钢合页"_s, u"PVC线管"_s,  u"LED筒灯"_s,  u"膨胀螺丝"_s,
                                  u"铜球阀"_s,     u"防水胶布"_s, u"开关面板"_s, u"角阀"_s};
    const QStringList units = {u"个"_s, u"米"_s, u"箱"_s, u"套"_s, u"卷"_s};
    const QStringList clerks = {u"张敏"_s, u"陈杰"_s, u"刘洋"_s};

    Dice dice;
    SheetData sheet;
    sheet.name = u"销售明细"_s;
    // Twenty columns, each 90 wide, to match the twenty cells of every row below.
    sheet.columnWidths = QList<int>(20, 90);
    sheet.rows.reserve(kRows + 1);
    QList<SheetCell> caption;
    for (int c = 0; c < 20; ++c)
        caption.append({u"列%1"_s.arg(c + 1), Qt::AlignCenter});
    sheet.rows.append(caption);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < kRows; ++i) {
        // Quantity 1 to 500; price 0.00 to 999.99.
        const double quantity = 1 + dice.below(500);
        const double price = dice.below(100000) / 100.0;
        // A bill number covers eight consecutive lines (i / 8); the date's month is 1 + i % 12 and
        // its day 1 + i % 28, both two digits, so every day exists in every month; the tenth
        // column holds the amount as locale-formatted text, not as a number.
        sheet.rows.append({
            {u"XS%1"_s.arg(20260000 + i / 8)},
            {u"2026-%1-%2"_s.arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0'))},
            {dice.pick(customers)},
            {dice.pick(products)},
            {u"%1×%2mm"_s.arg(dice.below(200)).arg(dice.below(50))},
            {dice.pick(units)},
            {quantity, right},
            {price, right},
            {quantity * price, right},
            {u"%L1"_s.arg(quantity * price, 0, 'f', 2), right},
            {0.13, right},
            {quantity * price * 0.13, right},
            {dice.pick(clerks)},
            {dice.below(10) == 0 ? u"加急，送货前电话联系"_s : QString()},
            {double(dice.below(1000)), right},
            {u"仓库%1"_s.arg(dice.below(5))},
            {price * 0.8, right},
            {dice.pick(customers)},
            {double(i), right},
            {u"第%1行"_s.arg(i + 1)},
        });
    }
    return sheet;
}

const SheetData &BillLines()
{
    // Built once on first use; the .xlsx export and import share it.
    static const SheetData sheet = MakeBillLines();
    return sheet;
}

const SheetData &XlsBillLines()
{
    // A copy of the full grid cut to its first kXlsRows rows, the caption included.
    static const SheetData sheet = [] {
        SheetData head = BillLines();
        head.rows.resize(kXlsRows);
        return head;
    }();
    return sheet;
}

QString OutputFile(const QString &suffix)
{
    // One temporary folder for the whole run, so the import benchmarks read the files the exports
    // wrote; it is removed when the program ends.
    static QTemporaryDir folder;
    return folder.filePath(u"bills"_s + suffix);
}

// The writer is a template argument, so WriteXls and WriteXlsx share this loop; MB is the size of
// the file the last iteration wrote, and the item count includes the caption row.
template <bool (*Write)(const QString &, const SheetData &, QString *)>
void Export(benchmark::State &state, const SheetData &sheet, const QString &suffix)
{
    const QString file = OutputFile(suffix);
    for (auto _ : state) {
        QString error;
        if (!Write(file, sheet, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * sheet.rows.size());
    state.counters["MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}

void Import(benchmark::State &state, const SheetData &sheet, const QString &suffix)
{
    const QString file = OutputFile(suffix);
    QString error;
    // Skips when the matching export has not run yet; exports are registered first below and run
    // in that order.
    if (!QFileInfo::exists(file))
        state.SkipWithError("the export benchmark makes the file first");
    for (auto _ : state) {
        QList<QList<QVariant>> rows;
        if (!ReadSheet(file, sheet.name, &rows, &error))
            state.SkipWithError(qPrintable(error));
        // Keeps the read rows from being optimized away.
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * sheet.rows.size());
}

void BM_ExportXls(benchmark::State &state)
{
    Export<&WriteXls>(state, XlsBillLines(), u".xls"_s);
}

void BM_ExportXlsx(benchmark::State &state)
{
    Export<&WriteXlsx>(state, BillLines(), u".xlsx"_s);
}

void BM_ImportXls(benchmark::State &state)
{
    Import(state, XlsBillLines(), u".xls"_s);
}

void BM_ImportXlsx(benchmark::State &state)
{
    Import(state, BillLines(), u".xlsx"_s);
}

} // namespace

// Wall-clock time, which includes the waiting on the file system.
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
