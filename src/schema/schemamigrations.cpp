#include "schemamigrations.h"

#include "accounts/receipts.h"
#include "admin/operationlog.h"
#include "billing/returns.h"
#include "billing/salebill.h"
#include "core/dataservices.h"
#include "core/gridsettings.h"
#include "core/printviews.h"
#include "management/billquery.h"
#include "management/statement.h"
#include "printing/printlog.h"
#include "printing/templatestore.h"
#include "reports/salesreport.h"
#include "users/useradmin.h"

using namespace Qt::StringLiterals;

namespace {

// The bill window offers the payment methods, salesmen, drivers and plates of earlier bills; on a
// million lines each list is a full scan without an index of its own (0.9 s against 0.07 s).
void indexBillChoiceColumns(const QSqlDatabase &db)
{
    for (const char16_t *column : {u"fpaystyle", u"fyewuyuan", u"fsiji", u"fchepai"}) {
        const QString name = QString::fromUtf16(column);
        ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_cqsalebill_%1 ON cqsalebill (%1)"_s.arg(name));
    }
}

// A new bill's save carries a key made on the workstation: when the connection breaks during its
// COMMIT, the key found (or not) after reconnecting tells whether the bill was stored. Bills saved
// before have none; indexed over all of them, table statistics would make the key look useless to
// the planner and every save would scan the table.
void addBillSaveKey(const QSqlDatabase &db)
{
    ExecSql(db, u"ALTER TABLE cqsalebill ADD COLUMN FSaveKey TEXT"_s);
    ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_cqsalebill_savekey ON cqsalebill (FSaveKey)"
                " WHERE FSaveKey IS NOT NULL"_s);
}

// Return notes print on a template of their own with their quantities as given back, and the bill list
// shows what came back against each delivery note.
void showReturns(const QSqlDatabase &db)
{
    ReplacePrintViews(db);
    InstallShippedTemplatesOf(db, kReturnBillType);
    AddBillListReturnColumns(db);
}

// The receipts and the balances in the statement.
void showBalances(const QSqlDatabase &db)
{
    InsertGridColumn(db, {kStatementGridKey, u"famount"_s, u"收款金额"_s, u"FReceived"_s, 90, 1});
    InsertGridColumn(db, {kStatementGridKey, u"FReceived"_s, u"余额"_s, u"FBalance"_s, 100, 1});
    UpdateShippedStatementTemplate(db);
}

// The bill lines' search index, or what an earlier version of it lacks.
void indexBillText(const QSqlDatabase &db)
{
    CreateTextIndex(db, BillTextIndex());
}

// Ids from counters kept with the data; the latest return note found without reading the delivery
// notes; money that an earlier version left applied to void or deleted notes goes back to its receipts.
void keepLedger(const QSqlDatabase &db)
{
    CreateIdCounters(db);
    ExecSql(db, u"CREATE INDEX ix_cqsalebill_return_id ON cqsalebill (FInterID) WHERE ftype=2"_s);
    ExecSql(db, u"delete from cqreceiptalloc where FInterID not in (select FInterID from cqsalebill"
                " where ftype=1 and FBillStatus<>?)"_s,
            {kStatusVoid});
    ExecSql(db, u"update cqsalebill set FAleadyPayAmount=0, FLastPayDate='' where (FAleadyPayAmount<>0 or"
                " FLastPayDate<>'') and FInterID not in (select FInterID from cqreceiptalloc)"_s);
}

} // namespace

const std::vector<Migration> &SchemaMigrations()
{
    static const std::vector<Migration> list = {
        {1, CreateBaseSchema},
        {2, InstallShippedTemplates},
        {3, indexBillChoiceColumns},
        {4, CreatePrintLogTable},
        {5, addBillSaveKey},
        {10, CreateReturnsSchema},
        {11, CreateReceiptsSchema},
        {20, IndexOperationLogByTime},
        {22, showReturns},
        {23, showBalances},
        {30, IndexSalesReports},
        {31, indexBillText},
        {32, IndexSalesReports}, // the product report's index takes over the product index
        {33, indexBillText}, // on a server, the index of short words joins the trigrams
        {34, keepLedger},
        {35, AddUserNameKeys}, // user names compared case-folded over all of Unicode
    };
    return list;
}

int CurrentSchemaVersion()
{
    return SchemaMigrations().back().version;
}
