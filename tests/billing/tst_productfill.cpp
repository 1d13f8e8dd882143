/*
 * Tests the functions that fill a sale bill line when a product code, name or specification is
 * typed, a product is sent by picker or barcode, or a product is chosen from a drop-down list.
 * Each test builds a fresh PriceFixture, changes its ctx.sys parameters where needed and builds a
 * bill. It then calls one fill function on a row and checks the resulting cells and the
 * LineFillResult flags totals and toQuantity. The line rules are rebuilt from the current
 * parameters on every call, so a test may change ctx.sys after the fixture is built.
 */
#include "billfixture.h"

#include "billing/pickers.h"
#include "billing/pricefill.h"
#include "billing/productfill.h"
#include "core/database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Products, customers and earlier bills that every price source finds something in:
// 螺丝 M6 (code LS6, barcode 69001) and ABC X1 (code AB, stored in upper case) with their list prices;
// 宏达 buys at 90 percent with the price style 成本价, 零折 has the rate 0, 新客 never bought anything.
struct PriceFixture
{
    // Owns the database and the context whose sys parameters the fill functions read; every table
    // and bill below goes through it.
    BillFixture f;

    PriceFixture()
    {
        const QSqlDatabase db = f.db();
        // Both tables are emptied first so that the customers and products inserted below are the
        // only ones any lookup can find.
        ExecSql(db, u"delete from picuslink"_s);
        ExecSql(db, u"delete from cqproduct"_s);
        const QString customer = u"insert into picuslink(FItemID,FParentID,FName,FZHEKOU,FPRICESTYLE)"
                                 " values(?,?,?,?,?)"_s;
        // Customer 1 is the parent (FParentID 0) under which the three real customers sit.
        ExecSql(db, customer, {1, 0, u"客户"_s, 0, u""_s});
        ExecSql(db, customer, {2, 1, u"宏达"_s, 0.9, u"成本价"_s});
        // A rate of 0 is expected to leave the price unchanged rather than zero it, as the "rate 0
        // counts as 1" row checks: 8 stays 8.
        ExecSql(db, customer, {3, 1, u"零折"_s, 0, u"销售价5"_s});
        ExecSql(db, customer, {4, 1, u"新客"_s, 0, u""_s});
        const QString product =
            u"insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FGuige,FUnit,FUnit2,FXINGHAOPYM,"
            "ftiaoma,FFactoryPrice,FSalePrice1,FSalePrice2,FSalePrice3,FSalePrice4,FSalePrice5,FCBPrice,"
            "FLinkProperty1) values(?,1,?,?,?,?,?,?,?,?,'5','7','8','9','10','11','4',?)"_s;
        // Every product gets the same list prices: factory 5, sale prices 1 to 5 as 7, 8, 9, 10,
        // 11, and cost 4. So 销售价2 gives 8, 出厂价 5, 销售价5 11 and 成本价 4.
        ExecSql(
            db, product,
            {1, u"LS6"_s, u"内六角"_s, u"螺丝"_s, u"M6"_s, u"个"_s, u"盒"_s, u"LS"_s, u"69001"_s, u"镀锌"_s});
        ExecSql(db, product,
                {2, u"AB"_s, u""_s, u"ABC"_s, u"X1"_s, u"只"_s, u""_s, u"ABC"_s, u"1234"_s, u""_s});
        // Products 3 and 4 share the code DUP, so a lookup by that code finds more than one
        // product.
        ExecSql(db, product, {3, u"DUP"_s, u""_s, u"垫片"_s, u"A"_s, u"片"_s, u""_s, u"DP"_s, u""_s, u""_s});
        ExecSql(db, product, {4, u"DUP"_s, u""_s, u"垫片"_s, u"B"_s, u"片"_s, u""_s, u"DP"_s, u""_s, u""_s});
        // Earlier lines of 螺丝 M6: 宏达 paid 6.5, later someone else 6.8 with a second-unit price 30.
        const QString line =
            u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fcs,FDate,fxinghao,fguige,"
            "fprice,fprice2) values(?,1,1,?,?,?,'螺丝','M6',?,?)"_s;
        // For 螺丝 M6 the latest priced line is B2 at 6.8, while 宏达's latest priced line is B1 at
        // 6.5, because B3 carries price 0. B2 alone carries the second-unit price 30 that the 螺丝
        // rows expect.
        ExecSql(db, line, {1, u"B1"_s, u"宏达"_s, u"2026-11-02"_s, 6.5, 0});
        ExecSql(db, line, {2, u"B2"_s, u"零折"_s, u"2026-11-20"_s, 6.8, 30});
        ExecSql(db, line, {3, u"B3"_s, u"宏达"_s, u"2026-11-25"_s, 0, 0}); // a gift: no price
        // Defaults: auto-fill on, customer discount off, source 销售价2, default tax rate 13, and
        // quantities and amounts rounded to two decimals.
        f.ctx.sys.AutoFillPrice = u"1"_s;
        f.ctx.sys.PRICEZHEKOU = u"0"_s;
        f.ctx.sys.PriceSource = u"销售价2"_s;
        f.ctx.sys.DEFAULTSHUILV = u"13"_s;
        f.ctx.sys.qtyround = u"#0.00"_s;
        f.ctx.sys.jineround = u"#0.00"_s;
    }

