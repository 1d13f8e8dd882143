/*
 * Keeps a grid as GridColumns, where column 0 is the row-number column, and GridRows whose texts
 * GridRowCells packs into one string with running end offsets. Grid coordinates put the caption
 * row at row 0, so grid row r is model row r − 1; cell, setCell and the styling setters use them,
 * while the Qt model methods use model rows. Rows come either all at once through setContent or
 * from a GridRowSource. In that case setSource reads the first rows, a zero timer reads more in
 * portions of about 30 ms, and fetchMore reads when a view asks. Anything that needs every row,
 * such as sort or changing the column or row count, calls finishLoading first, and the footer sums
 * are recomputed when the source runs dry.
 */
#include "gridmodel.h"

#include "core/numberpattern.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Used when neither the cell's style nor its column sets an alignment.
constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
// Rows read from a source in one go between two events: short enough to keep scrolling smooth.
constexpr int kPortionRows = 500;
// loadPortion keeps reading portions until this much time has passed, then gives control back to
// the event loop.
constexpr int kPortionMilliseconds = 30;

GridColumn rowNumberColumn()
{
    // The row-number column differs from a default column only by its centred alignment.
    GridColumn column;
    column.alignment = Qt::AlignCenter;
    return column;
}

// Sort positions of the rows by one key per row, stable, so equal cells keep their order.
template <typename Key, typename Less>
std::vector<int> sortedOrder(const std::vector<Key> &keys, Qt::SortOrder order, Less less)
{
    std::vector<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        // Descending order swaps the operands instead of reversing the result, so equal keys keep
        // their original order both ways: keys [2,1,2] descending give positions [0,2,1].
        return order == Qt::AscendingOrder ? less(keys[a], keys[b]) : less(keys[b], keys[a]);
    });
    return positions;
}

} // namespace

// Ends are running totals: ["ab","","cde"] gives the text "abcde" with ends [2,2,5], and the
// number of ends is the number of columns.
GridRowCells::GridRowCells(const QStringList &texts)
{
    qsizetype length = 0;
    for (const QString &text : texts)
        length += text.size();
    m_text.reserve(length);
    QList<qsizetype> ends;
    ends.reserve(texts.size());
    for (const QString &text : texts) {
        m_text += text;
        ends << m_text.size();
    }
    setEnds(ends);
}

// ends must be running ends within texts, one per column.
GridRowCells::GridRowCells(QStringView texts, const QList<qsizetype> &ends) : m_text(texts.toString())
{
    setEnds(ends);
}

