#include "importer.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/numberpattern.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Required column numbers of the working table.
constexpr int kCustomerName = 1;
constexpr int kProductName = 4;
constexpr int kProductSpec = 5;
constexpr int kProductMaxStock = 8;
constexpr int kProductMinStock = 9;
constexpr int kProductPieces = 37;

// Never a null text: that would be stored as NULL.
QString cellOf(const QStringList &row, int column)
{
    const QString text = row.value(column).trimmed();
    return text.isNull() ? u""_s : text;
}

// Names compare without regard to letter case, as the database's text columns do.
QString folded(const QString &text)
{
    return text.toCaseFolded();
}

QSet<QString> existingKeys(const QSqlDatabase &db, ImportKind kind)
{
    const QString sql = kind == ImportKind::Customers ? u"select FName from picuslink"_s
                                                      : u"select FXinghao || FGuige from cqproduct"_s;
    QSqlQuery query = ExecSql(db, sql);
    QSet<QString> keys;
    while (query.next())
        keys.insert(folded(query.value(0).toString()));
    return keys;
}

RowMark markOf(ImportKind kind, const QStringList &row, const QSet<QString> &existing)
{
    if (kind == ImportKind::Customers) {
        const QString name = cellOf(row, kCustomerName);
        return name.isEmpty() || existing.contains(folded(name)) ? RowMark::Existing : RowMark::Clear;
    }
    const QString name = cellOf(row, kProductName);
    const QString spec = cellOf(row, kProductSpec);
    if (name.isEmpty() && spec.isEmpty())
        return RowMark::Incomplete;
    return existing.contains(folded(name + spec)) ? RowMark::Existing : RowMark::Clear;
}

// Empty when cancelled.
std::optional<QList<RowMark>> checkRows(const QSqlDatabase &db, ImportKind kind, const ImportTable &rows,
                                        const ImportProgress &progress)
{
    const QSet<QString> existing = existingKeys(db, kind);
    const int total = int(rows.size()) * 2;
    QList<RowMark> marks;
    marks.reserve(rows.size());
    for (const QStringList &row : rows) {
        marks << markOf(kind, row, existing);
        if (progress && !progress(int(marks.size()), total))
            return std::nullopt;
    }
    return marks;
}

// One statement prepared once and run for every row.
class RowInsert
{
public:
    RowInsert(const QSqlDatabase &db, QString sql) : m_query(db), m_sql(std::move(sql))
    {
        if (!m_query.prepare(m_sql))
            throw DatabaseError(m_query.lastError(), m_sql);
    }
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw DatabaseError(m_query.lastError(), m_sql);
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

QString placeholders(int count)
{
    QStringList marks(count, u"?"_s);
    return marks.join(u',');
}

QVariantList customerValues(const ImportClass &target, const QStringList &row, qint64 index)
{
    const QString name = cellOf(row, kCustomerName);
    QVariantList values{target.id, name, PinyinInitials(name), FullPinyin(name)};
    for (int column = 2; column <= 6; ++column)
        values << cellOf(row, column);
    values << index;
    return values;
}

const QString kCustomerInsert =
    u"insert into picuslink(fparentid,fname,FCSPYM,FQUANPIN,faddress,fphone,ffax,flinker,flinkerphone,FIndex) values("_s +
    placeholders(10) + u")"_s;

QString productInsert()
{
    QStringList columns = {u"FModelID"_s,  u"FClassID"_s,    u"FBianma"_s,       u"FTiaoma"_s, u"FName"_s,
                           u"FXinghao"_s,  u"FXINGHAOPYM"_s, u"FGuige"_s,        u"FUnit"_s,   u"FWeight"_s,
                           u"FMaxStock"_s, u"FMinStock"_s,   u"FFactoryPrice"_s, u"FCBPrice"_s};
    for (int i = 1; i <= 5; ++i)
        columns << u"FSalePrice"_s + QString::number(i);
    for (int i = 1; i <= 20; ++i)
        columns << u"FMemo"_s + QString::number(i);
    columns << u"FJIANQTY"_s << u"FIndex"_s;
    return u"insert into cqproduct("_s + columns.join(u',') + u") values("_s +
           placeholders(int(columns.size())) + u")"_s;
}

QVariantList productValues(const ImportClass &target, const QStringList &row, qint64 id, qint64 index)
{
    const QString name = cellOf(row, kProductName);
    QVariantList values{id, target.id};
    for (int column : {1, 2, 3})
        values << cellOf(row, column);
    values << name << PinyinInitials(name);
    for (int column : {5, 6, 7})
        values << cellOf(row, column);
    values << ImportStockLimit(row.value(kProductMaxStock)) << ImportStockLimit(row.value(kProductMinStock));
    for (int column = 10; column <= 36; ++column)
        values << cellOf(row, column);
    values << ImportPieceCount(row.value(kProductPieces)) << index;
    return values;
}

qint64 nextNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                  const SqlCondition &condition = {})
{
    return GetNextID(db, table, column, condition).toLongLong();
}

