#include "runtool.h"
#include "printfixtures.h"

#include "fakereportoutput.h"

#include "management/statement.h"
#include "printing/billprintjob.h"
#include "printing/pdftounicode.h"
#include "printing/reportpainter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The text a PDF viewer finds, searches and copies is the text printed: no radical or other
// look-alike stands for a character the font draws with the same glyph.
class TestPdfText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shippedTemplatesReadAsPrinted_data();
    void shippedTemplatesReadAsPrinted();
    void fileStaysSoundAfterItsMapsAreRewritten();
    void mapEntriesAreRenamed_data();
    void mapEntriesAreRenamed();
    void longSectionsAreSplit();
    void unreadableFilesAreLeftAlone();
};

namespace {

// The text without white space: pdftotext puts its own between words and lines, and writes every
// space character as a plain one.
QString withoutSpace(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// The characters that are CJK radicals, as "U+2F26 ⾦".
QString radicalsIn(const QString &text)
{
    QStringList found;
    for (const uint code : text.toUcs4()) {
        const char32_t c = code;
        if (c >= 0x2E80 && c <= 0x2FDF)
            found << u"U+%1 %2"_s.arg(QString::number(code, 16).toUpper(), QString::fromUcs4(&c, 1));
    }
    return found.join(u", "_s);
}

// Every in-use entry of the cross-reference table points at its object, and startxref at the table.
void verifyCrossReferences(const QByteArray &pdf)
{
    const QRegularExpressionMatch startxref =
        QRegularExpression(u"startxref\\s+(\\d+)\\s+%%EOF\\s*$"_s).match(QString::fromLatin1(pdf));
    QVERIFY(startxref.hasMatch());
    const qsizetype table = startxref.captured(1).toLongLong();
    QVERIFY2(pdf.mid(table, 5) == "xref\n", pdf.mid(table, 20).constData());
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    const QList<QByteArray> section = lines.at(1).split(' ');
    const int first = section.at(0).toInt();
    const int count = section.at(1).toInt();
    QVERIFY(count > 10);
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = lines.at(2 + i);
        if (entry.at(17) != 'n')
            continue;
        const QByteArray object = QByteArray::number(first + i) + " 0 obj";
        QVERIFY2(pdf.mid(entry.left(10).toLongLong(), object.size()) == object, object.constData());
    }
}

// Every ToUnicode stream's /Length is the count of bytes up to its endstream.
void verifyMapLengths(const QByteArray &pdf)
{
    const QRegularExpression stream(u"<< /Length (\\d+) >>\\nstream\\n"_s);
    int maps = 0;
    for (auto it = stream.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype data = match.capturedEnd();
        const qsizetype length = match.captured(1).toLongLong();
        if (!pdf.mid(data, length).contains("begincmap"))
            continue;
        ++maps;
        QVERIFY2(pdf.mid(data + length).startsWith("\nendstream") &&
                     pdf.mid(data, length).endsWith("end\nend\n"),
                 pdf.mid(data + length - 20, 40).constData());
    }
    QVERIFY(maps >= 1);
}

// A bill whose every line, label and the customer's name use characters that Noto Sans CJK draws like
// a radical or another code point: 金 大 日 人 小 户 文 示 页, 胶, the ideographic space, ～ and ／.
void insertSearchableBill(PrintContext &t, qint64 interId)
{
    ExecSql(t.db(), u"update cqcompanyinfo set FCName=?, FCAddress=?, FCPhone=? where FItemID=1"_s,
            {u"广州岚拓五金有限公司"_s, u"广州市白云区石井大道88号"_s, u"020-12345678"_s});
    InsertBill(t.db(), interId, u"大金五金文具胶粘店"_s, 9);
    // The firm renamed its bill type: the notes carry the new name as their title.
    ExecSql(t.db(), u"update cqStockBillType set FCaptionName=? where FTypeID=103"_s, {u"五金送货单"_s});
    ExecSql(t.db(), u"update cqsalebill set faddress=?, fcslinker=?, fcsphone=? where FInterID=?"_s,
            {u"佛山市示范区金山路小石桥18号"_s, u"王大户"_s, u"13800138000"_s, interId});
    ExecSql(t.db(), u"update cqsalebill set fxinghao=?, fguige=? where FInterID=? and FEntryID=1"_s,
            {u"中性玻璃胶"_s, u"300ml／支"_s, interId});
    ExecSql(t.db(), u"update cqsalebill set fxinghao=?, fguige=? where FInterID=? and FEntryID=2"_s,
            {u"不锈钢合页"_s, u"10～20mm"_s, interId});
}

} // namespace

void TestPdfText::initTestCase()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
}

