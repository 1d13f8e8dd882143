#pragma once

#include "core/gridsettings.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// How a cell of a column is edited.
enum class GridEditor
{
    Text,
    WholeNumber, // digits only
    Number,      // a decimal number, possibly negative
    CheckBox,    // cell text "1" ticked, "0" clear, anything else no box
    List,        // a drop-down of the column's items, nothing else
    OpenList,    // a drop-down of the column's items that also takes a typed text
};

struct GridColumn
{
    QString caption;
    std::optional<TCols> cols;             // the grid setting the column shows, when it has one
    std::optional<Qt::Alignment> alignment; // none: the grid's default (left)
    bool editable = false;
    GridEditor editor = GridEditor::Text;
    QStringList items;                     // for GridEditor::List and OpenList
    QString footer;                        // text of the footer cell
    std::optional<QString> sumPattern;     // set: the footer shows the column's sum in this pattern
    bool exported = true;                  // false for a column of buttons, which is no data
};

// Plain columns with these captions, in order; the first caption is the row-number column's.
QList<GridColumn> CaptionedColumns(const QStringList &captions);

struct GridCellStyle
{
    std::optional<Qt::Alignment> alignment;
    QColor background;
};

// The texts of one row stored back to back in one string, with the end of each cell: a list of
// 100,000 rows and 40 columns costs 200,000 allocations instead of four million. The ends take two
// bytes each while the row's text is shorter than 65,536 characters (nearly always), four after, so
// that a list costs little more than its texts. A copy shares the texts until one of them changes.
class GridRowCells
{
public:
    GridRowCells() = default;
    explicit GridRowCells(const QStringList &texts);
    // Cells from texts back to back and the end of each cell in them.
    GridRowCells(QStringView texts, const QList<qsizetype> &ends);

    int count() const { return int(m_ends.size() / endWidth()); }
    QStringView view(int col) const;
    QString at(int col) const { return view(col).toString(); }
    void set(int col, QStringView text);
    // Adds empty cells or drops the last ones.
    void resize(int count);

private:
    int endWidth() const { return m_wide ? 4 : 2; }
    qsizetype end(int col) const;
    qsizetype start(int col) const { return col == 0 ? 0 : end(col - 1); }
    // Writes the ends anew, as wide as the text's length needs.
    void setEnds(const QList<qsizetype> &ends);
    QList<qsizetype> ends() const;

    QString m_text;
    QByteArray m_ends;
    bool m_wide = false;
};

struct GridRow
{
    GridRowCells cells;               // one per column, column 0 included
    QColor background;                // row colour; invalid = none
    QColor foreground;                // text colour of the row; invalid = the palette's
    QHash<int, GridCellStyle> styles; // the few cells with their own look, by column
};

// Rows that arrive in portions: a long list shows its first screen at once and the rest follows.
class GridRowSource
{
public:
    virtual ~GridRowSource() = default;
    // Appends up to maxRows rows; false once the last row has been handed out.
    virtual bool fetch(int maxRows, std::vector<GridRow> &rows) = 0;
};

// The cells of a grid. Qt's model side uses model rows (0 = first data row) and columns as they are;
// the grid side below uses the grid's coordinates: column 0 is the row-number column (its cell shows
// the row number unless a text was put there), configured columns start at 1, and row 0 is the
// caption row. Cells are kept as one vector of texts per row, so a grid costs what its texts cost.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Numbers are compared as numbers when every filled cell of the column is one, texts in the
    // order of the Chinese collation otherwise; equal cells keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Grid coordinates.
    int colCount() const { return int(m_columns.size()); }
    int gridRowCount() const { return int(m_rows.size()) + 1; }
    void setColCount(int count);      // at least 1
    void setGridRowCount(int count);  // at least 1: the caption row
    void clear();                     // only the row-number column and the caption row remain
    // Replaces everything at once; each row gets as many cells as there are columns.
    void setContent(QList<GridColumn> columns, std::vector<GridRow> rows);
    // Replaces everything with the columns and the source's first rows; the other rows follow in
    // portions while the event loop runs, sooner where the view scrolls to them. Sorting, the footer
    // sums and changes of the row or column count read the whole source first, so they stay exact.
    void setSource(QList<GridColumn> columns, std::unique_ptr<GridRowSource> source, int firstRows = 100);
    bool isLoading() const { return m_source != nullptr; }
    // Reads the rest of the source now.
    void finishLoading();
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The stored text ("1"/"0" for a check box); the caption for row 0, the row number in column 0.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void setCellAlignment(int col, int row, Qt::Alignment alignment);
    void setCellColor(int col, int row, const QColor &color);
    void setRowColor(int row, const QColor &color);
    void setRowFontColor(int row, const QColor &color);

    const GridColumn &column(int col) const { return m_columns.at(col); }
    void setColumn(int col, const GridColumn &column);
    void setColumnAlignment(int col, Qt::Alignment alignment);
    void setColumnEditable(int col, bool editable);
    void setColumnEditor(int col, GridEditor editor, const QStringList &items = {});
    const TCols *cols(int col) const;
    void setCols(int col, const TCols &cols);
    // The first column whose field name equals the name, regardless of letter case; -1 when none.
    int columnByField(const QString &fieldName) const;

    // Editing is off until switched on; then the columns marked editable can be edited.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // Up to `count` texts of the column that take the most room: the candidates for its width. A
    // Chinese character counts twice a Latin one, so no text has to be measured in pixels here.
    QStringList widestTexts(int col, int count) const;

    QString footerText(int col) const;
    void setFooterText(int col, const QString &text);
    // The footer of the column shows its sum, written in the pattern ("#0.00" when empty).
    void setFooterSum(int col, const QString &pattern);
    // Sums the marked columns into their footer cells; blank and non-numeric cells count as 0.
    void updateFooterSums();

Q_SIGNALS:
    // A cell was edited through the model's editing side (by the user), not by setCell; also when
    // the text typed equals the one it replaces.
    void cellEdited(int col, int row);
    void footerChanged();
    // The last row of the source has arrived.
    void loadingFinished();

private:
    bool holds(const QModelIndex &index) const;
    Qt::Alignment effectiveAlignment(int col, const GridRow &row) const;
    QVariant checkState(int col, QStringView text) const;
    bool columnIsNumeric(int col) const;
    void emitCellChanged(int col, int row);
    void emitRowChanged(int row);
    void appendFromSource(int maxRows);
    void loadPortion();
    void schedulePortion();

    QList<GridColumn> m_columns;
    std::vector<GridRow> m_rows;
    bool m_editable = false;
    std::unique_ptr<GridRowSource> m_source;
    bool m_portionQueued = false;
    bool m_appending = false;
};
