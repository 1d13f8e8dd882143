#include "schemamigrations.h"

#include "accounts/receipts.h"
#include "admin/operationlog.h"
#include "billing/returns.h"
#include "core/dataservices.h"
#include "management/billquery.h"
#include "printing/printlog.h"
#include "printing/templatestore.h"
#include "reports/salesreport.h"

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
// COMMIT, the key found (or not) after reconnecting tells whether the bill was stored.
void addBillSaveKey(const QSqlDatabase &db)
{
    ExecSql(db, u"ALTER TABLE cqsalebill ADD COLUMN FSaveKey TEXT"_s);
    ExecSql(db, u"CREATE INDEX IF NOT EXISTS ix_cqsalebill_savekey ON cqsalebill (FSaveKey)"_s);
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
        {30, IndexSalesReports},
        {31, [](const QSqlDatabase &db) { CreateTextIndex(db, BillTextIndex()); }},
    };
    return list;
}

int CurrentSchemaVersion()
{
    return SchemaMigrations().back().version;
}