void TestPdfText::shippedTemplatesReadAsPrinted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("words");
    const QStringList bill = {u"五金送货单"_s,
                              u"客户名称：大金五金文具胶粘店"_s,
                              u"送货日期：2026-12-12"_s,
                              u"联系人：王大户"_s,
                              u"佛山市示范区金山路小石桥18号"_s,
                              u"中性玻璃胶"_s,
                              u"10～20mm"_s,
                              u"300ml／支"_s,
                              u"金额"_s,
                              u"电话：020-12345678"_s};
    QTest::newRow("送货单-241x140") << u"送货单-241x140"_s << bill + QStringList{u"本页小计"_s, u"第1页"_s};
    QTest::newRow("送货单-不含单价-241x140")
        << u"送货单-不含单价-241x140"_s << bill + QStringList{u"本页小计"_s, u"第2页"_s};
    QTest::newRow("送货单-A4") << u"送货单-A4"_s << bill + QStringList{u"合计金额（大写）：陆拾柒元伍角"_s};
    QTest::newRow("销售对账单-A4") << u"销售对账单-A4"_s
                                   << QStringList{u"大金五金文具胶粘店"_s, u"中性玻璃胶"_s, u"金额"_s,
                                                  u"日期"_s, u"本客户合计"_s};
}

// Each shipped template, filled and written as the clerk exports it: pdftotext reads on every page
// exactly the texts drawn there (white space aside).
void TestPdfText::shippedTemplatesReadAsPrinted()
{
    QFETCH(QString, name);
    QFETCH(QStringList, words);
    PrintContext t;
    insertSearchableBill(t, 57);
    ReportJob job;
    if (name.startsWith(u"销售对账单")) {
        const TemplateLoad load = LoadWorkingTemplate(t.context, name);
        QCOMPARE(load.problem, TemplateProblem::None);
        job = MakeReportJob(t.context, name, load.report);
        const BoundSql query =
            StatementQuery(t.db(), {QDate(2026, 12, 1), QDate(2026, 12, 31), QString(), u"张三"_s});
        BindQuery(t.db(), job, {query.sql, query.values});
    } else {
        const BillPrintJob prepared = PrepareBillPrintJob(t.context, name, 57, PrintOption::AllData);
        QCOMPARE(prepared.problem, TemplateProblem::None);
        job = prepared.job;
    }
    const PreparedReport report = job.prepare();

    const QString pdf = t.home.home().root() + u"/note.pdf"_s;
    QString error;
    QVERIFY2(WriteReportPdf(report, pdf, &error), qPrintable(error));
    const QString text = RunTool(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    QVERIFY2(radicalsIn(text).isEmpty(), qPrintable(radicalsIn(text)));
    const QString searchable = withoutSpace(text);
    for (const QString &word : words)
        QVERIFY2(searchable.contains(withoutSpace(word)), qPrintable(word));

    const QStringList pages = text.split(u'\f');
    QCOMPARE(pages.size(), qsizetype(report.pages.size()) + 1); // the last page ends with a form feed too
    for (std::size_t p = 0; p < report.pages.size(); ++p)
        QCOMPARE(withoutSpace(pages.at(qsizetype(p))),
                 withoutSpace(PageTexts(report.pages[p]).join(QString())));
}

// A file of two pages in two faces of the font, its maps rewritten: the cross-reference table and
// every stream length still hold, and the text reads as printed.
void TestPdfText::fileStaysSoundAfterItsMapsAreRewritten()
{
    PreparedReport report;
    report.title = u"送货单"_s;
    report.page = {210, 297, false, false, 0, 0, 0, 0, {}};
    QFont regular(u"Noto Sans CJK SC"_s, 10);
    QFont bold = regular;
    bold.setBold(true);
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QStringList lines = {u"金额合计 日期"_s, u"胶带 10～20mm 个／箱"_s, u"第1页　共2页"_s};
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.ops.push_back({.kind = DrawOp::Kind::Image, .rect = QRectF(10, 10, 20, 20), .image = logo});
        for (int i = 0; i < int(lines.size()); ++i)
            page.ops.push_back(
                {.rect = QRectF(10, 40 + 10 * i, 150, 8), .text = lines[i], .font = p == 0 ? regular : bold});
        report.pages.push_back(page);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"note.pdf"_s);
    QString error;
    QVERIFY2(WriteReportPdf(report, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    verifyCrossReferences(pdf);
    verifyMapLengths(pdf);

    const QString text = RunTool(u"pdftotext"_s, {u"-raw"_s, path, u"-"_s});
    const QString page = withoutSpace(lines.join(QString()));
    QCOMPARE(withoutSpace(text), page + page);
    QVERIFY2(RunTool(u"pdfinfo"_s, {path}).contains(QRegularExpression(u"Pages:\\s+2\\n"_s)), "pdfinfo");
}

void TestPdfText::mapEntriesAreRenamed_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one code") << QByteArray("2 beginbfchar\n<0003> <2F26>\n<0004> <0041>\nendbfchar")
                              << QByteArray("2 beginbfchar\n<0003> <91D1>\n<0004> <0041>\nendbfchar");
    QTest::newRow("range split around a code")
        << QByteArray("1 beginbfrange\n<0010> <0014> <2F24>\nendbfrange")
        << QByteArray("3 beginbfrange\n<0010> <0011> <2F24>\n<0012> <0012> <91D1>\n<0013> <0014> "
                      "<2F27>\nendbfrange");
    QTest::newRow("range starting and ending on a code")
        << QByteArray("2 beginbfrange\n<0000> <0000> <0000>\n<0020> <0022> <3000>\nendbfrange")
        << QByteArray("4 beginbfrange\n<0000> <0000> <0000>\n<0020> <0020> <5927>\n<0021> <0021> <3001>\n"
                      "<0022> <0022> <5C0F>\nendbfrange");
    QTest::newRow("range onto an array")
        << QByteArray("1 beginbfrange\n<0001> <0004> [<0041> <2F26> <0009> <2003>]\nendbfrange")
        << QByteArray("1 beginbfrange\n<0001> <0004> [<0041> <91D1> <0020> <3000> ]\nendbfrange");
    QTest::newRow("ideograph beyond the first plane")
        << QByteArray("1 beginbfchar\n<00A0> <2E87>\nendbfchar")
        << QByteArray("1 beginbfchar\n<00A0> <D841DE28>\nendbfchar");
    QTest::newRow("lower-case hex")
        << QByteArray("1 beginbfrange\n<000a> <000c> <2f25>\nendbfrange")
        << QByteArray("3 beginbfrange\n<000A> <000A> <2F25>\n<000B> <000B> <91D1>\n<000C> <000C> "
                      "<2F27>\nendbfrange");
    QTest::newRow("broken section is left as written")
        << QByteArray("1 beginbfchar\n<0003> <2F26\nendbfchar")
        << QByteArray("1 beginbfchar\n<0003> <2F26\nendbfchar");
}

// The radicals ⾦ (U+2F26) and ⺇ (U+2E87), the tab, the em space, and, for the ends of a range, the
// ideographic space and U+3002 standing for 大 and 小.
void TestPdfText::mapEntriesAreRenamed()
{
    QFETCH(QByteArray, sections);
    QFETCH(QByteArray, expected);
    const QHash<char32_t, char32_t> names = {{0x2F26, 0x91D1}, {0x2E87, 0x20628}, {0x0009, 0x0020},
                                             {0x2003, 0x3000}, {0x3000, 0x5927},  {0x3002, 0x5C0F}};
    const QByteArray head = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const QByteArray tail = "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    QCOMPARE(RemapToUnicodeCMap(head + sections + tail, names), head + expected + tail);
}

// A section holds at most 100 entries: a range that falls apart into more is written as several.
void TestPdfText::longSectionsAreSplit()
{
    QHash<char32_t, char32_t> names;
    for (char32_t radical = 0x2F00; radical < 0x2F00 + 256; radical += 2)
        names.insert(radical, 0x4E00 + radical - 0x2F00);
    const QByteArray map = RemapToUnicodeCMap("1 beginbfrange\n<0100> <01FF> <2F00>\nendbfrange\n", names);
    const QList<QByteArray> counts = {"100 beginbfrange", "100 beginbfrange", "56 beginbfrange"};
    qsizetype at = 0;
    for (const QByteArray &count : counts) {
        at = map.indexOf(count, at);
        QVERIFY2(at >= 0, map.constData());
    }
    QCOMPARE(map.count("endbfrange"), 3);
    QVERIFY(map.contains("\n<0100> <0100> <4E00>\n<0101> <0101> <2F01>\n"));
    QVERIFY(map.endsWith("<01FF> <01FF> <2FFF>\nendbfrange\n"));
}

// What is not a single-revision file with a cross-reference table comes back as none; a file without
// a name to change comes back as it was.
void TestPdfText::unreadableFilesAreLeftAlone()
{
    const QHash<char32_t, char32_t> names = {{0x2F26, 0x91D1}};
    QVERIFY(!RemapPdfToUnicode("not a PDF file", names));
    QVERIFY(!RemapPdfToUnicode("%PDF-1.4\nstartxref\n999999\n%%EOF\n", names));
    const QByteArray body = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n";
    const QByteArray table = "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 >>\n";
    const QByteArray plain = body + table + "startxref\n" + QByteArray::number(body.size()) + "\n%%EOF\n";
    QVERIFY(RemapPdfToUnicode(plain, names) == plain);
    QVERIFY(!RemapPdfToUnicode(QByteArray(plain).replace("/Size 2", "/Size 2 /Prev 400"), names));
}

QTEST_MAIN(TestPdfText)
#include "tst_pdftext.moc"
