/*
 * Checks how bill templates lay out into prepared pages. Bills are written into a PrintContext's
 * database, and PrepareBillPrintJob or PrepareReport turns a template and its data into
 * PreparedReport pages of DrawOps. The tests inspect those ops for page counts, the spread of
 * rows, subtotals, ruling, font sizes and whether anything leaves the paper. Some tests also write
 * the pages to PDF and read them back with the pdfinfo and pdftotext tools. The helpers in the
 * anonymous namespace reduce a page to something comparable: its lines, its text ops, or its
 * full-width rules.
 */
#include "runtool.h"
#include "printfixtures.h"

#include "fakereportoutput.h"

#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "printing/templatejson.h"
#include "printing/textfit.h"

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
    void shippedTemplatesPrintSoundForms_data();
    void shippedTemplatesPrintSoundForms();
    void longNamesWrapThenShrinkToALegibleSizeThenEnd();
    void quantitiesAreSummedOnlyWhereTheLinesShareOneUnit();

private:
    // Built on the first data row of shippedTemplatesPrintSoundForms and kept for the other 47
    // rows, so the database and its three bills are made only once. Each bill's FInterID equals
    // its line count, which is how that test finds a bill from its lines value.
    std::unique_ptr<struct PrintContext> m_fullBills; // bills 8, 18 and 30 of as many lines
};

namespace {

// The lines of a page, as text, for comparing the ruling of two pages.
QStringList pageLines(const PreparedPage &page)
{
    // Each Line op becomes "x1,y1-x2,y2" in drawing order. Two pages therefore compare equal only
    // when they draw the same rules in the same order; text, rects and images are ignored.
    QStringList lines;
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Line)
            lines << u"%1,%2-%3,%4"_s.arg(op.line.x1()).arg(op.line.y1()).arg(op.line.x2()).arg(op.line.y2());
    return lines;
}

void verifyInsidePaper(const PreparedReport &report)
{
    // The paper runs from 0 to the page's width and height, and every op must fit inside it. A
    // rule or cell pushed past the edge fails here with the op's text as the message, which is
    // empty for lines and rects.
    const QRectF paper(0, 0, report.page.pageWidth(), report.page.pageHeight());
    for (const PreparedPage &page : report.pages) {
        for (const DrawOp &op : page.ops) {
            // A line has no rect of its own, so its two ends are made into a box. normalized()
            // keeps that box valid when the line runs right-to-left or upward.
            const QRectF box = op.kind == DrawOp::Kind::Line ? QRectF(op.line.p1(), op.line.p2()).normalized() : op.rect;
            QVERIFY2(box.left() >= 0 && box.top() >= 0 && box.right() <= paper.right()
                         && box.bottom() <= paper.bottom(),
                     qPrintable(op.text));
        }
    }
}

// A bill as clerks fill it: a long delivery address, a contact, a salesman, long product names and
// two units ("只" on the first two lines, "个" on the others).
void InsertFullBill(PrintContext &t, qint64 interId, int lines)
{
    // Company row 1 supplies the letterhead and the address line that
    // shippedTemplatesPrintSoundForms expects on every page, blank forms included.
    ExecSql(t.db(), u"update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=? where FItemID=1"_s,
            {u"广州岚拓五金有限公司"_s, u"广州市白云区石井大道88号"_s, u"020-12345678"_s});
    InsertBill(t.db(), interId, u"佛山顺德建材批发部"_s, lines);
    ExecSql(
        t.db(),
        u"update cqsalebill set faddress=?, fcslinker=?, fcsphone=?, fyewuyuan=?, fzhidan=? where FInterID=?"_s,
        {u"广东省佛山市顺德区乐从镇钢铁世界物流园东区十二栋三号仓库收货部"_s, u"王经理"_s, u"13800138000"_s,
         u"李四"_s, u"张三"_s, interId});
    // Entries 1 and 2 get the unit 只, so the first page of an eight-line bill mixes units and its
    // quantity subtotal must be left out.
    ExecSql(t.db(), u"update cqsalebill set funit=? where FInterID=? and FEntryID<=2"_s, {u"只"_s, interId});
    // One very long model name on entry 3 gives the shipped templates a cell that does not fit its
    // column.
    ExecSql(t.db(), u"update cqsalebill set fxinghao=? where FInterID=? and FEntryID=3"_s,
            {u"不锈钢加厚型工业用六角螺栓螺母套装含平垫弹垫"_s, interId});
}

