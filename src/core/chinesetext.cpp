#include "core/chinesetext.h"

#include "core/numberpattern.h"
#include "core/pinyintables.h"

#include <QStringView>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Amounts in capitals

constexpr qsizetype kMaxFenDigits = 15;

constexpr QStringView kDigitNames = u"零壹贰叁肆伍陆柒捌玖";
// Unit of each position counted from the right: fen, jiao, yuan, ten, ... up to ten thousand yi.
constexpr QStringView kUnitNames = u"分角元拾佰仟万拾佰仟亿拾佰仟万";

// The amount in fen as digits without leading zeros, taken from its decimal form rounded to two
// places: multiplying the double by 100 would turn 0.29 into 28.999...
QString FenDigits(double magnitude)
{
    QString digits = FormatNumber(magnitude, NumberPattern{2, false, 1});
    digits.remove(u'.');
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits.at(firstSignificant) == u'0')
        ++firstSignificant;
    return digits.mid(firstSignificant);
}

// A zero digit at yuan, wan or yi still names that unit (unless yi already closes the section) and
// starts a run of zeros that is written once.
void AppendZeroAtSectionUnit(QString &result, QChar unit)
{
    if (result.endsWith(u'零'))
        result.chop(1);
    if (result.endsWith(u'亿')) {
        if (unit == u'元')
            result += u'元';
        result += u'零';
    } else {
        result += unit;
        result += u'零';
    }
}

