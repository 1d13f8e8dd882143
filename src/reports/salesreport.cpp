/*
 * Defines six sales reports (customer, product, salesman, driver, vehicle and profit) as
 * SalesReportDef values that are built once and looked up by kind. It turns a definition, a date
 * range and filter or key texts into parameterised SQL over cqsalebill. Summary statements group
 * the counted lines by the report's group columns and sum quantity, amount and profit. Detail
 * statements list the lines matching a chosen key. CountedLines keeps the shared WHERE clause and
 * its bound values in step. Further helpers type the result rows, format cells by the system's
 * rounding patterns, build the report indexes and rank keys by amount.
 */
#include "salesreport.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/numberpattern.h"
#include "core/sysparas.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The profit of a line is its quantity times the difference of fprice and fgrcb. The same
// expression serves as a detail column and, wrapped in SUM, as a summary total.
const QString kProfitOfLine = u"fqty*(fprice-fgrcb)"_s;

ReportColumn text(const QString &header, const QString &column)
{
    // Every ReportColumn member other than header and expression keeps its default.
    return {.header = header, .expression = column};
}

QList<ReportColumn> totals(const QString &qty, const QString &amount)
{
    // Three summed columns in fixed order: quantity, amount, profit. Each is also summed in the
    // footer.
    return {
        {.header = qty, .expression = u"SUM(fqty)"_s, .value = ReportValue::Quantity, .footerSum = true},
        {.header = amount, .expression = u"SUM(famount)"_s, .value = ReportValue::Amount, .footerSum = true},
        {.header = u"利润"_s,
         .expression = u"SUM("_s + kProfitOfLine + u')',
         .value = ReportValue::Amount,
         .footerSum = true}};
}

// The salesman, driver and vehicle reports differ only in their key and texts.
SalesReportDef keyReport(SalesReportKind kind, const QString &number, const QString &title, int permission,
                         const ReportField &filter, const QString &header, const QString &detailLabel,
                         const QString &detailCaption, const QString &missing)
{
    SalesReportDef def;
    def.kind = kind;
    // For number "20" this gives TfrmRptSale20, and the detail becomes TfrmRptSale20_Det.
    def.summaryName = u"TfrmRptSale"_s + number;
    def.caption = title;
    def.titleText = u"  "_s + title;
    def.openPermission = permission;
    // Export permission is the open permission plus 3, so 116110 gives 116113.
    def.exportPermission = permission + 3;
    def.searchCaption = u"查找(刷新)"_s;
    def.groupColumns = {{.header = header, .expression = filter.column, .footerCaption = true}};
    def.totalColumns = totals(u"数量"_s, u"金额"_s);
    def.filters = {filter};
    def.detailName = def.summaryName + u"_Det"_s;
    def.detailCaption = detailCaption;
    // The detail key is the filter's column and object name, with the detail window's own label.
    def.detailKeys = {{filter.column, detailLabel, filter.objectName}};
    def.missingKeyMessage = missing;
    return def;
}