const DrawOp *textStartingWith(const PreparedPage &page, const QString &start)
{
    // Returns the first text op, in drawing order, whose text begins with start, or nullptr. The
    // pointer goes into page.ops and is valid only while the page lives.
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Text && op.text.startsWith(start))
            return &op;
    return nullptr;
}

// Horizontal rules across the whole width of the grid.
int gridRules(const PreparedPage &page, double gridWidth)
{
    // A rule counts only when it is horizontal and its length matches the grid's width within
    // 0.01. This leaves out column separators and shorter header lines.
    return int(std::count_if(page.ops.begin(), page.ops.end(), [gridWidth](const DrawOp &op) {
        return op.kind == DrawOp::Kind::Line && op.line.y1() == op.line.y2() &&
               std::abs(op.line.length() - gridWidth) < 0.01;
    }));
}

PreparedReport preparedBill(PrintContext &t, const QString &templateName, qint64 interId, PrintOption option)
{
    // A template problem stops the whole test binary through qFatal instead of failing a single
    // check.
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
    // The logo file is written before the job is prepared, because the loop below expects an Image
    // op on every page.
    QImage logo(200, 150, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QDir().mkpath(t.context.home.gifDir());
    QVERIFY(logo.save(t.context.home.gifDir() + u"/COMLOGO.gif"_s, "PNG"));
    // Twenty lines at six rows a page give pages of 6, 6, 6 and 2 rows.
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
        // The first product on page p is CP(6p+1): CP1, CP7, CP13, CP19.
        QVERIFY(texts.contains(u"CP%1"_s.arg(p * 6 + 1)));
        QCOMPARE(texts.contains(u"合计金额（大写）：叁佰壹拾伍元整"_s), p == 3);
        // The same ruling on every page: the last one rules 4 blank rows.
        QCOMPARE(pageLines(report.pages[std::size_t(p)]), pageLines(report.pages[0]));
        QVERIFY(std::any_of(report.pages[std::size_t(p)].ops.begin(), report.pages[std::size_t(p)].ops.end(),
                            [](const DrawOp &op) { return op.kind == DrawOp::Kind::Image; }));
    }
    verifyInsidePaper(report);

    // MERIDO_KEEP_PDF, when set, names where the PDF is written for inspection; otherwise it goes
    // to bill.pdf under the context's home root.
    const QString pdf = qEnvironmentVariable("MERIDO_KEEP_PDF", t.home.home().root() + u"/bill.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(report, pdf, &error), qPrintable(error));
    // The PDF is written before this check, so writing is still tested when the skip happens.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString info = RunTool(u"pdfinfo"_s, {pdf});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+4\\n"_s)), qPrintable(info));
    // 241 x 140 mm is 683.15 x 396.85 points (241 / 25.4 × 72). The second form accepts the
    // rounded figures.
    QVERIFY2(info.contains(u"683.15 x 396.85 pts"_s) || info.contains(u"683 x 397 pts"_s), qPrintable(info));
    const QString text = RunTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(text.contains(u"佛山顺德建材批发部"_s));
    // The trailing space keeps 产品1 from being found inside 产品10 to 产品19.
    for (int i = 1; i <= 20; ++i)
        QVERIFY2(text.contains(u"产品%1 "_s.arg(i)), qPrintable(u"产品%1"_s.arg(i)));
    QVERIFY(text.contains(u"315.00"_s));
    QVERIFY(text.contains(u"叁佰壹拾伍元整"_s));
}

void TestReportLayout::pagesTakeAsManyRowsAsFit()
{
    PrintContext t;
    // Sixty lines at 26 rows a page give 26, 26 and 8 rows. Page 2 therefore starts at CP27, and
    // the total 2,745.00 is 1.5 × (1 + … + 60) = 1.5 × 1830.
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
    // With a 10-high column header and 10-high rows, a page takes 4 rows. 8 rows fill two pages
    // exactly, so the 15-high footer goes alone onto page 3, and its PageNo and PageCount count
    // that extra page.
    report.page = {100, 60, false, false, 5, 5, 5, 5, {}};
    report.detail = DetailGrid();
    report.detail->headerHeight = 10;
    report.detail->rowHeight = 10;
    report.detail->columns.push_back({u"名称"_s, u"名称"_s, {}, 90, Qt::AlignLeft, false, {}, {}});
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
    // Six rows leave page 2 with two rows and room enough for the footer, so no third page is made
    // and the footer is the page's last text.
    data.rows.resize(6);
    QCOMPARE(PageTexts(PrepareReport(report, data).pages[1]).last(), u"尾 2/2"_s);
}

void TestReportLayout::templateWithoutDetailGridPrintsOnlyItsFixedContent()
{
    PrintContext t;
    InsertBill(t.db(), 4, u"甲"_s, 3);
    // The template has only a report header. The bill is bound, yet without a detail grid no rows
    // are loaded and the declared parameter gets no value.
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
    // The unbound customer name prints empty and the unbound amount prints 0.
    QCOMPARE(PageTexts(prepared.pages[0]), QStringList{u"固定[]0"_s});
}

void TestReportLayout::blankFormPrintsRuledEmptyRows()
{
    PrintContext t;
    InsertBill(t.db(), 5, u"甲"_s, 2);
    // The blank form must rule exactly what the filled form rules, on one page, and keep captions
    // such as 客户名称： while leaving out every product code.
    const PreparedReport blank = preparedBill(t, u"送货单-241x140"_s, 5, PrintOption::BlankForm);
    const PreparedReport full = preparedBill(t, u"送货单-241x140"_s, 5, PrintOption::AllData);
    QCOMPARE(blank.pages.size(), 1u);
    QCOMPARE(pageLines(blank.pages[0]), pageLines(full.pages[0]));
    QVERIFY(PageTexts(blank.pages[0]).filter(u"CP"_s).isEmpty());
    QVERIFY(PageTexts(blank.pages[0]).contains(u"客户名称："_s));
}

void TestReportLayout::shippedTemplatesPrintSoundForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("option");
    // 4 templates × 3 bill sizes × 4 print options give 48 rows. The option is stored as an int
    // and cast to PrintOption in the test.
    for (const QString &name : {u"送货单-241x140"_s, u"送货单-不含单价-241x140"_s, u"送货单-A4"_s, u"退货单-A4"_s})
        for (int lines : {8, 18, 30})
            for (int option = 0; option < 4; ++option)
                QTest::addRow("%s, %d lines, option %d", qPrintable(name), lines, option)
                    << name << lines << option;
}

