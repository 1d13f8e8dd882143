/*
 * Puts a product into a sale bill line by each of the ways it can arrive: a typed code, a typed
 * name or specification, a drop-down choice, or a picker or barcode message. Every lookup goes
 * through oneProduct, which reads kProductColumns of cqproduct into a LineProduct via productOf.
 * writeProductFields and setLinkProperties then copy that product into the line's cells. Each
 * entry point passes the line on to FillLinePrice and then, depending on the way, to
 * ComputeLineAmounts, ComputeTotals or ApplyCellEdit. LineFillResult reports the new totals and
 * whether the cursor moves to the quantity. ProductDropDownRows builds the drop-down list from the
 * product list or from earlier bill lines.
 */
#include "billing/productfill.h"

#include "billing/pricefill.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/numberpattern.h"
#include "core/sysparas.h"

using namespace Qt::StringLiterals;

namespace {

// productOf reads these columns by position, so this order and its indexes must change together.
const QString kProductColumns =
    u"FModelID,FBianma,FName,FXinghao,FGuige,FUnit,FUnit2,FXINGHAOPYM,FCBPrice,"
    "FLinkProperty1,FLinkProperty2,FLinkProperty3,FLinkProperty4,FLinkProperty5"_s;

LineProduct productOf(const QSqlQuery &query)
{
    LineProduct p;
    p.modelId = query.value(0).toLongLong();
    p.code = query.value(1).toString();
    p.description = query.value(2).toString();
    p.name = query.value(3).toString();
    p.specification = query.value(4).toString();
    p.unit = query.value(5).toString();
    p.unit2 = query.value(6).toString();
    p.pinyin = query.value(7).toString();
    p.cost = query.value(8).toString();
    // Indexes 9 to 13 hold FLinkProperty1 to FLinkProperty5.
    for (int i = 0; i < 5; ++i)
        p.linkProperties << query.value(9 + i).toString();
    return p;
}

std::optional<LineProduct> oneProduct(const QSqlDatabase &db, const QString &condition,
                                      const QVariantList &values, bool mustBeOnly)
{
    // limit 2 is just enough to tell one match from several, and the FModelID order fixes which
    // row comes first.
    QSqlQuery query = ExecSql(db,
                              u"select "_s + kProductColumns + u" from cqproduct where "_s + condition +
                                  u" order by FModelID limit 2"_s,
                              values);
    if (!query.next())
        return std::nullopt;
    LineProduct product = productOf(query);
    // For a code, a second row means the code is ambiguous and nothing is returned; the other
    // lookups take the lowest FModelID.
    if (mustBeOnly && query.next())
        return std::nullopt;
    return product;
}

void setLinkProperties(SaleBill &bill, int row, const QStringList &properties)
{
    for (int i = 0; i < 5; ++i)
        bill.setCell(row, u"FLINKPROPERTY"_s + QString::number(i + 1), properties.value(i));
}

// Description, name, specification, units, tax rate and linked properties of the product.
void writeProductFields(SaleBill &bill, int row, const LineProduct &p, const TSysParas &sys)
{
    bill.setCell(row, u"FNAME"_s, p.description);
    bill.setCell(row, u"FXINGHAO"_s, p.name);
    bill.setCell(row, u"FGUIGE"_s, p.specification);
    bill.setCell(row, u"FUNIT"_s, p.unit);
    bill.setCell(row, u"FUNIT2"_s, p.unit2);
    // The tax rate comes from the system default, not from the product.
    bill.setCell(row, u"FSHUILV"_s, sys.DEFAULTSHUILV);
    setLinkProperties(bill, row, p.linkProperties);
}

void emptyCells(SaleBill &bill, int row, std::initializer_list<QString> fields)
{
    for (const QString &field : fields)
        bill.setCell(row, field, QString());
}

// A line added by barcode gets the quantity "条码自动输入数量" and the amounts that follow from it.
void barcodeQuantity(SaleBill &bill, int row, const TSysParas &sys, const BillPatterns &patterns)
{
    const QString quantityText = sys.TIAOMAINPUTQTY.trimmed();
    // These cells are emptied first, so any early return leaves no stale quantity or amount
    // behind.
    emptyCells(bill, row, {u"FQTY"_s, u"FAMOUNT"_s, u"FAMOUNTBEFORE"_s});
    if (quantityText.isEmpty())
        return;
    const std::optional<CellNumber> quantity = ParseCellNumber(quantityText);
    // A parsed value flagged as blank is treated like having no quantity.
    if (!quantity || quantity->blank)
        return;
    bill.setCell(row, u"FQTY"_s, FormatNumber(quantity->value, patterns.qty));
    const std::optional<CellNumber> price = ParseCellNumber(bill.cell(row, u"FPRICE"_s));
    if (!price || price->blank)
        return;
    // Example: quantity 2 and price 12.5 give 25, formatted by the amount pattern and written to
    // both amount cells.
    const QString amount = FormatNumber(price->value * quantity->value, patterns.amount);
    bill.setCell(row, u"FAMOUNT"_s, amount);
    bill.setCell(row, u"FAMOUNTBEFORE"_s, amount);
}

LineFillResult afterEdit(const QSqlDatabase &db, const LineRules &rules, SaleBill &bill, int row,
                         const QString &field)
{
    const CellEditResult edit = ApplyCellEdit(db, rules, bill, row, field);
    // toQuantity stays false; the totals and the warning come from ApplyCellEdit.
    return {edit.totals, edit.warning, false};
}

} // namespace

