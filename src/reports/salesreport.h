#pragma once

#include "reports/reportdates.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct TSysParas;

// The sales reports over the saved bill lines: one summary per key with an optional detail list.
enum class SalesReportKind
{
    Customer,
    Product,
    Salesman,
    Driver,
    Vehicle,
    Profit,
};

// How a report cell is written.
enum class ReportValue
{
    Text,
    Quantity, // "数量精度"
    Price,    // "单价精度"
    Amount,   // "金额精度", also profits
};

struct ReportColumn
{
    QString header;
    QString expression; // a column of cqsalebill or an expression the code writes over them
    ReportValue value = ReportValue::Text;
    bool hidden = false;
    bool centred = false;
    bool footerSum = false;
    bool footerCaption = false; // holds "合计" in the footer
};

// A search box: a filter of the summary or a key of the detail.
struct ReportField
{
    QString column;
    QString label;
    QString objectName;
};

struct SalesReportDef
{
    SalesReportKind kind{};
    QString summaryName; // class name of the summary window
    QString caption;
    QString titleText; // the title panel, also the operation log's module
    int openPermission = 0;
    int exportPermission = 0;
    QString searchCaption;
    QString hint; // under the title, when the report explains itself
    QList<ReportColumn> groupColumns;
    QList<ReportColumn> totalColumns;
    QList<ReportField> filters;
    bool filtersAlwaysApplied = false; // an empty filter still asks for a value (NULL never matches)
    bool sortable = true;
    bool blankZeros = false;

    // The detail list; no detail when detailName is empty.
    QString detailName;
    QString detailCaption;
    QList<ReportField> detailKeys;
    QString missingKeyMessage;
    QList<ReportColumn> extraDetailColumns;

    bool hasDetail() const { return !detailName.isEmpty(); }
    // Columns of the summary grid after the row number, the button column "明细报表" excluded.
    QList<ReportColumn> summaryColumns() const { return groupColumns + totalColumns; }
    QList<ReportColumn> detailColumns() const;
};

QList<SalesReportKind> SalesReportKinds();
const SalesReportDef &SalesReport(SalesReportKind kind);

// One row of a report: the values of its columns in order (texts, or doubles for numbers; a NULL sum is 0).
using ReportRow = QVariantList;

// A report's statement and its bound values, for running and for comparing with other clients.
struct ReportStatement
{
    QString sql;
    QVariantList values;
};

// Which bills a report counts: "含退货" (the default) counts the return bills beside the deliveries, and
// as returns are stored negative the sums are net of them; without it only deliveries count.
enum class ReportBills
{
    WithReturns,
    DeliveriesOnly,
};

ReportStatement SummaryStatement(const SalesReportDef &report, const DateRange &range,
                                 const QStringList &filterTexts, ReportBills bills = ReportBills::WithReturns);
ReportStatement DetailStatement(const SalesReportDef &report, const DateRange &range,
                                const QStringList &keyValues, ReportBills bills = ReportBills::WithReturns);

// The summary: one row per key with the sums of quantity, amount and profit, ordered by key. Each
// filter text, trimmed, narrows the keys to those containing it; an empty one narrows nothing.
// Throws DatabaseError.
QList<ReportRow> QuerySummary(const QSqlDatabase &db, const SalesReportDef &report, const DateRange &range,
                              const QStringList &filterTexts, ReportBills bills = ReportBills::WithReturns);

// The single lines of exactly the given key (one value per detail key), by date, bill and line.
// The line's FInterID is the first value of each row. Throws DatabaseError.
QList<ReportRow> QueryDetail(const QSqlDatabase &db, const SalesReportDef &report, const DateRange &range,
                             const QStringList &keyValues, ReportBills bills = ReportBills::WithReturns);

// The key a summary row opens in the detail; empty when the row's key is blank and opens nothing.
QStringList DetailKeyOfRow(const SalesReportDef &report, const QStringList &groupTexts);
// A detail search needs at least one key that is not blank.
bool DetailKeyGiven(const QStringList &keyValues);

struct MonthAmount
{
    QString month; // yyyy-MM
    double amount = 0.0;
};

// The amount of the summary's lines per month of the range, months without lines left out.
QList<MonthAmount> QueryMonthlyAmounts(const QSqlDatabase &db, const SalesReportDef &report,
                                       const DateRange &range, const QStringList &filterTexts,
                                       ReportBills bills = ReportBills::WithReturns);

// Every value the column holds on any bill, voided ones included, in order; with a non-empty
// containing text only those of the lines whose whereColumn contains it. Throws DatabaseError.
QStringList DistinctBillValues(const QSqlDatabase &db, const QString &column, const QString &whereColumn = {},
                               const QString &containing = {});

// Indexes that give each summary its groups in order from the index alone (a schema upgrade step).
void IndexSalesReports(const QSqlDatabase &db);

// The cell text of a value in the parameter patterns; blankZeros leaves an exact zero empty.
QString ReportCellText(const QVariant &value, ReportValue kind, const TSysParas &sys,
                       bool blankZeros = false);
// The pattern of the footer sums: the decimals of the longer of "数量精度" and "单价精度", at least 2.
QString ReportFooterPattern(const TSysParas &sys);
// The export title of a detail: the key texts joined with "-", then "(from至to)".
QString DetailExportTitle(const QStringList &keyValues, const DateRange &range);

struct KeyAmount
{
    QString key; // the key texts joined by blanks
    double amount = 0.0;
};

// The count keys of the summary rows with the largest amounts, largest first.
QList<KeyAmount> TopKeysByAmount(const SalesReportDef &report, const QList<ReportRow> &rows, int count);
