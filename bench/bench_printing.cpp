#include "billing/salebillprinting.h"
#include "core/appcontext.h"
#include "schema/schemamigrations.h"
#include "core/database.h"
#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatestore.h"
#include "printing/ui/treportdesignform.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A fresh home with a database and `bills` bills of `lines` lines each.
struct PrintBench
{
    QTemporaryDir dir;
    Database database{u"bench_printing"_s};
    SystemClock clock;
    AppContext context;

    PrintBench(int bills, int lines)
    {
        context.home = AppHome(dir.path());
        context.home.createWorkingFolders();
        if (!database.open(context.home.databaseFile(), SchemaMigrations()))
            qFatal("bench database: %s", qPrintable(database.errorText()));
        context.database = &database;
        context.clock = &clock;
        context.sys.UserName = u"张三"_s;
        Transaction transaction(database.connection());
        for (int bill = 1; bill <= bills; ++bill)
            for (int line = 1; line <= lines; ++line)
                ExecSql(database.connection(),
                        u"insert into cqsalebill(FInterID, FEntryID, fbillno, FDate, fcs, FBIANMA, fxinghao, fguige, "
                        "funit, fqty, fprice, famount) values(?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                        {bill, line, u"XS-%1"_s.arg(bill), u"2026-12-%1"_s.arg(bill % 28 + 1, 2, 10, QChar(u'0')),
                         u"佛山顺德建材批发部"_s, u"CP%1"_s.arg(line), u"不锈钢六角螺栓%1"_s.arg(line),
                         u"M%1×40"_s.arg(line % 20 + 4), u"个"_s, line, 2.35, 2.35 * line});
        transaction.commit();
    }

    QString pdf() const { return dir.filePath(u"out.pdf"_s); }
};

void writePdf(const ReportJob &job, const QString &path, benchmark::State &state)
{
    QString error;
    if (!WriteReportPdf(job.prepare(), path, &error))
        state.SkipWithError(qPrintable(error));
}

} // namespace

// The sale bill window's print of a 50-line bill to a PDF file on the A4 template: template refreshed
// from the database and read, bill query, parameters, layout, PDF.
static void BM_BillOf50LinesToPdf(benchmark::State &state)
{
    PrintBench bench(1, 50);
    for (auto _ : state) {
        const BillPrintJob prepared = PrepareBillPrintJob(bench.context, u"送货单-A4"_s, 1, PrintOption::AllData);
        writePdf(prepared.job, bench.pdf(), state);
    }
}
BENCHMARK(BM_BillOf50LinesToPdf)->Unit(benchmark::kMillisecond);

// A statement of account of 1,000 lines (50 bills of 20 lines) to a PDF file.
static void BM_StatementOf1000LinesToPdf(benchmark::State &state)
{
    PrintBench bench(50, 20);
    const QSqlDatabase db = bench.database.connection();
    PrintQuery query = BuildPrintFieldList(db);
    query.sql = u"select "_s + query.sql
                + u" ? as FBegDate, ? as FEndDate, ? as FUserName, fxinghao || '/' || fguige as FXinghaoguige, "
                  "case when ftype=1 then '送货' else '退货' end as fsalesyle, * from cqsalebill "
                  "order by fcs, ftype, fdate, FBillNo, FEntryID"_s;
    query.values << u"2026-12-01"_s << u"2026-12-31"_s << u"张三"_s;
    for (auto _ : state) {
        const TemplateLoad load = LoadWorkingTemplate(bench.context, u"销售对账单-A4"_s);
        ReportJob job = MakeReportJob(bench.context, u"销售对账单-A4"_s, load.report);
        BindQuery(db, job, query);
        if (job.data.rows.size() != 1000)
            state.SkipWithError("expected 1000 rows");
        writePdf(job, bench.pdf(), state);
    }
}
BENCHMARK(BM_StatementOf1000LinesToPdf)->Unit(benchmark::kMillisecond);

// "设计" on the A4 template: the working copy rewritten and read, the design window built and shown
// with its print fields, scene and live preview of the newest bill, then one field dragged onto the
// page header.
static void BM_OpenDesignerAndDragAField(benchmark::State &state)
{
    PrintBench bench(1, 20);
    const SaleBillPrinting bills;
    const QString path = TemplateFilePath(bench.context.home, u"送货单-A4"_s);
    for (auto _ : state) {
        RewriteTemplateFile(bench.database.connection(), u"送货单-A4"_s, path);
        TReportDesignForm form(bench.context, bills, u"送货单-A4"_s, path, PrintOption::AllData);
        if (!form.load())
            state.SkipWithError("the template does not read");
        form.show();
        form.dropField(u"车牌号码"_s, form.bandAreas().front().rect.center());
        if (form.selectedItems().size() != 1)
            state.SkipWithError("nothing was dropped");
    }
}
BENCHMARK(BM_OpenDesignerAndDragAField)->Unit(benchmark::kMillisecond);
