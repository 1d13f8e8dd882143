/*
 * Helpers shared by the summary and detail report windows. ShowReportRows turns a report's columns
 * and rows into grid content: an unnamed row-number column first, formatted cell texts, footer
 * sums and an optional last column of painted buttons. Search boxes are combo boxes filled from
 * the values on the bills and read back trimmed. RunReportSearch and ExportReport wrap database
 * work so that the button and cursor come back after a failure, errors are shown to the user, and
 * only finished work is logged. OpenBillWindow opens a line's bill after the permission check.
 */
#include "reportgrid.h"

#include "billing/ui/tfrmsalebill.h"
#include "core/appcontext.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The light pink of the report footers (14206708 as the old colour value, blue-green-red).
const QColor kFooterColor(0xF4, 0xC6, 0xD8);

// The permission number checked before a bill window opens.
constexpr int kOpenBill = 110210;

GridColumn gridColumn(const ReportColumn &column, const QString &footerPattern)
{
    GridColumn grid;
    grid.caption = column.header;
    // Number columns are right-aligned whatever centred says; centred only counts for text
    // columns.
    if (column.value != ReportValue::Text)
        grid.alignment = Qt::AlignRight | Qt::AlignVCenter;
    else if (column.centred)
        grid.alignment = Qt::AlignCenter;
    if (column.footerCaption)
        grid.footer = u"合计"_s;
    if (column.footerSum)
        grid.sumPattern = footerPattern;
    return grid;
}

// Restores the cursor and the button however the search ends.
class BusyScope
{
public:
    explicit BusyScope(QAbstractButton *button) : m_button(button)
    {
        m_button->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyScope()
    {
        QApplication::restoreOverrideCursor();
        m_button->setEnabled(true);
    }
    // Copying is forbidden, so each override cursor pushed in the constructor is popped exactly
    // once.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QAbstractButton *m_button;
};

// Refills the specification box from the name box when the name box loses the focus.
class NameBoxWatcher : public QObject
{
public:
    // The watcher is a child of the name box and is deleted with it.
    NameBoxWatcher(const AppContext &ctx, QComboBox *nameBox, QComboBox *specBox)
        : QObject(nameBox), m_ctx(ctx), m_nameBox(nameBox), m_specBox(specBox)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && !m_nameBox->currentText().trimmed().isEmpty()) {
            // The specification text is cleared first, so FillReportBox, which keeps what is
            // typed, leaves the box empty with only the new choices.
            m_specBox->clearEditText();
            try {
                FillReportBox(m_ctx, m_specBox, u"fguige"_s, u"fxinghao"_s, m_nameBox->currentText());
            } catch (const DatabaseError &error) {
                // A failed refill is shown to the user rather than thrown, because it happens
                // inside event delivery.
                m_ctx.dialogs->message(m_nameBox->window(), error.text(), Dialogs::Icon::Error);
            }
        }
        // The event is passed on, so the boxes still lose the focus normally.
        return QObject::eventFilter(watched, event);
    }

private:
    const AppContext &m_ctx;
    QComboBox *m_nameBox;
    QComboBox *m_specBox;
};

// Paints the cells of the "明细报表" column as buttons; the window handles their clicks.
class ButtonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        // Empty cells, as in the placeholder row of an empty report, are painted as plain cells
        // with no button.
        if (text.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(2, 1, -2, -1);
        button.text = text;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Only the picture of a button is drawn and no widget exists, so a click reaches the grid
        // as an ordinary cell click.
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
};

} // namespace

