/*
 * Copies every ordinary table of the local SQLite file into an empty server database inside one
 * transaction. run checks that the server is reachable and empty, counts the source rows and
 * creates the schema from the migrations. It then copies each table in batched multi-row inserts
 * while reporting progress, and compares each table's row count on both sides before committing.
 * Any DatabaseError, including a cancel from the progress callback or a count mismatch, abandons
 * the transaction and is kept as the error text. Values are converted to each target column's
 * type, because SQLite columns may hold text where the server expects numbers or bytes.
 */
#include "servermove.h"

#include "core/sqldialect.h"

#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &name)
{
    // Double quotes inside a name are doubled, so a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

qint64 rowCount(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = ExecSql(db, u"SELECT count(*) FROM "_s + quoted(table));
    // A query that returns no row counts as 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

// SQLite keeps whatever was written; the server's columns have types. Empty text in a number column
// is a number not given (NULL); text in a picture column is its bytes.
QVariant serverValue(const QVariant &value, QMetaType::Type type)
{
    // NULL stays NULL for every column type.
    if (value.isNull())
        return QVariant();
    switch (type) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        // Only text is converted. For example, " 12 " in an integer column becomes 12, and blank
        // text becomes NULL.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            return type == QMetaType::Double ? QVariant(text.toDouble()) : QVariant(text.toLongLong());
        }
        return value;
    }
    case QMetaType::QByteArray:
        // Text in a byte column is sent as its UTF-8 bytes.
        return value.typeId() == QMetaType::QString ? QVariant(value.toString().toUtf8()) : value;
    default:
        // For every other type, bytes pass through unchanged and anything else is sent as text.
        return value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toString());
    }
}

struct ColumnPair
{
    QString source;
    QString target;
    QMetaType::Type type;
};

// Columns are paired by name ignoring case, in source order. A source column with no match is
// dropped, and each pair keeps the target's spelling and type.
QList<ColumnPair> matchColumns(const QSqlRecord &source, const QSqlRecord &target)
{
    QList<ColumnPair> pairs;
    for (int i = 0; i < source.count(); ++i) {
        const QString name = source.fieldName(i);
        for (int j = 0; j < target.count(); ++j) {
            if (target.fieldName(j).compare(name, Qt::CaseInsensitive) == 0) {
                pairs << ColumnPair{name, target.fieldName(j), QMetaType::Type(target.field(j).metaType().id())};
                break;
            }
        }
    }
    return pairs;
}

} // namespace

ServerMove::ServerMove(Database &source, const DatabaseTarget &server, const std::vector<Migration> &migrations)
    : m_source(source), m_server(server), m_migrations(migrations)
{
}

// The file's own tables: not SQLite's, and not a text index with its shadow tables (the server builds
// its own index from the rows).
QStringList ServerMove::sourceTables() const
{
    QStringList tables;
    const QList<QVariantList> rows =
        ExecRows(m_source.connection(),
                 u"SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                 " AND name NOT IN (SELECT name FROM pragma_table_list WHERE type IN ('virtual', 'shadow'))"_s);
    for (const QVariantList &row : rows)
        tables << row.value(0).toString();
    return tables;
}

bool ServerMove::run(const Progress &progress)
{
    m_error.clear();
    m_counts.clear();
    Database server(u"server-move"_s);
    if (!server.connectOnly(m_server)) {
        m_error = server.errorText();
        return false;
    }
    // Any existing table or view refuses the move before anything is written.
    if (!server.connection().tables(QSql::TableType(QSql::Tables | QSql::Views)).isEmpty()) {
        m_error = u"服务器上的数据库不是空的。请让管理员新建一个空数据库再迁移。"_s;
        return false;
    }
    // The schema, the rows and the check are one transaction: a move that fails, is cancelled or is
    // killed leaves the server database as empty as it was, ready for the next try.
    const QSqlDatabase to = server.connection();
    try {
        const QStringList tables = sourceTables();
        // Source counts are taken before the transaction; their sum is the total reported to
        // progress.
        qint64 total = 0;
        for (const QString &table : tables) {
            m_counts << TableCount{table, rowCount(m_source.connection(), table), 0};
            total += m_counts.last().source;
        }
        Transaction transaction(to);
        server.createSchemaInTransaction(m_migrations);
        // Rows the schema steps may have inserted are removed, so the server ends with exactly the
        // file's rows and the counts can match.
        for (const QString &table : tables)
            ExecSql(to, u"DELETE FROM "_s + table);
        qint64 done = 0;
        // done is carried from table to table, so progress runs from 0 to total across the whole
        // move.
        for (const QString &table : tables)
            done = copyTable(to, table, done, total, progress);
        SqlDialect::of(to).afterSchemaStep(to);
        for (TableCount &count : m_counts) {
            // The server table is looked up by its lower-case name, as it is when copying.
            count.target = rowCount(to, count.table.toLower());
            if (count.target != count.source)
                throw DatabaseError(u"表 %1 的行数不一致：本机 %2 行，服务器 %3 行。"_s.arg(count.table)
                                        .arg(count.source)
                                        .arg(count.target));
        }
        // The commit happens only once every table's counts match.
        transaction.commit();
    } catch (const DatabaseError &error) {
        m_error = error.text();
        return false;
    }
    return true;
}

qint64 ServerMove::copyTable(const QSqlDatabase &to, const QString &table, qint64 done, qint64 total,
                             const Progress &progress)
{
    // A table whose columns have no match on the server copies nothing, and done stays as it was.
    const QList<ColumnPair> columns = matchColumns(m_source.connection().record(table), to.record(table.toLower()));
    if (columns.isEmpty())
        return done;
    QStringList sourceNames, targetNames;
    for (const ColumnPair &column : columns) {
        sourceNames << quoted(column.source);
        targetNames << quoted(column.target);
    }
    // Many rows per statement: one round trip to the server carries up to about 2,000 values.
    const int rowsPerStatement = std::max<int>(1, 2000 / int(columns.size()));
    const QString oneRow = u"("_s + QStringList(columns.size(), u"?"_s).join(u',') + u")"_s;
    const QString insertHead = u"INSERT INTO %1 (%2) VALUES "_s.arg(quoted(table.toLower()), targetNames.join(u','));

    QSqlQuery rows = ExecSql(m_source.connection(), u"SELECT %1 FROM %2"_s.arg(sourceNames.join(u','), quoted(table)));
    QVariantList values;
    int pending = 0;
    // Sends the pending rows as one statement, then reports progress. A false answer throws, which
    // abandons everything copied so far along with the transaction.
    const auto flush = [&] {
        if (pending == 0)
            return;
        ExecSql(to, insertHead + QStringList(pending, oneRow).join(u','), values);
        done += pending;
        values.clear();
        pending = 0;
        if (progress && !progress(done, total))
            throw DatabaseError(u"迁移已取消，服务器上的数据库已清空。"_s);
    };
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values << serverValue(rows.value(i), columns[i].type);
        if (++pending == rowsPerStatement)
            flush();
    }
    // Sends the last, partly filled batch.
    flush();
    // The new running count is the starting point for the next table.
    return done;
}