qsizetype GridRowCells::end(int col) const
{
    // Each end takes endWidth() bytes, and memcpy reads it whatever the byte alignment of the
    // buffer.
    const char *at = m_ends.constData() + qsizetype(col) * endWidth();
    if (m_wide) {
        quint32 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    quint16 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void GridRowCells::setEnds(const QList<qsizetype> &ends)
{
    // Two bytes per end are enough while the text has at most 65535 characters, since no end
    // exceeds the text length. The choice is made again on every call, so it follows the text as
    // it grows or shrinks.
    m_wide = m_text.size() > std::numeric_limits<quint16>::max();
    m_ends.resize(ends.size() * endWidth());
    char *at = m_ends.data();
    for (const qsizetype value : ends) {
        if (m_wide) {
            const auto wide = quint32(value);
            std::memcpy(at, &wide, sizeof wide);
        } else {
            const auto narrow = quint16(value);
            std::memcpy(at, &narrow, sizeof narrow);
        }
        at += endWidth();
    }
}

QList<qsizetype> GridRowCells::ends() const
{
    QList<qsizetype> values(count());
    for (int col = 0; col < count(); ++col)
        values[col] = end(col);
    return values;
}

QStringView GridRowCells::view(int col) const
{
    return QStringView(m_text).sliced(start(col), end(col) - start(col));
}

// Every end from col onward moves by the change in length. For "abcde" with ends [2,2,5], set(0,
// "x") gives "xcde" with ends [1,1,4].
void GridRowCells::set(int col, QStringView text)
{
    const qsizetype begin = start(col);
    const qsizetype change = text.size() - (end(col) - begin);
    QList<qsizetype> moved = ends();
    m_text.replace(begin, end(col) - begin, text.data(), text.size());
    for (int i = col; i < moved.size(); ++i)
        moved[i] += change;
    setEnds(moved);
}

void GridRowCells::resize(int count)
{
    if (count == this->count())
        return;
    QList<qsizetype> kept = ends();
    // Shrinking cuts the text at the end of the last column kept. Growing adds empty columns that
    // end at the text's end: [2,2,5] grown to four columns gives [2,2,5,5], and cut to one column
    // gives the text "ab" with ends [2].
    if (count < this->count())
        m_text.truncate(count == 0 ? 0 : kept.at(count - 1));
    kept.resize(count, m_text.size());
    setEnds(kept);
}

bool GridModel::holds(const QModelIndex &index) const
{
    // Rejects indexes from other models and indexes left over from a larger content.
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < colCount();
}

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_columns << rowNumberColumn();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no valid index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : colCount();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const GridRow &row = m_rows[index.row()];
    const int col = index.column();
    const QStringView text = row.cells.view(col);
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 shows the 1-based row number unless a text is stored there. Check columns show
        // no text; their state comes through CheckStateRole.
        if (col == 0 && text.isEmpty())
            return QString::number(index.row() + 1);
        if (m_columns.at(col).editor == GridEditor::CheckBox)
            return {};
        return text.toString();
    case Qt::EditRole:
        // The stored text itself, so a check cell edits as "1" or "0".
        return text.toString();
    case Qt::TextAlignmentRole:
        return int(effectiveAlignment(col, row));
    case Qt::BackgroundRole: {
        const auto style = row.styles.constFind(col);
        // A cell's own background wins over the row's. An invalid colour gives an empty variant,
        // so the view uses its own colours.
        const QColor color = style != row.styles.cend() && style->background.isValid() ? style->background
                                                                                        : row.background;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole:
        return row.foreground.isValid() ? QVariant(row.foreground) : QVariant();
    case Qt::CheckStateRole:
        return checkState(col, text);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only cells that flags() marks as editable or checkable take data.
    if (!holds(index) || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QString text;
    if (role == Qt::EditRole)
        text = value.toString();
    else if (role == Qt::CheckStateRole)
        text = value.toInt() == Qt::Checked ? u"1"_s : u"0"_s;
    else
        return false;
    GridRowCells &cells = m_rows[index.row()].cells;
    if (cells.view(index.column()) != text) {
        cells.set(index.column(), text);
        Q_EMIT dataChanged(index, index);
    }
    // Retyping the same code after its product changed must still run the line's rules.
    Q_EMIT cellEdited(index.column(), index.row() + 1);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        // The vertical header repeats column 0, which by default is the row number.
        return role == Qt::DisplayRole ? data(index(section, 0)) : QVariant();
    }
    if (section < 0 || section >= colCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &column = m_columns.at(index.column());
    // Editing needs the model and the column to be editable, and never applies to column 0.
    if (!m_editable || !column.editable || index.column() == 0)
        return result;
    // Check columns are never ItemIsEditable, so the delegate toggles them instead of opening an
    // editor.
    if (column.editor != GridEditor::CheckBox)
        return result | Qt::ItemIsEditable;
    // A check cell whose text is neither "1" nor "0" has no state and cannot be toggled.
    if (checkState(index.column(), m_rows[index.row()].cells.view(index.column())).isValid())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    finishLoading();
    // Column 0 never sorts, and fewer than two rows need no sorting.
    if (column <= 0 || column >= colCount() || m_rows.size() < 2)
        return;
    std::vector<int> positions;
    // A column sorts by number only when every row parses, blanks included. Blanks get the lowest
    // double, so they come first in ascending order.
    if (columnIsNumeric(column)) {
        std::vector<double> keys;
        keys.reserve(m_rows.size());
        for (const GridRow &row : m_rows) {
            const std::optional<CellNumber> number = ParseCellNumber(row.cells.at(column));
            // number always has a value here, because columnIsNumeric has just checked every row.
            keys.push_back(number->blank ? std::numeric_limits<double>::lowest() : number->value);
        }
        positions = sortedOrder(keys, order, std::less<double>());
    } else {
        // Each row's collation key is computed once, so the sort compares keys instead of
        // collating strings again.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        std::vector<QCollatorSortKey> keys;
        keys.reserve(m_rows.size());
        for (const GridRow &row : m_rows)
            keys.push_back(collator.sortKey(row.cells.at(column)));
        positions = sortedOrder(keys, order,
                                [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<GridRow> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (int i = 0; i < int(positions.size()); ++i) {
        sorted.push_back(std::move(m_rows[positions[i]]));
        // newPosition maps each old row to its new row, so that the persistent indexes below can
        // follow their rows.
        newPosition[positions[i]] = i;
    }
    m_rows = std::move(sorted);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &index : persistent)
        moved << this->index(newPosition[index.row()], index.column());
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setColCount(int count)
{
    finishLoading();
    // At least one column always remains, the row-number column.
    count = std::max(count, 1);
    if (count > colCount()) {
        beginInsertColumns({}, colCount(), count - 1);
        m_columns.resize(count);
        for (GridRow &row : m_rows)
            row.cells.resize(count);
        endInsertColumns();
    } else if (count < colCount()) {
        beginRemoveColumns({}, count, colCount() - 1);
        m_columns.resize(count);
        for (GridRow &row : m_rows) {
            row.cells.resize(count);
            // Styles of removed columns are dropped, so no style ever refers to a column that no
            // longer exists.
            row.styles.removeIf([count](const auto &style) { return style.key() >= count; });
        }
        endRemoveColumns();
    }
}

void GridModel::setGridRowCount(int count)
{
    finishLoading();
    // count counts the caption row: 5 gives 4 model rows, and 0 or 1 gives none.
    const int rows = std::max(count, 1) - 1;
    if (rows > rowCount()) {
        beginInsertRows({}, rowCount(), rows - 1);
        GridRow empty;
        empty.cells.resize(colCount());
        // New rows are copies of an empty row that has one empty cell per column.
        m_rows.resize(rows, empty);
        endInsertRows();
    } else if (rows < rowCount()) {
        beginRemoveRows({}, rows, rowCount() - 1);
        m_rows.resize(rows);
        endRemoveRows();
    }
}

void GridModel::clear()
{
    setContent({}, {});
}

void GridModel::setContent(QList<GridColumn> columns, std::vector<GridRow> rows)
{
    // An empty column list still gets the row-number column.
    if (columns.isEmpty())
        columns << rowNumberColumn();
    // The source is dropped before the reset, so a queued portion finds no source and adds nothing
    // to the new content.
    m_source.reset();
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    // Rows are fitted to the columns: missing cells are empty and extra ones are dropped.
    for (GridRow &row : m_rows)
        row.cells.resize(colCount());
    endResetModel();
    Q_EMIT footerChanged();
}

void GridModel::setSource(QList<GridColumn> columns, std::unique_ptr<GridRowSource> source, int firstRows)
{
    setContent(std::move(columns), {});
    m_source = std::move(source);
    // The first rows are read right away, so a view has content before the first timer fires.
    appendFromSource(firstRows);
    schedulePortion();
}

void GridModel::schedulePortion()
{
    // m_portionQueued keeps more than one timer from being queued. The timer is bound to this
    // model, so it never fires after the model is gone.
    if (!m_source || m_portionQueued)
        return;
    m_portionQueued = true;
    QTimer::singleShot(0, this, &GridModel::loadPortion);
}

void GridModel::finishLoading()
{
    // A call made while rows are being inserted returns without reading more.
    while (m_source && !m_appending)
        appendFromSource(std::numeric_limits<int>::max());
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    // Views ask while rows are being inserted; a portion never starts inside another.
    return !parent.isValid() && m_source && !m_appending;
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        appendFromSource(kPortionRows);
}

void GridModel::loadPortion()
{
    // Cleared first, so that schedulePortion at the end can queue the next portion.
    m_portionQueued = false;
    QElapsedTimer clock;
    clock.start();
    while (m_source && clock.elapsed() < kPortionMilliseconds)
        appendFromSource(kPortionRows);
    schedulePortion();
}

void GridModel::appendFromSource(int maxRows)
{
    std::vector<GridRow> rows;
    // m_source must be set here. fetch fills rows and tells whether more remain.
    const bool more = m_source->fetch(maxRows, rows);
    if (!more)
        m_source.reset();
    if (!rows.empty()) {
        // m_appending stays set during the insertion, which makes canFetchMore false and keeps
        // finishLoading from reading again.
        m_appending = true;
        beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
        m_rows.reserve(m_rows.size() + rows.size());
        for (GridRow &row : rows) {
            // Rows from a source are fitted to the current columns.
            row.cells.resize(colCount());
            m_rows.push_back(std::move(row));
        }
        endInsertRows();
        m_appending = false;
    }
    if (!more) {
        // Sums are computed once, over every row, when the source ends.
        updateFooterSums();
        Q_EMIT loadingFinished();
    }
}

QString GridModel::cell(int col, int row) const
{
    if (col < 0 || col >= colCount() || row < 0 || row >= gridRowCount())
        return {};
    // Grid row 0 is the caption row.
    if (row == 0)
        return m_columns.at(col).caption;
    // Column 0 is read through DisplayRole, so it yields the row number; other columns yield the
    // raw text, "1" or "0" in check columns.
    return data(index(row - 1, col), col == 0 ? Qt::DisplayRole : Qt::EditRole).toString();
}

void GridModel::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= colCount() || row < 0 || row >= gridRowCount())
        return;
    if (row == 0) {
        m_columns[col].caption = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    // Unlike setData, this emits no cellEdited and leaves the footer sums as they are.
    m_rows[row - 1].cells.set(col, text);
    emitCellChanged(col, row);
}

void GridModel::setCellAlignment(int col, int row, Qt::Alignment alignment)
{
    // Row 0, the caption row, has no cell styles.
    if (col < 0 || col >= colCount() || row < 1 || row >= gridRowCount())
        return;
    m_rows[row - 1].styles[col].alignment = alignment;
    emitCellChanged(col, row);
}

void GridModel::setCellColor(int col, int row, const QColor &color)
{
    if (col < 0 || col >= colCount() || row < 1 || row >= gridRowCount())
        return;
    m_rows[row - 1].styles[col].background = color;
    emitCellChanged(col, row);
}

void GridModel::setRowColor(int row, const QColor &color)
{
    if (row < 1 || row >= gridRowCount())
        return;
    m_rows[row - 1].background = color;
    emitRowChanged(row);
}

void GridModel::setRowFontColor(int row, const QColor &color)
{
    if (row < 1 || row >= gridRowCount())
        return;
    m_rows[row - 1].foreground = color;
    emitRowChanged(row);
}

void GridModel::setColumn(int col, const GridColumn &column)
{
    if (col < 0 || col >= colCount())
        return;
    // The whole column is replaced, footer and sum pattern included.
    m_columns[col] = column;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    // Views redraw the whole column, since its alignment, editor or check state may have changed.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col));
    Q_EMIT footerChanged();
}

void GridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= colCount())
        return;
    // Each column setter copies the column, changes one part and goes through setColumn for its
    // signals.
    GridColumn column = m_columns.at(col);
    column.alignment = alignment;
    setColumn(col, column);
}

void GridModel::setColumnEditable(int col, bool editable)
{
    if (col < 0 || col >= colCount())
        return;
    GridColumn column = m_columns.at(col);
    column.editable = editable;
    setColumn(col, column);
}

void GridModel::setColumnEditor(int col, GridEditor editor, const QStringList &items)
{
    if (col < 0 || col >= colCount())
        return;
    GridColumn column = m_columns.at(col);
    column.editor = editor;
    column.items = items;
    setColumn(col, column);
}

const TCols *GridModel::cols(int col) const
{
    if (col < 0 || col >= colCount() || !m_columns.at(col).cols)
        return nullptr;
    // The pointer points into m_columns and stays valid only until the columns change.
    return &*m_columns.at(col).cols;
}

void GridModel::setCols(int col, const TCols &cols)
{
    if (col < 0 || col >= colCount())
        return;
    // No signal is sent; the TCols only matters to callers that read it back.
    m_columns[col].cols = cols;
}

int GridModel::columnByField(const QString &fieldName) const
{
    // Field names match in any case, the first match wins, and -1 means none; column 0 is never
    // searched.
    for (int col = 1; col < colCount(); ++col) {
        const std::optional<TCols> &cols = m_columns.at(col).cols;
        if (cols && cols->ffieldname.compare(fieldName, Qt::CaseInsensitive) == 0)
            return col;
    }
    return -1;
}

void GridModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Everything is marked changed, so views ask for every cell's flags again.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, colCount() - 1));
}

QStringList GridModel::widestTexts(int col, int count) const
{
    // Each character counts once, and characters from U+2E80 upward count twice.
    const auto roomOf = [](QStringView text) {
        qsizetype room = text.size();
        for (const QChar ch : text)
            room += ch.unicode() >= 0x2E80 ? 1 : 0;
        return room;
    };
    std::vector<std::pair<qsizetype, int>> widest; // (room, row), the widest first
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const qsizetype room = roomOf(m_rows[row].cells.view(col));
        // Empty cells are skipped. When the list is full, a cell no wider than the narrowest one
        // kept is skipped too, so on a tie the earlier row stays.
        if (room == 0 || (int(widest.size()) == count && room <= widest.back().first))
            continue;
        if (int(widest.size()) == count)
            widest.pop_back();
        // upper_bound puts a cell after the others of equal room. With count 2 and rooms
        // [3,5,3,6], the rows kept are 3 and then 1.
        widest.insert(std::upper_bound(widest.begin(), widest.end(), std::pair{room, row},
                                       [](const auto &a, const auto &b) { return a.first > b.first; }),
                      {room, row});
    }
    QStringList texts;
    for (const auto &[room, row] : widest)
        texts << m_rows[row].cells.at(col);
    return texts;
}

QString GridModel::footerText(int col) const
{
    return col >= 0 && col < colCount() ? m_columns.at(col).footer : QString();
}

void GridModel::setFooterText(int col, const QString &text)
{
    if (col < 0 || col >= colCount())
        return;
    m_columns[col].footer = text;
    Q_EMIT footerChanged();
}

void GridModel::setFooterSum(int col, const QString &pattern)
{
    if (col < 0 || col >= colCount())
        return;
    m_columns[col].sumPattern = pattern;
    // Setting a pattern recomputes every summed column at once.
    updateFooterSums();
}

void GridModel::updateFooterSums()
{
    for (int col = 0; col < colCount(); ++col) {
        GridColumn &column = m_columns[col];
        // Columns without a pattern keep their footer text.
        if (!column.sumPattern)
            continue;
        double sum = 0;
        for (const GridRow &row : m_rows)
            sum += ParseCellNumber(row.cells.at(col)).value_or(CellNumber{}).value;
        column.footer = FormatNumber(sum, *column.sumPattern);
    }
    Q_EMIT footerChanged();
}

Qt::Alignment GridModel::effectiveAlignment(int col, const GridRow &row) const
{
    const auto style = row.styles.constFind(col);
    // A cell's own alignment wins over its column's, and the column's over the default.
    if (style != row.styles.cend() && style->alignment)
        return *style->alignment;
    return m_columns.at(col).alignment.value_or(kDefaultAlignment);
}

QVariant GridModel::checkState(int col, QStringView text) const
{
    if (m_columns.at(col).editor != GridEditor::CheckBox)
        return {};
    // Only the exact texts "1" and "0" have a state.
    if (text == u"1")
        return Qt::Checked;
    if (text == u"0")
        return Qt::Unchecked;
    return {};
}

bool GridModel::columnIsNumeric(int col) const
{
    // With no rows at all, this is true.
    return std::all_of(m_rows.cbegin(), m_rows.cend(),
                       [col](const GridRow &row) { return ParseCellNumber(row.cells.at(col)).has_value(); });
}

void GridModel::emitCellChanged(int col, int row)
{
    // Grid row r is model row r − 1.
    const QModelIndex changed = index(row - 1, col);
    Q_EMIT dataChanged(changed, changed);
}

void GridModel::emitRowChanged(int row)
{
    Q_EMIT dataChanged(index(row - 1, 0), index(row - 1, colCount() - 1));
}

QList<GridColumn> CaptionedColumns(const QStringList &captions)
{
    // One column per caption and nothing else; setContent adds a row-number column only when it
    // gets an empty list.
    QList<GridColumn> columns;
    for (const QString &caption : captions) {
        GridColumn column;
        column.caption = caption;
        columns.append(column);
    }
    return columns;
}
