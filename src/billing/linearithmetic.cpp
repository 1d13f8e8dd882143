/*
 * Works out the derived cells of a sale bill line after one cell is edited, and the totals shown
 * under the bill. ApplyCellEdit upper-cases the field and sends it through applyFieldRule to the
 * rule for that field (amounts, weight, packages, factors or specification). It then looks for an
 * amount the capitals cannot write, undoing the edit if it finds one, and finally recomputes the
 * totals. Cells hold text: values are read through ParseCellNumber and written back with
 * FormatNumber in the bill's patterns, so a later step reads the rounded text, not the raw double.
 * Unit weight and package quantity come from cqproduct.
 */
#include "billing/linearithmetic.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/sysparas.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

NumberPattern patternOf(const QString &text)
{
    // A pattern text that does not parse falls back to a default-constructed NumberPattern instead
    // of failing.
    return ParseNumberPattern(text).value_or(NumberPattern{});
}

// The cell as a number, blank counting as blankValue; nothing when it is not a number.
std::optional<double> cellValue(const SaleBill &bill, int row, const QString &field, double blankValue = 0.0)
{
    // blankValue lets a caller give blanks a meaning other than 0; ComputeLineAmounts passes 10
    // for the discount, so a blank discount means full price.
    const std::optional<CellNumber> number = ParseCellNumber(bill.cell(row, field));
    if (!number)
        return std::nullopt;
    return number->blank ? blankValue : number->value;
}

// A number written on its own, as a parameter or a part of a specification: trimmed, no blank, no ",".
std::optional<double> plainNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rewrites a non-blank numeric cell in the pattern; false when it is not a number.
bool reformatCell(SaleBill &bill, int row, const QString &field, const NumberPattern &pattern)
{
    const std::optional<CellNumber> number = ParseCellNumber(bill.cell(row, field));
    if (!number)
        return false;
    // A blank cell stays blank and still counts as success.
    if (!number->blank)
        bill.setCell(row, field, FormatNumber(number->value, pattern));
    return true;
}

void emptyCells(SaleBill &bill, int row, std::initializer_list<QString> fields)
{
    for (const QString &field : fields)
        bill.setCell(row, field, QString());
}

// f[0] to f[3] are FTDQTY1 to FTDQTY4. For example, algorithm "4" with 2, 3, 4, 5 gives 2×3+4×5 =
// 26. An unknown algorithm yields nothing, which QuantityFromFactors treats as failure.
std::optional<double> factorQuantity(const QString &algorithm, const double f[4])
{
    if (algorithm == u"0")
        return f[0] * f[1] * f[2] * f[3];
    if (algorithm == u"1")
        return f[0] + f[1] + f[2] + f[3];
    if (algorithm == u"2")
        return f[0] - f[1] - f[2] - f[3];
    if (algorithm == u"3")
        return f[0] + f[1] - f[2] - f[3];
    if (algorithm == u"4")
        return f[0] * f[1] + f[2] * f[3];
    if (algorithm == u"5")
        return f[0] * f[1] + f[2] + f[3];
    return std::nullopt;
}

QString factorField(int factor)
{
    return u"FTDQTY"_s + QString::number(factor);
}

ProductFacts lineProduct(const QSqlDatabase &db, const SaleBill &bill, int row)
{
    return LookupProductFacts(db, bill.cell(row, u"FXINGHAO"_s), bill.cell(row, u"FGUIGE"_s));
}

bool amountsAndWeight(const QSqlDatabase &db, SaleBill &bill, int row, const BillPatterns &patterns)
{
    return ComputeLineAmounts(bill, row, patterns) &&
           ComputeLineWeight(bill, row, patterns, lineProduct(db, bill, row).weight);
}

bool discountAmountEdited(SaleBill &bill, int row, const BillPatterns &patterns)
{
    const std::optional<double> before = cellValue(bill, row, u"FAMOUNTBEFORE"_s);
    const std::optional<double> discount = cellValue(bill, row, u"FZHEKOUAMOUNT"_s);
    if (!before || !discount)
        return false;
    bill.setCell(row, u"FAMOUNT"_s, FormatNumber(*before - *discount, patterns.amount));
    return reformatCell(bill, row, u"FZHEKOUAMOUNT"_s, patterns.amount);
}

bool packagesEdited(const QSqlDatabase &db, SaleBill &bill, int row, const BillPatterns &patterns)
{
    const std::optional<double> packages = cellValue(bill, row, u"FJIANQTY"_s);
    if (!packages)
        return false;
    const ProductFacts product = lineProduct(db, bill, row);
    bill.setCell(row, u"FQTY"_s, FormatNumber(*packages * product.packageQty, patterns.qty));
    return ComputeLineAmounts(bill, row, patterns) && ComputeLineWeight(bill, row, patterns, product.weight);
}

