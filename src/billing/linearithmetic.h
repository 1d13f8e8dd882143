#pragma once

#include "billing/salebill.h"
#include "core/numberpattern.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

struct TSysParas;

// The patterns a bill's cells are written in: quantities, prices (and unit cost), amounts, weights.
struct BillPatterns
{
    NumberPattern qty, price, amount, weight;
    static BillPatterns fromSysParas(const TSysParas &sys);
};

// The system parameters that the arithmetic after a cell edit follows.
struct LineRules
{
    BillPatterns patterns;
    bool quantityFromSpecification = false; // the quantity follows an edited specification
    QString specificationSeparator;         // between the numbers of a specification
    QString divisor;                        // divides a quantity made from a specification or factors
    QString factorAlgorithm;                // "0" to "5": how the four factors make a quantity
    static LineRules fromSysParas(const TSysParas &sys);
};

// What a product contributes to a line's arithmetic: its unit weight as stored (empty when none)
// and its quantity per package (0 when none).
struct ProductFacts
{
    QString weight;
    double packageQty = 0.0;
};

// The product whose name and specification equal the trimmed texts; empty facts when there is none.
ProductFacts LookupProductFacts(const QSqlDatabase &db, const QString &name, const QString &specification);

// FAMOUNT = FQTY × FPRICE × FZHEKOU ÷ 10 + FQTY2 × FPRICE2, FAMOUNTBEFORE the same without the
// discount and FZHEKOUAMOUNT their difference, all in the amount pattern. A blank counts as 0, a
// blank discount as 10. False, with nothing written, when a value is not a number.
bool ComputeLineAmounts(SaleBill &bill, int row, const BillPatterns &patterns);

// FWEIGHT = FQTY × the unit weight, in the weight pattern; an empty unit weight empties FWEIGHT and
// one that is not a number leaves it alone. False when FQTY is not a number.
bool ComputeLineWeight(SaleBill &bill, int row, const BillPatterns &patterns, const QString &unitWeight);

// After factor editedFactor (1 to 4) was edited: empties the discount, amount and quantity cells,
// makes FQTY from FTDQTY1 to FTDQTY4 by the factor algorithm and divisor, then FAMOUNT = FQTY × FPRICE.
// False when a value, the divisor or the algorithm cannot be used; the cells emptied stay empty.
bool QuantityFromFactors(SaleBill &bill, int row, const LineRules &rules, int editedFactor);

// After the specification was edited: FQTY = the product of its numbers ÷ the divisor, FAMOUNT =
// FQTY × FPRICE when there is a price, and FGUIGE1 to FGUIGE5 take its first five numbers. Returns the
// warning to show when a part or the price is not a number (the quantity cells are then left empty).
QString QuantityFromSpecification(SaleBill &bill, int row, const LineRules &rules);

// The bottom bar of the bill window.
struct BillTotals
{
    QString qty;              // sum of FQTY in the quantity pattern
    QString amount;           // sum of FAMOUNT in the amount pattern
    QString weight;           // sum of FWEIGHT in the weight pattern
    QString amountInCapitals; // the amount total in Chinese capitals
    // Lines priced at zero or below: allowed (gifts, returns), but the clerk sees them; empty for none.
    QString priceWarning;
};

// Sums over all rows, blank cells skipped; a total with a cell that is not a number shows "0.00".
BillTotals ComputeTotals(const SaleBill &bill, const BillPatterns &patterns);

// An amount the capitals cannot write (beyond 9999999999999.99 either way): the first line whose
// amount is, else the total. The bill cannot be saved with one, and an edit that makes one is undone.
struct AmountOverflow
{
    int row = -1; // -1: the bill's total
    QString message;
};
std::optional<AmountOverflow> FindAmountOverflow(const SaleBill &bill);

// What the window shows after a cell edit.
struct CellEditResult
{
    std::optional<BillTotals> totals; // new totals; none when the edit stopped early
    QString warning;                  // a warning to show; empty for none
};

// Runs the arithmetic of the edited field on its line; the cell already holds the new text. Covers
// quantity, price, second unit, discount, discount amount, packages, factors and the quantity from
// the specification. A text that is not a number stops the edit silently (cells written so far stay).
// The product and price fill after editing the code, name or specification run before this call.
CellEditResult ApplyCellEdit(const QSqlDatabase &db, const LineRules &rules, SaleBill &bill, int row,
                             const QString &field);