    // Built from the current f.ctx.sys at each call, so parameter changes made after construction
    // are honoured.
    LineRules rules() const { return LineRules::fromSysParas(f.ctx.sys); }
    // Each string describes one row as FIELD=value pairs joined by '|', as the tests write them.
    SaleBill bill(const QString &customer, const QStringList &lines = {}) const
    {
        return f.bill(customer, lines);
    }
};

class TestProductFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void priceBySource_data();
    void priceBySource();
    void codeFillsTheLine();
    void nameFillsAndClearingEmptiesThePrice();
    void discountWithoutCustomerStops();
    void productsSentByPickerOrBarcode();
    void dropDownFromBills();
    void customerLastSaleAndPickerSearch();
};

// Each row gives the price source, the discount flag PRICEZHEKOU, the customer, the typed name,
// and the expected FPRICE and FPRICE2.
void TestProductFill::priceBySource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("price2");

    QTest::newRow("销售价2, discount off")
        << u"销售价2"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u"8"_s << u"30"_s;
    // With the discount on, 宏达's rate 0.9 applies to 销售价2: 8 × 0.9 = 7.2.
    QTest::newRow("销售价2, discount 0.9")
        << u"销售价2"_s << u"1"_s << u"宏达"_s << u"螺丝"_s << u"7.2"_s << u"30"_s;
    QTest::newRow("rate 0 counts as 1")
        << u"销售价2"_s << u"1"_s << u"零折"_s << u"螺丝"_s << u"8"_s << u"30"_s;
    QTest::newRow("出厂价") << u"出厂价"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u"5"_s << u"30"_s;
    QTest::newRow("销售价5") << u"销售价5"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u"11"_s << u"30"_s;
    QTest::newRow("latest price of the product")
        << u"最近该产品售价"_s << u"0"_s << u"新客"_s << u"螺丝"_s << u"6.8"_s << u"30"_s;
    QTest::newRow("latest price to the customer, gifts skipped")
        << u"最近该客户售价"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u"6.5"_s << u"30"_s;
    QTest::newRow("customer who never bought it")
        << u"最近该客户售价"_s << u"0"_s << u"新客"_s << u"螺丝"_s << u""_s << u"30"_s;
    // 宏达's price style 成本价 takes the product's cost FCBPrice, which is 4.
    QTest::newRow("customer's price style 成本价")
        << u"客户关联产品价格"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u"4"_s << u"30"_s;
    QTest::newRow("customer without price style")
        << u"客户关联产品价格"_s << u"0"_s << u"新客"_s << u"螺丝"_s << u""_s << u"30"_s;
    // ABC is stored in upper case, yet "abc" finds it; its 销售价1 is 7, and it has no sold
    // second-unit price, so FPRICE2 stays empty.
    QTest::newRow("name in lower case finds upper case")
        << u"销售价1"_s << u"0"_s << u"宏达"_s << u"abc"_s << u"7"_s << u""_s;
    QTest::newRow("unknown source") << u"批发价"_s << u"0"_s << u"宏达"_s << u"螺丝"_s << u""_s << u"30"_s;
    // A flag of 2 is neither 0 nor 1, so neither price is filled.
    QTest::newRow("discount neither 0 nor 1")
        << u"销售价2"_s << u"2"_s << u"宏达"_s << u"螺丝"_s << u""_s << u""_s;
}

