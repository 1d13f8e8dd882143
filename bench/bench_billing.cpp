#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "billing/billflow.h"
#include "billing/billnumber.h"
#include "billing/billparas.h"
#include "billing/billstore.h"
#include "billing/linearithmetic.h"
#include "billing/pickers.h"
#include "billing/pricefill.h"
#include "billing/productfill.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/sysparas.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

QString FreshCopy(const QString &name)
{
    const QString path = QDir::tempPath() + u'/' + name;
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(path + suffix);
    return QFile::copy(BenchDatabaseFile(), path) ? path : QString();
}

// A copy of the generated database that the save benchmarks may write to, made once per run.
QString WritableBenchCopy()
{
    static const QString copy = FreshCopy(u"merido-bench-billing-copy.db"_s);
    return copy;
}

// A writable copy without the summaries' covering indexes and the lines' text index, with the
// single-column indexes those replaced: what a save paid for before them.
QString CopyWithoutReportAndTextIndexes()
{
    static const QString copy = [] {
        const QString path = FreshCopy(u"merido-bench-billing-before.db"_s);
        Database database(u"bench-before-indexes"_s);
        if (path.isEmpty() || !database.open(path, SchemaMigrations()))
            return QString();
        const QSqlDatabase db = database.connection();
        for (const QString &report : {u"customer"_s, u"item"_s, u"salesman"_s, u"driver"_s, u"vehicle"_s})
            ExecSql(db, u"DROP INDEX ix_cqsalebill_report_"_s + report);
        for (const QString &column : {u"fyewuyuan"_s, u"fsiji"_s, u"fchepai"_s})
            ExecSql(db, u"CREATE INDEX ix_cqsalebill_%1 ON cqsalebill (%1)"_s.arg(column));
        ExecSql(db, u"CREATE INDEX ix_cqsalebill_product ON cqsalebill (fxinghao, fguige, FInterID)"_s);
        for (const QString &trigger : {u"insert"_s, u"delete"_s, u"update"_s})
            ExecSql(db, u"DROP TRIGGER cqsalebill_text_"_s + trigger);
        ExecSql(db, u"DROP TABLE cqsalebill_text_terms"_s);
        ExecSql(db, u"DROP TABLE cqsalebill_text"_s);
        ExecSql(db, u"ANALYZE cqsalebill"_s); // as the copy with the indexes has its statistics
        return path;
    }();
    return copy;
}

// The database of a save benchmark: 0 as before the report and text indexes, 1 as it is.
QString SaveBenchCopy(int withIndexes)
{
    return withIndexes ? WritableBenchCopy() : CopyWithoutReportAndTextIndexes();
}

// A clock after the generated bills that moves on at each save, so that a day's bills in the default
// numbering style (prefix and day) grow to a given count before the next day starts.
class SaveClock : public Clock
{
public:
    QDateTime now() const override { return m_moment; }
    void setMoment(const QDateTime &moment) { m_moment = moment; }
    void setBillsPerDay(int count) { m_step = 24 * 60 * 60 / count; }
    void step() { m_moment = m_moment.addSecs(m_step); }

private:
    QDateTime m_moment{QDate(2026, 12, 12), QTime(0, 0)};
    int m_step = 0;
};

// The clock of the save benchmark for this many bills a day. It keeps running across the benchmark's
// runs, so that no day holds more bills than asked; each count has days of its own.
SaveClock &SaveClockFor(int billsPerDay)
{
    static std::map<int, SaveClock> clocks;
    const auto [entry, added] = clocks.try_emplace(billsPerDay);
    if (added) {
        entry->second.setBillsPerDay(billsPerDay);
        entry->second.setMoment(QDateTime(QDate(2027, 1, 1).addMonths(billsPerDay), QTime(0, 0)));
    }
    return entry->second;
}

// One workstation on a database file: the context a sale bill window gets.
struct Workstation
{
    Database database;
    SaveClock clock;
    AppContext ctx;
    TBillParas paras;
    QList<BillColumn> columns;

