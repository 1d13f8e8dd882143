#include "billing/salebill.h"

#include "core/database.h"

using namespace Qt::StringLiterals;

QList<BillColumn> ReadBillColumns(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db,
                              u"select ffieldname,fshowname,FIsSave,FNULL,FEDITORTYPE from picxGridsetting"
                              " where ftablename=? and fhide=0 order by findex,FItemID"_s,
                              {u"cqsalebill"_s});
    QList<BillColumn> columns;
    while (query.next())
        columns.append({query.value(0).toString().trimmed().toUpper(), query.value(1).toString(),
                        query.value(2).toInt() == 0, query.value(3).toInt() != 0,
                        query.value(4).toString().trimmed()});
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
    return m_columnOf.value(field.toUpper(), -1);
}

void SaleBill::setRowCount(int count)
{
    m_rows.resize(std::max(0, count), QStringList(m_columns.size()));
}

void SaleBill::clearRows(int count)
{
    m_rows.clear();
    setRowCount(count);
}

void SaleBill::deleteRow(int row)
{
    if (rowCount() > 2)
        m_rows.removeAt(row);
    else
        m_rows[row] = QStringList(m_columns.size());
}

void SaleBill::setCell(int row, int column, const QString &text)
{
    if (column >= 0)
        m_rows[row][column] = text;
}
