#pragma once

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct TextIndex;
struct TSysParas;

// A statement with a "?" for each bound value, in order.
struct BoundSql
{
    QString sql;
    QVariantList values;
};

// The two ways the bill list shows bills, chosen by "查单界面数据展示方式".
enum class BillListStyle
{
    Lines, // "0": one row per bill line
    Bills, // "1": one row per bill, the values of its matching lines summed
};
// Nothing for a parameter value other than "0" and "1".
std::optional<BillListStyle> BillListStyleOf(const QString &parameter);
QString BillListGridKey(BillListStyle style);   // "销售查单-送货单", "销售查单-送货单2"
QString BillListGridTitle(BillListStyle style); // title of its grid-setting window

// The columns a search word is looked for in: the line list also finds words in the printer's name
// (fdayin) and the payment fields (fstyle, fpaystyle), the bill list in neither, the batch status
// window in the printer's name only.
QStringList BillSearchColumns(bool withPrinter, bool withPayment);

// The trimmed text split at blanks; each word must occur in at least one of the columns. The words are
// bound LIKE patterns with "%", "_" and "\" escaped, so they are found as typed. " and (...)" per word;
// empty for no words.
BoundSql SearchWordsCondition(const QString &text, const QStringList &columns);

// The text index of the bill lines over every column a search word is looked for in (a schema step
// creates it).
const TextIndex &BillTextIndex();
// SearchWordsCondition over bill lines, narrowed first by their text index. Throws DatabaseError.
BoundSql BillWordsCondition(const QSqlDatabase &db, const QString &text, const QStringList &columns);

// " and FDate >= ? and FDate < ?": the bill date, as a calendar day, from `from` to `to` inclusive.
// The next day's date bounds the range so that the date index serves it. The column may be written
// otherwise (SqlDialect::withoutIndex).
BoundSql DateRangeCondition(const QDate &from, const QDate &to, const QString &column = QStringLiteral("FDate"));

// Which bills a list shows by their kind (ftype): delivery notes, as the lists always did, return
// notes, or both.
enum class BillKindFilter
{
    Deliveries,
    Returns,
    All,
};
// The captions of the choices in the order above: "送货单", "退货单", "全部".
QStringList BillKindFilterCaptions();
// "ftype=?" or "ftype in (?, ?)", the kinds bound.
BoundSql BillKindCondition(BillKindFilter kinds);

// What the bill list asks for.
struct BillListRequest
{
    BillListStyle style = BillListStyle::Lines;
    QDate from;
    QDate to;
    QString words;
    QString maker;          // the logged-in user
    bool allMakers = false; // permission 110218: every maker's bills, else only the user's own
    BillKindFilter kinds = BillKindFilter::Deliveries;
};

// A schema step: both styles' grids get the column "退货状态" (部分退货 / 全部退货) after the status and
// "已退数量" after the quantity, hidden until the user widens it in the grid settings.
void AddBillListReturnColumns(const QSqlDatabase &db);

// The fields the style can fill, in data-model order; "flirun" is the line profit (fprice − FGRCB) × fqty.
QStringList BillListFields(BillListStyle style);

// The statement for the request, reading the given fields (a subset of BillListFields; others are
// left out) together with what the list needs for its rows: FInterID, FBillStatus, ftype and, for
// lines, FEntryID.
BoundSql BillListQuery(const QSqlDatabase &db, const BillListRequest &request, const QStringList &fields);

// The nine items of "快捷日期" in menu order, and the range each gives on the day.
QStringList QuickDateItems();
std::pair<QDate, QDate> QuickDateRange(int item, const QDate &today);

// Decimals of the footer sums: the longer of the quantity and price patterns minus 2, at least 2.
int FooterDecimals(const TSysParas &sys);

// The row colour of a bill status; invalid for an unknown status or colour.
QColor StatusColor(const TSysParas &sys, const QString &status);

// The distinct names of the visible customers, for the bill list's search box.
QStringList VisibleCustomerNames(const QSqlDatabase &db);
// The distinct customers of the sale bills (fcs), for the batch windows and the statement.
QStringList BillCustomerNames(const QSqlDatabase &db);