// The price a typed name brings, with the cost of the product and the line amounts after it.
void TestProductFill::priceBySource()
{
    QFETCH(QString, source);
    QFETCH(QString, discount);
    QFETCH(QString, customer);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, price2);
    PriceFixture p;
    p.f.ctx.sys.PriceSource = source;
    p.f.ctx.sys.PRICEZHEKOU = discount;
    // The specification matches the typed name, M6 for 螺丝 and X1 otherwise. With quantity 2 the
    // amount is twice the price, for example 7.2 → 14.40.
    SaleBill bill = p.bill(customer, {u"FQTY=2|FGUIGE="_s + (name == u"螺丝" ? u"M6"_s : u"X1"_s)});
    bill.setCell(0, u"FXINGHAO"_s, name);
    const LineFillResult result =
        NameOrSpecificationEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0, u"FXINGHAO"_s);
    QCOMPARE(bill.cell(0, u"FPRICE"_s), price);
    // Under the customer's discount a typed name brings no second-unit price.
    QCOMPARE(bill.cell(0, u"FPRICE2"_s), discount == u"0" ? price2 : QString());
    QVERIFY(result.totals);
    // A row with no price still gets its totals recomputed, to 0.00.
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s),
             price.isEmpty() ? u"0.00"_s : FormatNumber(2 * price.toDouble(), u"#0.00"_s));
}

void TestProductFill::codeFillsTheLine()
{
    PriceFixture p;
    // The lower-case code ls6 still finds LS6. Quantity 3 × price 8 gives the 24.00 checked below.
    SaleBill bill = p.bill(u"宏达"_s, {u"FBIANMA=ls6|FQTY=3"_s});
    const LineFillResult result = ProductCodeEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0);
    QVERIFY(result.toQuantity);
    QVERIFY(result.totals);
    QCOMPARE(bill.cell(0, u"FBIANMA"_s), u"ls6"_s); // the typed code stays
    QCOMPARE(bill.cell(0, u"FXINGHAO"_s), u"螺丝"_s);
    QCOMPARE(bill.cell(0, u"FNAME"_s), u"内六角"_s);
    QCOMPARE(bill.cell(0, u"FUNIT"_s), u"个"_s);
    // The tax rate comes from DEFAULTSHUILV, and FGRCB takes the product's cost of 4.
    QCOMPARE(bill.cell(0, u"FSHUILV"_s), u"13"_s);
    QCOMPARE(bill.cell(0, u"FGRCB"_s), u"4"_s);
    QCOMPARE(bill.cell(0, u"FPRICE"_s), u"8"_s);
    QCOMPARE(bill.cell(0, u"FPRICE2"_s), u"30"_s);
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s), u"24.00"_s);

    // A code two products share fills nothing; an empty code stops before the totals.
    SaleBill shared = p.bill(u"宏达"_s, {u"FBIANMA=DUP"_s});
    const LineFillResult sharedResult = ProductCodeEntered(p.f.db(), p.f.ctx.sys, p.rules(), shared, 0);
    QVERIFY(!sharedResult.toQuantity);
    QCOMPARE(shared.cell(0, u"FXINGHAO"_s), QString());
    QCOMPARE(shared.cell(0, u"FPRICE"_s), QString());
    // A code of one space counts as empty.
    SaleBill empty = p.bill(u"宏达"_s, {u"FBIANMA= "_s});
    QVERIFY(!ProductCodeEntered(p.f.db(), p.f.ctx.sys, p.rules(), empty, 0).totals);
}

