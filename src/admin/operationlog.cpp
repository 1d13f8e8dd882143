/*
 * Reads the operation log for a viewer and supplies the lists its filters offer.
 * OperationLogReader builds one parameterized query per portion from the filter, asks for one row
 * more than wanted to learn whether more remain, and remembers the time and id of the last entry
 * handed out so the next portion starts just after it. The helper functions list users and
 * modules, find the sale bill an entry refers to, and create the indexes that match the reader's
 * ordering.
 */
#include "admin/operationlog.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

OperationLogReader::OperationLogReader(const QSqlDatabase &db, const OperationLogFilter &filter)
    : m_db(db), m_filter(filter)
{
}

bool OperationLogReader::read(int maxRows, std::vector<OperationLogEntry> &entries)
{
    // A finished reader returns false at once; a zero or negative portion size reads nothing and
    // returns true unless finished.
    if (m_done || maxRows <= 0)
        return !m_done;
    // Times are yyyy-MM-dd hh:mm:ss text: a day's entries lie between its date and the next day's.
    QString sql = u"select FID, FTime, FUserName, FModule, FFunction, FMemo from piOperation "
                  "where FTime >= ? and FTime < ?"_s;
    QVariantList values{DateText(m_filter.from), DateText(m_filter.to.addDays(1))};
    if (!m_filter.user.trimmed().isEmpty()) {
        sql += u" and FUserName = ?"_s;
        values << m_filter.user.trimmed();
    }
    if (!m_filter.module.trimmed().isEmpty()) {
        sql += u" and FModule = ?"_s;
        values << m_filter.module.trimmed();
    }
    // The word clause's placeholders come after the user and module ones, so its values are
    // appended in the same order.
    const SqlCondition words = WordsCondition(SplitWords(m_filter.words.trimmed()),
                                              {u"FUserName"_s, u"FModule"_s, u"FFunction"_s, u"FMemo"_s});
    if (!words.clause.isEmpty()) {
        sql += u" and "_s + words.clause;
        values << words.values;
    }
    if (m_started) {
        // After the last entry read: earlier, or as early with a smaller id.
        sql += u" and FTime <= ? and (FTime < ? or FID < ?)"_s;
        values << m_lastTime << m_lastTime << m_lastId;
    }
    // One extra row is requested only to tell whether another portion exists. With maxRows 50 the
    // limit is 51: 51 rows give 50 entries and true, 30 rows give 30 entries and false.
    sql += u" order by FTime desc, FID desc limit %1"_s.arg(maxRows + 1);

    QSqlQuery query = ExecSql(m_db, sql, values);
    int count = 0;
    while (query.next()) {
        // The extra row is neither appended nor remembered, so the next portion starts with it.
        if (++count > maxRows)
            return true;
        OperationLogEntry entry{query.value(0).toLongLong(), query.value(1).toString(),
                                query.value(2).toString(),   query.value(3).toString(),
                                query.value(4).toString(),   query.value(5).toString()};
        m_started = true;
        m_lastTime = entry.time;
        m_lastId = entry.id;
        entries.push_back(std::move(entry));
    }
    m_done = true;
    return false;
}

QStringList OperationLogUsers(const QSqlDatabase &db)
{
    // Names are trimmed and ordered by user id.
    QSqlQuery query = ExecSql(db, u"select FUserName from cq_user order by FUserID"_s);
    QStringList users;
    while (query.next())
        users << query.value(0).toString().trimmed();
    return users;
}

QStringList OperationLogModules(const QSqlDatabase &db)
{
    // Entries with an empty module are left out of the list.
    QSqlQuery query = ExecSql(db, u"select distinct FModule from piOperation where FModule <> '' order by FModule"_s);
    QStringList modules;
    while (query.next())
        modules << query.value(0).toString();
    return modules;
}

qint64 BillOfLogEntry(const QSqlDatabase &db, const OperationLogEntry &entry, const QString &billCaption)
{
    const QString billNo = entry.memo.trimmed();
    // Only entries of the bill type's own module count, compared ignoring letter case; an empty
    // memo gives 0.
    if (billNo.isEmpty() || !SameIgnoringLetterCase(entry.module.trimmed(), billCaption.trimmed()))
        return 0;
    return GetFieldValue(db, u"cqsalebill"_s, u"FInterID"_s, {u"where FBillNo=?"_s, {billNo}}).toLongLong();
}

void IndexOperationLogByTime(const QSqlDatabase &db)
{
    // Both indexes are created only when missing, so calling this on every start does no harm. The
    // first matches the reader's FTime, FID ordering; the second serves the module list.
    ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_pioperation_time ON piOperation (FTime, FID)"_s);
    ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_pioperation_module ON piOperation (FModule)"_s);
}
