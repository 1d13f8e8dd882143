/*
 * Turns a text into Code 128 bar widths or QR code modules, and then into the dark rectangles that
 * draw either symbol in a box. symbolsOf picks the Code 128 symbol values, switching between code
 * sets B and C by the length of the digit runs, and adds the check and stop symbols. Code128Widths
 * expands those symbols through the pattern table, and Code128Bars spreads the widths across the
 * box. QrCodeMatrix has libqrencode build the modules, and QrCodeBars merges each row's dark runs
 * into rectangles inside a square with a quiet zone.
 */
#include "printing/barcode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {

// Bar and space widths of the 107 Code 128 symbols (the stop symbol last, with its final bar).
constexpr const char *kPatterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
// Code 128 wants ten modules of blank on either side, a QR code four.
constexpr int kCode128QuietModules = 10;
constexpr int kQrQuietModules = 4;

// Counts the ASCII digits from `from` on; 0 when the character there is no digit or `from` is at
// the end.
int digitRun(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return int(end - from);
}

// Code set C pays for its switch where a run of digits is long enough: four at either end of the
// text, six inside it.
bool worthCodeC(const QString &text, qsizetype at, bool atStart)
{
    const int run = digitRun(text, at);
    const bool reachesEnd = at + run == text.size();
    return run >= ((atStart || reachesEnd) ? 4 : 6);
}

std::vector<int> symbolsOf(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() < 32 || ch.unicode() > 126)
            return {};
    std::vector<int> symbols;
    // A text made only of digits starts in set C even when short, so "12" becomes start C and the
    // single pair 12. Any other text needs four leading digits before it starts in C.
    bool codeC = text.size() >= 2 && (worthCodeC(text, 0, true) || digitRun(text, 0) == text.size());
    symbols.push_back(codeC ? kStartC : kStartB);
    qsizetype at = 0;
    while (at < text.size()) {
        if (codeC) {
            // In set C a pair needs two digits. A lone digit or any other character switches back
            // to B, so "123" gives 12 in C, then code B and "3" in B.
            if (digitRun(text, at) >= 2) {
                symbols.push_back(text.mid(at, 2).toInt());
                at += 2;
                continue;
            }
            symbols.push_back(kCodeB);
            codeC = false;
        }
        // For example, in "A1234567" the run of seven at index 1 reaches the end, so four digits
        // are enough. The "1" goes in B, then come code C and the pairs 23, 45 and 67. The same
        // run in the middle of a text would need six digits.
        if (worthCodeC(text, at, false)) {
            // An odd run keeps its first digit in code set B, so that C takes the rest in pairs.
            if (digitRun(text, at) % 2 != 0)
                symbols.push_back(text[at++].unicode() - 32);
            symbols.push_back(kCodeC);
            codeC = true;
            continue;
        }
        // In set B a symbol's value is the ASCII code minus 32, so "A" (65) becomes 33.
        symbols.push_back(text[at++].unicode() - 32);
    }
    // The check symbol weighs the start symbol by 1 and the i-th symbol after it by i, modulo 103.
    // For "1234": 105 + 12·1 + 34·2 = 185, and 185 mod 103 = 82.
    int check = symbols.front();
    for (std::size_t i = 1; i < symbols.size(); ++i)
        check += symbols[i] * int(i);
    symbols.push_back(check % 103);
    symbols.push_back(kStop);
    return symbols;
}

} // namespace

std::vector<int> Code128Widths(const QString &text)
{
    std::vector<int> widths;
    // Each pattern digit becomes one width, taken in the order of the symbols.
    for (const int symbol : symbolsOf(text))
        for (const char *w = kPatterns[symbol]; *w; ++w)
            widths.push_back(*w - '0');
    return widths;
}

QrMatrix QrCodeMatrix(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The UTF-8 bytes are encoded as 8-bit data. Version 0 lets the library choose the smallest
    // version that fits. A null result, such as for a text too long for any version, gives an
    // empty matrix.
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // libqrencode returns width × width bytes row by row, and the lowest bit of each byte marks a
    // dark module; the other bits are dropped.
    QrMatrix matrix{code->width, std::vector<bool>(std::size_t(code->width) * std::size_t(code->width))};
    for (std::size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

std::vector<QRectF> Code128Bars(const QString &text, const QRectF &box)
{
    const std::vector<int> widths = Code128Widths(text);
    if (widths.empty())
        return {};
    // The box's width is split into equal modules: the symbol's total plus ten quiet modules on
    // each side. For example, widths totalling 80 in a 100 mm box give 1 mm modules, and the first
    // bar starts 10 mm in.
    int modules = 2 * kCode128QuietModules;
    for (const int w : widths)
        modules += w;
    const double module = box.width() / modules;
    std::vector<QRectF> bars;
    double x = box.left() + kCode128QuietModules * module;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Even positions are bars and become rectangles; odd ones are spaces and only move x on.
        if (i % 2 == 0)
            bars.emplace_back(x, box.top(), widths[i] * module, box.height());
        x += widths[i] * module;
    }
    return bars;
}

std::vector<QRectF> QrCodeBars(const QString &text, const QRectF &box)
{
    const QrMatrix matrix = QrCodeMatrix(text);
    if (matrix.isEmpty())
        return {};
    // For example, a 60 × 40 box gives a 40 mm square centred in it. A 21-module code has 29
    // modules across that square, so a module is 40/29 mm, and the code starts four modules in
    // from the square's corner.
    const double side = std::min(box.width(), box.height());
    const double module = side / (matrix.size + 2 * kQrQuietModules);
    const QPointF origin = box.center() - QPointF(side / 2, side / 2) +
                           QPointF(kQrQuietModules * module, kQrQuietModules * module);
    std::vector<QRectF> bars;
    // One rectangle per run of dark modules in a row keeps the page's draw list short.
    for (int row = 0; row < matrix.size; ++row)
        for (int col = 0; col < matrix.size;) {
            if (!matrix.at(row, col)) {
                ++col;
                continue;
            }
            // Scans on to the first light module or the end of the row, so one rectangle covers
            // the whole dark run.
            const int start = col;
            while (col < matrix.size && matrix.at(row, col))
                ++col;
            bars.emplace_back(origin.x() + start * module, origin.y() + row * module, (col - start) * module,
                              module);
        }
    return bars;
}
