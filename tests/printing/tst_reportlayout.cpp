#include "printfixtures.h"

#include "fakereportoutput.h"

#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatejson.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveryFormOfTwentyLinesPrintsOnFourPages();
    void pagesTakeAsManyRowsAsFit();
    void reportFooterMovesToANewPageWhenItDoesNotFit();
    void templateWithoutDetailGridPrintsOnlyItsFixedContent();
    void blankFormPrintsRuledEmptyRows();
};

namespace {

// The lines of a page, as text, for comparing the ruling of two pages.
QStringList pageLines(const PreparedPage &page)
{
    QStringList lines;
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Line)
            lines << u"%1,%2-%3,%4"_s.arg(op.line.x1()).arg(op.line.y1()).arg(op.line.x2()).arg(op.line.y2());
    return lines;
}

void verifyInsidePaper(const PreparedReport &report)
{
    const QRectF paper(0, 0, report.page.pageWidth(), report.page.pageHeight());
    for (const PreparedPage &page : report.pages) {
        for (const DrawOp &op : page.ops) {
            const QRectF box = op.kind == DrawOp::Kind::Line ? QRectF(op.line.p1(), op.line.p2()).normalized() : op.rect;
            QVERIFY2(box.left() >= 0 && box.top() >= 0 && box.right() <= paper.right()
                         && box.bottom() <= paper.bottom(),
                     qPrintable(op.text));
        }
    }
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

PreparedReport preparedBill(PrintContext &t, const QString &templateName, qint64 interId, PrintOption option)
{
    const BillPrintJob prepared = PrepareBillPrintJob(t.context, templateName, interId, option);
    if (prepared.problem != TemplateProblem::None)
        qFatal("template %s: %s", qPrintable(templateName), qPrintable(prepared.error));
    return prepared.job.prepare();
}

} // namespace