std::map<SalesReportKind, SalesReportDef> makeReports()
{
    using enum SalesReportKind;
    std::map<SalesReportKind, SalesReportDef> reports;

    SalesReportDef customer;
    customer.kind = Customer;
    customer.summaryName = u"TfrmRptSale01"_s;
    customer.caption = u"客户销售汇总表"_s;
    customer.titleText = u"  客户销售汇总表"_s;
    customer.openPermission = 115010;
    customer.exportPermission = 115013;
    customer.searchCaption = u"查找(刷新)"_s;
    customer.groupColumns = {{.header = u"客户名称"_s, .expression = u"fcs"_s, .footerCaption = true}};
    customer.totalColumns = totals(u"数量"_s, u"金额"_s);
    customer.filters = {{u"fcs"_s, u"客户名称:"_s, u"edcs"_s}};
    customer.detailName = u"TfrmRptSale01_Det"_s;
    customer.detailCaption = u"客户销售明细表"_s;
    // The customer filter doubles as the detail key, so the same fcs column both narrows the
    // summary and picks the lines.
    customer.detailKeys = customer.filters;
    customer.missingKeyMessage = u"必须输入【客户名称】！"_s;
    reports[Customer] = customer;

    SalesReportDef product;
    product.kind = Product;
    product.summaryName = u"TfrmRptSale02"_s;
    product.caption = u"产品销售汇总表"_s;
    product.titleText = u"  产品销售汇总表"_s;
    product.openPermission = 115110;
    product.exportPermission = 115113;
    product.searchCaption = u"查找(刷新)"_s;
    product.groupColumns = {{.header = u"产品描述"_s, .expression = u"fname"_s, .footerCaption = true},
                            text(u"产品名称"_s, u"fxinghao"_s),
                            text(u"规格"_s, u"fguige"_s)};
    product.totalColumns = totals(u"数量"_s, u"金额"_s);
    product.filters = {{u"fxinghao"_s, u"产品名称:"_s, u"edxinghao"_s},
                       {u"fguige"_s, u"规格:"_s, u"edguige"_s}};
    // Both product filters join the WHERE clause even when their text is empty, so the statement
    // always binds the same number of values.
    product.filtersAlwaysApplied = true;
    product.detailName = u"TfrmRptSale02_Det"_s;
    product.detailCaption = u"产品销售明细表"_s;
    product.detailKeys = product.filters;
    product.missingKeyMessage = u"必须输入【产品名称】或者【规格】！"_s;
    reports[Product] = product;

    reports[Salesman] = keyReport(Salesman, u"20"_s, u"业务员销售汇总表"_s, 116110,
                                  {u"fyewuyuan"_s, u"业务员:"_s, u"edyewuyuan"_s}, u"业务员"_s,
                                  u"业  务  员:"_s, u"业务员销售明细表"_s, u"必须输入【业务员】！"_s);
    SalesReportDef driver =
        keyReport(Driver, u"21"_s, u"司机送货汇总表"_s, 116210, {u"fsiji"_s, u"司机姓名:"_s, u"edsiji"_s},
                  u"司机姓名"_s, u"司机姓名:"_s, u"司机送货明细表"_s, u"必须输入【司机姓名】！"_s);
    driver.searchCaption = u"生成报表"_s;
    // detailColumns() appends these after the standard columns, so the driver detail ends with a
    // second driver column.
    driver.extraDetailColumns = {text(u"司机"_s, u"fsiji"_s)};
    reports[Driver] = driver;
    SalesReportDef vehicle = keyReport(Vehicle, u"22"_s, u"车号送货汇总表"_s, 116310,
                                       {u"fchepai"_s, u"车牌号码:"_s, u"edchehao"_s}, u"车牌号码"_s,
                                       u"车牌号码:"_s, u"车号送货明细表"_s, u"必须输入【车牌号码】！"_s);
    vehicle.extraDetailColumns = {text(u"司机"_s, u"fsiji"_s), text(u"车牌号码"_s, u"fchepai"_s)};
    reports[Vehicle] = vehicle;

    SalesReportDef profit;
    profit.kind = Profit;
    profit.summaryName = u"TfrmRptSale10"_s;
    profit.caption = u"销售利润统计表"_s;
    profit.titleText = u"  销售利润统计表"_s;
    profit.openPermission = 116410;
    profit.exportPermission = 115813;
    profit.searchCaption = u"查找(刷新)"_s;
    profit.hint = u"提示: 本报表取数自同一时间段内销售送货单的【销售单价】和【成本价】的差额"_s;
    profit.groupColumns = {{.header = u"产品描述"_s, .expression = u"fname"_s, .footerCaption = true},
                           text(u"产品名称"_s, u"fxinghao"_s),
                           text(u"规格"_s, u"fguige"_s),
                           {.header = u"单位"_s, .expression = u"funit"_s, .centred = true}};
    profit.totalColumns = totals(u"销售数量"_s, u"销售金额"_s);
    // The profit report has no filters and no detail keys, so DetailKeyOfRow always gives it an
    // empty key. blankZeros makes ReportCellText show zero numbers as blank.
    profit.sortable = false;
    profit.blankZeros = true;
    reports[Profit] = profit;
    return reports;
}

