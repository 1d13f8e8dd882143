#include "billfixture.h"

#include "billing/linearithmetic.h"
#include "core/database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestLineArithmetic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cellEdit_data();
    void cellEdit();
    void totals_data();
    void totals();

private:
    std::unique_ptr<BillFixture> m_f;
};

void TestLineArithmetic::initTestCase()
{
    m_f = std::make_unique<BillFixture>();
    ExecSql(m_f->db(), u"insert into cqproduct(FModelID,FXinghao,FGuige,FWeight,FJIANQTY) values"
                       "(1,'角钢','50*5','2.5',12),(2,'无重','','',0),(3,'怪重','','约2斤',0)"_s);
}

// Settings as "key=value;key=value": qty (quantity pattern), alg, fm, sep, spec ("1" switches the
// quantity from the specification on). The line is "FIELD=text|FIELD=text"; expected lists the cells
// to check, "-" for no totals afterwards and "!text" for the warning.
void TestLineArithmetic::cellEdit_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("expected");

    QTest::newRow("quantity times price")
        << "" << "FQTY=3|FPRICE=10" << "FQTY" << "FQTY=3.00|FAMOUNT=30.00|FAMOUNTBEFORE=30.00|FZHEKOUAMOUNT=0.00";
    QTest::newRow("discount 9 tenths") << "" << "FQTY=3|FPRICE=10|FZHEKOU=9" << "FZHEKOU"
                                       << "FZHEKOU=9|FAMOUNT=27.00|FAMOUNTBEFORE=30.00|FZHEKOUAMOUNT=3.00";
    QTest::newRow("second unit adds") << "" << "FQTY=2|FPRICE=5|FQTY2=1|FPRICE2=4" << "FPRICE2"
                                      << "FAMOUNT=14.00|FAMOUNTBEFORE=14.00";
    QTest::newRow("price rewritten in its pattern") << "" << "FQTY=2|FPRICE=1.5" << "FPRICE"
                                                    << "FPRICE=1.50|FAMOUNT=3.00";
    QTest::newRow("discount amount typed") << "" << "FQTY=3|FPRICE=10|FAMOUNTBEFORE=30.00|FZHEKOU=10"
                                           << "FZHEKOUAMOUNT=4" << "FZHEKOUAMOUNT=4.00|FAMOUNT=26.00|FZHEKOU=10";
    QTest::newRow("grouped quantity") << "qty=#,##0.00" << "FQTY=1,200|FPRICE=2" << "FQTY"
                                      << "FQTY=1,200.00|FAMOUNT=2400.00";
    QTest::newRow("not a number stops silently") << "" << "FQTY=3|FPRICE=abc|FAMOUNT=9.00" << "FQTY"
                                                 << "FQTY=3|FAMOUNT=9.00|-";
    QTest::newRow("weight from the product") << "" << "FXINGHAO=角钢|FGUIGE=50*5|FQTY=4" << "FQTY" << "FWEIGHT=10.00";
    QTest::newRow("weight follows quantity after second unit")
        << "" << "FXINGHAO=角钢|FGUIGE=50*5|FQTY=2|FQTY2=1" << "FQTY2" << "FWEIGHT=5.00";
    QTest::newRow("product without weight empties it") << "" << "FXINGHAO=无重|FQTY=4|FWEIGHT=7" << "FQTY"
                                                        << "FWEIGHT=";
    QTest::newRow("unreadable product weight leaves it") << "" << "FXINGHAO=怪重|FQTY=4|FWEIGHT=7" << "FQTY"
                                                         << "FWEIGHT=7";
    QTest::newRow("packages times quantity per package")
        << "" << "FXINGHAO=角钢|FGUIGE=50*5|FJIANQTY=3|FPRICE=2" << "FJIANQTY"
        << "FQTY=36.00|FAMOUNT=72.00|FWEIGHT=90.00";
    QTest::newRow("factor 0: blank others count 1")
        << "alg=0" << "FTDQTY1=2|FPRICE=3|FZHEKOU=9|FQTY2=5" << "FTDQTY1"
        << "FQTY=2.00|FTDQTY1=2.00|FAMOUNT=6.00|FZHEKOU=|FQTY2=|FAMOUNTBEFORE=|FZHEKOUAMOUNT=";
    QTest::newRow("factor 0: blank edited factor counts 0") << "alg=0" << "FTDQTY2=3" << "FTDQTY1" << "FQTY=0.00";
    QTest::newRow("factor 1: sum") << "alg=1" << "FTDQTY1=2|FTDQTY2=3|FTDQTY3=4" << "FTDQTY2" << "FQTY=9.00";
    QTest::newRow("factor 2: difference") << "alg=2" << "FTDQTY1=10|FTDQTY2=3|FTDQTY3=4" << "FTDQTY1" << "FQTY=3.00";
    QTest::newRow("factor 3") << "alg=3" << "FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5" << "FTDQTY1" << "FQTY=-4.00";
    QTest::newRow("factor 4") << "alg=4" << "FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5" << "FTDQTY4" << "FQTY=26.00";
    QTest::newRow("factor 5 with divisor") << "alg=5;fm=2" << "FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5"
                                           << "FTDQTY1" << "FQTY=7.50";
    QTest::newRow("factor: unknown algorithm stops") << "alg=9" << "FTDQTY1=2|FPRICE=3|FAMOUNT=1" << "FTDQTY1"
                                                     << "FQTY=|FAMOUNT=|-";
    QTest::newRow("factor: divisor 0 stops") << "alg=0;fm=0" << "FTDQTY1=2" << "FTDQTY1" << "FQTY=|-";
    QTest::newRow("specification 2*3*4") << "spec=1" << "FGUIGE=2*3*4|FPRICE=1.5" << "FGUIGE"
                                         << "FQTY=24.00|FAMOUNT=36.00|FGUIGE1=2|FGUIGE2=3|FGUIGE3=4";
    QTest::newRow("specification with divisor") << "spec=1;fm=1000;qty=#0.000" << "FGUIGE=600*1200" << "FGUIGE"
                                                << "FQTY=720.000";
    QTest::newRow("specification: trailing separator") << "spec=1" << "FGUIGE=2*3*" << "FGUIGE" << "FQTY=6.00";
    QTest::newRow("specification: empty first part") << "spec=1" << "FGUIGE=*2*3" << "FGUIGE"
                                                     << "FQTY=|!规格必须由数字和分隔符号[*]组成！";
    QTest::newRow("specification: letters") << "spec=1;sep=x" << "FGUIGE=2xa|FQTY=5" << "FGUIGE"
                                             << "FQTY=|!规格必须由数字和分隔符号[x]组成！";
    QTest::newRow("specification: price not a number") << "spec=1" << "FGUIGE=2*3|FPRICE=abc" << "FGUIGE"
                                                        << "FQTY=6.00|FGUIGE1=|!规格必须由数字和分隔符号[*]组成！";
    QTest::newRow("specification: six parts keep five") << "spec=1" << "FGUIGE=1*1*1*1*2*3|FGUIGE5=x" << "FGUIGE"
                                                         << "FQTY=6.00|FGUIGE5=2";
    QTest::newRow("specification off: nothing") << "" << "FGUIGE=2*3|FQTY=1" << "FGUIGE" << "FQTY=1";
    QTest::newRow("empty code: no totals") << "" << "FBIANMA= " << "FBIANMA" << "-";
}