void TestProductFill::nameFillsAndClearingEmptiesThePrice()
{
    PriceFixture p;
    // FLINKPROPERTY2 starts as 旧 to show that the fill overwrites it even where the product has
    // nothing.
    SaleBill bill = p.bill(u"宏达"_s, {u"FXINGHAO=螺丝|FGUIGE=M6|FQTY=2|FLINKPROPERTY2=旧"_s});
    NameOrSpecificationEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0, u"FGUIGE"_s);
    QCOMPARE(bill.cell(0, u"FBIANMA"_s), u"LS6"_s);
    QCOMPARE(bill.cell(0, u"FUNIT2"_s), u"盒"_s);
    QCOMPARE(bill.cell(0, u"FLINKPROPERTY1"_s), u"镀锌"_s);
    QCOMPARE(bill.cell(0, u"FLINKPROPERTY2"_s), QString()); // linked properties are always rewritten
    QCOMPARE(bill.cell(0, u"FPRICE"_s), u"8"_s);
    // 2 × 8 = 16.00.
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s), u"16.00"_s);

    // An unknown name empties the linked properties and finds no price.
    bill.setCell(0, u"FXINGHAO"_s, u"无此品"_s);
    NameOrSpecificationEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0, u"FXINGHAO"_s);
    QCOMPARE(bill.cell(0, u"FLINKPROPERTY1"_s), QString());
    QCOMPARE(bill.cell(0, u"FUNIT"_s), u"个"_s); // not the product's: the unit stays as it was
    QCOMPARE(bill.cell(0, u"FPRICE"_s), QString());

    // Clearing the name empties both prices and recomputes the amounts.
    bill.setCell(0, u"FPRICE"_s, u"9"_s);
    bill.setCell(0, u"FPRICE2"_s, u"3"_s);
    bill.setCell(0, u"FXINGHAO"_s, QString());
    const LineFillResult cleared =
        NameOrSpecificationEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0, u"FXINGHAO"_s);
    QVERIFY(cleared.totals);
    QCOMPARE(bill.cell(0, u"FPRICE"_s), QString());
    QCOMPARE(bill.cell(0, u"FPRICE2"_s), QString());
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s), u"0.00"_s);

    // With the auto-fill off a typed name brings attributes but no price.
    p.f.ctx.sys.AutoFillPrice = u"0"_s;
    SaleBill manual = p.bill(u"宏达"_s, {u"FXINGHAO=螺丝|FGUIGE=M6|FPRICE=3"_s});
    NameOrSpecificationEntered(p.f.db(), p.f.ctx.sys, p.rules(), manual, 0, u"FXINGHAO"_s);
    QCOMPARE(manual.cell(0, u"FUNIT"_s), u"个"_s);
    QCOMPARE(manual.cell(0, u"FPRICE"_s), u"3"_s);
}

void TestProductFill::discountWithoutCustomerStops()
{
    PriceFixture p;
    // With the customer discount on and no customer, the product is filled but the fill stops
    // before the price, the totals and the quantity.
    p.f.ctx.sys.PRICEZHEKOU = u"1"_s;
    SaleBill bill = p.bill(QString(), {u"FBIANMA=LS6|FPRICE=1|FQTY=2"_s});
    const LineFillResult result = ProductCodeEntered(p.f.db(), p.f.ctx.sys, p.rules(), bill, 0);
    QVERIFY(!result.totals);
    QVERIFY(!result.toQuantity);
    QCOMPARE(bill.cell(0, u"FXINGHAO"_s), u"螺丝"_s); // the product came, its price did not
    QCOMPARE(bill.cell(0, u"FPRICE"_s), u"1"_s);
    // Product 2 (ABC) goes to row 1 because row 0 is filled; it too gets neither price nor
    // quantity.
    QCOMPARE(AddProductLine(p.f.db(), p.f.ctx.sys, p.rules(), bill, 2), 1);
    QCOMPARE(bill.cell(1, u"FPRICE"_s), QString());
    QCOMPARE(bill.cell(1, u"FQTY"_s), QString());
}

void TestProductFill::productsSentByPickerOrBarcode()
{
    PriceFixture p;
    // TIAOMAINPUTQTY 1 puts quantity 1 on a line added by barcode, so the amount is 1 × 8 = 8.00.
    p.f.ctx.sys.TIAOMAINPUTQTY = u"1"_s;
    // Row 0 is already filled and row 1 is empty, so the first added product lands in row 1.
    SaleBill bill = p.bill(u"宏达"_s, {u"FXINGHAO=已有"_s, u""_s});
    QCOMPARE(ProductsByBarcode(p.f.db(), u"69001"_s), QList<qint64>{1});
    QCOMPARE(AddProductLine(p.f.db(), p.f.ctx.sys, p.rules(), bill, 1), 1);
    QCOMPARE(bill.cell(1, u"FXINGHAO"_s), u"螺丝"_s);
    QCOMPARE(bill.cell(1, u"FXINGHAOPYM"_s), u"LS"_s);
    QCOMPARE(bill.cell(1, u"FPRICE"_s), u"8"_s);
    QCOMPARE(bill.cell(1, u"FQTY"_s), u"1.00"_s);
    QCOMPARE(bill.cell(1, u"FAMOUNT"_s), u"8.00"_s);
    QCOMPARE(bill.cell(1, u"FAMOUNTBEFORE"_s), u"8.00"_s);
    // The grid's last row was filled: the next product appends a row; three more append three.
    QCOMPARE(bill.rowCount(), 2);
    for (int n = 0; n < 3; ++n)
        QCOMPARE(AddProductLine(p.f.db(), p.f.ctx.sys, p.rules(), bill, 2), 2 + n);
    QCOMPARE(bill.rowCount(), 5);
    // An id that no product has adds nothing and returns -1.
    QCOMPARE(AddProductLine(p.f.db(), p.f.ctx.sys, p.rules(), bill, 99), -1);

    // Without a barcode quantity the quantity and amounts are emptied.
    p.f.ctx.sys.TIAOMAINPUTQTY.clear();
    SaleBill plain = p.bill(u"宏达"_s, {});
    // In a bill with no lines the product lands in row 0.
    QCOMPARE(AddProductLine(p.f.db(), p.f.ctx.sys, p.rules(), plain, 1), 0);
    QCOMPARE(plain.cell(0, u"FQTY"_s), QString());
    QCOMPARE(plain.cell(0, u"FAMOUNT"_s), QString());
}