void TestReportLayout::deliveryFormOfTwentyLinesPrintsOnFourPages()
{
    PrintContext t;
    ExecSql(t.db(), u"update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=? where FItemID=1"_s,
            {u"广州岚拓五金有限公司"_s, u"广州市白云区石井大道88号"_s, u"020-12345678"_s});
    QImage logo(200, 150, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QDir().mkpath(t.context.home.gifDir());
    QVERIFY(logo.save(t.context.home.gifDir() + u"/COMLOGO.gif"_s, "PNG"));
    InsertBill(t.db(), 57, u"佛山顺德建材批发部"_s, 20);

    const PreparedReport report = preparedBill(t, u"送货单-241x140"_s, 57, PrintOption::AllData);
    QCOMPARE(report.pages.size(), 4u);
    const QStringList pageSums = {u"31.50"_s, u"85.50"_s, u"139.50"_s, u"58.50"_s};
    for (int p = 0; p < 4; ++p) {
        const QStringList texts = PageTexts(report.pages[std::size_t(p)]);
        QVERIFY(texts.contains(u"客户名称：佛山顺德建材批发部"_s));
        QVERIFY(texts.contains(u"送货单号：XS-57"_s));
        QVERIFY(texts.contains(u"广州岚拓五金有限公司"_s));
        QVERIFY(texts.contains(u"第%1页 共4页"_s.arg(p + 1)));
        QVERIFY(texts.contains(u"本页小计"_s));
        QVERIFY2(texts.contains(pageSums[p]), qPrintable(texts.join(u'|')));
        const int rows = p < 3 ? 6 : 2;
        QCOMPARE(texts.filter(QRegularExpression(u"^CP\\d+$"_s)).size(), rows);
        QVERIFY(texts.contains(u"CP%1"_s.arg(p * 6 + 1)));
        QCOMPARE(texts.contains(u"合计金额（大写）：叁佰壹拾伍元整"_s), p == 3);
        // The same ruling on every page: the last one rules 4 blank rows.
        QCOMPARE(pageLines(report.pages[std::size_t(p)]), pageLines(report.pages[0]));
        QVERIFY(std::any_of(report.pages[std::size_t(p)].ops.begin(), report.pages[std::size_t(p)].ops.end(),
                            [](const DrawOp &op) { return op.kind == DrawOp::Kind::Image; }));
    }
    verifyInsidePaper(report);

    const QString pdf = qEnvironmentVariable("MERIDO_KEEP_PDF", t.home.home().root() + u"/bill.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(report, pdf, &error), qPrintable(error));
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString info = runTool(u"pdfinfo"_s, {pdf});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+4\\n"_s)), qPrintable(info));
    QVERIFY2(info.contains(u"683.15 x 396.85 pts"_s) || info.contains(u"683 x 397 pts"_s), qPrintable(info));
    // The PDF maps glyphs that CJK radicals share with ideographs to the radicals (广 reads as ⼴);
    // NFKC folds them back, as PDF viewers do when searching.
    const QString text =
        runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).normalized(QString::NormalizationForm_KC);
    QVERIFY(text.contains(u"佛山顺德建材批发部"_s));
    for (int i = 1; i <= 20; ++i)
        QVERIFY2(text.contains(u"产品%1 "_s.arg(i)), qPrintable(u"产品%1"_s.arg(i)));
    QVERIFY(text.contains(u"315.00"_s));
    QVERIFY(text.contains(u"叁佰壹拾伍元整"_s));
}

void TestReportLayout::pagesTakeAsManyRowsAsFit()
{
    PrintContext t;
    InsertBill(t.db(), 9, u"甲"_s, 60);
    const PreparedReport report = preparedBill(t, u"送货单-A4"_s, 9, PrintOption::AllData);
    // A4 leaves room for 26 rows under the header on the first page and on the others alike.
    QCOMPARE(report.pages.size(), 3u);
    QVERIFY(PageTexts(report.pages[1]).contains(u"CP27"_s));
    QVERIFY(PageTexts(report.pages[2]).contains(u"CP60"_s));
    QVERIFY(!PageTexts(report.pages[1]).contains(u"合计"_s));
    QVERIFY(PageTexts(report.pages[2]).contains(u"合计"_s));
    QVERIFY(PageTexts(report.pages[2]).contains(u"2,745.00"_s));
    verifyInsidePaper(report);
}

void TestReportLayout::reportFooterMovesToANewPageWhenItDoesNotFit()
{
    ReportTemplate report;
    report.page = {100, 60, false, false, 5, 5, 5, 5, {}};
    report.detail = DetailGrid();
    report.detail->headerHeight = 10;
    report.detail->rowHeight = 10;
    report.detail->columns.push_back({u"名称"_s, u"名称"_s, {}, 90, Qt::AlignLeft, false, {}});
    report.reportFooter.height = 15;
    report.reportFooter.items.push_back({});
    report.reportFooter.items.back().text = u"尾 {PageNo()}/{PageCount()}"_s;
    ReportData data;
    data.columns = {u"名称"_s};
    for (int i = 0; i < 8; ++i)
        data.rows.push_back({u"行%1"_s.arg(i)});
    // 4 rows fit a page; after the last 4 rows there is no room for the footer.
    const PreparedReport prepared = PrepareReport(report, data);
    QCOMPARE(prepared.pages.size(), 3u);
    QCOMPARE(PageTexts(prepared.pages[2]), QStringList{u"尾 3/3"_s});
    data.rows.resize(6);
    QCOMPARE(PageTexts(PrepareReport(report, data).pages[1]).last(), u"尾 2/2"_s);
}

void TestReportLayout::templateWithoutDetailGridPrintsOnlyItsFixedContent()
{
    PrintContext t;
    InsertBill(t.db(), 4, u"甲"_s, 3);
    std::optional<ReportTemplate> report = ReadTemplate(
        R"({"formatVersion": 1, "parameters": [{"name": "本单总金额"}],
            "reportHeader": {"height": 10, "items": [{"width": 50, "height": 10, "text": "固定[{客户名称}]{本单总金额}"}]}})",
        nullptr);
    QVERIFY(report);
    ReportJob job = MakeReportJob(t.context, u"x"_s, *report);
    BindBill(t.db(), job, 4, PrintOption::AllData);
    QVERIFY(job.data.rows.empty());
    QVERIFY(job.data.parameters.isEmpty());
    const PreparedReport prepared = job.prepare();
    QCOMPARE(prepared.pages.size(), 1u);
    QCOMPARE(PageTexts(prepared.pages[0]), QStringList{u"固定[]0"_s});
}

void TestReportLayout::blankFormPrintsRuledEmptyRows()
{
    PrintContext t;
    InsertBill(t.db(), 5, u"甲"_s, 2);
    const PreparedReport blank = preparedBill(t, u"送货单-241x140"_s, 5, PrintOption::BlankForm);
    const PreparedReport full = preparedBill(t, u"送货单-241x140"_s, 5, PrintOption::AllData);
    QCOMPARE(blank.pages.size(), 1u);
    QCOMPARE(pageLines(blank.pages[0]), pageLines(full.pages[0]));
    QVERIFY(PageTexts(blank.pages[0]).filter(u"CP"_s).isEmpty());
    QVERIFY(PageTexts(blank.pages[0]).contains(u"客户名称："_s));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