// The expressions in column order; they serve as the select list and as the grouping keys.
QStringList expressions(const QList<ReportColumn> &columns)
{
    QStringList list;
    for (const ReportColumn &column : columns)
        list << column.expression;
    return list;
}

// The lines every report counts: lines of bills that are not voided, dated within the range, both days
// included, narrowed by the conditions added. The date column holds "yyyy-MM-dd" or
// "yyyy-MM-dd hh:mm:ss"; comparing it with the first day and the day after the last keeps both forms
// and lets the date index serve the range.
class CountedLines
{
public:
    // The upper bound is the day after range.to with a strict "<". A one-day range D binds D and
    // D+1, which keeps every time of day on D. The values follow the placeholders in order.
    CountedLines(const DateRange &range, ReportBills bills)
        : m_where(u"FBillStatus<>? AND FDate>=? AND FDate<?"_s), m_values{u"已作废"_s, DateText(range.from),
                                                                          DateText(range.to.addDays(1))}
    {
        if (bills == ReportBills::DeliveriesOnly)
            equalTo(u"ftype"_s, 1);
    }

    // Each condition appends its SQL and its value in the same call. Only the column name is
    // joined into the text; the value is bound. The ESCAPE clause makes backslash the pattern's
    // escape character.
    void containing(const QString &column, const QString &text)
    {
        m_where += u" AND "_s + column + u" LIKE ? ESCAPE '\\'"_s;
        m_values << ContainsPattern(text);
    }

    void equalTo(const QString &column, const QVariant &value)
    {
        m_where += u" AND "_s + column + u"=?"_s;
        m_values << value;
    }

    // texts.value(i) gives an empty string for a missing entry, so a short list simply skips the
    // remaining filters unless filtersAlwaysApplied is set.
    void filter(const SalesReportDef &report, const QStringList &texts)
    {
        for (int i = 0; i < report.filters.size(); ++i) {
            const QString text = texts.value(i).trimmed();
            if (!text.isEmpty() || report.filtersAlwaysApplied)
                containing(report.filters.at(i).column, text);
        }
    }

    // The tail, such as GROUP BY or ORDER BY, follows the WHERE clause after a single space.
    ReportStatement select(const QStringList &columns, const QString &tail) const
    {
        return {u"SELECT "_s + columns.join(u',') + u" FROM cqsalebill WHERE "_s + m_where + u' ' + tail,
                m_values};
    }

private:
    QString m_where;
    QVariantList m_values;
};

// Text columns are always read as strings, so NULL becomes "". Numeric columns keep NULL as an
// empty QVariant, which ReportCellText shows blank, and every other value becomes a double.
QList<ReportRow> readRows(QSqlQuery &query, const QList<ReportColumn> &columns, int firstColumn = 0)
{
    QList<ReportRow> rows;
    while (query.next()) {
        ReportRow row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = query.value(firstColumn + i);
            if (columns.at(i).value == ReportValue::Text)
                row << value.toString();
            else if (value.isNull())
                row << QVariant();
            else
                row << value.toDouble();
        }
        rows << row;
    }
    return rows;
}

} // namespace

