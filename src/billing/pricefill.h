#pragma once

#include "billing/salebill.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

struct TSysParas;

// The unit price of a product by the price source "填充单据单价来源于": a price of the product list
// ("出厂价", "销售价1" to "销售价5"), the latest non-zero price of the product on any bill ("最近该产品售价")
// or to this customer ("最近该客户售价"), or the product-list price the customer's price style names
// ("客户关联产品价格"). Name, specification and customer are trimmed and compared without letter case.
// Empty when nothing is found or the source is none of these.
QString GetPrice(const QSqlDatabase &db, const QString &source, const QString &name,
                 const QString &specification, const QString &customer);

// The second-unit price of the latest bill line of the product that had one; empty when none.
QString GetLastPrice2(const QSqlDatabase &db, const QString &name, const QString &specification);

// The customer's discount rate: a plain multiplier (0.9 is 90 percent); 1 when it is 0, empty or the
// customer is not listed.
double CustomerDiscountRate(const QSqlDatabase &db, const QString &customer);

// The customer's last purchase of the product: its price and date, for the hint beside the grid.
struct LastSale
{
    QString price;
    QString date;
};
std::optional<LastSale> CustomerLastSale(const QSqlDatabase &db, const QString &customer, const QString &name,
                                         const QString &specification);

// The ways a product enters a bill line; the price fill differs a little between them.
enum class ProductWay
{
    Code,                // a code typed into FBIANMA
    NameOrSpecification, // a name or specification typed (not empty)
    Cleared,             // a name or specification emptied
    DropDown,            // a product chosen in the product drop-down
    Message,             // a product sent by the picker or the barcode field
};

// Fills the line's FPRICE, FPRICE2 and, when the way brings one, the cost FGRCB (productCost), when
// "自动填充单据单价" is "1": price by GetPrice (times the customer's rate when "销售送货单价使用客户折扣率"
// is "1"), second-unit price by GetLastPrice2, both written as found. With the discount on and no
// customer on the bill it stops before writing a price. False when it stopped early: nothing more is
// to follow, not even totals.
bool FillLinePrice(const QSqlDatabase &db, const TSysParas &sys, SaleBill &bill, int row, ProductWay way,
                   const std::optional<QString> &productCost);