void ShowReportRows(DataGrid &grid, const QList<ReportColumn> &columns, const QList<ReportRow> &rows,
                    const TSysParas &sys, bool blankZeros, const QString &buttonCaption)
{
    const QString footerPattern = ReportFooterPattern(sys);
    // The first, unnamed column is the row number, so each report column sits one place to the
    // right of its index.
    QList<GridColumn> gridColumns{GridColumn{}};
    for (const ReportColumn &column : columns)
        gridColumns << gridColumn(column, footerPattern);
    if (!buttonCaption.isEmpty()) {
        GridColumn button;
        button.caption = u"明细报表"_s;
        button.alignment = Qt::AlignCenter;
        button.exported = false;
        gridColumns << button;
    }

    std::vector<GridRow> gridRows;
    // At least one slot is reserved, for the placeholder row added when the report is empty.
    gridRows.reserve(std::max<qsizetype>(1, rows.size()));
    for (const ReportRow &row : rows) {
        QStringList texts{QString()};
        for (int i = 0; i < columns.size(); ++i)
            texts << ReportCellText(row.value(i), columns.at(i).value, sys, blankZeros);
        if (!buttonCaption.isEmpty())
            texts << buttonCaption;
        gridRows.emplace_back().cells = GridRowCells(texts);
    }
    // An empty report still shows one blank row, with one empty text per grid column, so the grid
    // keeps its columns and footer.
    if (gridRows.empty())
        gridRows.emplace_back().cells = GridRowCells(QStringList(gridColumns.size(), QString()));

    GridModel *model = grid.gridModel();
    model->setContent(gridColumns, std::move(gridRows));
    // The footer sums are computed once the new content is in place.
    model->updateFooterSums();
    grid.setFooterVisible(true);
    grid.resizeColumnsToContents();
    if (!buttonCaption.isEmpty()) {
        const int buttonCol = int(gridColumns.size()) - 1;
        // The grid is refilled on every search; this check keeps a single delegate instead of
        // installing a new one each time.
        if (!dynamic_cast<ButtonDelegate *>(grid.itemDelegateForColumn(buttonCol)))
            grid.setItemDelegateForColumn(buttonCol, new ButtonDelegate(&grid));
        // The button column stays at least 90 wide even when resizing to contents made it
        // narrower.
        grid.setColWidth(buttonCol, std::max(grid.colWidth(buttonCol), 90));
    }
    // Hidden columns are set to width 0 after resizeColumnsToContents, which would otherwise widen
    // them again; i + 1 skips the row-number column.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).hidden)
            grid.setColWidth(i + 1, 0);
}

void SetUpReportGrid(DataGrid &grid, bool sortable)
{
    grid.setRowSelect(true);
    grid.setSortable(sortable);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The footer paints in the grid's button colour; the headers keep the usual one.
    const QPalette usual = grid.palette();
    grid.horizontalHeader()->setPalette(usual);
    grid.verticalHeader()->setPalette(usual);
    QPalette pink = usual;
    pink.setColor(QPalette::Button, kFooterColor);
    grid.setPalette(pink);
}

QStringList ReportRowTexts(const DataGrid &grid, int row, int count)
{
    QStringList texts;
    // The loop starts at column 1 to skip the row number, so columns 1 to count are the first
    // count report columns.
    for (int col = 1; col <= count; ++col)
        texts << grid.cell(col, row);
    return texts;
}

QComboBox *NewReportBox(const ReportField &field, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(field.objectName);
    box->setEditable(true);
    // Typed search texts are not added to the list of values.
    box->setInsertPolicy(QComboBox::NoInsert);
    // A search for a part of a name: completing the typed text to the first full name would narrow it.
    box->setCompleter(nullptr);
    box->setMinimumWidth(160);
    box->setMaxVisibleItems(20);
    return box;
}

void WatchKeys(QComboBox *box, QObject *watcher)
{
    // The key goes to the box or to its line edit, depending on how the box got the focus.
    box->installEventFilter(watcher);
    box->lineEdit()->installEventFilter(watcher);
}

void FillReportBox(const AppContext &ctx, QComboBox *box, const QString &column, const QString &whereColumn,
                   const QString &containing)
{
    // clear() would drop the typed text, so it is saved and put back. DistinctBillValues runs
    // before clear(), so a DatabaseError leaves the box as it was.
    const QString typed = box->currentText();
    const QStringList values = DistinctBillValues(ctx.db(), column, whereColumn, containing);
    box->clear();
    box->addItems(values);
    box->setEditText(typed);
}

