/*
 * Checks the JSON template format and the text expressions used inside template items.
 * ReadTemplate parses a template and reports what is wrong with a path such as
 * pageHeader.items[0].width. WriteTemplate writes the template back, leaving defaults out and
 * keeping extra keys. TextTemplate::parse compiles text holding {…} expressions, and evaluate
 * fills them from an ExpressionScope. The Scope here is a fixed row with fixed sums, page numbers
 * and patterns, so every expected string can be worked out by hand.
 */
#include "printing/reportexpression.h"
#include "printing/templatejson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReportTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryPartAndWritesItBackWithUnknownKeys();
    void malformedFilesAreReported_data();
    void malformedFilesAreReported();
    void expressions_data();
    void expressions();
    void expressionErrors_data();
    void expressionErrors();
};

namespace {

// One row ("客户" = "甲方", "金额" = 12.5, "数量" = "3") on page 2 of 3; the parameter "本单总金额" is 1234.5.
class Scope : public ExpressionScope
{
public:
    // Names not in the table give an invalid QVariant, which the expressions print as empty. The
    // hash is rebuilt on every call.
    QVariant value(const QString &name) const override
    {
        const QHash<QString, QVariant> values = {{u"客户"_s, u"甲方"_s},
                                                 {u"金额"_s, 12.5},
                                                 {u"数量"_s, u"3"_s},
                                                 {u"本单总金额"_s, 1234.5},
                                                 {u"单位 名"_s, u"个"_s}};
        return values.value(name);
    }
    // No amounts in "单价": its sums are empty.
    QVariant sum(const QString &field, bool pageOnly) const override
    {
        // Only 金额 has sums: 100 for the whole report and 25 for the page. Any other field gives an
        // invalid QVariant.
        return field == u"金额" ? QVariant(pageOnly ? 25.0 : 100.0) : QVariant();
    }
    int printCount() const override { return 2; }
    int pageNo() const override { return 2; }
    int pageCount() const override { return 3; }
    QDate today() const override { return QDate(2026, 12, 1); }
    QString pattern(const QString &name) const override
    {
        // 金额精度 maps to a money pattern. Any other name is returned unchanged, which lets a literal
        // pattern pass straight through.
        return name == u"金额精度" ? u"#,##0.00"_s : name;
    }
};

// The template sets keys such as designer.grid, font.kerning, page.tray, margins.gutter, a section
// color, an item opacity, zebra and a column hint, and the round trip must keep all of them.
const char kFullTemplate[] = R"({
  "formatVersion": 1,
  "title": "测试",
  "designer": {"grid": 2},
  "font": {"family": "Noto Sans CJK SC", "size": 9, "kerning": true},
  "page": {"width": 241, "height": 140, "continuous": true, "tray": "A",
           "margins": {"left": 8, "top": 6, "gutter": 1}},
  "parameters": [{"name": "本单总金额", "format": "money"}],
  "pageHeader": {"height": 30, "color": "red", "items": [
    {"type": "picture", "name": "LOGOIMAGE", "width": 20, "height": 15, "opacity": 0.5},
    {"x": 22, "width": 100, "height": 8, "text": "{公司名称}", "align": "center", "valign": "top",
     "font": {"bold": true, "size": 15}, "shrinkToFit": true},
    {"type": "line", "y": 29, "width": 225, "lineWidth": 0.4}
  ]},
  "detail": {"rowHeight": 7, "rowsPerPage": 6, "fillBlankRows": true, "pageSum": true, "zebra": true,
             "columns": [{"caption": "数量", "field": "数量", "width": 20, "align": "right", "sum": true,
                          "pattern": "数量精度", "hint": "qty"}]},
  "pageFooter": {"height": 10, "items": [{"type": "field", "field": "制单人员", "width": 40, "height": 6}]}
})";

} // namespace

