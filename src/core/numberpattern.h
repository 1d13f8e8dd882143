#pragma once

#include <QString>

#include <optional>

// How a quantity, price, amount or weight is written in a cell: "#0.00", "#,##0.000" and so on.
struct NumberPattern
{
    int decimals = 2;         // count of "0" after the point
    bool grouping = false;    // "," in the pattern: thousands separated by ","
    int minIntegerDigits = 1; // count of "0" before the point ("#00" writes 5 as "05")
};

// Reads a pattern of the form "#0", "#0.00", "#,##0.0000", "0.000" (leading "#" and "," then at least
// one "0", optionally a point and zeros). Returns nothing for any other text.
std::optional<NumberPattern> ParseNumberPattern(const QString &pattern);

// The value rounded half away from zero to the pattern's decimals, taken from the value's shortest
// decimal form (2.675 gives "2.68", not the "2.67" of its binary approximation), never "-0".
// An empty or unreadable pattern formats as "#0.00", the form the settings window shows for it.
// NaN and infinities give "NAN", "INF" and "-INF", which ParseCellNumber refuses.
QString FormatNumber(double value, const QString &pattern);
QString FormatNumber(double value, const NumberPattern &pattern);

// A number read back from a cell's text.
struct CellNumber
{
    double value = 0.0;
    bool blank = false; // the cell held nothing but blanks and ","; value is 0
};

// Trims the text and removes every ",", then reads it as a number ("1,234.50", " -3 ", "1e3").
// A blank text gives 0 with blank set; anything that is not a finite number gives nothing.
std::optional<CellNumber> ParseCellNumber(const QString &text);
