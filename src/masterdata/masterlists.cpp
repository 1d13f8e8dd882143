/*
 * Builds list-grid queries whose select list comes from the picxGridsetting rows of a key, checked
 * against the table's real columns. It also offers two small text helpers for search boxes and
 * number fields. SelectListRows joins the checked columns, the caller's where clause and the order
 * into one statement.
 */
#include "masterdata/masterlists.h"

#include "core/dataservices.h"

#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

QString ListSelectColumns(const QSqlDatabase &db, const QString &key, const QString &table)
{
    const QSqlRecord columns = db.record(table);
    QSqlQuery query = ExecSql(db,
                              u"select ffieldname from picxGridsetting where ftablename=? and fhide=0"
                              " order by findex asc"_s,
                              {key});
    QStringList fields;
    while (query.next()) {
        const QString field = query.value(0).toString().trimmed();
        // Rows "FName", "no such", "FGuige" give "FName,'',FGuige": the bad entry keeps its slot
        // as an empty text column.
        const bool known = IsSqlIdentifier(field) && columns.indexOf(field) >= 0;
        fields << (known ? field : u"''"_s);
    }
    if (fields.isEmpty())
        throw DatabaseError(u"表格设置【%1】没有任何可显示的列。"_s.arg(key));
    return fields.join(u',');
}

QSqlQuery SelectListRows(const QSqlDatabase &db, const QString &key, const QString &table,
                         const SqlCondition &condition, const QString &orderBy)
{
    return ExecSql(db,
                   u"select "_s + ListSelectColumns(db, key, table) + u" from "_s + table + u' ' +
                       condition.clause + u" order by "_s + orderBy,
                   condition.values);
}

QStringList SearchWords(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return SplitWords(trimmed);
}

bool IsNumberOrEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value);
}