void TestProductFill::dropDownFromBills()
{
    PriceFixture p;
    // The quantity, amount, second price and price are preset to show which of them a chosen
    // product clears and which it refills.
    SaleBill bill = p.bill(u"宏达"_s, {u"FQTY=5|FAMOUNT=40|FPRICE2=3|FPRICE=1"_s});
    // A list made from bills carries no id: the product is found by name and specification.
    QVERIFY(ProductChosen(p.f.db(), p.f.ctx.sys, bill, 0, 0, u"螺丝"_s, u"M6"_s));
    QCOMPARE(bill.cell(0, u"FBIANMA"_s), u"LS6"_s);
    QCOMPARE(bill.cell(0, u"FXINGHAOPYM"_s), u"LS"_s);
    QCOMPARE(bill.cell(0, u"FQTY"_s), QString());
    QCOMPARE(bill.cell(0, u"FAMOUNT"_s), QString());
    QCOMPARE(bill.cell(0, u"FPRICE"_s), u"8"_s);
    // A name that no product has, or an empty name and specification, returns false and leaves the
    // line as it was.
    QVERIFY(!ProductChosen(p.f.db(), p.f.ctx.sys, bill, 0, 0, u"不再有"_s, u"M6"_s));
    QVERIFY(!ProductChosen(p.f.db(), p.f.ctx.sys, bill, 0, 0, QString(), QString()));
    QCOMPARE(bill.cell(0, u"FXINGHAO"_s), u"螺丝"_s);
}

void TestProductFill::customerLastSaleAndPickerSearch()
{
    PriceFixture p;
    // The latest line to 宏达 is B3, but its price is 0, so CustomerLastSale returns B1's 6.5 and
    // B1's date.
    const std::optional<LastSale> last = CustomerLastSale(p.f.db(), u"宏达"_s, u"螺丝"_s, u"M6"_s);
    QVERIFY(last);
    QCOMPARE(last->price.toDouble(), 6.5);
    QCOMPARE(last->date, u"2026-11-02"_s);
    QVERIFY(!CustomerLastSale(p.f.db(), u"新客"_s, u"螺丝"_s, u"M6"_s));

    // Every word must match in one of the columns; % is a character like any other.
    const auto names = [&](const QString &text) {
        QStringList found;
        // The search covers the name and specification columns under class 0 with the typed words.
        QSqlQuery rows = ProductPickerRows(p.f.db(), {u"FXinghao"_s, u"FGuige"_s}, 0, text);
        while (rows.next())
            found << rows.value(0).toString() + u' ' + rows.value(1).toString();
        return found;
    };
    QCOMPARE(names(u"垫片 b"_s), QStringList{u"垫片 B"_s});
    // Surrounding spaces are trimmed, and dup matches the code DUP in another case, so both 垫片
    // rows are listed.
    QCOMPARE(names(u"  dup  "_s), (QStringList{u"垫片 A"_s, u"垫片 B"_s}));
    // A part of a barcode is enough: 6900 finds 螺丝 through its barcode 69001.
    QCOMPARE(names(u"6900"_s), QStringList{u"螺丝 M6"_s});
    QCOMPARE(names(u"%"_s), QStringList());
    QCOMPARE(names(u""_s), QStringList()); // without words the (empty) class 0 is listed
}

// Runs the test class without a GUI application, since only database and bill functions are
// exercised.
QTEST_GUILESS_MAIN(TestProductFill)
#include "tst_productfill.moc"