// Every shipped delivery form at 8, 18 and 30 lines and in every print option. MERIDO_PDF_DIR names a
// folder that gets each form as a PDF file, for looking at.
void TestReportLayout::shippedTemplatesPrintSoundForms()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(int, option);
    if (!m_fullBills) {
        m_fullBills = std::make_unique<PrintContext>();
        for (int count : {8, 18, 30})
            InsertFullBill(*m_fullBills, count, count);
    }
    // lines also serves as the bill's FInterID, since InsertFullBill was given the same number for
    // both.
    const BillPrintJob prepared = PrepareBillPrintJob(m_fullBills->context, name, lines, PrintOption(option));
    QCOMPARE(prepared.problem, TemplateProblem::None);
    const PreparedReport report = prepared.job.prepare();
    const DetailGrid &grid = *prepared.job.report.detail;
    verifyInsidePaper(report);

    // Options 2 and 3 print no amounts, and option 3 is the blank form. On those options, a text
    // containing 0.00 or 零 means a money value or its capitals reached the form.
    const bool noAmounts = option >= 2;
    const bool blank = option == 3;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const PreparedPage &page = report.pages[p];
        const QStringList texts = PageTexts(page);
        // The letterhead and the company's data, on the blank form too.
        QVERIFY2(texts.contains(u"广州岚拓五金有限公司"_s), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(u"地址：广州市白云区石井大道88号　电话：020-12345678　传真："_s));
        QVERIFY(!texts.contains(u"补打"_s));
        for (const DrawOp &op : page.ops) {
            if (op.kind != DrawOp::Kind::Text)
                continue;
            // The tolerance lets a size computed exactly at the minimum pass despite
            // floating-point rounding.
            QVERIFY2(op.font.pointSizeF() >= kMinimumLegiblePointSize - 1e-6, qPrintable(op.text));
            if (noAmounts) {
                QVERIFY2(!op.text.contains(u"0.00"_s) && !op.text.contains(u"零"_s), qPrintable(op.text));
            }
        }
        // The header's lines stay clear of the table's top rule.
        const DrawOp *caption = textStartingWith(page, grid.columns.front().caption);
        if (!caption)
            continue; // the report footer's own page
        for (const DrawOp &op : page.ops)
            if (op.kind == DrawOp::Kind::Text && op.rect.top() < caption->rect.top())
                QVERIFY2(op.rect.bottom() <= caption->rect.top() - 0.5 + 1e-6, qPrintable(op.text));
        // A bill of several pages has its subtotal on each of them.
        if (report.pages.size() > 1 && !blank)
            QVERIFY2(texts.contains(grid.pageSumCaption), qPrintable(u"page %1"_s.arg(p + 1)));
        // A blank form is ruled down the page.
        if (blank)
            QVERIFY2(gridRules(page, grid.width()) >= (grid.rowsPerPage > 0 ? grid.rowsPerPage + 2 : 20),
                     qPrintable(QString::number(gridRules(page, grid.width()))));
    }
    // The delivery address prints as large as the customer's name beside it, where the form gives it
    // the room.
    const PreparedPage &first = report.pages.front();
    // Return forms put 退货原因： where delivery forms put 送货地址：. Only 送货单-A4 is held to the customer
    // name's font size.
    const DrawOp *address =
        textStartingWith(first, name.startsWith(u"退货单") ? u"退货原因："_s : u"送货地址："_s);
    const DrawOp *customer = textStartingWith(first, u"客户名称："_s);
    QVERIFY(address && customer);
    if (name == u"送货单-A4")
        QCOMPARE(address->font.pointSizeF(), customer->font.pointSizeF());

    const QString folder = qEnvironmentVariable("MERIDO_PDF_DIR");
    if (!folder.isEmpty()) {
        QString error;
        // Files are named template-lines-option.pdf, so the 48 rows write 48 distinct files.
        QVERIFY2(
            WriteReportPdf(report, u"%1/%2-%3-%4.pdf"_s.arg(folder, name).arg(lines).arg(option), &error),
            qPrintable(error));
    }
}

