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
    // The fixture is built once in initTestCase, so the products stay for all rows. Each row
    // copies the system parameters and builds a fresh bill.
    std::unique_ptr<BillFixture> m_f;
};

void TestLineArithmetic::initTestCase()
{
    m_f = std::make_unique<BillFixture>();
    // Product 1 weighs 2.5 and has 12 per package. Product 2 has a blank weight, and product 3 has
    // a weight that is not a number.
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
        << u""_s << u"FQTY=3|FPRICE=10"_s << u"FQTY"_s
        << u"FQTY=3.00|FAMOUNT=30.00|FAMOUNTBEFORE=30.00|FZHEKOUAMOUNT=0.00"_s;
    // A discount of 9 tenths: 3 × 10 = 30 before, 27 after, and 3 as the discount amount.
    QTest::newRow("discount 9 tenths") << u""_s << u"FQTY=3|FPRICE=10|FZHEKOU=9"_s << u"FZHEKOU"_s
                                       << u"FZHEKOU=9|FAMOUNT=27.00|FAMOUNTBEFORE=30.00|FZHEKOUAMOUNT=3.00"_s;
    // The second unit is added: 2 × 5 + 1 × 4 = 14.
    QTest::newRow("second unit adds") << u""_s << u"FQTY=2|FPRICE=5|FQTY2=1|FPRICE2=4"_s << u"FPRICE2"_s
                                      << u"FAMOUNT=14.00|FAMOUNTBEFORE=14.00"_s;
    QTest::newRow("price rewritten in its pattern")
        << u""_s << u"FQTY=2|FPRICE=1.5"_s << u"FPRICE"_s << u"FPRICE=1.50|FAMOUNT=3.00"_s;
    // A discount amount typed in directly: 30 − 4 = 26. The discount rate stays 10.
    QTest::newRow("discount amount typed")
        << u""_s << u"FQTY=3|FPRICE=10|FAMOUNTBEFORE=30.00|FZHEKOU=10"_s << u"FZHEKOUAMOUNT=4"_s
        << u"FZHEKOUAMOUNT=4.00|FAMOUNT=26.00|FZHEKOU=10"_s;
    QTest::newRow("grouped quantity")
        << u"qty=#,##0.00"_s << u"FQTY=1,200|FPRICE=2"_s << u"FQTY"_s << u"FQTY=1,200.00|FAMOUNT=2400.00"_s;
    // With a price that is not a number, nothing is rewritten, FQTY keeps its raw text, the old
    // amount stays, and no totals are given.
    QTest::newRow("not a number stops silently")
        << u""_s << u"FQTY=3|FPRICE=abc|FAMOUNT=9.00"_s << u"FQTY"_s << u"FQTY=3|FAMOUNT=9.00|-"_s;
    // The weight is quantity times the product weight found by model and specification: 4 × 2.5 =
    // 10.00.
    QTest::newRow("weight from the product")
        << u""_s << u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=4"_s << u"FQTY"_s << u"FWEIGHT=10.00"_s;
    // After editing the second quantity the weight still follows FQTY: 2 × 2.5 = 5.00.
    QTest::newRow("weight follows quantity after second unit")
        << u""_s << u"FXINGHAO=角钢|FGUIGE=50*5|FQTY=2|FQTY2=1"_s << u"FQTY2"_s << u"FWEIGHT=5.00"_s;
    QTest::newRow("product without weight empties it")
        << u""_s << u"FXINGHAO=无重|FQTY=4|FWEIGHT=7"_s << u"FQTY"_s << u"FWEIGHT="_s;
    QTest::newRow("unreadable product weight leaves it")
        << u""_s << u"FXINGHAO=怪重|FQTY=4|FWEIGHT=7"_s << u"FQTY"_s << u"FWEIGHT=7"_s;
    // 3 packages × 12 per package = 36. The amount is 36 × 2 = 72 and the weight is 36 × 2.5 = 90.
    QTest::newRow("packages times quantity per package")
        << u""_s << u"FXINGHAO=角钢|FGUIGE=50*5|FJIANQTY=3|FPRICE=2"_s << u"FJIANQTY"_s
        << u"FQTY=36.00|FAMOUNT=72.00|FWEIGHT=90.00"_s;
    // Algorithm 0 with only FTDQTY1 filled gives FQTY 2 and amount 6, and it blanks the discount
    // and second-unit cells.
    QTest::newRow("factor 0: blank others count 1")
        << u"alg=0"_s << u"FTDQTY1=2|FPRICE=3|FZHEKOU=9|FQTY2=5"_s << u"FTDQTY1"_s
        << u"FQTY=2.00|FTDQTY1=2.00|FAMOUNT=6.00|FZHEKOU=|FQTY2=|FAMOUNTBEFORE=|FZHEKOUAMOUNT="_s;
    // The edited factor is blank, so it counts as 0 and the quantity becomes 0.00.
    QTest::newRow("factor 0: blank edited factor counts 0")
        << u"alg=0"_s << u"FTDQTY2=3"_s << u"FTDQTY1"_s << u"FQTY=0.00"_s;
    QTest::newRow("factor 1: sum") << u"alg=1"_s << u"FTDQTY1=2|FTDQTY2=3|FTDQTY3=4"_s << u"FTDQTY2"_s
                                   << u"FQTY=9.00"_s;
    // Algorithm 2 subtracts: 10 − 3 − 4 = 3.
    QTest::newRow("factor 2: difference")
        << u"alg=2"_s << u"FTDQTY1=10|FTDQTY2=3|FTDQTY3=4"_s << u"FTDQTY1"_s << u"FQTY=3.00"_s;
    QTest::newRow("factor 3") << u"alg=3"_s << u"FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5"_s << u"FTDQTY1"_s
                              << u"FQTY=-4.00"_s;
    QTest::newRow("factor 4") << u"alg=4"_s << u"FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5"_s << u"FTDQTY4"_s
                              << u"FQTY=26.00"_s;
    QTest::newRow("factor 5 with divisor")
        << u"alg=5;fm=2"_s << u"FTDQTY1=2|FTDQTY2=3|FTDQTY3=4|FTDQTY4=5"_s << u"FTDQTY1"_s << u"FQTY=7.50"_s;
    // An unknown algorithm or a divisor of 0 blanks the quantity (and the amount) and gives no
    // totals.
    QTest::newRow("factor: unknown algorithm stops")
        << u"alg=9"_s << u"FTDQTY1=2|FPRICE=3|FAMOUNT=1"_s << u"FTDQTY1"_s << u"FQTY=|FAMOUNT=|-"_s;
    QTest::newRow("factor: divisor 0 stops")
        << u"alg=0;fm=0"_s << u"FTDQTY1=2"_s << u"FTDQTY1"_s << u"FQTY=|-"_s;
    // 2 × 3 × 4 = 24 and 24 × 1.5 = 36. Each part is also written to FGUIGE1 to FGUIGE3.
    QTest::newRow("specification 2*3*4") << u"spec=1"_s << u"FGUIGE=2*3*4|FPRICE=1.5"_s << u"FGUIGE"_s
                                         << u"FQTY=24.00|FAMOUNT=36.00|FGUIGE1=2|FGUIGE2=3|FGUIGE3=4"_s;
    // 600 × 1200 / 1000 = 720, shown with the #0.000 quantity pattern.
    QTest::newRow("specification with divisor")
        << u"spec=1;fm=1000;qty=#0.000"_s << u"FGUIGE=600*1200"_s << u"FGUIGE"_s << u"FQTY=720.000"_s;
    // Here fm 0 divides by 1 rather than stopping, unlike the divisor in the factor rows.
    QTest::newRow("specification: divisor 0 divides by 1")
        << u"spec=1;fm=0"_s << u"FGUIGE=2*3"_s << u"FGUIGE"_s << u"FQTY=6.00"_s;
    QTest::newRow("specification: trailing separator")
        << u"spec=1"_s << u"FGUIGE=2*3*"_s << u"FGUIGE"_s << u"FQTY=6.00"_s;
    // An empty first part is refused with a warning naming the separator, and the quantity is
    // blanked. A trailing separator is accepted.
    QTest::newRow("specification: empty first part")
        << u"spec=1"_s << u"FGUIGE=*2*3"_s << u"FGUIGE"_s << u"FQTY=|!规格必须由数字和分隔符号[*]组成！"_s;
    QTest::newRow("specification: letters") << u"spec=1;sep=x"_s << u"FGUIGE=2xa|FQTY=5"_s << u"FGUIGE"_s
                                            << u"FQTY=|!规格必须由数字和分隔符号[x]组成！"_s;
    // The quantity is still set from the specification, but a price that is not a number blanks
    // FGUIGE1 and raises the same warning.
    QTest::newRow("specification: price not a number")
        << u"spec=1"_s << u"FGUIGE=2*3|FPRICE=abc"_s << u"FGUIGE"_s
        << u"FQTY=6.00|FGUIGE1=|!规格必须由数字和分隔符号[*]组成！"_s;
    // Six parts: the product is still 6, and FGUIGE5 gets the fifth part, 2, replacing x.
    QTest::newRow("specification: six parts keep five")
        << u"spec=1"_s << u"FGUIGE=1*1*1*1*2*3|FGUIGE5=x"_s << u"FGUIGE"_s << u"FQTY=6.00|FGUIGE5=2"_s;
    QTest::newRow("specification off: nothing")
        << u""_s << u"FGUIGE=2*3|FQTY=1"_s << u"FGUIGE"_s << u"FQTY=1"_s;
    // A line whose code is only a space gives no totals.
    QTest::newRow("empty code: no totals") << u""_s << u"FBIANMA= "_s << u"FBIANMA"_s << u"-"_s;
}