void FollowNameBox(const AppContext &ctx, QComboBox *nameBox, QComboBox *specBox)
{
    // The watcher is owned by the name box, its parent, so it lives exactly as long as the box.
    auto *watcher = new NameBoxWatcher(ctx, nameBox, specBox);
    nameBox->installEventFilter(watcher);
    nameBox->lineEdit()->installEventFilter(watcher);
}

QStringList BoxTexts(const QList<QComboBox *> &boxes)
{
    QStringList texts;
    for (const QComboBox *box : boxes)
        texts << box->currentText().trimmed();
    return texts;
}

QCheckBox *NewWithReturnsBox(ReportBills bills, QWidget *parent)
{
    auto *box = new QCheckBox(u"含退货(&R)"_s, parent);
    box->setObjectName(u"chkWithReturns"_s);
    box->setToolTip(u"勾选时退货单冲减数量和金额，不勾选时只统计送货单"_s);
    // The box is ticked exactly when the caller asks for ReportBills::WithReturns.
    box->setChecked(bills == ReportBills::WithReturns);
    return box;
}

ReportBills BillsOf(const QCheckBox *withReturns)
{
    return withReturns->isChecked() ? ReportBills::WithReturns : ReportBills::DeliveriesOnly;
}

QDateEdit *NewReportDateEdit(QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(110);
    return edit;
}

DateRange DateRangeOf(const QDateEdit *from, const QDateEdit *to)
{
    return {from->date(), to->date()};
}

void SetDateRange(QDateEdit *from, QDateEdit *to, const DateRange &range)
{
    from->setDate(range.from);
    to->setDate(range.to);
}

void ExportReport(AppContext &ctx, QWidget *owner, const DataGrid &grid, QAbstractButton *button,
                  int permission, const QString &title, const QString &module)
{
    // The permission is checked first; without it nothing is disabled and nothing is exported.
    if (!RequirePermission(ctx, owner, permission))
        return;
    button->setEnabled(false);
    bool chosen = false;
    try {
        // The return value decides whether the export is logged, and a thrown error counts as not
        // exported.
        chosen = ExportGridToExcel(ctx, grid, TSAVEGRID{QString(), title}, owner);
    } catch (const std::exception &error) {
        ctx.dialogs->message(owner, QString::fromStdString(error.what()), Dialogs::Icon::Error);
    }
    // The button is re-enabled after success and failure alike.
    button->setEnabled(true);
    if (chosen)
        ctx.log(module.trimmed(), u"导出"_s, u"报表数据导出"_s);
}

bool RunReportSearch(AppContext &ctx, QWidget *owner, QAbstractButton *button, const QString &module,
                     const std::function<void()> &search)
{
    try {
        // The scope lives inside the try, so the cursor and button are restored before the catch
        // shows the error. Only DatabaseError is caught here; any other exception still unwinds
        // the scope and then passes on.
        BusyScope busy(button);
        search();
        // The search is logged only when it returned without throwing.
        ctx.log(module.trimmed(), u"查询"_s, u"报表查询"_s);
        return true;
    } catch (const DatabaseError &error) {
        ctx.dialogs->message(owner, error.text(), Dialogs::Icon::Error);
    }
    return false;
}

bool IsEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Return is the key on the main keyboard and Enter the one on the keypad; both count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void OpenBillWindow(AppContext &ctx, QWidget *owner, qint64 interId)
{
    // An id of 0 or less, such as the 0 a blank cell converts to, opens nothing and asks for no
    // permission.
    if (interId <= 0 || !RequirePermission(ctx, owner, kOpenBill))
        return;
    // The window lives on the stack, and exec() blocks until it closes.
    TfrmSaleBill bill(ctx, owner);
    bill.l_InterID = QString::number(interId);
    bill.exec();
}
