#pragma once

#include "billing/linearithmetic.h"
#include "billing/salebill.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct TSysParas;

// A product of the product list as it enters a bill line.
struct LineProduct
{
    qint64 modelId = 0;
    QString code;               // FBianma
    QString description;        // FName
    QString name;               // FXinghao
    QString specification;      // FGuige
    QString unit, unit2;        // FUnit, FUnit2
    QString pinyin;             // FXINGHAOPYM
    QString cost;               // FCBPrice
    QStringList linkProperties; // FLinkProperty1 to FLinkProperty5
};

// A row of the product drop-down of the pinyin-code cell.
struct DropDownProduct
{
    qint64 modelId = 0; // 0 for a list made from bills
    QString code, pinyin, description, name, specification;
};

// The product drop-down's rows by "销售单列取数来自": "1" the product list, "2" the products of all
// earlier bill lines, "3" those of the bill lines whose customer contains the name; sorted by pinyin
// code. Empty for any other source. Throws DatabaseError.
QList<DropDownProduct> ProductDropDownRows(const QSqlDatabase &db, const QString &source,
                                           const QString &customer);

// The only product with this code (trimmed); nothing when none or several have it.
std::optional<LineProduct> ProductByCode(const QSqlDatabase &db, const QString &code);
// The product with this name and specification (trimmed, without letter case); nothing when none.
std::optional<LineProduct> ProductByNameAndSpecification(const QSqlDatabase &db, const QString &name,
                                                         const QString &specification);
std::optional<LineProduct> ProductById(const QSqlDatabase &db, qint64 modelId);
// The products whose barcode is the text, at most two (enough to tell one from several).
QList<qint64> ProductsByBarcode(const QSqlDatabase &db, const QString &barcode);

// What the window does after a product entered a line.
struct LineFillResult
{
    std::optional<BillTotals> totals; // new totals; none when they are not recomputed
    QString warning;                  // a warning to show (a specification that is no product of numbers)
    bool toQuantity = false;          // the cursor moves to FQTY of the line
};

// A code was typed into FBIANMA: with exactly one product of that code the line takes its fields,
// price and cost, then the line amounts; an empty code stops without totals.
LineFillResult ProductCodeEntered(const QSqlDatabase &db, const TSysParas &sys, const LineRules &rules,
                                  SaleBill &bill, int row);

// A name (FXINGHAO) or specification (FGUIGE) was typed: the product of that name and specification
// gives unit, second unit and code when it has them, the linked properties and the tax rate; then the
// price fill and, for a specification, the quantity from it.
LineFillResult NameOrSpecificationEntered(const QSqlDatabase &db, const TSysParas &sys,
                                          const LineRules &rules, SaleBill &bill, int row,
                                          const QString &field);

// A product was chosen in the product drop-down: by its id, or for a list made from bills (no id) by
// name and specification. The line's quantities, amounts and discount are emptied and the price filled;
// the totals are not recomputed. False when no such product exists (nothing is written).
bool ProductChosen(const QSqlDatabase &db, const TSysParas &sys, SaleBill &bill, int row, qint64 modelId,
                   const QString &name, const QString &specification);

// The row a product sent by the picker or the barcode field goes to: the one after the last row with
// a name or specification. Rows are added when the bill has none left.
int ProductMessageRow(SaleBill &bill);

// A product sent by the picker or the barcode field: a new line below the last filled one, with the
// product's fields, price and the barcode quantity ("条码自动输入数量"). The row filled; -1 when there
// is no such product.
int AddProductLine(const QSqlDatabase &db, const TSysParas &sys, const LineRules &rules, SaleBill &bill,
                   qint64 modelId);

