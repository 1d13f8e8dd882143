#pragma once

#include <QRectF>
#include <QString>

#include <vector>

// The bars of a Code 128 symbol: widths in modules, bar and space in turn starting with a bar, from
// the start symbol to the stop symbol. Runs of digits are packed two to a symbol (code set C); other
// characters use code set B, so a text of printable ASCII can be encoded. Empty for a text with any
// other character (Chinese, control characters) and for an empty text.
std::vector<int> Code128Widths(const QString &text);

// The modules of a QR code (error correction level M, the text as UTF-8), row by row, true for dark;
// size is the number of modules a side. Empty for an empty text or one too long for a QR code.
struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark;

    bool isEmpty() const { return size == 0; }
    bool at(int row, int col) const { return dark[std::size_t(row * size + col)]; }
};
QrMatrix QrCodeMatrix(const QString &text);

// The dark rectangles that draw the symbol in the box, quiet zones included: a Code 128 symbol fills
// the box's width and height, a QR code the largest square centred in it. Empty when the text cannot
// be encoded.
std::vector<QRectF> Code128Bars(const QString &text, const QRectF &box);
std::vector<QRectF> QrCodeBars(const QString &text, const QRectF &box);