void TestReportTemplate::readsEveryPartAndWritesItBackWithUnknownKeys()
{
    QString error;
    const std::optional<ReportTemplate> report = ReadTemplate(kFullTemplate, &error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->page.width, 241.0);
    QVERIFY(report->page.continuous);
    QCOMPARE(report->page.marginTop, 6.0);
    // The bottom margin is absent from the file and reads as 10.
    QCOMPARE(report->page.marginBottom, 10.0);
    QCOMPARE(report->pageHeader.items.size(), 3u);
    const ReportItem &title = report->pageHeader.items[1];
    QCOMPARE(title.kind, ReportItem::Kind::Text);
    // The align value center and the valign value top combine into one Qt alignment.
    QCOMPARE(title.align, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(title.font.bold && title.shrinkToFit);
    QCOMPARE(report->pageHeader.items[2].kind, ReportItem::Kind::Line);
    QVERIFY(report->hasDetailGrid());
    QCOMPARE(report->detail->rowsPerPage, 6);
    QCOMPARE(report->detail->columns[0].align, Qt::AlignRight);
    QVERIFY(report->parameter(u"本单总金额"_s));
    QCOMPARE(report->pageFooter.items[0].field, u"制单人员"_s);

    // Writing, reading and writing again must give the same bytes, so the written form is stable.
    const QByteArray written = WriteTemplate(*report);
    const std::optional<ReportTemplate> again = ReadTemplate(written, &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(WriteTemplate(*again), written);

    const QJsonObject root = QJsonDocument::fromJson(written).object();
    QCOMPARE(root[u"designer"_s][u"grid"_s].toInt(), 2);
    QVERIFY(root[u"font"_s][u"kerning"_s].toBool());
    QCOMPARE(root[u"page"_s][u"tray"_s].toString(), u"A"_s);
    QCOMPARE(root[u"page"_s][u"margins"_s][u"gutter"_s].toInt(), 1);
    QCOMPARE(root[u"parameters"_s][0][u"format"_s].toString(), u"money"_s);
    QCOMPARE(root[u"pageHeader"_s][u"color"_s].toString(), u"red"_s);
    QCOMPARE(root[u"pageHeader"_s][u"items"_s][0][u"opacity"_s].toDouble(), 0.5);
    QVERIFY(root[u"detail"_s][u"zebra"_s].toBool());
    QCOMPARE(root[u"detail"_s][u"columns"_s][0][u"hint"_s].toString(), u"qty"_s);
    // Defaults are left out.
    const QJsonObject text = root[u"pageHeader"_s][u"items"_s][1].toObject();
    // A text item's type, an unset y, wordWrap, the page orientation, the right margin and an
    // absent report header are all treated as defaults here.
    QVERIFY(!text.contains(u"type"_s) && !text.contains(u"y"_s) && !text.contains(u"wordWrap"_s));
    QVERIFY(!root[u"page"_s].toObject().contains(u"orientation"_s));
    QVERIFY(!root[u"page"_s][u"margins"_s].toObject().contains(u"right"_s));
    QVERIFY(!root.contains(u"reportHeader"_s));
}

void TestReportTemplate::malformedFilesAreReported_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const QByteArray full(kFullTemplate);
    QTest::newRow("empty file") << QByteArray() << u"不完整或已损坏"_s;
    // Half of the full template breaks the JSON, and so does a file of binary bytes; both give the
    // corrupted-file message.
    QTest::newRow("truncated") << full.left(full.size() / 2) << u"不完整或已损坏"_s;
    QTest::newRow("binary") << QByteArray("\x00\x01GRF\xff", 6) << u"不完整或已损坏"_s;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << u"不是打印模板文件"_s;
    QTest::newRow("no version") << QByteArray(R"({"title": "x"})") << u"formatVersion"_s;
    // A newer formatVersion is refused, with its number in the message.
    QTest::newRow("newer version") << QByteArray(R"({"formatVersion": 7})") << u"版本 7"_s;
    QTest::newRow("text for a number")
        << QByteArray(R"({"formatVersion": 1, "page": {"width": "241"}})") << u"page.width"_s;
    QTest::newRow("negative size")
        << QByteArray(R"({"formatVersion": 1, "pageHeader": {"height": 5, "items": [{"width": -3}]}})")
        << u"pageHeader.items[0].width"_s;
    QTest::newRow("unknown item type")
        << QByteArray(R"({"formatVersion": 1, "pageFooter": {"items": [{"type": "chart"}]}})")
        << u"pageFooter.items[0].type"_s;
    QTest::newRow("fractional rows")
        << QByteArray(R"({"formatVersion": 1, "detail": {"rowsPerPage": 2.5}})") << u"detail.rowsPerPage"_s;
    QTest::newRow("column is not an object")
        << QByteArray(R"({"formatVersion": 1, "detail": {"columns": [3]}})") << u"detail.columns[0]"_s;
    // Left and right margins of 30 each exceed the 50-wide page.
    QTest::newRow("margins beyond the paper")
        << QByteArray(R"({"formatVersion": 1, "page": {"width": 50, "margins": {"left": 30, "right": 30}}})")
        << u"页边距"_s;
    QTest::newRow("bad expression")
        << QByteArray(R"({"formatVersion": 1, "reportFooter": {"items": [{"text": "合计{Sum(}"}]}})")
        << u"reportFooter.items[0].text"_s;
    QTest::newRow("parameter without name")
        << QByteArray(R"({"formatVersion": 1, "parameters": [{"value": 1}]})") << u"parameters[0].name"_s;
}

void TestReportTemplate::malformedFilesAreReported()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QString error;
    QVERIFY(!ReadTemplate(json, &error));
    // Only a substring is compared, so the message may carry text around the path.
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestReportTemplate::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("literal") << u"送货单"_s << u"送货单"_s;
    QTest::newRow("column") << u"客户：{客户}"_s << u"客户：甲方"_s;
    QTest::newRow("bracketed name") << u"{[单位 名]}"_s << u"个"_s;
    // Unknown names print empty, and doubled braces print a single brace.
    QTest::newRow("unknown name is empty") << u"[{没有}]"_s << u"[]"_s;
    QTest::newRow("braces") << u"{{x}} {客户}"_s << u"{x} 甲方"_s;
    QTest::newRow("page of pages") << u"第{PageNo()}页 共{ pagecount() }页"_s << u"第2页 共3页"_s;
    QTest::newRow("named pattern") << u"{Format(本单总金额, '金额精度')}"_s << u"1,234.50"_s;
    QTest::newRow("literal pattern") << u"{Format(金额, \"#0.000\")}"_s << u"12.500"_s;
    QTest::newRow("capitals") << u"{Capitals(本单总金额)}"_s << u"壹仟贰佰叁拾肆元伍角整"_s;
    QTest::newRow("sums") << u"{Sum(金额)}/{PageSum(金额)}"_s << u"100/25"_s;
    // The text "3" works as a number in arithmetic: (12.5 + 3) × 2 − (−1) = 32. Between two texts,
    // + joins them instead.
    QTest::newRow("arithmetic") << u"{(金额 + 数量) * 2 - -1}"_s << u"32"_s;
    QTest::newRow("division by zero is empty") << u"[{金额 / 0}]"_s << u"[]"_s;
    QTest::newRow("joins texts") << u"{客户 + '公司'}"_s << u"甲方公司"_s;
    QTest::newRow("today") << u"{Today()} {Today('yyyy年M月d日')}"_s << u"2026-12-01 2026年12月1日"_s;
    QTest::newRow("quote in text") << u"{'It''s'}"_s << u"It's"_s;
    // A sum of a field with no sums is empty, and Format and Capitals of an empty value stay empty
    // instead of printing zero.
    QTest::newRow("no amounts, no total")
        << u"[{Sum(单价)}|{Format(Sum(单价), '金额精度')}|{Capitals(Sum(单价))}|{Capitals(没有)}]"_s
        << u"[|||]"_s;
    // PrintCount 2 counts as true. If treats 0 and an unknown name as false, and a non-empty text
    // as true.
    QTest::newRow("reprint") << u"{If(PrintCount(), '补打', '')}{PrintCount()}"_s << u"补打2"_s;
    QTest::newRow("if on zero and blank")
        << u"[{If(0, 'a', 'b')}{If(没有, 'a', 'b')}{If(客户, 'a', 'b')}]"_s << u"[bba]"_s;
}

void TestReportTemplate::expressions()
{
    QFETCH(QString, text);
    QString error;
    const std::optional<TextTemplate> parsed = TextTemplate::parse(text, &error);
    QVERIFY2(parsed, qPrintable(error));
    // QTEST compares the result with the expected column of the current row.
    QTEST(parsed->evaluate(Scope()), "expected");
}

void TestReportTemplate::expressionErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed brace") << u"合计{Sum(金额)"_s;
    QTest::newRow("stray closing brace") << u"合计}"_s;
    QTest::newRow("unknown function") << u"{Eval('1')}"_s;
    QTest::newRow("wrong argument count") << u"{Format(金额)}"_s;
    QTest::newRow("sum of a value") << u"{Sum(1 + 2)}"_s;
    QTest::newRow("unclosed text") << u"{'abc}"_s;
    QTest::newRow("trailing operator") << u"{金额 +}"_s;
    QTest::newRow("two values") << u"{金额 数量}"_s;
}

void TestReportTemplate::expressionErrors()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!TextTemplate::parse(text, &error));
    // The error message must quote the whole faulty text.
    QVERIFY(error.contains(text));
}

// No widgets are needed to parse templates, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