// Returns 0 for any field that is not a factor, so the if-initialiser in applyFieldRule skips this
// rule.
int editedFactor(const QString &field)
{
    for (int factor = 1; factor <= 4; ++factor)
        if (field == factorField(factor))
            return factor;
    return 0;
}

// The arithmetic of one edited field; false when it stopped early.
bool applyFieldRule(const QSqlDatabase &db, const LineRules &rules, SaleBill &bill, int row,
                    const QString &field, QString *warning)
{
    const BillPatterns &patterns = rules.patterns;
    // Editing the code only checks that it is not empty. Returning false makes ApplyCellEdit stop
    // before totals.
    if (field == u"FBIANMA")
        return !bill.cell(row, field).trimmed().isEmpty();
    // The amounts are computed from the quantity as typed; only afterwards is the quantity cell
    // itself rounded into its pattern.
    if (field == u"FQTY")
        return amountsAndWeight(db, bill, row, patterns) && reformatCell(bill, row, field, patterns.qty);
    if (field == u"FPRICE")
        return ComputeLineAmounts(bill, row, patterns) && reformatCell(bill, row, field, patterns.price);
    if (field == u"FQTY2")
        return amountsAndWeight(db, bill, row, patterns);
    if (field == u"FPRICE2" || field == u"FZHEKOU")
        return ComputeLineAmounts(bill, row, patterns);
    if (field == u"FZHEKOUAMOUNT")
        return discountAmountEdited(bill, row, patterns);
    if (field == u"FJIANQTY")
        return packagesEdited(db, bill, row, patterns);
    // The factor fields are tested after all fixed names, so none of those can match FTDQTY1 to
    // FTDQTY4.
    if (const int factor = editedFactor(field))
        return QuantityFromFactors(bill, row, rules, factor);
    // With quantityFromSpecification off, a specification edit falls through to true, and the
    // totals are still refreshed.
    if (field == u"FGUIGE" && rules.quantityFromSpecification) {
        *warning = QuantityFromSpecification(bill, row, rules);
        return warning->isEmpty();
    }
    return true;
}

// The sum of a column in the pattern; "0.00" when a cell is not a number.
QString columnTotal(const SaleBill &bill, const QString &field, const NumberPattern &pattern)
{
    // A single unparsable cell anywhere in the column makes the whole total the literal "0.00",
    // whatever the pattern.
    const int column = bill.columnOf(field);
    double sum = 0.0;
    for (int row = 0; row < bill.rowCount(); ++row) {
        const std::optional<CellNumber> number = ParseCellNumber(bill.cell(row, column));
        if (!number)
            return u"0.00"_s;
        sum += number->value;
    }
    return FormatNumber(sum, pattern);
}

QString lowPriceWarning(const SaleBill &bill)
{
    QStringList rows;
    for (int row = 0; row < bill.rowCount(); ++row) {
        const std::optional<CellNumber> price = ParseCellNumber(bill.cell(row, u"FPRICE"_s));
        // Blank prices are skipped. Rows are numbered from 1 in the message and joined with "、".
        if (price && !price->blank && price->value <= 0.0)
            rows << QString::number(row + 1);
    }
    return rows.isEmpty() ? QString() : u"注意：第%1行单价为零或负数"_s.arg(rows.join(u'、'));
}

} // namespace

BillPatterns BillPatterns::fromSysParas(const TSysParas &sys)
{
    // Aggregate order matters: qtyround, priceround, jineround and weighrround map to qty, price,
    // amount and weight.
    return {patternOf(sys.qtyround), patternOf(sys.priceround), patternOf(sys.jineround),
            patternOf(sys.weighrround)};
}

LineRules LineRules::fromSysParas(const TSysParas &sys)
{
    // Only the exact text "1" enables quantity from specification. The algorithm is trimmed so it
    // compares against "0" to "5"; the divisor is left raw because plainNumber trims it.
    return {BillPatterns::fromSysParas(sys), sys.GuigeToQty == u"1", sys.GuigeToQtyFG, sys.GuigeToQtyFM,
            sys.TUIDAOSUANFA.trimmed()};
}

ProductFacts LookupProductFacts(const QSqlDatabase &db, const QString &name, const QString &specification)
{
    // With limit 1, duplicate name and specification pairs yield just one of the matching rows.
    // The weight is read as text so an empty stored weight stays distinguishable.
    QSqlQuery query =
        ExecSql(db, u"select FWeight,FJIANQTY from cqproduct where FXinghao=? and FGuige=? limit 1"_s,
                {name.trimmed(), specification.trimmed()});
    // An unknown product gives an empty weight and packageQty 0, so a packages edit then sets FQTY
    // to 0.
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toDouble()};
}

