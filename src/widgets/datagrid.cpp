#include "datagrid.h"

#include "widgets/griddelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

// The row under the cells that stays in view while the rows scroll: column sums and a text. It lines
// its cells up with the columns above, wherever the user has dragged or sized them.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().mid().color());
        painter.drawLine(rect().topLeft(), rect().topRight());
        painter.setPen(palette().buttonText().color());

        const int left = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        drawCell(painter, QRect(0, 0, left, height()), 0);
        painter.setClipRect(QRect(left, 0, width() - left, height()));
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int col = 1; col < m_grid->colCount(); ++col)
            if (!header->isSectionHidden(col))
                drawCell(
                    painter,
                    QRect(left + header->sectionViewportPosition(col), 0, header->sectionSize(col), height()),
                    col);
    }

private:
    void drawCell(QPainter &painter, const QRect &cell, int col)
    {
        const QString text = m_grid->gridModel()->footerText(col);
        if (text.isEmpty())
            return;
        // Sums read best right-aligned under their numbers; a caption sits where its column puts texts.
        const GridColumn &column = m_grid->gridModel()->column(col);
        const Qt::Alignment alignment = column.sumPattern
                                            ? Qt::AlignRight | Qt::AlignVCenter
                                            : column.alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(cell.adjusted(4, 0, -4, 0), int(alignment), text);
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
    rows->setDefaultSectionSize(fontMetrics().height() + 8);
    rows->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView *columns = horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setSortIndicatorClearable(true);

    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &DataGrid::afterReset);
    connect(m_model, &GridModel::cellEdited, this, &DataGrid::cellEdited);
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
    if (col == 0)
        return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void DataGrid::setColWidth(int col, int width)
{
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
    setCurrentIndex(m_model->index(row - 1, col));
}

void DataGrid::setCurrentRow(int row)
{
    int col = 1;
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
    if (tick && event->modifiers() == Qt::NoModifier && (index.flags() & Qt::ItemIsUserCheckable)) {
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
    for (QWidget *editor : editors)
        commitData(editor);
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
    QTableView::updateGeometries();
    QMargins margins = viewportMargins();
    const int footer = m_footerVisible ? footerHeight() : 0;
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    if (m_footerVisible) {
        const QRect cells = viewport()->geometry();
        m_footer->setGeometry(cells.left() - margins.left(), cells.bottom() + 1,
                              cells.width() + margins.left(), footer);
        m_footer->update();
    }
}

void DataGrid::afterReset()
{
    // The row number is shown by the row header; the model's column 0 carries it for callers and export.
    setColumnHidden(0, true);
    if (isSortingEnabled())
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}
