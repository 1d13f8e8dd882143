/*
 * Looks up prices for sale bill lines and writes them into a line. GetPrice dispatches on the
 * price source text. It uses either a product-list column found through productPriceColumn or the
 * latest non-zero price on earlier bill lines found through latestBillPrice. The customer-linked
 * source first reads the customer's FPRICESTYLE and maps it the same way. FillLinePrice combines
 * these under the system parameters and the way the product entered the line, then writes FPRICE
 * and FPRICE2, plus FGRCB when a cost is passed.
 */
#include "billing/pricefill.h"

#include "core/database.h"
#include "core/sysparas.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The product-list column that holds a price source or a customer's price style.
QString productPriceColumn(const QString &style)
{
    // An unknown or empty style maps to an empty column name, which callers treat as no price
    // instead of building a query from it.
    static const QHash<QString, QString> columns{
        {u"出厂价"_s, u"FFactoryPrice"_s}, {u"成本价"_s, u"FCBPrice"_s},     {u"销售价1"_s, u"FSalePrice1"_s},
        {u"销售价2"_s, u"FSalePrice2"_s},  {u"销售价3"_s, u"FSalePrice3"_s}, {u"销售价4"_s, u"FSalePrice4"_s},
        {u"销售价5"_s, u"FSalePrice5"_s}};
    return columns.value(style.trimmed());
}

// The first column of the query's first row as text; empty when there is no row or it is NULL.
QString firstText(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // value_or turns a missing row into a null QVariant, whose text is empty.
    return ExecScalar(db, sql, values).value_or(QVariant()).toString();
}

QString productPrice(const QSqlDatabase &db, const QString &column, const QString &name,
                     const QString &specification)
{
    // column only ever comes from productPriceColumn, so the text is one of the fixed names. With
    // no order, the database decides which of several matching products answers.
    return firstText(db, u"select "_s + column + u" from cqproduct where FXinghao=? and FGuige=? limit 1"_s,
                     {name.trimmed(), specification.trimmed()});
}

// The latest non-zero value of a price column of the product's bill lines, to one customer or to all.
QString latestBillPrice(const QSqlDatabase &db, const QString &column, const QString &name,
                        const QString &specification, const std::optional<QString> &customer)
{
    // The >0 filter skips lines with a zero, negative or NULL price, so a line without a price
    // does not hide an earlier real one.
    QString sql =
        u"select "_s + column + u" from cqsalebill where FXinghao=? and FGuige=? and "_s + column + u">0"_s;
    QVariantList values{name.trimmed(), specification.trimmed()};
    // nullopt searches every customer; an empty customer string still filters on fcs=''.
    if (customer) {
        sql += u" and fcs=?"_s;
        values << customer->trimmed();
    }
    // The highest FInterID, then the highest FEntryID, counts as the latest line.
    return firstText(db, sql + u" order by FInterID desc,FEntryID desc limit 1"_s, values);
}

// The price as the shortest decimal text: no grouping, no trailing zeros, at most 15 digits.
QString shortestDecimal(double value)
{
    // 15 significant digits hide binary noise: 0.30000000000000004 prints as 0.3, and 12.50 prints
    // as 12.5.
    return QString::number(value, 'g', 15);
}

bool emptyNameAndSpecification(const SaleBill &bill, int row)
{
    return (bill.cell(row, u"FXINGHAO"_s).trimmed() + bill.cell(row, u"FGUIGE"_s).trimmed()).isEmpty();
}

} // namespace

QString GetPrice(const QSqlDatabase &db, const QString &source, const QString &name,
                 const QString &specification, const QString &customer)
{
    const QString wanted = source.trimmed();
    // Sources are compared exactly after trimming; any other text falls through to the
    // product-list lookup at the end.
    if (wanted == u"最近该产品售价")
        return latestBillPrice(db, u"fprice"_s, name, specification, std::nullopt);
    if (wanted == u"最近该客户售价")
        return latestBillPrice(db, u"fprice"_s, name, specification, customer);
    if (wanted == u"客户关联产品价格") {
        // Only rows with FParentID<>0 count as customers, the same rule the customer picker uses.
        const QString style =
            firstText(db, u"select FPRICESTYLE from picuslink where FParentID<>0 and FName=? limit 1"_s,
                      {customer.trimmed()});
        const QString column = productPriceColumn(style);
        return column.isEmpty() ? QString() : productPrice(db, column, name, specification);
    }
    // The customer's price style may name the cost, the price source may not.
    const QString column = wanted == u"成本价" ? QString() : productPriceColumn(wanted);
    return column.isEmpty() ? QString() : productPrice(db, column, name, specification);
}

