#pragma once

#include "fakeclock.h"
#include "testhome.h"

#include "core/appcontext.h"
#include "core/database.h"
#include "core/sysparas.h"

#include <QVariant>

// One saved bill line as the reports read it; every line is a bill of its own.
struct SalesLine
{
    QString date = QStringLiteral("2014-03-10");
    QString status = QStringLiteral("已打印");
    QString customer = QStringLiteral("张三五金");
    QString name = QStringLiteral("螺丝");
    QString spec = QStringLiteral("M6");
    QString description = QStringLiteral("螺丝钉");
    QString unit = QStringLiteral("个");
    QString salesman = QStringLiteral("张伟");
    QString driver = QStringLiteral("王师傅");
    QString vehicle = QStringLiteral("粤S12345");
    QVariant qty = 10;
    QVariant price = 2.5;
    QVariant cost = 2.0;
    int type = 1; // 2: a return, its quantity given negative
};

// A fresh database with its parameters, a still clock and an administrator, for report tests.
struct ReportFixture
{
    TestHome t;
    FakeClock clock;
    AppContext ctx;
    qint64 lastBill = 0;

    ReportFixture()
    {
        ctx.home = t.home();
        ctx.database = &t.database();
        ctx.clock = &clock;
        LoadSysParas(t.db(), t.home(), ctx.sys);
        ctx.sys.UserName = QStringLiteral("管理员");
        ctx.sys.IfAdmin = QStringLiteral("1");
    }

    QSqlDatabase db() const { return t.db(); }

    // Stores the line as a new bill; returns its FInterID.
    qint64 add(const SalesLine &line)
    {
        const qint64 bill = ++lastBill;
        const bool priced = !line.qty.isNull() && !line.price.isNull();
        ExecSql(db(),
                QStringLiteral(
                    "insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,FDate,FBillStatus,fcs,fxinghao,"
                    "fguige,fname,funit,fyewuyuan,fsiji,fchepai,fqty,fprice,famount,FGRCB)"
                    " values(?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {bill, line.type, QStringLiteral("XS-%1").arg(bill), line.date, line.status, line.customer, line.name,
                 line.spec, line.description, line.unit, line.salesman, line.driver, line.vehicle, line.qty,
                 line.price, priced ? QVariant(line.qty.toDouble() * line.price.toDouble()) : QVariant(),
                 line.cost});
        return bill;
    }
};