// Hidden columns are still selected, so their values are in every row; only the listed columns, in
// this order, are read by readRows.
QList<ReportColumn> SalesReportDef::detailColumns() const
{
    auto hiddenText = [](const QString &header, const QString &column) {
        return ReportColumn{.header = header, .expression = column, .hidden = true};
    };
    QList<ReportColumn> columns = {
        hiddenText(u"ID"_s, u"FInterID"_s),
        text(u"日期"_s, u"FDate"_s),
        text(u"单号"_s, u"FBillNo"_s),
        text(u"自编单号"_s, u"FZBBillNo"_s),
        {.header = u"客户名称"_s, .expression = u"fcs"_s, .footerCaption = true},
        text(u"产品名称"_s, u"fxinghao"_s),
        text(u"规格"_s, u"fguige"_s),
        hiddenText(u"颜色"_s, u"fcolor"_s),
        hiddenText(u"包装"_s, u"fpack"_s),
        {.header = u"数量"_s, .expression = u"fqty"_s, .value = ReportValue::Quantity, .footerSum = true},
        hiddenText(u"分段"_s, u"ffenduan"_s),
        {.header = u"单位"_s, .expression = u"funit"_s, .centred = true},
        {.header = u"单价"_s, .expression = u"fprice"_s, .value = ReportValue::Price},
        {.header = u"金额"_s, .expression = u"famount"_s, .value = ReportValue::Amount, .footerSum = true},
        {.header = u"利润"_s, .expression = kProfitOfLine, .value = ReportValue::Amount, .footerSum = true},
        text(u"进货厂家"_s, u"fcompany"_s),
        text(u"说明"_s, u"fdescription"_s),
        text(u"开票状态"_s,
             u"''"_s), // bills keep no invoice state; the column stays for the layout users know
        text(u"发票号"_s, u"finvoiceno"_s),
        text(u"合同号"_s, u"fcontractno"_s),
        text(u"送货地址"_s, u"faddress"_s),
        text(u"备注"_s, u"fmemo"_s),
        text(u"制单"_s, u"fzhidan"_s),
        text(u"经手"_s, u"fjingshou"_s),
        text(u"业务员"_s, u"fyewuyuan"_s),
    };
    // Extra columns go after 业务员; the vehicle detail thus ends with 司机 and 车牌号码.
    return columns + extraDetailColumns;
}

QList<SalesReportKind> SalesReportKinds()
{
    using enum SalesReportKind;
    return {Customer, Product, Salesman, Driver, Vehicle, Profit};
}

const SalesReportDef &SalesReport(SalesReportKind kind)
{
    // The map is built on the first call, and C++ static initialisation runs it once. at() throws
    // std::out_of_range for a kind missing from the map, and makeReports fills all six kinds.
    static const std::map<SalesReportKind, SalesReportDef> reports = makeReports();
    return reports.at(kind);
}

ReportStatement SummaryStatement(const SalesReportDef &report, const DateRange &range,
                                 const QStringList &filterTexts, ReportBills bills)
{
    CountedLines lines(range, bills);
    lines.filter(report, filterTexts);
    // The same keys group and order, so summary rows come sorted by the group columns; the
    // customer report gets "GROUP BY fcs ORDER BY fcs".
    const QString keys = expressions(report.groupColumns).join(u',');
    return lines.select(expressions(report.summaryColumns()), u"GROUP BY "_s + keys + u" ORDER BY "_s + keys);
}

ReportStatement DetailStatement(const SalesReportDef &report, const DateRange &range,
                                const QStringList &keyValues, ReportBills bills)
{
    CountedLines lines(range, bills);
    // Each key becomes an equality on its trimmed value. A missing value binds an empty string,
    // which matches only lines whose column holds "".
    for (int i = 0; i < report.detailKeys.size(); ++i)
        lines.equalTo(report.detailKeys.at(i).column, keyValues.value(i).trimmed());
    // Date first, then bill, then entry, so the lines of one bill stay together in entry order.
    return lines.select(expressions(report.detailColumns()), u"ORDER BY FDate,FInterID,FEntryID"_s);
}

QList<ReportRow> QuerySummary(const QSqlDatabase &db, const SalesReportDef &report, const DateRange &range,
                              const QStringList &filterTexts, ReportBills bills)
{
    const ReportStatement statement = SummaryStatement(report, range, filterTexts, bills);
    QSqlQuery query = ExecSql(db, statement.sql, statement.values);
    QList<ReportRow> rows = readRows(query, report.summaryColumns());
    // A sum over lines that are all empty is NULL; the report shows it as 0.
    for (ReportRow &row : rows)
        for (qsizetype i = report.groupColumns.size(); i < row.size(); ++i)
            row[i] = row.at(i).toDouble();
    return rows;
}