void TestReportLayout::longNamesWrapThenShrinkToALegibleSizeThenEnd()
{
    ReportTemplate report;
    report.page = {100, 60, false, false, 5, 5, 5, 5, {}};
    report.detail = DetailGrid();
    report.detail->rowHeight = 8;
    report.detail->font.size = 10;
    report.detail->columns.push_back({u"名称"_s, u"名称"_s, {}, 32, Qt::AlignLeft, false, {}, {}});
    ReportData data;
    data.columns = {u"名称"_s};
    const QString wraps = u"加厚型六角螺栓套装含平垫弹垫"_s;
    const QString tooLong = u"不锈钢加厚型工业用六角螺栓螺母套装含平垫弹垫及防松垫圈共计二十四件装出口包装"_s;
    data.rows = {{u"螺栓"_s}, {wraps}, {tooLong}};
    const PreparedReport prepared = PrepareReport(report, data);

    QList<double> sizes;
    QStringList cells;
    for (const DrawOp &op : prepared.pages[0].ops) {
        if (op.kind == DrawOp::Kind::Text && op.text != u"名称") {
            sizes << op.font.pointSizeF();
            cells << op.text;
        }
    }
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells[0], u"螺栓"_s);
    // One size for the column, no smaller than a dot-matrix printer prints legibly.
    QVERIFY2(sizes[0] >= kMinimumLegiblePointSize && sizes[0] < 10, qPrintable(QString::number(sizes[0])));
    QCOMPARE(sizes.count(sizes[0]), 3);
    // The middle name fits on two lines: it gains a line break and loses no character.
    QVERIFY2(cells[1].contains(u'\n') && QString(cells[1]).remove(u'\n') == wraps, qPrintable(cells[1]));
    // The longest name still does not fit at the smallest size, so it is cut to two lines ending
    // in an ellipsis.
    QVERIFY2(cells[2].endsWith(u'…') && cells[2].count(u'\n') == 1, qPrintable(cells[2]));
}

void TestReportLayout::quantitiesAreSummedOnlyWhereTheLinesShareOneUnit()
{
    PrintContext t;
    InsertFullBill(t, 3, 8); // page 1: 只 and 个; page 2: 个 only
    const PreparedReport report = preparedBill(t, u"送货单-241x140"_s, 3, PrintOption::AllData);
    QCOMPARE(report.pages.size(), 2u);
    const QStringList first = PageTexts(report.pages[0]);
    const QStringList second = PageTexts(report.pages[1]);
    QVERIFY2(!first.contains(u"21"_s), qPrintable(first.join(u'|')));  // 1 + … + 6 of two units
    QVERIFY(first.contains(u"31.50"_s));                               // amounts still add up
    QVERIFY2(second.contains(u"15"_s), qPrintable(second.join(u'|'))); // 7 个 + 8 个
    QVERIFY(second.contains(u"22.50"_s));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
