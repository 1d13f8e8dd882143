#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "widgets/datagrid.h"

#include "core/appcontext.h"
#include "masterdata/products.h"
#include "masterdata/ui/tfrmcustomer.h"
#include "masterdata/ui/tfrmproduct.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// 10,000 customers and 50,000 products, every one of them in the first class: the worst list a
// window can open with.
const BenchSize kMasterSize{10'000, 50'000, 1'000};

struct Session
{
    Database database{u"bench-master"_s};
    AppContext ctx;
    bool open = false;

    explicit Session(benchmark::State &state)
    {
        open = database.open(BenchDatabaseFile(kMasterSize), SchemaMigrations());
        if (!open) {
            state.SkipWithError("bench database could not be opened");
            return;
        }
        ctx.database = &database;
        ctx.sys.IfAdmin = u"1"_s;
    }
};

// Opening the window: the class tree, the statement over the first class and the filled grid.
template <class Window> void openWindow(benchmark::State &state)
{
    Session session(state);
    if (!session.open)
        return;
    int rows = 0;
    for (auto _ : state) {
        Window window(session.ctx);
        rows = window.listedCount();
    }
    state.counters["rows"] = rows;
}

// One search over every class, as Enter in the search box runs it.
template <class Window> void searchWindow(benchmark::State &state, const QString &words)
{
    Session session(state);
    if (!session.open)
        return;
    Window window(session.ctx);
    int rows = 0;
    for (auto _ : state) {
        window.searchEdit()->setText(words);
        window.search();
        rows = window.listedCount();
    }
    state.counters["rows"] = rows;
}

} // namespace

static void BM_OpenProductWindow(benchmark::State &state)
{
    openWindow<TfrmProduct>(state);
}
BENCHMARK(BM_OpenProductWindow)->Unit(benchmark::kMillisecond);

static void BM_SearchProducts(benchmark::State &state)
{
    searchWindow<TfrmProduct>(state, u"不锈钢 M12"_s);
}
BENCHMARK(BM_SearchProducts)->Unit(benchmark::kMillisecond);

static void BM_OpenCustomerWindow(benchmark::State &state)
{
    openWindow<TfrmCustomer>(state);
}
BENCHMARK(BM_OpenCustomerWindow)->Unit(benchmark::kMillisecond);

static void BM_SearchCustomers(benchmark::State &state)
{
    searchWindow<TfrmCustomer>(state, u"东莞 五金"_s);
}
BENCHMARK(BM_SearchCustomers)->Unit(benchmark::kMillisecond);

// The duplicate tests of a product save: the joined name + specification, barcode and code.
static void BM_CheckProduct(benchmark::State &state)
{
    Session session(state);
    if (!session.open)
        return;
    Product product;
    product.values = {{u"FXinghao"_s, u"不锈钢螺丝"_s},
                      {u"FGuige"_s, u"M99*99"_s},
                      {u"FUnit"_s, u"个"_s},
                      {u"ftiaoma"_s, u"6900000000"_s},
                      {u"FBianma"_s, u"X00001"_s}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CheckProduct(session.database.connection(), product, DuplicateNames::Refused));
}
BENCHMARK(BM_CheckProduct)->Unit(benchmark::kMillisecond);