bool ComputeLineAmounts(SaleBill &bill, int row, const BillPatterns &patterns)
{
    const std::optional<double> qty = cellValue(bill, row, u"FQTY"_s);
    const std::optional<double> price = cellValue(bill, row, u"FPRICE"_s);
    const std::optional<double> discount = cellValue(bill, row, u"FZHEKOU"_s, 10.0);
    const std::optional<double> qty2 = cellValue(bill, row, u"FQTY2"_s);
    const std::optional<double> price2 = cellValue(bill, row, u"FPRICE2"_s);
    // All five values are read before anything is written, so a bad cell leaves the line
    // untouched.
    if (!qty || !price || !discount || !qty2 || !price2)
        return false;
    const double second = *qty2 * *price2;
    // For example, qty 10, price 5, discount 8 and no second unit give FAMOUNT 40 and
    // FAMOUNTBEFORE 50, then FZHEKOUAMOUNT 10.
    bill.setCell(row, u"FAMOUNT"_s, FormatNumber(*qty * *price * *discount / 10.0 + second, patterns.amount));
    bill.setCell(row, u"FAMOUNTBEFORE"_s, FormatNumber(*qty * *price + second, patterns.amount));
    // The discount amount is the difference of the two amounts as written.
    const double written = cellValue(bill, row, u"FAMOUNTBEFORE"_s).value_or(0.0) -
                           cellValue(bill, row, u"FAMOUNT"_s).value_or(0.0);
    bill.setCell(row, u"FZHEKOUAMOUNT"_s, FormatNumber(written, patterns.amount));
    return true;
}

bool ComputeLineWeight(SaleBill &bill, int row, const BillPatterns &patterns, const QString &unitWeight)
{
    // An empty unit weight clears FWEIGHT without needing a valid quantity.
    if (unitWeight.trimmed().isEmpty()) {
        bill.setCell(row, u"FWEIGHT"_s, QString());
        return true;
    }
    const std::optional<CellNumber> weight = ParseCellNumber(unitWeight);
    // A unit weight that does not parse leaves FWEIGHT as it was and still reports success.
    if (!weight)
        return true;
    const std::optional<double> qty = cellValue(bill, row, u"FQTY"_s);
    if (!qty)
        return false;
    bill.setCell(row, u"FWEIGHT"_s, FormatNumber(*qty * weight->value, patterns.weight));
    return true;
}

bool QuantityFromFactors(SaleBill &bill, int row, const LineRules &rules, int editedFactor)
{
    // Cleared before anything is parsed, so every failure below leaves these cells empty. FQTY2 is
    // cleared here but not by the specification rule.
    emptyCells(bill, row,
               {u"FZHEKOU"_s, u"FZHEKOUAMOUNT"_s, u"FAMOUNT"_s, u"FAMOUNTBEFORE"_s, u"FQTY"_s, u"FQTY2"_s});
    double factors[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<CellNumber> number = ParseCellNumber(bill.cell(row, factorField(i + 1)));
        if (!number)
            return false;
        // Under the product formula a blank factor that was not the one edited does not count.
        const bool neutral = number->blank && rules.factorAlgorithm == u"0" && i + 1 != editedFactor;
        // For example, algorithm "0" with factor 1 edited and factors 2, blank, 3, blank gives
        // 2×1×3×1 = 6 before the divisor.
        factors[i] = neutral ? 1.0 : number->value;
    }
    const std::optional<double> divisor = plainNumber(rules.divisor);
    const std::optional<double> quantity = factorQuantity(rules.factorAlgorithm, factors);
    // Here a missing or zero divisor is a failure, unlike QuantityFromSpecification, which divides
    // by 1 instead.
    if (!divisor || *divisor == 0.0 || !quantity)
        return false;
    bill.setCell(row, u"FQTY"_s, FormatNumber(*quantity / *divisor, rules.patterns.qty));
    // The amount uses the quantity read back after formatting, so it matches the rounded figure
    // shown; a blank result stops the edit.
    const std::optional<CellNumber> shownQty = ParseCellNumber(bill.cell(row, u"FQTY"_s));
    const std::optional<double> price = cellValue(bill, row, u"FPRICE"_s);
    if (!shownQty || shownQty->blank || !price)
        return false;
    bill.setCell(row, u"FAMOUNT"_s, FormatNumber(shownQty->value * *price, rules.patterns.amount));
    // Only the edited factor is rewritten in the quantity pattern; the other factors keep their
    // text.
    return reformatCell(bill, row, factorField(editedFactor), rules.patterns.qty);
}