QString GetLastPrice2(const QSqlDatabase &db, const QString &name, const QString &specification)
{
    return latestBillPrice(db, u"fprice2"_s, name, specification, std::nullopt);
}

double CustomerDiscountRate(const QSqlDatabase &db, const QString &customer)
{
    const QString text = firstText(
        db, u"select FZHEKOU from picuslink where FParentID<>0 and FName=? limit 1"_s, {customer.trimmed()});
    bool ok = false;
    // Commas are stripped before parsing, so "1,200" reads as 1200. Unparsable text and a rate of
    // 0 both give 1.0, which leaves prices unchanged.
    const double rate = QString(text).remove(u',').trimmed().toDouble(&ok);
    return ok && rate != 0.0 ? rate : 1.0;
}

std::optional<LastSale> CustomerLastSale(const QSqlDatabase &db, const QString &customer, const QString &name,
                                         const QString &specification)
{
    // Without a customer or a product there is nothing to look up and no hint is shown.
    if (customer.trimmed().isEmpty() || (name.trimmed() + specification.trimmed()).isEmpty())
        return std::nullopt;
    const QList<QVariantList> rows =
        ExecRows(db,
                 u"select fprice,FDate from cqsalebill where fcs=? and FXinghao=? and FGuige=?"
                 " and fprice>0 order by FInterID desc,FEntryID desc limit 1"_s,
                 {customer.trimmed(), name.trimmed(), specification.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first ten characters of the date text are kept.
    return LastSale{rows[0][0].toString(), rows[0][1].toString().left(10)};
}

bool FillLinePrice(const QSqlDatabase &db, const TSysParas &sys, SaleBill &bill, int row, ProductWay way,
                   const std::optional<QString> &productCost)
{
    // With auto fill off the line is left untouched, cost included, and true lets the caller go
    // on.
    if (sys.AutoFillPrice.trimmed() != u"1")
        return true;
    if (productCost)
        bill.setCell(row, u"FGRCB"_s, *productCost);
    const QString name = bill.cell(row, u"FXINGHAO"_s);
    const QString specification = bill.cell(row, u"FGUIGE"_s);
    const QString customer = bill.header.customer.trimmed();
    const QString discount = sys.PRICEZHEKOU.trimmed();
    // typed covers a typed or a cleared name or specification. A cleared line never looks a
    // product up. Code, drop-down and message entries look one up only when the line holds a name
    // or specification.
    const bool typed = way == ProductWay::NameOrSpecification || way == ProductWay::Cleared;
    const bool withProduct = way != ProductWay::Cleared && (typed || !emptyNameAndSpecification(bill, row));
    QString price, price2;
    if (discount == u"1") {
        // With the discount on, a typed entry leaves FPRICE2 empty; only the other ways look up
        // the last second-unit price.
        if (withProduct && !typed)
            price2 = GetLastPrice2(db, name, specification);
        // This returns before anything is written, so FPRICE and FPRICE2 keep their old values
        // even though FGRCB may already be set.
        if (customer.isEmpty())
            return false;
        if (withProduct) {
            price = GetPrice(db, sys.PriceSource, name, specification, customer);
            if (!price.isEmpty()) {
                bool ok = false;
                // Example: a price of "1,200" and a rate of 0.9 give 1080, which is written as
                // "1080".
                const double value = QString(price).remove(u',').trimmed().toDouble(&ok);
                // A price that does not parse stops the fill without writing either price cell.
                if (!ok)
                    return false;
                price = shortestDecimal(value * CustomerDiscountRate(db, customer));
            }
        }
    } else if (discount == u"0" && withProduct) {
        price = GetPrice(db, sys.PriceSource, name, specification, customer);
        price2 = GetLastPrice2(db, name, specification);
    }
    // Every path that reaches this point writes both cells, so a lookup that did not run empties
    // its cell. A cleared name therefore also clears the old prices, and so does a discount
    // setting that is neither "0" nor "1".
    bill.setCell(row, u"FPRICE"_s, price);
    bill.setCell(row, u"FPRICE2"_s, price2);
    return true;
}
