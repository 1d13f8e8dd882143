/*
 * Holds a sale bill as a text grid: columns come from the grid settings, and each row keeps its
 * source entry in a parallel list that every row operation resizes or edits in step. Column lookup
 * goes by field name through a map built once in the constructor.
 */
#include "billing/salebill.h"

#include "core/gridsettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<BillColumn> ReadBillColumns(const QSqlDatabase &db)
{
    QList<BillColumn> columns;
    const QList<TCols> settings = ReadGridSettings(db, u"cqsalebill"_s);
    for (const TCols &setting : settings)
        columns.append({setting.ffieldname.trimmed().toUpper(), setting.fshowname, setting.FIsSave == 0,
                        setting.FNULL != 0, setting.FEDITORTYPE.trimmed()});
    return columns;
}

SaleBill::SaleBill(const QList<BillColumn> &columns, int rowCount) : m_columns(columns)
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_columnOf.insert(m_columns[i].field, i);
    setRowCount(rowCount);
}

int SaleBill::columnOf(const QString &field) const
{
    const auto found = m_columnOf.constFind(field);
    if (found != m_columnOf.cend())
        return *found;
    // The exact name is tried first; the upper-case retry lets lower-case callers find upper-cased
    // fields.
    return m_columnOf.value(field.toUpper(), -1);
}

void SaleBill::setRowCount(int count)
{
    // A negative count gives no rows. New rows get one empty cell per column, and the source list
    // keeps one entry per row.
    m_rows.resize(std::max(0, count), QStringList(m_columns.size()));
    m_sourceEntries.resize(m_rows.size(), 0);
}

void SaleBill::clearRows(int count)
{
    // Clearing first makes every row fresh rather than keeping the old rows that fit the new
    // count.
    m_rows.clear();
    m_sourceEntries.clear();
    setRowCount(count);
}

void SaleBill::deleteRow(int row)
{
    if (rowCount() > 1) {
        m_rows.removeAt(row);
        m_sourceEntries.removeAt(row);
    } else {
        // The only row is blanked instead of removed, so a bill always keeps at least one row.
        m_rows[row] = QStringList(m_columns.size());
        m_sourceEntries[row] = 0;
    }
}

namespace {

// The rows without the empty ones at the end.
QList<QStringList> filledRows(QList<QStringList> rows)
{
    const auto empty = [](const QStringList &row) {
        return std::all_of(row.begin(), row.end(),
                           [](const QString &cell) { return cell.trimmed().isEmpty(); });
    };
    while (!rows.isEmpty() && empty(rows.last()))
        rows.removeLast();
    return rows;
}

} // namespace

bool SaleBill::sameContent(const SaleBill &other) const
{
    const qsizetype filled = filledRows(m_rows).size();
    // Source entries are compared only over this bill's filled rows.
    return header == other.header && m_columns.size() == other.m_columns.size() &&
           filledRows(m_rows) == filledRows(other.m_rows) &&
           m_sourceEntries.mid(0, filled) == other.m_sourceEntries.mid(0, filled);
}

void SaleBill::setCell(int row, int column, const QString &text)
{
    // A negative column, from a field no column carries, is ignored.
    if (column >= 0)
        m_rows[row][column] = text;
}