    Workstation(const QString &name, const QString &file) : database(name)
    {
        if (file.isEmpty() || !database.open(file, SchemaMigrations()))
            return;
        ctx.home = AppHome(QDir::tempPath() + u"/merido-bench-home"_s);
        ctx.database = &database;
        ctx.clock = &clock;
        LoadSysParas(database.connection(), ctx.home, ctx.sys);
        ctx.sys.UserName = u"张三"_s;
        paras = LoadBillParas(database.connection());
        columns = ReadBillColumns(database.connection());
    }
    bool ready() const { return ctx.database != nullptr; }
    QSqlDatabase db() const { return database.connection(); }
};

// A bill of listed products for a listed customer, lines filled as the window leaves them.
SaleBill ProductBill(const Workstation &station, int lines)
{
    SaleBill bill(station.columns, lines);
    bill.header.customer = GetFieldValue(station.db(), u"picuslink"_s, u"FName"_s,
                                         {u"where FParentID<>0 order by FItemID limit 1"_s, {}});
    bill.header.billNo = u"provisional"_s;
    bill.header.date = station.clock.today();
    bill.header.maker = station.ctx.sys.UserName;
    QSqlQuery products =
        ExecSql(station.db(),
                u"select FBianma,FXinghao,FGuige,FUnit from cqproduct order by FModelID limit ?"_s, {lines});
    for (int row = 0; products.next(); ++row) {
        bill.setCell(row, u"FBIANMA"_s, products.value(0).toString());
        bill.setCell(row, u"FXINGHAO"_s, products.value(1).toString());
        bill.setCell(row, u"FGUIGE"_s, products.value(2).toString());
        bill.setCell(row, u"FUNIT"_s, products.value(3).toString());
        bill.setCell(row, u"FQTY"_s, u"3.00"_s);
        bill.setCell(row, u"FPRICE"_s, u"12.50"_s);
        bill.setCell(row, u"FAMOUNT"_s, u"37.50"_s);
        bill.setCell(row, u"FDESCRIPTION"_s, u"送至二号仓库"_s);
    }
    return bill;
}

