/*
 * Writes doubles as fixed-decimal cell text by a pattern and reads cell text back. FormatNumber
 * rounds on exact decimal digits rather than in floating point: ShortestDecimal gets the shortest
 * digits that read back as the value, ScaledRoundedDigits cuts them at the wanted decimals and
 * rounds up with Increment, and the result is split into integer and fraction, padded, grouped and
 * signed. ParseNumberPattern turns a pattern text into a NumberPattern; ParseCellNumber reads the
 * other way.
 */
#include "core/numberpattern.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// A non-negative value as decimal digits: value = 0.digits x 10^pointPosition.
struct Decimal
{
    std::string digits;
    int pointPosition = 0;
};

// The shortest digits that read back as the same double, so that rounding sees 2.675 as typed
// rather than its binary neighbour 2.67499999...
Decimal ShortestDecimal(double magnitude)
{
    char buffer[64];
    // Scientific form without a precision gives the shortest round-trip digits: 2.675 writes
    // "2.675e+00".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    Decimal decimal;
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            decimal.digits += c;
    }
    // "2.675e+00" gives digits "2675" and pointPosition 0 + 1 = 1, that is 0.2675 × 10^1.
    decimal.pointPosition = std::atoi(text.c_str() + e + 1) + 1;
    return decimal;
}

// Adds one to a string of decimal digits.
void Increment(std::string &digits)
{
    // "199" becomes "200"; "99" carries past the front and gains a leading "1": "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The magnitude times 10^decimals, rounded half away from zero, as digits (possibly empty for 0).
std::string ScaledRoundedDigits(double magnitude, int decimals)
{
    const Decimal decimal = ShortestDecimal(magnitude);
    // Digits kept before the cut: 2.675 at 2 decimals gives 1 + 2 = 3, "267", and the next digit
    // '5' rounds it to "268". 0.005 gives keep 0 and the '5' turns empty into "1", that is 0.01.
    const long long keep = static_cast<long long>(decimal.pointPosition) + decimals;
    if (keep < 0)
        return {};
    std::string digits = decimal.digits.substr(0, static_cast<std::size_t>(keep));
    // Pads with zeros when the value has fewer digits: 12 at 2 decimals keeps 4, "1200".
    digits.resize(static_cast<std::size_t>(keep), '0');
    if (static_cast<std::size_t>(keep) < decimal.digits.size() && decimal.digits[keep] >= '5')
        Increment(digits);
    return digits;
}

QString GroupThousands(const QString &integerDigits)
{
    QString grouped;
    grouped.reserve(integerDigits.size() + integerDigits.size() / 3);
    for (qsizetype i = 0; i < integerDigits.size(); ++i) {
        // A comma goes before each digit whose remaining count is a multiple of 3: "1234567" gives
        // "1,234,567".
        if (i > 0 && (integerDigits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += integerDigits[i];
    }
    return grouped;
}

QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return u"NAN"_s;
    return value < 0 ? u"-INF"_s : u"INF"_s;
}

} // namespace

std::optional<NumberPattern> ParseNumberPattern(const QString &pattern)
{
    // At least one 0 must sit right before the point; "#,##0.00" matches with "0" and "00", while
    // "0.#" does not match.
    static const QRegularExpression form(u"^[#,]*(0+)(?:\\.(0*))?$"_s);
    const QRegularExpressionMatch match = form.match(pattern.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    NumberPattern result;
    // Without a point group 2 is unmatched, length 0, so "#0" gives 0 decimals.
    result.decimals = static_cast<int>(match.capturedLength(2));
    result.grouping = pattern.contains(u',');
    // Counts only the zeros before the point: "#,##0" gives 1, "00" gives 2.
    result.minIntegerDigits = static_cast<int>(match.capturedLength(1));
    return result;
}

QString FormatNumber(double value, const QString &pattern)
{
    // The default NumberPattern has 2 decimals, no grouping and 1 integer digit.
    return FormatNumber(value, ParseNumberPattern(pattern).value_or(NumberPattern{}));
}

QString FormatNumber(double value, const NumberPattern &pattern)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    const int decimals = std::max(0, pattern.decimals);
    std::string digits = ScaledRoundedDigits(std::fabs(value), decimals);
    // Checked on the rounded digits, so -0.004 at 2 decimals prints "0.00", without a minus.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;

    // Split the scaled digits into the integer part and exactly `decimals` fraction digits.
    if (digits.size() < static_cast<std::size_t>(decimals))
        digits.insert(0, decimals - digits.size(), '0');
    // Example: 0.05 at 2 decimals gives "5", padded to "05", integer part "" and fraction "05", so
    // "0.05".
    std::string integerPart = digits.substr(0, digits.size() - decimals);
    const std::string fraction = digits.substr(digits.size() - decimals);
    // find_first_not_of gives npos for all zeros, clamped to size so the whole part is erased; the
    // next step refills it to minIntegerDigits.
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));
    if (integerPart.size() < static_cast<std::size_t>(pattern.minIntegerDigits))
        integerPart.insert(0, pattern.minIntegerDigits - integerPart.size(), '0');

    QString text = QString::fromLatin1(integerPart);
    if (pattern.grouping)
        text = GroupThousands(text);
    if (decimals > 0)
        text += u'.' + QString::fromLatin1(fraction);
    if (value < 0 && !isZero)
        text.prepend(u'-');
    return text;
}

std::optional<CellNumber> ParseCellNumber(const QString &text)
{
    QString cleaned = text.trimmed();
    // Every comma goes, wherever it stands: "1,2,3" reads as 123.
    cleaned.remove(u',');
    if (cleaned.isEmpty())
        return CellNumber{0.0, true};
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    // A non-finite result is refused along with unreadable text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return CellNumber{value, false};
}