QList<DropDownProduct> ProductDropDownRows(const QSqlDatabase &db, const QString &source,
                                           const QString &customer)
{
    // %1 receives the customer filter for source "3" and nothing for source "2". The group by
    // folds repeated lines into distinct products, each with modelId 0.
    const QString fromBills = u"select 0,FBIANMA,FXINGHAOPYM,FNAME,FXINGHAO,FGUIGE from cqsalebill%1"
                              " group by FBIANMA,FXINGHAOPYM,FNAME,FXINGHAO,FGUIGE order by FXINGHAOPYM"_s;
    QSqlQuery query;
    if (source.trimmed() == u"1")
        query = ExecSql(db, u"select FModelID,FBianma,FXINGHAOPYM,FName,FXinghao,FGuige from cqproduct"
                            " order by FXINGHAOPYM,FModelID"_s);
    else if (source.trimmed() == u"2")
        query = ExecSql(db, fromBills.arg(QString()));
    else if (source.trimmed() == u"3")
        query = ExecSql(db, fromBills.arg(u" where FCS like ? escape '\\'"_s),
                        {ContainsPattern(customer.trimmed())});
    else
        return {};
    QList<DropDownProduct> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    return rows;
}

std::optional<LineProduct> ProductByCode(const QSqlDatabase &db, const QString &code)
{
    // An empty code never queries; an ambiguous code yields nothing, like an unknown one.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    return oneProduct(db, u"FBianma=?"_s, {code.trimmed()}, true);
}

std::optional<LineProduct> ProductByNameAndSpecification(const QSqlDatabase &db, const QString &name,
                                                         const QString &specification)
{
    return oneProduct(db, u"FXinghao=? and FGuige=?"_s, {name.trimmed(), specification.trimmed()}, false);
}

std::optional<LineProduct> ProductById(const QSqlDatabase &db, qint64 modelId)
{
    return oneProduct(db, u"FModelID=?"_s, {modelId}, false);
}