void TestLineArithmetic::cellEdit()
{
    QFETCH(QString, settings);
    QFETCH(QString, line);
    QFETCH(QString, edited);
    QFETCH(QString, expected);

    // The separator and divisor get defaults of * and 1 here, before the row's settings can
    // override them.
    TSysParas sys = m_f->ctx.sys;
    sys.GuigeToQtyFG = u"*"_s;
    sys.GuigeToQtyFM = u"1"_s;
    static const QHash<QString, QString TSysParas::*> keys = {
        {u"qty"_s, &TSysParas::qtyround},    {u"alg"_s, &TSysParas::TUIDAOSUANFA},
        {u"fm"_s, &TSysParas::GuigeToQtyFM}, {u"sep"_s, &TSysParas::GuigeToQtyFG},
        {u"spec"_s, &TSysParas::GuigeToQty},
    };
    const QStringList pairs = settings.split(u';', Qt::SkipEmptyParts);
    for (const QString &pair : pairs)
        sys.*keys.value(pair.section(u'=', 0, 0)) = pair.section(u'=', 1);
    SaleBill bill(m_f->columns);
    BillFixture::setLine(bill, 0, line);
    const QString field = edited.section(u'=', 0, 0);
    // An edited text with = types that value into the cell before recalculating; without = the
    // cell keeps the value from the line.
    if (edited.contains(u'='))
        bill.setCell(0, field, edited.section(u'=', 1));

    const CellEditResult result = ApplyCellEdit(m_f->db(), LineRules::fromSysParas(sys), bill, 0, field);

    const QStringList checks = expected.split(u'|');
    // Totals are expected unless the checks list "-" or a warning is given.
    QCOMPARE(result.totals.has_value(), !checks.contains(u"-"_s) && !expected.contains(u'!'));
    QCOMPARE(result.warning, expected.contains(u'!') ? expected.section(u'!', 1) : QString());
    // Only field=value checks are compared; "-" and the warning entry are skipped.
    for (const QString &check : checks)
        if (check.contains(u'=') && !check.startsWith(u'!'))
            QCOMPARE(bill.cell(0, check.section(u'=', 0, 0)), check.section(u'=', 1));
}

