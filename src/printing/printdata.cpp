/*
 * Builds the SQL for printing a sale bill and reads its rows and totals. BuildPrintFieldList turns
 * each cqprintpara row into a bound constant column. BillPrintQuery puts that column list before
 * "*" from the option's view, so the print-text values are bound before the bill id. ReadPrintRows
 * runs any PrintQuery and copies its column names and rows. The two total functions read
 * cqsalebill directly.
 */
#include "printdata.h"

#include "core/database.h"
#include "core/numberpattern.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// The array is indexed by int(PrintOption), so its order must match the enum values 0 to 3 and
// PrintOptionTexts.
const char16_t *const kViews[] = {u"pntSaleBill", u"pntSaleBillNoPrice", u"pntSaleBillNoPriceNoAmount",
                                  u"piNullPntTable"};

// A return note stores its amounts negative and prints them as given back, like the print views.
constexpr int kReturnType = 2;

QString columnAlias(const QString &name)
{
    // A name that is not a plain identifier is wrapped in double quotes, with inner quotes
    // doubled: a"b becomes "a""b".
    if (IsSqlIdentifier(name))
        return name;
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// A stored amount as a number: "," removed, blank or unreadable as 0.
double amountOf(const QVariant &value)
{
    const std::optional<CellNumber> number = ParseCellNumber(value.toString());
    return number ? number->value : 0.0;
}

} // namespace

QStringList PrintOptionTexts()
{
    return {u"打印所有数据"_s, u"不打印单价"_s, u"不打印单价和金额"_s, u"打印空白单据"_s};
}

PrintQuery BuildPrintFieldList(const QSqlDatabase &db)
{
    // Starts with a constant blank column, so the list is never empty. The trailing comma added at
    // the end lets BillPrintQuery append "*" directly.
    PrintQuery list{u"'' as 空白内容"_s, {}};
    QSqlQuery query = ExecSql(db, u"select FName, FValue from cqprintpara"_s);
    while (query.next()) {
        list.sql += u",? as "_s + columnAlias(query.value(0).toString());
        // Values are appended in query order, matching each "?" in turn.
        list.values << query.value(1).toString();
    }
    list.sql += u","_s;
    return list;
}

PrintQuery BillPrintQuery(const QSqlDatabase &db, qint64 interId, PrintOption option)
{
    PrintQuery query = BuildPrintFieldList(db);
    const QString view = QString::fromUtf16(kViews[int(option)]);
    query.sql = u"select "_s + query.sql + u" * from "_s + view;
    if (option == PrintOption::BlankForm) {
        // The blank form binds no bill id, so only the print texts are bound.
        query.sql += u" "_s;
    } else {
        query.sql += u" where 单据内码=? order by 序号"_s;
        // The id's "?" comes after every print-text "?", so its value goes last.
        query.values << interId;
    }
    return query;
}

double BillTotalAmount(const QSqlDatabase &db, qint64 interId)
{
    QSqlQuery query = ExecSql(db, u"select FAmount, ftype from cqsalebill where FInterID=?"_s, {interId});
    double total = 0;
    while (query.next())
        total += amountOf(query.value(0)) * (query.value(1).toInt() == kReturnType ? -1 : 1);
    return total;
}

double PreviousBillTotalAmount(const QSqlDatabase &db, qint64 interId)
{
    QSqlQuery bill = ExecSql(db, u"select FCS from cqsalebill where FInterID=? limit 1"_s, {interId});
    if (!bill.next())
        return 0;
    const QString customer = bill.value(0).toString();
    // FCS compares without letter case in the database; the customer must match exactly.
    QSqlQuery earlier = ExecSql(db,
                                u"select FInterID, FCS from cqsalebill where FType=1 and FCS=? and FInterID<? "
                                "order by FInterID desc"_s,
                                {customer, interId});
    // Rows arrive newest first, so the first exact-case match is the nearest earlier bill. Matches
    // that differ only in case are skipped.
    while (earlier.next()) {
        if (earlier.value(1).toString() == customer)
            return BillTotalAmount(db, earlier.value(0).toLongLong());
    }
    return 0;
}

PrintRows ReadPrintRows(const QSqlDatabase &db, const PrintQuery &printQuery)
{
    QSqlQuery query = ExecSql(db, printQuery.sql, printQuery.values);
    PrintRows result;
    // Column names come from the record, so a result with no rows still lists its columns.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        result.rows.push_back(std::move(row));
    }
    return result;
}
