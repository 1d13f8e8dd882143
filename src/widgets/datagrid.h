#pragma once

#include "widgets/gridmodel.h"

#include <QTableView>

class GridFooter;

// The grid of every list, report and bill: a table view over a GridModel. Column 0 is the fixed
// row-number column (shown as the row header, so it stays in place when the grid scrolls sideways),
// configured columns start at 1, and row 0 is the caption row (the column header). The user can drag
// columns to other places and change their widths; click-to-sort, row selection, editing and the
// floating footer row are switched on by the window that needs them.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }

    // Grid coordinates, see GridModel.
    int colCount() const { return m_model->colCount(); }
    int rowCount() const { return m_model->gridRowCount(); }
    void setColCount(int count) { m_model->setColCount(count); }
    void setRowCount(int count) { m_model->setGridRowCount(count); }
    QString cell(int col, int row) const { return m_model->cell(col, row); }
    void setCell(int col, int row, const QString &text) { m_model->setCell(col, row, text); }
    const TCols *cols(int col) const { return m_model->cols(col); }
    int columnByField(const QString &fieldName) const { return m_model->columnByField(fieldName); }

    // Width in pixels; 0 hides the column. Column 0 is the row-number column.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    // The configured columns (from 1) in the order the user sees them.
    QList<int> displayOrder() const;

    // The current cell in grid coordinates; row 0 when there is none.
    int currentRow() const;
    int currentCol() const;
    void setCurrentCell(int col, int row);
    // Makes the row current at its first visible column: from a hidden one the arrow keys do not move.
    void setCurrentRow(int row);

    bool isSortable() const { return isSortingEnabled(); }
    void setSortable(bool sortable);
    void setRowSelect(bool rowSelect);
    void setColumnsMovable(bool movable);
    // Cells of editable columns start editing on double click, F2 or typing.
    void setEditable(bool editable);
    // Writes the text of an open editor into its cell and closes the editor, so that a save or a
    // command on the rows sees what the user typed.
    void commitEdit();

    // Widens every shown column that is too narrow for its widest cell or its footer, texts up to a
    // cap; numbers always fit whole. Runs by itself after the cells or the footer changed.
    void fitColumnsToContents();
    // The whole texts of the shown cells and footer cells that are drawn cut short ("###" or "…").
    QStringList cutShortTexts() const;

    bool isFooterVisible() const { return m_footerVisible; }
    void setFooterVisible(bool visible);
    int footerHeight() const;

Q_SIGNALS:
    void cellEdited(int col, int row);
    void cellDoubleClicked(int col, int row);
    void currentCellChanged(int col, int row);

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void afterReset();
    void scheduleFit();
    int contentWidth(int col) const;

    GridModel *m_model;
    GridFooter *m_footer;
    bool m_footerVisible = false;
    bool m_fitPending = false;
};
