#pragma once

#include "fakeclock.h"
#include "testhome.h"

#include "billing/billparas.h"
#include "billing/billstore.h"
#include "billing/returns.h"
#include "billing/salebill.h"
#include "core/appcontext.h"
#include "core/sysparas.h"

#include <QStringList>

#include <optional>

// A fresh database with its parameters loaded, a clock that stands still, the logged-in user 张三 and
// the sale bill columns of the grid settings.
struct BillFixture
{
    TestHome t;
    FakeClock clock;
    AppContext ctx;
    TBillParas paras;
    QList<BillColumn> columns;

    BillFixture()
    {
        ctx.home = t.home();
        ctx.database = &t.database();
        ctx.clock = &clock;
        LoadSysParas(t.db(), t.home(), ctx.sys);
        ctx.sys.UserName = QStringLiteral("张三");
        paras = LoadBillParas(t.db());
        columns = ReadBillColumns(t.db());
    }

    QSqlDatabase db() const { return t.db(); }
    void setParameter(const QString &name, const QString &value)
    {
        SaveSysParameter(db(), ctx.sys, name, value);
    }

    // An unsaved bill for the customer, dated by the clock, one row per line text (at least two rows).
    SaleBill bill(const QString &customer, const QStringList &lines) const
    {
        SaleBill bill(columns, std::max<int>(2, static_cast<int>(lines.size())));
        bill.header.customer = customer;
        bill.header.billNo = QStringLiteral("provisional");
        bill.header.date = clock.today();
        bill.header.maker = ctx.sys.UserName;
        for (int row = 0; row < lines.size(); ++row)
            setLine(bill, row, lines[row]);
        return bill;
    }

    // A return note against the saved delivery note giving back the quantities by line, with the
    // provisional number a window shows before the save numbers it; empty when the note cannot be loaded.
    std::optional<SaleBill> returnNote(qint64 note, const QMap<int, double> &quantities, const QDate &date) const
    {
        std::optional<SaleBill> back =
            ReturnNoteFrom(db(), BillPatterns::fromSysParas(ctx.sys), columns, note, quantities, date);
        if (back)
            back->header.billNo = QStringLiteral("provisional");
        return back;
    }

    // The same, saved; its id.
    qint64 giveBack(qint64 note, const QMap<int, double> &quantities)
    {
        std::optional<SaleBill> back = returnNote(note, quantities, clock.today());
        if (!back || !SaveBill(ctx, paras, *back).saved)
            qFatal("return not saved");
        return back->header.interId;
    }

    // Cells given as "FIELD=text|FIELD=text".
    static void setLine(SaleBill &bill, int row, const QString &cells)
    {
        const QStringList pairs = cells.split(u'|', Qt::SkipEmptyParts);
        for (const QString &pair : pairs)
            bill.setCell(row, pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
};
