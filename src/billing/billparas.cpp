/*
 * Reads the prefix and caption of one bill type from cqStockBillType into TBillParas, leaving
 * c_RPT_SONGHUO empty; a missing type row throws DatabaseError.
 */
#include "billing/billparas.h"

#include "core/database.h"

using namespace Qt::StringLiterals;

TBillParas LoadBillParas(const QSqlDatabase &db, int billType)
{
    QSqlQuery query =
        ExecSql(db, u"select FPrefix,FCaptionName from cqStockBillType where FTypeID=?"_s, {billType});
    if (!query.next())
        throw DatabaseError(u"单据类型%1不存在，数据库不完整。"_s.arg(billType));
    TBillParas paras;
    paras.BillPrefix_ss = query.value(0).toString();
    paras.BillName_ss = query.value(1).toString();
    return paras;
}