QList<ReportRow> QueryDetail(const QSqlDatabase &db, const SalesReportDef &report, const DateRange &range,
                             const QStringList &keyValues, ReportBills bills)
{
    const ReportStatement statement = DetailStatement(report, range, keyValues, bills);
    QSqlQuery query = ExecSql(db, statement.sql, statement.values);
    return readRows(query, report.detailColumns());
}

QStringList DetailKeyOfRow(const SalesReportDef &report, const QStringList &groupTexts)
{
    QStringList key;
    for (const ReportField &field : report.detailKeys) {
        // indexOf gives -1 when a key column is not a group column, and value(-1) gives an empty
        // string. For the customer report fcs is index 0, so the key is that row's customer text.
        const int col = int(expressions(report.groupColumns).indexOf(field.column));
        key << groupTexts.value(col).trimmed();
    }
    // When every key value is blank, an empty list is returned rather than a list of blanks.
    return DetailKeyGiven(key) ? key : QStringList();
}

bool DetailKeyGiven(const QStringList &keyValues)
{
    // The first non-blank value returns true; an empty list gives false.
    for (const QString &value : keyValues)
        if (!value.trimmed().isEmpty())
            return true;
    return false;
}

QList<MonthAmount> QueryMonthlyAmounts(const QSqlDatabase &db, const SalesReportDef &report,
                                       const DateRange &range, const QStringList &filterTexts,
                                       ReportBills bills)
{
    CountedLines lines(range, bills);
    lines.filter(report, filterTexts);
    // Both stored date forms begin with yyyy-MM, so the first seven characters group lines by
    // month.
    const QString month = u"substr(FDate,1,7)"_s;
    const ReportStatement statement =
        lines.select({month, u"SUM(famount)"_s}, u"GROUP BY "_s + month + u" ORDER BY "_s + month);
    QSqlQuery query = ExecSql(db, statement.sql, statement.values);
    QList<MonthAmount> months;
    while (query.next())
        months << MonthAmount{query.value(0).toString(), query.value(1).toDouble()};
    return months;
}

QStringList DistinctBillValues(const QSqlDatabase &db, const QString &column, const QString &whereColumn,
                               const QString &containing)
{
    // Both names are joined into the SQL text, so they are checked as identifiers first; only the
    // search text is bound.
    if (!IsSqlIdentifier(column) || !(whereColumn.isEmpty() || IsSqlIdentifier(whereColumn)))
        throw DatabaseError(u"报表的查询条件有误。"_s);
    QString sql = u"SELECT DISTINCT "_s + column + u" FROM cqsalebill"_s;
    QVariantList values;
    // A blank search text lists every distinct value with no WHERE clause.
    if (!containing.trimmed().isEmpty()) {
        sql += u" WHERE "_s + whereColumn + u" LIKE ? ESCAPE '\\'"_s;
        values << ContainsPattern(containing.trimmed());
    }
    QSqlQuery query = ExecSql(db, sql + u" ORDER BY "_s + column, values);
    QStringList list;
    while (query.next())
        list << query.value(0).toString();
    return list;
}

