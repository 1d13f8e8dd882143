#pragma once

#include "billing/salebillprinting.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/dataservices.h"

#include "fakeclock.h"
#include "testhome.h"

#include <QString>

// A sale bill of `lines` lines for the printing tests: product i is "产品<i>" with code "CP<i>",
// quantity i, price 1.5 and amount 1.5 * i.
inline void InsertBill(const QSqlDatabase &db, qint64 interId, const QString &customer, int lines,
                       const QString &status = QStringLiteral("未打印"), int type = 1)
{
    for (int i = 1; i <= lines; ++i) {
        ExecSql(db,
                QStringLiteral("insert into cqsalebill(FInterID, FEntryID, ftype, fbillno, FDate, FBillStatus, fcs, "
                               "FBIANMA, fxinghao, fguige, funit, fqty, fprice, famount, fdescription) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {interId, i, type, QStringLiteral("XS-%1").arg(interId), QStringLiteral("2026-12-12"), status,
                 customer, QStringLiteral("CP%1").arg(i), QStringLiteral("产品%1").arg(i),
                 QStringLiteral("%1×40mm").arg(i), QStringLiteral("个"), double(i), 1.5, 1.5 * i, QString()});
    }
}

// A context on a test home: administrator "张三", the fake clock, no dialogs; the sale bills as the
// billing subsystem hands them to printing.
struct PrintContext
{
    TestHome home;
    FakeClock clock;
    AppContext context;
    SaleBillPrinting bills;

    explicit PrintContext(Dialogs *dialogs = nullptr)
    {
        context.home = home.home();
        context.database = &home.database();
        context.sys.UserName = QStringLiteral("张三");
        context.sys.jineround = QStringLiteral("#,##0.00");
        context.sys.qtyround = QStringLiteral("#0");
        context.sys.priceround = QStringLiteral("#0.00");
        context.clock = &clock;
        context.dialogs = dialogs;
    }
    QSqlDatabase db() const { return context.db(); }
};