QList<qint64> ProductsByBarcode(const QSqlDatabase &db, const QString &barcode)
{
    // Unlike a code, the barcode is bound as given, without trimming.
    QSqlQuery query =
        ExecSql(db, u"select FModelID from cqproduct where ftiaoma=? order by FModelID limit 2"_s, {barcode});
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

LineFillResult ProductCodeEntered(const QSqlDatabase &db, const TSysParas &sys, const LineRules &rules,
                                  SaleBill &bill, int row)
{
    const QString code = bill.cell(row, u"FBIANMA"_s);
    // The default result has no totals and does not move the cursor.
    if (code.trimmed().isEmpty())
        return {};
    const std::optional<LineProduct> product = ProductByCode(db, code);
    // For an unknown code only the totals are recomputed, and the line's other cells keep their
    // values.
    if (!product)
        return {ComputeTotals(bill, rules.patterns), {}, false};
    writeProductFields(bill, row, *product, sys);
    // A price fill that stops early ends here without totals, as its contract requires.
    if (!FillLinePrice(db, sys, bill, row, ProductWay::Code, product->cost))
        return {};
    if (!ComputeLineAmounts(bill, row, rules.patterns))
        return {};
    // The cursor moves to FQTY only on this fully successful path.
    return {ComputeTotals(bill, rules.patterns), {}, true};
}

LineFillResult NameOrSpecificationEntered(const QSqlDatabase &db, const TSysParas &sys,
                                          const LineRules &rules, SaleBill &bill, int row,
                                          const QString &field)
{
    // Only the edited cell decides whether the entry was cleared; the other cell may still hold
    // text.
    const bool cleared = bill.cell(row, field).trimmed().isEmpty();
    std::optional<QString> cost;
    if (!cleared) {
        const std::optional<LineProduct> product =
            ProductByNameAndSpecification(db, bill.cell(row, u"FXINGHAO"_s), bill.cell(row, u"FGUIGE"_s));
        bill.setCell(row, u"FSHUILV"_s, sys.DEFAULTSHUILV);
        setLinkProperties(bill, row, product ? product->linkProperties : QStringList());
        if (product) {
            // Only non-empty product values overwrite cells, so units or a code the product lacks
            // keep what the line had. FNAME is not written on this path.
            for (const auto &[cell, value] :
                 {std::pair{u"FUNIT"_s, product->unit}, std::pair{u"FUNIT2"_s, product->unit2},
                  std::pair{u"FBIANMA"_s, product->code}})
                if (!value.isEmpty())
                    bill.setCell(row, cell, value);
        }
        // A miss passes an empty cost, which empties FGRCB; a cleared entry passes nullopt and
        // leaves FGRCB as it was.
        cost = product ? product->cost : QString();
    }
    // Auto fill is checked here as well, so ComputeLineAmounts runs only when prices were filled.
    if (sys.AutoFillPrice.trimmed() == u"1") {
        const ProductWay way = cleared ? ProductWay::Cleared : ProductWay::NameOrSpecification;
        if (!FillLinePrice(db, sys, bill, row, way, cost) || !ComputeLineAmounts(bill, row, rules.patterns))
            return {};
    }
    // ApplyCellEdit runs on every path except a failed price fill or a failed amount computation.
    return afterEdit(db, rules, bill, row, field);
}

bool ProductChosen(const QSqlDatabase &db, const TSysParas &sys, SaleBill &bill, int row, qint64 modelId,
                   const QString &name, const QString &specification)
{
    std::optional<LineProduct> product;
    // A modelId of 0 marks a drop-down row made from bills; such a row needs a name or
    // specification to be found.
    if (modelId > 0)
        product = ProductById(db, modelId);
    else if (!(name.trimmed() + specification.trimmed()).isEmpty())
        product = ProductByNameAndSpecification(db, name, specification);
    if (!product)
        return false;
    bill.setCell(row, u"FBIANMA"_s, product->code);
    writeProductFields(bill, row, *product, sys);
    bill.setCell(row, u"FXINGHAOPYM"_s, product->pinyin);
    // These cells are emptied after the product fields and before the price fill, so the new price
    // meets no old quantity or amount.
    emptyCells(bill, row,
               {u"FAMOUNT"_s, u"FZHEKOU"_s, u"FZHEKOUAMOUNT"_s, u"FQTY"_s, u"FQTY2"_s, u"FPRICE2"_s});
    // The fill's result is ignored, because the product is already written and the caller
    // recomputes nothing here.
    FillLinePrice(db, sys, bill, row, ProductWay::DropDown, product->cost);
    return true;
}

int ProductMessageRow(SaleBill &bill)
{
    int target = 0;
    // The scan runs from the bottom. Example: in a 10-row bill whose last filled row is 2, the
    // target is 3. If row 9 is filled, the target is 10 and the bill grows to 11 rows. With no
    // filled row the target is 0.
    for (int row = bill.rowCount() - 1; row >= 0; --row)
        if (!(bill.cell(row, u"FXINGHAO"_s).trimmed() + bill.cell(row, u"FGUIGE"_s).trimmed()).isEmpty()) {
            target = row + 1;
            break;
        }
    if (target >= bill.rowCount())
        bill.setRowCount(target + 1);
    return target;
}

int AddProductLine(const QSqlDatabase &db, const TSysParas &sys, const LineRules &rules, SaleBill &bill,
                   qint64 modelId)
{
    const std::optional<LineProduct> product = ProductById(db, modelId);
    // -1 leaves the bill untouched, not even a row added.
    if (!product)
        return -1;
    const int row = ProductMessageRow(bill);
    bill.setCell(row, u"FBIANMA"_s, product->code);
    writeProductFields(bill, row, *product, sys);
    bill.setCell(row, u"FXINGHAOPYM"_s, product->pinyin);
    emptyCells(bill, row, {u"FZHEKOU"_s, u"FZHEKOUAMOUNT"_s, u"FQTY2"_s, u"FPRICE2"_s});
    // The barcode quantity is applied only when auto fill is on and the price fill went through.
    // Otherwise FQTY, FAMOUNT and FAMOUNTBEFORE keep their values.
    if (sys.AutoFillPrice.trimmed() == u"1" &&
        FillLinePrice(db, sys, bill, row, ProductWay::Message, product->cost))
        barcodeQuantity(bill, row, sys, rules.patterns);
    return row;
}