void TestLineArithmetic::cellEdit()
{
    QFETCH(QString, settings);
    QFETCH(QString, line);
    QFETCH(QString, edited);
    QFETCH(QString, expected);

    TSysParas sys = m_f->ctx.sys;
    sys.GuigeToQtyFG = u"*"_s;
    sys.GuigeToQtyFM = u"1"_s;
    static const QHash<QString, QString TSysParas::*> keys = {
        {u"qty"_s, &TSysParas::qtyround},      {u"alg"_s, &TSysParas::TUIDAOSUANFA},
        {u"fm"_s, &TSysParas::GuigeToQtyFM},   {u"sep"_s, &TSysParas::GuigeToQtyFG},
        {u"spec"_s, &TSysParas::GuigeToQty},
    };
    const QStringList pairs = settings.split(u';', Qt::SkipEmptyParts);
    for (const QString &pair : pairs)
        sys.*keys.value(pair.section(u'=', 0, 0)) = pair.section(u'=', 1);
    SaleBill bill(m_f->columns);
    BillFixture::setLine(bill, 0, line);
    const QString field = edited.section(u'=', 0, 0);
    if (edited.contains(u'='))
        bill.setCell(0, field, edited.section(u'=', 1));

    const CellEditResult result = ApplyCellEdit(m_f->db(), LineRules::fromSysParas(sys), bill, 0, field);

    const QStringList checks = expected.split(u'|');
    QCOMPARE(result.totals.has_value(), !checks.contains(u"-"_s) && !expected.contains(u'!'));
    QCOMPARE(result.warning, expected.contains(u'!') ? expected.section(u'!', 1) : QString());
    for (const QString &check : checks)
        if (check.contains(u'=') && !check.startsWith(u'!'))
            QCOMPARE(bill.cell(0, check.section(u'=', 0, 0)), check.section(u'=', 1));
}

void TestLineArithmetic::totals_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("amountPattern");
    QTest::addColumn<QStringList>("expected"); // quantity, amount, weight, capitals

    QTest::newRow("sums skip blanks") << QStringList{u"FQTY=1,200.00|FAMOUNT=1,000.50|FWEIGHT=2"_s, u""_s,
                                                     u"FQTY=3|FAMOUNT=1.50"_s}
                                      << "#,##0.00" << QStringList{u"1203.00"_s, u"1,002.00"_s, u"2.00"_s,
                                                                   u"壹仟零贰元整"_s};
    QTest::newRow("a non-number shows 0.00") << QStringList{u"FQTY=2|FAMOUNT=x"_s, u"FQTY=3|FAMOUNT=4"_s}
                                             << "#0.000" << QStringList{u"5.00"_s, u"0.00"_s, u"0.00"_s, u"零元"_s};
    QTest::newRow("empty bill") << QStringList() << "#0.00" << QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s,
                                                                          u"零元"_s};
}

void TestLineArithmetic::totals()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, amountPattern);
    QFETCH(QStringList, expected);
    TSysParas sys = m_f->ctx.sys;
    sys.jineround = amountPattern;
    const SaleBill bill = m_f->bill(u"客户"_s, lines);
    const BillTotals totals = ComputeTotals(bill, BillPatterns::fromSysParas(sys));
    QCOMPARE((QStringList{totals.qty, totals.amount, totals.weight, totals.amountInCapitals}), expected);
}

QTEST_GUILESS_MAIN(TestLineArithmetic)
#include "tst_linearithmetic.moc"