// A summary sums the counted lines of a range by its key. An index that begins with the key and holds
// the date, the status and the summed columns hands over the groups in key order from the index alone:
// no table reads and no sort of lines, whatever the range. The product and profit reports share one,
// which begins with the name and specification so that it also serves the product's lookups (latest
// prices, renames) in place of a second scattered product index that every saved line would write.
void IndexSalesReports(const QSqlDatabase &db)
{
    // Each index is its key columns followed by these, e.g. ix_cqsalebill_report_customer ON
    // cqsalebill (fcs, FDate, FBillStatus, …).
    const QString counted = u"FDate, FBillStatus, ftype, fqty, fprice, famount, FGRCB"_s;
    const QList<std::pair<QString, QString>> keys = {{u"customer"_s, u"fcs"_s},
                                                     {u"item"_s, u"fxinghao, fguige, fname, funit"_s},
                                                     {u"salesman"_s, u"fyewuyuan"_s},
                                                     {u"driver"_s, u"fsiji"_s},
                                                     {u"vehicle"_s, u"fchepai"_s}};
    for (const auto &[name, key] : keys)
        ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_cqsalebill_report_%1 ON cqsalebill (%2, %3)"_s.arg(
                        name, key, counted));
    // The lists of earlier salesmen, drivers and plates read the leading column of the new indexes, the
    // product lookups the item index; the product index of the first form began with the description.
    for (const QString &replaced : {u"fyewuyuan"_s, u"fsiji"_s, u"fchepai"_s, u"product"_s, u"report_product"_s})
        ExecSql(db, u"DROP INDEX IF EXISTS ix_cqsalebill_"_s + replaced);
    // Over a long range SQLite reads these indexes key by key (a skip-scan) instead of the date index
    // only when the table's statistics tell it how few keys there are.
    ExecSql(db, u"ANALYZE cqsalebill"_s);
}

QString ReportCellText(const QVariant &value, ReportValue kind, const TSysParas &sys, bool blankZeros)
{
    // Text is returned as it is, whatever the number settings.
    if (kind == ReportValue::Text)
        return value.toString();
    if (value.isNull())
        return {};
    const double number = value.toDouble();
    // Zero is blanked only when the report asks for it; NULL is blank in every report.
    if (blankZeros && number == 0.0)
        return {};
    switch (kind) {
    case ReportValue::Quantity:
        return FormatNumber(number, sys.qtyround);
    case ReportValue::Price:
        return FormatNumber(number, sys.priceround);
    // Amount and any other numeric kind use the amount pattern.
    default:
        return FormatNumber(number, sys.jineround);
    }
}

QString ReportFooterPattern(const TSysParas &sys)
{
    // The length of the longer pattern minus 2, but never fewer than 2 zeros. Lengths of 6 and 4
    // give 4, so "#0.0000"; any lengths up to 4 give "#0.00".
    const qsizetype longest = std::max(sys.qtyround.size(), sys.priceround.size());
    const qsizetype decimals = std::max<qsizetype>(2, longest - 2);
    return u"#0."_s + QString(decimals, u'0');
}

QString DetailExportTitle(const QStringList &keyValues, const DateRange &range)
{
    // Keys {"A", "B"} give "A-B(" followed by the first day, 至, the last day and ")".
    return keyValues.join(u'-') + u'(' + DateText(range.from) + u'至' + DateText(range.to) + u')';
}

QList<KeyAmount> TopKeysByAmount(const SalesReportDef &report, const QList<ReportRow> &rows, int count)
{
    // Each row's non-blank group texts are joined by spaces, or become "(空)" when all are blank.
    // The amount is read at index groupColumns.size() + 1, so index 2 for the customer report.
    // value() gives 0 when the row is shorter.
    const qsizetype keys = report.groupColumns.size();
    QList<KeyAmount> list;
    for (const ReportRow &row : rows) {
        QStringList texts;
        for (qsizetype i = 0; i < keys; ++i)
            if (!row.at(i).toString().trimmed().isEmpty())
                texts << row.at(i).toString().trimmed();
        list << KeyAmount{texts.isEmpty() ? u"(空)"_s : texts.join(u' '), row.value(keys + 1).toDouble()};
    }
    // A stable sort keeps the incoming order among equal amounts, so ties stay in the summary's
    // key order.
    std::stable_sort(list.begin(), list.end(),
                     [](const KeyAmount &a, const KeyAmount &b) { return a.amount > b.amount; });
    // Only the first `count` entries after sorting are kept.
    if (list.size() > count)
        list.resize(count);
    return list;
}
