#include "importtable.h"

#include "workbook/workbook.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QList<ImportColumn> customerColumns()
{
    return {{u"客户名称"_s, true}, {u"客户地址"_s}, {u"客户电话"_s},
            {u"客户传真"_s},       {u"联系人"_s},   {u"联系人电话"_s}};
}

QList<ImportColumn> productColumns()
{
    QList<ImportColumn> columns = {{u"产品编码"_s},   {u"条形码"_s}, {u"产品描述"_s}, {u"产品名称"_s, true},
                                   {u"规格"_s, true}, {u"单位"_s},   {u"单重"_s},     {u"最大库存"_s},
                                   {u"最小库存"_s},   {u"出厂价"_s}, {u"成本价"_s}};
    for (int i = 1; i <= 5; ++i)
        columns << ImportColumn{u"销售价"_s + QString::number(i)};
    for (int i = 1; i <= 20; ++i)
        columns << ImportColumn{u"备注"_s + QString::number(i)};
    columns << ImportColumn{u"件数"_s};
    return columns;
}

int requiredWidth(ImportKind kind)
{
    return int(ImportColumns(kind).size()) + 1;
}

// A number as Excel's General format shows it: whole numbers without decimals, others with up to 15
// significant digits.
QString numberText(double value)
{
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QLocale::c().toString(value, 'g', 15);
}

QString cellText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return numberText(value.toDouble());
    return value.toString();
}

void padRow(QStringList *row, qsizetype width)
{
    while (row->size() < width)
        row->append(QString());
}

} // namespace

const QList<ImportColumn> &ImportColumns(ImportKind kind)
{
    static const QList<ImportColumn> customers = customerColumns();
    static const QList<ImportColumn> products = productColumns();
    return kind == ImportKind::Customers ? customers : products;
}

QStringList ImportHeaders(ImportKind kind, int columnCount)
{
    QStringList headers{QString()};
    for (const ImportColumn &column : ImportColumns(kind))
        headers << column.header;
    headers.resize(std::max(columnCount, 1));
    return headers;
}

QStringList TemplateRow(ImportKind kind)
{
    QStringList row{QString()};
    for (const ImportColumn &column : ImportColumns(kind))
        row << (column.required ? kRequiredMark : QString());
    return row;
}

ImportTable TableFromSheet(ImportKind kind, const QList<QList<QVariant>> &range)
{
    qsizetype width = requiredWidth(kind);
    for (const QList<QVariant> &row : range)
        width = std::max(width, row.size());
    ImportTable table;
    table.reserve(std::max<qsizetype>(range.size() - 1, 1));
    for (qsizetype r = 1; r < range.size(); ++r) {
        QStringList row;
        row.reserve(width);
        for (const QVariant &value : range.at(r))
            row << cellText(value);
        padRow(&row, width);
        table << row;
    }
    if (table.isEmpty())
        table << QStringList(width, QString());
    return table;
}

bool LoadImportSheet(ImportKind kind, const QString &filePath, const QString &sheetName, ImportTable *table,
                     QString *error)
{
    QList<QList<QVariant>> range;
    if (!ReadSheet(filePath, sheetName, &range, error))
        return false;
    *table = TableFromSheet(kind, range);
    return true;
}

void DeleteImportRows(ImportTable *table, QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const qsizetype width = table->isEmpty() ? 0 : table->first().size();
    for (int row : std::as_const(rows))
        if (row >= 0 && row < table->size())
            table->removeAt(row);
    if (table->isEmpty())
        table->append(QStringList(width, QString()));
}

void DeleteImportColumns(ImportKind kind, ImportTable *table, QList<int> columns)
{
    std::sort(columns.begin(), columns.end(), std::greater<int>());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (QStringList &row : *table) {
        for (int column : std::as_const(columns))
            if (column >= 1 && column < row.size())
                row.removeAt(column);
        padRow(&row, requiredWidth(kind));
    }
}

bool IsImportWorkbookName(const QString &fileName)
{
    return fileName.endsWith(u".xls"_s, Qt::CaseInsensitive) ||
           fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive);
}