QString QuantityFromSpecification(SaleBill &bill, int row, const LineRules &rules)
{
    emptyCells(bill, row, {u"FZHEKOU"_s, u"FZHEKOUAMOUNT"_s, u"FAMOUNT"_s, u"FAMOUNTBEFORE"_s, u"FQTY"_s});
    const QString warning = u"规格必须由数字和分隔符号["_s + rules.specificationSeparator + u"]组成！"_s;
    const QStringList parts = SplitText(bill.cell(row, u"FGUIGE"_s).trimmed(), rules.specificationSeparator);
    double product = 1.0;
    // Every part must be a plain number. For example, "2*3*4" split on "*" with divisor 1000 gives
    // FQTY 0.024, subject to the quantity pattern.
    for (const QString &part : parts) {
        const std::optional<double> value = plainNumber(part);
        if (!value)
            return warning;
        product *= *value;
    }
    // A divisor that is blank, not a number or 0 divides by 1.
    const double divisor = plainNumber(rules.divisor).value_or(1.0);
    const double qty = product / (divisor == 0.0 ? 1.0 : divisor);
    bill.setCell(row, u"FQTY"_s, FormatNumber(qty, rules.patterns.qty));
    const QString priceText = bill.cell(row, u"FPRICE"_s).trimmed();
    if (!priceText.isEmpty()) {
        // Grouping commas are removed because plainNumber rejects them.
        const std::optional<double> price = plainNumber(QString(priceText).remove(u','));
        if (!price)
            return warning;
        bill.setCell(row, u"FAMOUNT"_s, FormatNumber(qty * *price, rules.patterns.amount));
    }
    // At most five parts are copied; FGUIGE cells beyond the number of parts keep their old text.
    for (int i = 0; i < std::min<qsizetype>(5, parts.size()); ++i)
        bill.setCell(row, u"FGUIGE"_s + QString::number(i + 1), parts[i]);
    return {};
}

BillTotals ComputeTotals(const SaleBill &bill, const BillPatterns &patterns)
{
    BillTotals totals;
    totals.qty = columnTotal(bill, u"FQTY"_s, patterns.qty);
    totals.amount = columnTotal(bill, u"FAMOUNT"_s, patterns.amount);
    totals.weight = columnTotal(bill, u"FWEIGHT"_s, patterns.weight);
    // The capitals come from the formatted total with commas removed, so a total forced to "0.00"
    // also shows zero in capitals.
    totals.amountInCapitals = AmountToCapitals(QString(totals.amount).remove(u',').toDouble());
    totals.priceWarning = lowPriceWarning(bill);
    return totals;
}

std::optional<AmountOverflow> FindAmountOverflow(const SaleBill &bill)
{
    const QString limit = u"金额不能超过9999999999999.99（大写金额能写出的最大数），请检查数量和单价！"_s;
    double total = 0.0;
    for (int row = 0; row < bill.rowCount(); ++row) {
        for (const QString &field : {u"FAMOUNT"_s, u"FAMOUNTBEFORE"_s}) {
            const std::optional<CellNumber> amount = ParseCellNumber(bill.cell(row, field));
            // Written as a negated <= so that NaN also counts as an overflow. Both FAMOUNT and
            // FAMOUNTBEFORE are checked on each line.
            if (amount && !(std::fabs(amount->value) <= kMaxAmountInCapitals))
                return AmountOverflow{row, u"第%1行"_s.arg(row + 1) + limit};
        }
        // Only FAMOUNT feeds the total; an unparsable cell adds the value of a default CellNumber.
        total += ParseCellNumber(bill.cell(row, u"FAMOUNT"_s)).value_or(CellNumber{}).value;
    }
    // The total is checked only once no single line overflows; row -1 marks it.
    if (!(std::fabs(total) <= kMaxAmountInCapitals))
        return AmountOverflow{-1, u"合计"_s + limit};
    return std::nullopt;
}

CellEditResult ApplyCellEdit(const QSqlDatabase &db, const LineRules &rules, SaleBill &bill, int row,
                             const QString &field)
{
    CellEditResult result;
    // Upper-casing lets a field name in any case match the rules, which compare upper-case names.
    const QString upper = field.toUpper();
    // An early stop returns no totals, and the window keeps its old bottom bar.
    if (!applyFieldRule(db, rules, bill, row, upper, &result.warning))
        return result;
    if (const std::optional<AmountOverflow> overflow = FindAmountOverflow(bill)) {
        // Undone: the typed value goes, and the line is worked out again without it.
        bill.setCell(row, upper, QString());
        QString ignored;
        // On the rerun the cleared cell counts as blank (0 for amounts). Its own outcome and
        // warning are dropped so that the overflow message is what the clerk sees.
        applyFieldRule(db, rules, bill, row, upper, &ignored);
        result.warning = overflow->message;
    }
    result.totals = ComputeTotals(bill, rules.patterns);
    return result;
}