// Saving a new 50-line bill into the million-row table: numbering, checks, inserts, product and
// customer recording, operation log, commit. The numbering reads the day's rows, so the cost grows with
// the bills of the day: state.range(0) bills a day (28 of 50 lines match the generated data's 1,400
// lines a day; 96 is a very busy day).
// state.range(1) chooses the database of SaveBenchCopy().
void BM_SaveNewBill50Lines(benchmark::State &state)
{
    Workstation station(u"bench-save-new"_s, SaveBenchCopy(int(state.range(1))));
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    const SaleBill bill = ProductBill(station, 50);
    SaveClock &clock = SaveClockFor(static_cast<int>(state.range(0)));
    station.ctx.clock = &clock;
    const qint64 pagesBefore = PagesWritten(station.db());
    for (auto _ : state) {
        SaleBill fresh = bill;
        clock.step();
        if (!SaveBill(station.ctx, station.paras, fresh).saved)
            return state.SkipWithError("save refused");
    }
    state.counters["pages"] = benchmark::Counter(double(PagesWritten(station.db()) - pagesBefore),
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveNewBill50Lines)
    ->ArgsProduct({{28, 96}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Saving an already saved 50-line bill again: its rows are deleted and written anew. state.range(0)
// chooses the database of SaveBenchCopy().
void BM_ResaveBill50Lines(benchmark::State &state)
{
    Workstation station(u"bench-save-again"_s, SaveBenchCopy(int(state.range(0))));
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    SaleBill bill = ProductBill(station, 50);
    SaveBill(station.ctx, station.paras, bill);
    for (auto _ : state)
        if (!SaveBill(station.ctx, station.paras, bill).saved)
            return state.SkipWithError("save refused");
}
BENCHMARK(BM_ResaveBill50Lines)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Loading a stored bill of state.range(0) lines.
void BM_LoadBill(benchmark::State &state)
{
    Workstation station(u"bench-load"_s, WritableBenchCopy());
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    SaleBill stored = ProductBill(station, static_cast<int>(state.range(0)));
    SaveBill(station.ctx, station.paras, stored);
    const BillPatterns patterns = BillPatterns::fromSysParas(station.ctx.sys);
    SaleBill bill(station.columns);
    for (auto _ : state)
        if (!LoadBill(station.db(), patterns, stored.header.interId, bill))
            return state.SkipWithError("bill not found");
}
BENCHMARK(BM_LoadBill)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One quantity edit on a 200-line bill: line amounts, product weight lookup, totals over all lines.
void BM_CellEdit200Lines(benchmark::State &state)
{
    Workstation station(u"bench-edit"_s, BenchDatabaseFile());
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    SaleBill bill = ProductBill(station, 200);
    const LineRules rules = LineRules::fromSysParas(station.ctx.sys);
    int edit = 0;
    for (auto _ : state) {
        bill.setCell(100, u"FQTY"_s, QString::number(++edit % 50 + 1));
        if (!ApplyCellEdit(station.db(), rules, bill, 100, u"FQTY"_s).totals)
            return state.SkipWithError("edit stopped");
    }
}
BENCHMARK(BM_CellEdit200Lines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference of a lookup: the statements it ran, replayed raw through SQLite's C API, each prepared
// once and reused.
void RunRawStatements(benchmark::State &state, const QStringList &statements)
{
    RawSqlite raw(BenchDatabaseFile());
    for (auto _ : state)
        raw.runAll(statements);
    state.counters["statements"] = double(statements.size());
}

// Numbering on the million-row table in style state.range(0), on a day inside the generated bills: the
// styles with a period read the period's greatest number from the bill-number index (the month of
// style 5 holds about 43,000 generated rows); styles 1 and 4 read the latest bill; 7 and 8 read nothing.
struct Numbering
{
    Workstation station{u"bench-number"_s, BenchDatabaseFile()};
    QString code;
    int billType = kSaleBillType;

    explicit Numbering(int style, int type = kSaleBillType) : billType(type)
    {
        station.clock.setMoment(QDateTime(QDate(2025, 6, 16), QTime(10, 0)));
        station.ctx.sys.BILLNOSTYLE = QString::number(style);
        if (station.ready())
            code = CustomerCodeOf(station.db(), ProductBill(station, 0).header.customer);
    }
    void makeNumber() const
    {
        try {
            benchmark::DoNotOptimize(
                MakeBillNo(station.db(), station.ctx.sys, station.clock, billType, code));
        } catch (const BillNoError &) {
            // The generated numbers ("XS-yyyyMM-n") do not continue in these styles; the reads are the same.
        }
    }
};

void BM_MakeBillNo(benchmark::State &state)
{
    const Numbering numbering(static_cast<int>(state.range(0)));
    if (!numbering.station.ready())
        return state.SkipWithError("bench database could not be opened");
    for (auto _ : state)
        numbering.makeNumber();
}
BENCHMARK(BM_MakeBillNo)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

void BM_MakeBillNoRaw(benchmark::State &state)
{
    const Numbering numbering(static_cast<int>(state.range(0)));
    if (!numbering.station.ready())
        return state.SkipWithError("bench database could not be opened");
    RunRawStatements(state,
                     StatementsRunBy(numbering.station.db(), [&numbering] { numbering.makeNumber(); }));
}
BENCHMARK(BM_MakeBillNoRaw)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

// A return note's number: its own series among a million delivery lines.
void BM_MakeReturnNo(benchmark::State &state)
{
    const Numbering numbering(static_cast<int>(state.range(0)), kReturnBillType);
    if (!numbering.station.ready())
        return state.SkipWithError("bench database could not be opened");
    for (auto _ : state)
        numbering.makeNumber();
}
BENCHMARK(BM_MakeReturnNo)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

// The items of one header combo box (distinct payment styles) when the window opens.
void BM_DistinctBillValues(benchmark::State &state)
{
    Workstation station(u"bench-combo"_s, BenchDatabaseFile());
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    for (auto _ : state)
        benchmark::DoNotOptimize(DistinctBillValues(station.db(), u"fpaystyle"_s));
}
BENCHMARK(BM_DistinctBillValues)->Unit(benchmark::kMillisecond);

// The latest bill line of the generated data: a product and a customer who bought it.
struct SoldProduct
{
    QString customer, name, specification, code;
};
SoldProduct LatestSoldProduct(const Workstation &station)
{
    QSqlQuery query =
        ExecSql(station.db(), u"select s.fcs,s.fxinghao,s.fguige,p.FBianma from cqsalebill s join cqproduct p"
                              " on p.FXinghao=s.fxinghao and p.FGuige=s.fguige"
                              " order by s.FInterID desc limit 1"_s);
    query.next();
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString()};
}

// One price lookup on the million-row table, per price source: 0 出厂价, 1 销售价1, 2 最近该产品售价,
// 3 最近该客户售价, 4 客户关联产品价格, 5 最近该客户售价 for a customer who never bought the product (all
// the product's lines are looked at), 6 the second-unit price.
struct PriceLookup
{
    Workstation station{u"bench-price"_s, BenchDatabaseFile()};
    int which;
    SoldProduct sold;

    explicit PriceLookup(int which) : which(which)
    {
        if (station.ready())
            sold = LatestSoldProduct(station);
    }
    void lookUp() const
    {
        static const QStringList sources{u"出厂价"_s,         u"销售价1"_s,          u"最近该产品售价"_s,
                                         u"最近该客户售价"_s, u"客户关联产品价格"_s, u"最近该客户售价"_s};
        const QString customer = which == 5 ? u"从未买过的客户"_s : sold.customer;
        if (which == 6)
            benchmark::DoNotOptimize(GetLastPrice2(station.db(), sold.name, sold.specification));
        else
            benchmark::DoNotOptimize(
                GetPrice(station.db(), sources[which], sold.name, sold.specification, customer));
    }
};

void BM_GetPrice(benchmark::State &state)
{
    const PriceLookup lookup(static_cast<int>(state.range(0)));
    if (!lookup.station.ready())
        return state.SkipWithError("bench database could not be opened");
    for (auto _ : state)
        lookup.lookUp();
}
BENCHMARK(BM_GetPrice)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_GetPriceRaw(benchmark::State &state)
{
    const PriceLookup lookup(static_cast<int>(state.range(0)));
    if (!lookup.station.ready())
        return state.SkipWithError("bench database could not be opened");
    RunRawStatements(state, StatementsRunBy(lookup.station.db(), [&lookup] { lookup.lookUp(); }));
}
BENCHMARK(BM_GetPriceRaw)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// A code typed into a line: the product, its price from the customer's last price, the amounts and
// the totals of a 20-line bill.
void BM_ProductFillLine(benchmark::State &state)
{
    Workstation station(u"bench-fill"_s, BenchDatabaseFile());
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    const SoldProduct sold = LatestSoldProduct(station);
    station.ctx.sys.AutoFillPrice = u"1"_s;
    station.ctx.sys.PriceSource = u"最近该客户售价"_s;
    station.ctx.sys.PRICEZHEKOU = u"0"_s;
    const LineRules rules = LineRules::fromSysParas(station.ctx.sys);
    SaleBill bill = ProductBill(station, 20);
    bill.header.customer = sold.customer;
    for (auto _ : state) {
        bill.setCell(10, u"FBIANMA"_s, sold.code);
        if (!ProductCodeEntered(station.db(), station.ctx.sys, rules, bill, 10).toQuantity)
            return state.SkipWithError("product not found by its code");
    }
}
BENCHMARK(BM_ProductFillLine)->Unit(benchmark::kMicrosecond);

// The product picker's search with two words over 50,000 products.
void BM_PickerSearch(benchmark::State &state)
{
    Workstation station(u"bench-picker"_s, BenchDatabaseFile({200, 50'000, 1'000}));
    if (!station.ready())
        return state.SkipWithError("bench database could not be opened");
    const SoldProduct sold = LatestSoldProduct(station);
    const QString words = sold.name.left(1) + u' ' + sold.specification.left(2);
    const QStringList fields = PickerFields(station.db(), u"cqproduct"_s);
    int found = 0;
    for (auto _ : state) {
        QSqlQuery rows = ProductPickerRows(station.db(), fields, 0, words);
        for (found = 0; rows.next(); ++found) {
        }
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_PickerSearch)->Unit(benchmark::kMillisecond);

} // namespace
