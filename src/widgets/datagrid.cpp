/*
 * Shows a GridModel as a table, with a footer row painted by a child widget in a bottom viewport
 * margin that updateGeometries reserves and fills. The footer lines its cells up with the header
 * sections and repaints when they move, resize or scroll. Resets and changes of data, loading or
 * footer queue one column fit, and that fit only ever widens columns. Model column 0 stays hidden
 * behind the row header, and grid rows are model rows plus one, row 0 being the caption row.
 */
#include "datagrid.h"

#include "widgets/griddelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Texts wider than this do not widen their column any further; they end in "…" with a tooltip.
constexpr int kFitTextCap = 320;
// The candidates measured for a column's width.
constexpr int kWidthCandidates = 3;
// The footer draws its texts this far from the cell's edges.
constexpr int kFooterMargin = 4;

} // namespace

// The row under the cells that stays in view while the rows scroll: column sums and a text. It lines
// its cells up with the columns above, wherever the user has dragged or sized them.
class GridFooter : public QWidget
{
public:
    // The footer is the grid's child, not the viewport's, so it does not scroll with the cells;
    // updateGeometries places it in the bottom margin below the viewport.
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

    // The text drawn in the footer cell of the column, and whether it is cut short there.
    DrawnCellText drawnText(int col) const
    {
        // The room leaves out kFooterMargin on both sides, so a 100 px column leaves 92 px;
        // painting and the tooltip both use this, so they agree on what is cut short.
        return FitCellText(m_grid->gridModel()->footerText(col), fontMetrics(),
                           cellRect(col).width() - 2 * kFooterMargin);
    }

    // Logical columns in the order the user sees them, without column 0 and without hidden
    // columns.
    QList<int> shownColumns() const
    {
        QList<int> cols;
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
            if (const int col = header->logicalIndex(visual); col > 0 && !header->isSectionHidden(col))
                cols << col;
        return cols;
    }

protected:
    // Only a footer cell whose text is drawn cut short shows a tooltip with the whole text; column
    // 0 is never checked, as shownColumns leaves it out.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        for (const int col : shownColumns())
            if (cellRect(col).contains(help->pos()) && drawnText(col).cutShort) {
                QToolTip::showText(help->globalPos(), m_grid->gridModel()->footerText(col), this);
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().mid().color());
        painter.drawLine(rect().topLeft(), rect().topRight());
        painter.setPen(palette().buttonText().color());

        // Column 0's cell under the row header is drawn before the clip is set; the clip then
        // keeps scrolled columns from painting over it.
        drawCell(painter, 0);
        painter.setClipRect(QRect(rowHeaderWidth(), 0, width() - rowHeaderWidth(), height()));
        for (const int col : shownColumns())
            drawCell(painter, col);
    }

private:
    int rowHeaderWidth() const
    {
        return m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    }

    QRect cellRect(int col) const
    {
        if (col == 0)
            return QRect(0, 0, rowHeaderWidth(), height());
        const QHeaderView *header = m_grid->horizontalHeader();
        // sectionViewportPosition follows horizontal scrolling and moved columns; adding the row
        // header width gives footer coordinates, e.g. a 40 px row header and a column at viewport
        // x 120 give footer x 160.
        return QRect(rowHeaderWidth() + header->sectionViewportPosition(col), 0, header->sectionSize(col),
                     height());
    }

    void drawCell(QPainter &painter, int col)
    {
        const DrawnCellText drawn = drawnText(col);
        if (drawn.text.isEmpty())
            return;
        // Sums read best right-aligned under their numbers; a caption sits where its column puts texts.
        const GridColumn &column = m_grid->gridModel()->column(col);
        const Qt::Alignment alignment = column.sumPattern
                                            ? Qt::AlignRight | Qt::AlignVCenter
                                            : column.alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(cellRect(col).adjusted(kFooterMargin, 0, -kFooterMargin, 0), int(alignment),
                         drawn.text);
    }

    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(this)), m_footer(new GridFooter(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    m_footer->hide();

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font's line height plus 8, and footerHeight reuses it, so the
    // footer row matches a data row.
    rows->setDefaultSectionSize(fontMetrics().height() + 8);
    rows->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView *columns = horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setSortIndicatorClearable(true);

    // A reset both hides column 0 again and queues a column fit; inserted columns also re-run
    // afterReset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleFit);
    connect(m_model, &GridModel::loadingFinished, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleFit);
    connect(m_model, &GridModel::footerChanged, this, &DataGrid::scheduleFit);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DataGrid::afterReset);
    connect(m_model, &GridModel::cellEdited, this, &DataGrid::cellEdited);
    // Footer text changes, column moves and resizes and horizontal scrolling repaint the footer,
    // as its cells follow the header's sections.
    connect(m_model, &GridModel::footerChanged, m_footer, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(columns, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellDoubleClicked(index.column(), index.row() + 1); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        Q_EMIT currentCellChanged(current.column(), current.row() + 1);
    });
    afterReset();
}

int DataGrid::colWidth(int col) const
{
    // Column 0's width is the row header's, since the header stands in for it; hidden columns
    // report 0 whatever their stored width.
    if (col == 0)
        return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void DataGrid::setColWidth(int col, int width)
{
    // Column 0 and columns out of range are ignored; a width of 0 or less only hides the column, a
    // positive one shows it and sets the width.
    if (col <= 0 || col >= colCount())
        return;
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
}

QList<int> DataGrid::displayOrder() const
{
    QList<int> order;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int col = header->logicalIndex(visual); col > 0)
            order << col;
    return order;
}

int DataGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

