#pragma once

#include "reports/salesreport.h"

#include <QStringList>

#include <functional>

class DataGrid;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QObject;
class QWidget;
struct AppContext;
struct TSysParas;

// What the summary and detail windows share: their grids, search boxes, date pickers and export.

// Fills the grid with one row per report row, numbers in the parameter patterns, hidden columns at
// width 0 and the footer with "合计" and the sums; one empty row when the report has no rows. With a
// button caption, a last column "明细报表" shows it in every row.
void ShowReportRows(DataGrid &grid, const QList<ReportColumn> &columns, const QList<ReportRow> &rows,
                    const TSysParas &sys, bool blankZeros, const QString &buttonCaption = {});

// Sets up a report grid: whole rows selected, nothing edited, sortable or not, the light pink footer.
void SetUpReportGrid(DataGrid &grid, bool sortable);

// The texts of the grid row in the first count columns (after the row number).
QStringList ReportRowTexts(const DataGrid &grid, int row, int count);

// A typed-or-chosen search box for a column of the bills.
QComboBox *NewReportBox(const ReportField &field, QWidget *parent);
// Lets the watcher see the keys typed into the box.
void WatchKeys(QComboBox *box, QObject *watcher);
// Fills the box with the column's values on the bills (see DistinctBillValues), keeping what is typed in it.
void FillReportBox(const AppContext &ctx, QComboBox *box, const QString &column,
                   const QString &whereColumn = {}, const QString &containing = {});
// The product report's specification box follows the name box: when the name box loses the focus with
// a text, the specification box is emptied and offers only the specifications of matching names.
void FollowNameBox(const AppContext &ctx, QComboBox *nameBox, QComboBox *specBox);
QStringList BoxTexts(const QList<QComboBox *> &boxes);

// "含退货": the report counts the return bills too; ticked unless told otherwise.
QCheckBox *NewWithReturnsBox(ReportBills bills, QWidget *parent);
ReportBills BillsOf(const QCheckBox *withReturns);

QDateEdit *NewReportDateEdit(QWidget *parent);
DateRange DateRangeOf(const QDateEdit *from, const QDateEdit *to);
void SetDateRange(QDateEdit *from, QDateEdit *to, const DateRange &range);

// "导出": after the export permission, writes the grid to a workbook the user chooses, with the button
// disabled meanwhile, and logs the export under the module.
void ExportReport(AppContext &ctx, QWidget *owner, const DataGrid &grid, QAbstractButton *button,
                  int permission, const QString &title, const QString &module);

// Runs a report search: the button disabled and the wait cursor shown while it runs, both back after a
// failure too, which is shown to the user. The search is logged under the module. False on failure.
bool RunReportSearch(AppContext &ctx, QWidget *owner, QAbstractButton *button, const QString &module,
                     const std::function<void()> &search);

// A key press of Enter or Return: the reports search with it, or open the current row.
bool IsEnterKey(const QEvent *event);

// Opens the bill in the sale bill window, modally, after the permission to open bills.
void OpenBillWindow(AppContext &ctx, QWidget *owner, qint64 interId);
