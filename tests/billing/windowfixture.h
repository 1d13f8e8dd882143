#pragma once

#include "activewindow.h"
#include "billfixture.h"
#include "fakedialogs.h"
#include "fakereportoutput.h"

#include "billing/ui/tfrmsalebill.h"
#include "core/database.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// A sale bill window over a fresh database with three customers, opened for a new bill by an
// administrator and shown at the size of a small office screen.
struct WindowFixture
{
    BillFixture f;
    FakeDialogs dialogs;
    FakeReportOutput output;
    std::unique_ptr<TfrmSaleBill> window;

    WindowFixture()
    {
        f.ctx.dialogs = &dialogs;
        f.ctx.sys.IfAdmin = u"1"_s;
        const QSqlDatabase db = f.db();
        ExecSql(db, u"delete from picuslink"_s);
        const QString customer =
            u"insert into picuslink(FItemID,FParentID,FName,fbianma,faddress,fphone,FQUANPIN)"
            " values(?,?,?,?,?,?,?)"_s;
        ExecSql(db, customer, {1, 0, u"客户"_s, u""_s, u""_s, u""_s, u""_s});
        ExecSql(db, customer,
                {2, 1, u"张三五金"_s, u"C001"_s, u"东莞长安"_s, u"0769-1"_s, u"ZHANGSANWUJIN"_s});
        ExecSql(db, customer,
                {3, 1, u"张伟建材"_s, u"C002"_s, u"广州天河"_s, u"020-2"_s, u"ZHANGWEIJIANCAI"_s});
        ExecSql(db, customer, {4, 1, u"李四商行"_s, u"C003"_s, u"深圳"_s, u""_s, u"LISISHANGHANG"_s});
    }

    TfrmSaleBill &open(qint64 interId = 0)
    {
        window = std::make_unique<TfrmSaleBill>(f.ctx);
        window->l_InterID = QString::number(interId);
        window->setReportOutput(&output);
        window->resize(1366, 768);
        if (!ShowActive(*window))
            qWarning("the window did not become active");
        return *window;
    }

    DataGrid &grid() { return *window->grid(); }

    // Keys go where the clerk's focus is, or to the list that is open.
    static void key(Qt::Key key)
    {
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), key);
    }
    static void type(const QString &text)
    {
        // One key press per character, each carrying its text as an input method would deliver it.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
    QString cell(int row, const QString &field) { return grid().cell(grid().columnByField(field), row); }
    void moveTo(int row, const QString &field)
    {
        QTRY_COMPARE(grid().currentRow(), row);
        QCOMPARE(grid().currentCol(), grid().columnByField(field));
    }
};