// Inserts every row; returns false when cancelled. A failing row is reported through *failedRow.
bool insertRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target, const ImportTable &rows,
                const ImportProgress &progress, int *failedRow)
{
    const int total = int(rows.size()) * 2;
    const bool customers = kind == ImportKind::Customers;
    qint64 index = customers
                       ? nextNumber(db, u"picuslink"_s, u"FIndex"_s, {u"where FParentID = ?"_s, {target.id}})
                       : nextNumber(db, u"cqproduct"_s, u"FIndex"_s, {u"where FClassID = ?"_s, {target.id}});
    qint64 id = customers ? 0 : nextNumber(db, u"cqproduct"_s, u"FModelID"_s);
    RowInsert insert(db, customers ? kCustomerInsert : productInsert());
    for (int r = 0; r < rows.size(); ++r) {
        *failedRow = r + 1;
        insert.run(customers ? customerValues(target, rows.at(r), index)
                             : productValues(target, rows.at(r), id++, index));
        ++index;
        if (progress && !progress(int(rows.size()) + r + 1, total))
            return false;
    }
    *failedRow = 0;
    return true;
}

} // namespace

ImportResult ImportRows(const QSqlDatabase &db, ImportKind kind, const ImportClass &target,
                        const ImportTable &rows, const ImportProgress &progress)
{
    ImportResult result;
    const std::optional<QList<RowMark>> marks = checkRows(db, kind, rows, progress);
    if (!marks) {
        result.status = ImportResult::Status::Cancelled;
        return result;
    }
    result.marks = *marks;
    if (result.marks.contains(RowMark::Existing) || result.marks.contains(RowMark::Incomplete)) {
        result.status = ImportResult::Status::Refused;
        return result;
    }

    int failedRow = 0;
    try {
        Transaction transaction(db);
        if (!insertRows(db, kind, target, rows, progress, &failedRow)) {
            result.status = ImportResult::Status::Cancelled;
            return result;
        }
        transaction.commit();
    } catch (const DatabaseError &error) {
        result.status = ImportResult::Status::Failed;
        result.failedRow = failedRow;
        result.error = error.text();
        return result;
    }
    result.imported = int(rows.size());
    return result;
}

ImportMessage ImportResultMessage(ImportKind kind, const QString &className, const ImportResult &result)
{
    const bool customers = kind == ImportKind::Customers;
    switch (result.status) {
    case ImportResult::Status::Imported:
        return {customers
                    ? u"在客户分类【%1】下成功导入了【%2】个客户。"_s.arg(className).arg(result.imported)
                    : u"在产品分类【%1】下成功导入了【%2】个规格。"_s.arg(className).arg(result.imported)};
    case ImportResult::Status::Refused:
        return {customers ? u"客户名称有重复，请检查！"_s : u"产品名称+规格有重复，请检查！"_s, true};
    case ImportResult::Status::Cancelled:
        return {u"导入已取消，没有导入任何资料。"_s};
    case ImportResult::Status::Failed:
        break;
    }
    QString text =
        u"导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\n注意：红字颜色标示的行和列可能存在问题。"_s;
    if (result.failedRow > 0)
        text += u"\n\n第%1行未能导入：%2\n没有导入任何资料。"_s.arg(result.failedRow).arg(result.error);
    else
        text += u"\n\n%1\n没有导入任何资料。"_s.arg(result.error);
    return {text};
}

double ImportStockLimit(const QString &text)
{
    const std::optional<CellNumber> number = ParseCellNumber(text);
    return number && !number->blank ? number->value : -1.0;
}

double ImportPieceCount(const QString &text)
{
    const std::optional<CellNumber> number = ParseCellNumber(text);
    return number ? number->value : 0.0;
}