QString CapitalsOfFen(const QString &fen)
{
    QString result;
    const qsizetype length = fen.size();
    for (qsizetype i = 0; i < length; ++i) {
        const int digit = fen.at(i).digitValue();
        const QChar unit = kUnitNames.at(length - 1 - i);
        if (digit != 0) {
            result += kDigitNames.at(digit);
            result += unit;
        } else if (unit == u'亿' || unit == u'万' || unit == u'元') {
            AppendZeroAtSectionUnit(result, unit);
        } else if (unit == u'分') {
            if (result.endsWith(u'零'))
                result[result.size() - 1] = u'整';
            else
                result += u'整';
        } else if (!result.endsWith(u'零')) {
            result += u'零';
        }
    }
    if (result.endsWith(u"零整"))
        result.replace(result.size() - 2, 2, u"整"_s);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Code page 936 and the pinyin tables

constexpr int kCodePointCount = 0x10000;
constexpr std::uint16_t kUnrepresentable = u'?'; // what Windows writes for such a character

// The first-level characters of GB2312 are ordered by reading, so a range of codes gives a letter.
struct LetterRange
{
    char letter;
    std::uint16_t first;
    std::uint16_t last;
};

constexpr std::array<LetterRange, 23> kFirstLevelRanges = {{
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
}};

// Letter of a first-level character, or 0. GBK puts rarer characters with trail bytes below 0xA1
// into the same rows; they are not part of the ordered set, so they get no letter from it.
char FirstLevelLetter(std::uint16_t gbk)
{
    if (gbk < 0x100 || (gbk & 0xFF) < 0xA1)
        return 0;
    for (const LetterRange &range : kFirstLevelRanges) {
        if (gbk >= range.first && gbk <= range.last)
            return range.letter;
    }
    return 0;
}

struct IconvCloser
{
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// Code page 936 form of one code point through an open converter: a byte, a double-byte code
// (lead << 8 | trail) or kUnrepresentable.
std::uint16_t ConvertToGbk(iconv_t cd, char32_t codePoint)
{
    char32_t in = codePoint;
    unsigned char out[8];
    char *inPtr = reinterpret_cast<char *>(&in);
    char *outPtr = reinterpret_cast<char *>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return kUnrepresentable;
    const std::size_t written = sizeof out - outLeft;
    if (written == 1)
        return out[0];
    if (written == 2)
        return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    return kUnrepresentable;
}

// Everything the text functions look up, built once per process (thread-safe static
// initialisation) so that no call converts text through iconv character by character.
struct TextTables
{
    std::vector<std::uint16_t> gbk;      // code page 936 form of every BMP code point
    std::vector<char> initial;           // pinyin initial of every BMP code point, or 0
    std::vector<QString> upperSyllables; // kSyllables in capitals
    // Every reading a search accepts for each BMP code point c: the syllable indices
    // searchReadings[searchBegin[c]] up to searchReadings[searchBegin[c + 1]], stored one first.
    std::vector<std::uint32_t> searchBegin;
    std::vector<std::uint16_t> searchReadings;
};

std::vector<std::uint16_t> BuildGbkTable()
{
    std::vector<std::uint16_t> table(kCodePointCount, kUnrepresentable);
    for (char32_t c = 0; c < 0x80; ++c)
        table[c] = static_cast<std::uint16_t>(c);
    // glibc's GBK converter maps as code page 936 does, including 0x80 for the euro sign.
    std::unique_ptr<void, IconvCloser> cd(iconv_open("GBK", "UTF-32LE"));
    if (cd.get() == reinterpret_cast<iconv_t>(-1)) {
        cd.release();
        qWarning("GBK converter unavailable: pinyin of Chinese characters cannot be found");
        return table;
    }
    for (char32_t c = 0x80; c < kCodePointCount; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            table[c] = ConvertToGbk(cd.get(), c);
    }
    return table;
}

std::vector<char> BuildInitialTable(const std::vector<std::uint16_t> &gbk)
{
    // Second-level characters take the letter of their reading, looked up by code point ...
    std::vector<char> initial(kCodePointCount, 0);
    for (int i = 0; i < PinyinTables::kSecondLevelCount; ++i)
        initial[PinyinTables::kSecondLevelChars[i]] = PinyinTables::kSecondLevelLetters[i];
    // ... unless the character is a first-level one: the ordered ranges come first.
    for (int c = 0; c < kCodePointCount; ++c) {
        if (const char letter = FirstLevelLetter(gbk[c]))
            initial[c] = letter;
    }
    return initial;
}

void BuildSearchReadings(TextTables &t)
{
    const PinyinTables::OtherReading *othersBegin = PinyinTables::kOtherReadings;
    const PinyinTables::OtherReading *othersEnd = othersBegin + PinyinTables::kOtherReadingCount;
    const auto byCode = [](const PinyinTables::OtherReading &reading, std::uint16_t code) {
        return reading.gbk < code;
    };
    t.searchBegin.resize(kCodePointCount + 1);
    for (int c = 0; c < kCodePointCount; ++c) {
        t.searchBegin[c] = static_cast<std::uint32_t>(t.searchReadings.size());
        const std::uint16_t code = t.gbk[c];
        if (code < 0x100)
            continue;
        if (const std::uint16_t stored =
                PinyinTables::kGbkSyllable[PinyinTables::GbkIndex(code >> 8, code & 0xFF)])
            t.searchReadings.push_back(stored);
        for (auto other = std::lower_bound(othersBegin, othersEnd, code, byCode);
             other != othersEnd && other->gbk == code; ++other)
            t.searchReadings.push_back(other->syllable);
    }
    t.searchBegin[kCodePointCount] = static_cast<std::uint32_t>(t.searchReadings.size());
}

const TextTables &Tables()
{
    static const TextTables tables = [] {
        TextTables t;
        t.gbk = BuildGbkTable();
        t.initial = BuildInitialTable(t.gbk);
        t.upperSyllables.reserve(PinyinTables::kSyllableCount);
        for (int i = 0; i < PinyinTables::kSyllableCount; ++i)
            t.upperSyllables.push_back(QString::fromLatin1(PinyinTables::kSyllables[i]).toUpper());
        BuildSearchReadings(t);
        return t;
    }();
    return tables;
}

// ---------------------------------------------------------------------------------------------
// Full pinyin of the symbol rows of GBK

bool IsAsciiLetterOrDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Row 0xA2: small roman numerals, numbers with a full stop, parenthesised and circled numbers,
// parenthesised ideographic numbers, roman numerals. Each run counts from 1.
int NumberOfNumberingSymbol(int trail)
{
    static constexpr std::array<std::pair<int, int>, 6> runs = {{
        {0xA1, 0xAA},
        {0xB1, 0xC4},
        {0xC5, 0xD8},
        {0xD9, 0xE2},
        {0xE5, 0xEE},
        {0xF1, 0xFC},
    }};
    for (const auto &[first, last] : runs) {
        if (trail >= first && trail <= last)
            return trail - first + 1;
    }
    return 0;
}

// Row 0xA6: the 24 Greek capitals from 0xA1, the small letters from 0xC1, in alphabet order.
const char *LatinOfGreek(int trail)
{
    static constexpr std::array<const char *, 24> latin = {
        "A", "B", "G", "D", "E", "Z", "E", "TH", "I",  "K",  "L",  "M",
        "N", "X", "O", "P", "R", "S", "T", "U",  "PH", "KH", "PS", "O",
    };
    if (trail >= 0xA1 && trail <= 0xB8)
        return latin[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return latin[trail - 0xC1];
    return nullptr;
}

void AppendPinyinOfDoubleByte(const TextTables &tables, int lead, int trail, QString &result)
{
    if (lead == 0xA2 && trail > 0xA0) {
        if (const int number = NumberOfNumberingSymbol(trail))
            result += QString::number(number);
    } else if (lead == 0xA3) {
        // Full-width ASCII keeps its case: the row mirrors ASCII shifted by 0x80.
        if (IsAsciiLetterOrDigit(trail - 0x80))
            result += QChar(trail - 0x80);
    } else if (lead == 0xA6) {
        if (const char *latin = LatinOfGreek(trail))
            result += QLatin1StringView(latin);
    } else {
        result += tables.upperSyllables[PinyinTables::kGbkSyllable[PinyinTables::GbkIndex(lead, trail)]];
    }
}

// ---------------------------------------------------------------------------------------------
// Matching typed pinyin

char AsciiUpper(char16_t c)
{
    return static_cast<char>(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
}

// Bits first to first + count - 1.
std::uint64_t BitRun(int first, int count)
{
    return ((std::uint64_t{1} << count) - 1) << first;
}

// How many typed letters from position `from` on agree with the start of the syllable.
int CommonPrefix(const QString &syllable, const QByteArray &typed, int from)
{
    const int limit = std::min(int(syllable.size()), int(typed.size()) - from);
    int length = 0;
    while (length < limit && syllable.at(length).unicode() == char16_t(typed.at(from + length)))
        ++length;
    return length;
}

} // namespace

QString AmountToCapitals(double amount)
{
    if (std::isnan(amount) || std::fabs(amount) > kMaxAmountInCapitals)
        return {};
    const QString fen = FenDigits(std::fabs(amount));
    if (fen.isEmpty())
        return u"零元"_s;
    if (fen.size() > kMaxFenDigits) // rounding carried past the last position
        return {};
    const QString capitals = CapitalsOfFen(fen);
    return amount < 0 ? u"负"_s + capitals : capitals;
}

QString PinyinInitials(const QString &text)
{
    const std::vector<char> &initial = Tables().initial;
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const QChar c : text) {
        const char letter = initial[c.unicode()];
        *out++ = letter ? QChar(QLatin1Char(letter)) : c;
    }
    return result;
}

QString FullPinyin(const QString &text, int maxLength)
{
    const TextTables &tables = Tables();
    const qsizetype limit = std::max(0, maxLength);
    QString result;
    result.reserve(std::min<qsizetype>(limit, text.size() * 6));
    for (const QChar c : text) {
        if (result.size() >= limit)
            break;
        const std::uint16_t code = tables.gbk[c.unicode()];
        if (code < 0x100) {
            // Single bytes: ASCII letters and digits in capitals; blanks and punctuation drop out.
            if (IsAsciiLetterOrDigit(code))
                result += QChar(code).toUpper();
        } else {
            AppendPinyinOfDoubleByte(tables, code >> 8, code & 0xFF, result);
        }
    }
    result.truncate(limit);
    return result;
}

PinyinMatcher::PinyinMatcher(const QString &typed)
{
    for (const QChar c : typed) {
        if (c.isSpace())
            continue;
        if (c.unicode() >= 0x80 || !IsAsciiLetterOrDigit(c.unicode()) || m_typed.size() == kMaxTypedLetters) {
            m_usable = false;
            return;
        }
        m_typed += AsciiUpper(c.unicode());
    }
}

// A bit set of the typed positions reached, walking the name: bit p means the typed letters before
// p are spelled by a run of characters ending at the last one read. Every character may also start
// a run (position 0), and each reading of it extends a run by any of the letters it agrees with.
bool PinyinMatcher::matches(QStringView name) const
{
    const int typedLength = int(m_typed.size());
    if (!m_usable || typedLength == 0)
        return m_usable;
    const TextTables &tables = Tables();
    const std::uint64_t complete = std::uint64_t{1} << typedLength;
    std::uint64_t reached = 0;
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        const std::uint32_t readingsBegin = tables.searchBegin[code];
        const std::uint32_t readingsEnd = tables.searchBegin[code + 1];
        const bool latin = code < 0x80 && IsAsciiLetterOrDigit(code);
        if (!latin && readingsBegin == readingsEnd)
            continue; // blanks, punctuation and characters without a reading
        std::uint64_t next = 0;
        for (std::uint64_t starts = reached | 1; starts != 0; starts &= starts - 1) {
            const int from = std::countr_zero(starts);
            if (latin) {
                if (m_typed.at(from) == AsciiUpper(code))
                    next |= BitRun(from + 1, 1);
                continue;
            }
            for (std::uint32_t r = readingsBegin; r < readingsEnd; ++r)
                next |= BitRun(from + 1,
                               CommonPrefix(tables.upperSyllables[tables.searchReadings[r]], m_typed, from));
        }
        if (next & complete)
            return true;
        reached = next;
    }
    return false;
}

bool PinyinMatches(const QString &name, const QString &typed)
{
    return PinyinMatcher(typed).matches(name);
}

QByteArray ToCodePage936(const QString &text)
{
    const std::vector<std::uint16_t> &gbk = Tables().gbk;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // a character beyond the basic plane is one '?'
        const std::uint16_t code = c.isSurrogate() ? kUnrepresentable : gbk[c.unicode()];
        if (code == kUnrepresentable)
            bytes += '?';
        else if (code < 0x100)
            bytes += char(code);
        else
            bytes.append(char(code >> 8)).append(char(code & 0xFF));
    }
    return bytes;
}
