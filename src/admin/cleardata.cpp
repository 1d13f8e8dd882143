#include "cleardata.h"

#include "core/database.h"

using namespace Qt::StringLiterals;

const QList<ClearCommand> &ClearCommands()
{
    using enum ClearTarget;
    static const QList<ClearCommand> commands = {
        {Products, u"btnclearproduct"_s, u"清空 : 产品列表"_s,
         u"确实要清空产品列表吗？\n注意：所有产品资料被删除后将不可恢复，谨慎操作，建议先备份！"_s},
        {Customers, u"btnclearcustomer"_s, u"清空 : 客户列表"_s,
         u"确实要清空客户列表吗？\n注意：所有客户资料被删除后将不可恢复，谨慎操作，建议先备份！"_s},
        {Staff, u"btnclearstaff"_s, u"清空 : 职员资料"_s,
         u"确实要清空职员资料吗？\n注意：所有职员资料被删除后将不可恢复，谨慎操作，建议先备份！"_s},
        {Templates, u"btncleartemplate"_s, u"清空 : 打印模板（请谨慎）"_s,
         u"确实要清空送货单打印模板吗？\n注意：所有送货单打印模板被删除后将不可恢复，谨慎操作，建议先备份！\n"
         u"\n"
         "警告：清空打印模板后，您将不能使用打印功能！"_s},
        {Bills, u"btnclearbill"_s, u"清空 : 送货单据"_s,
         u"确实要清空送货单据吗？\n注意：所有送货单据被删除后将不可恢复，谨慎操作，建议先备份！"_s},
        {OperationLog, u"btnclearlog"_s, u"清空操作日志"_s,
         u"确实要清空操作日志吗？\n注意：清空操作日志后将不能查询到以前的操作记录！"_s},
    };
    return commands;
}

void ClearData(const QSqlDatabase &db, ClearTarget target)
{
    QStringList statements;
    switch (target) {
    case ClearTarget::Products:
        statements = {u"delete from cqproduct"_s, u"delete from cqproductclass"_s};
        break;
    case ClearTarget::Customers:
        // Customers and their classes share the table.
        statements = {u"delete from picuslink"_s};
        break;
    case ClearTarget::Staff:
        statements = {u"delete from piperlink"_s};
        break;
    case ClearTarget::Templates:
        statements = {u"delete from cq_doc_template where FGONGNENG=103"_s};
        break;
    case ClearTarget::Bills:
        // What belongs to the bills goes with them: the receipts stay, their money unallocated. Ids go
        // on from their counter, so a new bill never meets an old bill's payments or prints.
        statements = {u"delete from cqsalequote"_s, u"delete from cqorderbill"_s, u"delete from cqreceiptalloc"_s,
                      u"delete from cqprintlog"_s,  u"delete from cqsalebill"_s};
        break;
    case ClearTarget::OperationLog:
        statements = {u"delete from piOperation"_s};
        break;
    }
    Transaction transaction(db);
    for (const QString &statement : statements)
        ExecSql(db, statement);
    // Customers and products of a bill are recorded into the first class, and the list windows add
    // into the selected one: an emptied list gets its default class back, as a new firm has it.
    if (target == ClearTarget::Products)
        ExecSql(db, u"insert into cqproductclass(FParentID,FName,FHide,FIndex) values(?,?,?,?)"_s,
                {0, kDefaultClassName, 0, 1});
    else if (target == ClearTarget::Customers)
        ExecSql(db, u"insert into picuslink(FParentID,FName,FHide,FIndex) values(?,?,?,?)"_s,
                {0, kDefaultClassName, 0, 1});
    transaction.commit();
}