int DataGrid::currentCol() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void DataGrid::setCurrentCell(int col, int row)
{
    // Grid row 1 is model row 0; the caption row 0 maps to model row -1.
    setCurrentIndex(m_model->index(row - 1, col));
}

void DataGrid::setCurrentRow(int row)
{
    int col = 1;
    // Walks past hidden columns from 1 but stops at the last column even if it is hidden; e.g.
    // with columns 1 and 2 hidden among 1 to 4 it picks 3.
    while (col < colCount() - 1 && colWidth(col) == 0)
        ++col;
    setCurrentCell(col, row);
}

void DataGrid::setSortable(bool sortable)
{
    // Switching sorting on sorts by the indicator's column; with none shown, the rows keep their order.
    if (sortable && !isSortingEnabled())
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(sortable);
}

// Space ticks the box of the current cell. Left to the view, the first Space after the grid got the
// focus by Tab was taken for selecting the row and ticked nothing.
void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    const bool tick = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    // Only an unmodified Space or Select on a checkable cell is taken; Shift+Space and all other
    // keys go to the view.
    if (tick && event->modifiers() == Qt::NoModifier && (index.flags() & Qt::ItemIsUserCheckable)) {
        // Any state but Checked, partly checked included, turns into Checked.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
}

void DataGrid::setColumnsMovable(bool movable)
{
    horizontalHeader()->setSectionsMovable(movable);
}

void DataGrid::setEditable(bool editable)
{
    m_model->setEditable(editable);
    setEditTriggers(editable ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void DataGrid::commitEdit()
{
    // The editors are the viewport's own children; committing anything else does nothing.
    const QList<QWidget *> editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    updateGeometries();
}

int DataGrid::footerHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void DataGrid::updateGeometries()
{
    // The base class lays out headers and scroll bars first; the bottom margin is set again only
    // when the footer's height differs from it.
    QTableView::updateGeometries();
    QMargins margins = viewportMargins();
    const int footer = m_footerVisible ? footerHeight() : 0;
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    if (m_footerVisible) {
        const QRect cells = viewport()->geometry();
        // The footer spans from the row header's left edge to the viewport's right edge, e.g. a 40
        // px row header beside a 600 px viewport gives a 640 px footer.
        m_footer->setGeometry(cells.left() - margins.left(), cells.bottom() + 1,
                              cells.width() + margins.left(), footer);
        m_footer->update();
    }
}

void DataGrid::afterReset()
{
    // The row number is shown by the row header; the model's column 0 carries it for callers and export.
    setColumnHidden(0, true);
    // With sorting on, the indicator is cleared so no column shows as sorted over the new rows.
    if (isSortingEnabled())
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void DataGrid::scheduleFit()
{
    // Requests made before the queued fit runs fold into that one fit; fitColumnsToContents clears
    // the flag first so later changes queue another.
    if (m_fitPending)
        return;
    m_fitPending = true;
    QMetaObject::invokeMethod(this, &DataGrid::fitColumnsToContents, Qt::QueuedConnection);
}

int DataGrid::contentWidth(int col) const
{
    int numberWidth = 0;
    int textWidth = 0;
    const auto widen = [&](const QString &text, int width) {
        // Numbers and texts are tracked apart: the widest number always counts in full, texts only
        // up to kFitTextCap.
        int &widest = LooksLikeNumber(text) ? numberWidth : textWidth;
        widest = std::max(widest, width);
    };
    // Only kWidthCandidates texts from the model are measured, each with the delegate's width for
    // it.
    const QStringList cells = m_model->widestTexts(col, kWidthCandidates);
    for (const QString &text : cells)
        widen(text, GridDelegate::widthForText(text, this));
    // The footer draws with margins of its own.
    if (const QString footer = m_model->footerText(col); !footer.isEmpty())
        widen(footer, fontMetrics().horizontalAdvance(footer) + 2 * kFooterMargin + 2);
    // E.g. a 450 px text and a 90 px number give 320, while a 450 px number gives 450 whatever the
    // texts.
    return std::max(numberWidth, std::min(textWidth, kFitTextCap));
}

void DataGrid::fitColumnsToContents()
{
    m_fitPending = false;
    for (int col = 1; col < colCount(); ++col) {
        // Hidden and zero-width columns are left alone, and columns are only widened, so a width
        // the user made larger is kept.
        if (isColumnHidden(col) || columnWidth(col) == 0)
            continue;
        if (const int needed = contentWidth(col); needed > columnWidth(col))
            setColumnWidth(col, needed);
    }
}

QStringList DataGrid::cutShortTexts() const
{
    QStringList texts;
    const QList<int> shown = m_footer->shownColumns();
    // Rows from the one at the viewport's top edge to the one at its bottom edge; when the rows
    // end above the bottom it goes to the last row, and an empty top gives row 0.
    const int first = std::max(rowAt(0), 0);
    const int lastShown = rowAt(viewport()->height() - 1);
    const int last = lastShown < 0 ? m_model->rowCount() - 1 : lastShown;
    for (int row = first; row <= last; ++row)
        for (const int col : shown) {
            const QModelIndex index = m_model->index(row, col);
            // A column with a delegate of its own (buttons) draws no cell text.
            const auto *delegate = qobject_cast<const GridDelegate *>(itemDelegateForIndex(index));
            if (!delegate)
                continue;
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = visualRect(index);
            // Cells scrolled out of view sideways are skipped by testing their rect against the
            // viewport.
            if (option.rect.intersects(viewport()->rect()) && delegate->drawnText(option, index).cutShort)
                texts << index.data().toString();
        }
    if (m_footerVisible)
        for (const int col : shown)
            if (m_footer->drawnText(col).cutShort)
                texts << m_model->footerText(col);
    return texts;
}