void TestLineArithmetic::totals_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("amountPattern");
    QTest::addColumn<QStringList>("expected"); // quantity, amount, weight, capitals

    // The quantity is 1200 + 3 = 1203.00 without grouping. The amount is 1000.50 + 1.50 = 1,002.00
    // under the pattern, and the empty line is skipped.
    QTest::newRow("sums skip blanks")
        << QStringList{u"FQTY=1,200.00|FAMOUNT=1,000.50|FWEIGHT=2"_s, u""_s, u"FQTY=3|FAMOUNT=1.50"_s}
        << u"#,##0.00"_s << QStringList{u"1203.00"_s, u"1,002.00"_s, u"2.00"_s, u"壹仟零贰元整"_s};
    // One amount that is not a number makes the amount total 0.00, the pattern notwithstanding,
    // and the capitals read 零元.
    QTest::newRow("a non-number shows 0.00")
        << QStringList{u"FQTY=2|FAMOUNT=x"_s, u"FQTY=3|FAMOUNT=4"_s} << u"#0.000"_s
        << QStringList{u"5.00"_s, u"0.00"_s, u"0.00"_s, u"零元"_s};
    QTest::newRow("empty bill") << QStringList() << u"#0.00"_s
                                << QStringList{u"0.00"_s, u"0.00"_s, u"0.00"_s, u"零元"_s};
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
