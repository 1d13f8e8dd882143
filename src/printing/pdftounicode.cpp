/*
 * Corrects the text a PDF viewer extracts from a report written by Qt. Where a font draws several
 * code points with one glyph, Qt's writer names the glyph by the lowest of them, so copied text
 * can come out as a look-alike character. PrintedLookAlikes finds, for each font, the names that
 * differ from what was actually printed. RemapToUnicodeCMap rewrites the bfchar and bfrange
 * sections so they map those names back. RemapPdfToUnicode finds each ToUnicode stream through the
 * cross-reference table, splices in the new map and its /Length, and shifts the recorded offsets
 * and startxref. A part it cannot read is left as it was, or the whole PDF is refused.
 */
#include "pdftounicode.h"

#include <QList>
#include <QRawFont>
#include <QSet>

#include <algorithm>

namespace {

using Replacements = QHash<char32_t, char32_t>;

// A CMap section holds at most 100 entries.
constexpr std::size_t kSectionEntries = 100;

bool isSpace(char c)
{
    // NUL counts as white space, as it does in PDF syntax.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void skipSpace(QByteArrayView data, qsizetype &pos)
{
    while (pos < data.size() && isSpace(data[pos]))
        ++pos;
}

bool startsWith(QByteArrayView data, qsizetype pos, QByteArrayView word)
{
    // A position outside the data gives false instead of failing. A position equal to the size
    // matches only an empty word.
    return pos >= 0 && pos <= data.size() && data.sliced(pos).startsWith(word);
}

bool readWord(QByteArrayView data, qsizetype &pos, QByteArrayView word)
{
    if (!startsWith(data, pos, word))
        return false;
    pos += word.size();
    return true;
}

// A non-negative decimal number at pos.
std::optional<qint64> readNumber(QByteArrayView data, qsizetype &pos)
{
    const qsizetype start = pos;
    qint64 value = 0;
    // At most 15 digits are read, which keeps the value far below the qint64 limit. A 16th digit
    // fails the number rather than cutting it short, and so does a missing digit. In both cases
    // pos is left past the digits already read.
    while (pos < data.size() && isDigit(data[pos]) && pos - start < 15) {
        value = value * 10 + (data[pos] - '0');
        ++pos;
    }
    if (pos == start || (pos < data.size() && isDigit(data[pos])))
        return std::nullopt;
    return value;
}

// ---- Fonts

// For each of `glyphs`, the lowest code point below U+10000 the font draws with it: the name Qt's PDF
// writer gives the glyph.
QHash<quint32, char32_t> glyphNames(const QRawFont &font, const QSet<quint32> &glyphs)
{
    QList<QChar> chars;
    // Every non-surrogate code from U+0001 to U+FFFF is looked up in one call, in ascending order,
    // so the first code found for a glyph is its lowest.
    chars.reserve(0x10000);
    for (char32_t code = 1; code < 0x10000; ++code)
        if (!QChar::isSurrogate(code))
            chars.append(QChar(char16_t(code)));
    QList<quint32> indexes(chars.size());
    // count comes back as the number of indexes filled; the loop below stays within both that
    // count and the list.
    int count = int(indexes.size());
    if (!font.glyphIndexesForChars(chars.constData(), int(chars.size()), indexes.data(), &count))
        return {};
    QHash<quint32, char32_t> names;
    for (qsizetype i = 0; i < count && i < chars.size(); ++i)
        if (glyphs.contains(indexes[i]) && !names.contains(indexes[i]))
            names.insert(indexes[i], chars[i].unicode());
    return names;
}

// ---- CMaps

// One line of a bfchar or bfrange section.
struct CMapEntry
{
    QByteArray from;                 // source code, hex digits
    QByteArray to;                   // last source code of a range; empty in a bfchar section
    std::vector<QByteArray> targets; // UTF-16BE hex: one, or one per code for an array
    bool array = false;
};

// A hex string at pos: its digits in upper case, without white space.
std::optional<QByteArray> readHex(QByteArrayView data, qsizetype &pos)
{
    // For example, "<00 4a>" gives "004A" and leaves pos just past the '>'. A string with no
    // closing '>', with no digits or with an odd number of digits fails.
    if (pos >= data.size() || data[pos] != '<')
        return std::nullopt;
    QByteArray digits;
    for (++pos; pos < data.size() && data[pos] != '>'; ++pos) {
        const char c = data[pos];
        if (isSpace(c))
            continue;
        if (!isHexDigit(c))
            return std::nullopt;
        digits += char(c >= 'a' ? c - 'a' + 'A' : c);
    }
    if (pos >= data.size() || digits.isEmpty() || digits.size() % 2 != 0)
        return std::nullopt;
    ++pos;
    return digits;
}

// A single entry that does not parse fails the whole section, and the caller then leaves that
// section untouched. In a bfrange an entry may end in an array that holds one target for each code
// of the range.
std::optional<std::vector<CMapEntry>> readEntries(QByteArrayView body, bool ranges)
{
    std::vector<CMapEntry> entries;
    qsizetype pos = 0;
    for (;;) {
        skipSpace(body, pos);
        if (pos == body.size())
            return entries;
        CMapEntry entry;
        auto from = readHex(body, pos);
        if (!from)
            return std::nullopt;
        entry.from = *from;
        skipSpace(body, pos);
        if (ranges) {
            auto to = readHex(body, pos);
            if (!to)
                return std::nullopt;
            entry.to = *to;
            skipSpace(body, pos);
        }
        if (ranges && pos < body.size() && body[pos] == '[') {
            entry.array = true;
            for (++pos;;) {
                skipSpace(body, pos);
                if (pos < body.size() && body[pos] == ']') {
                    ++pos;
                    break;
                }
                auto target = readHex(body, pos);
                if (!target)
                    return std::nullopt;
                entry.targets.push_back(*target);
            }
        } else {
            auto target = readHex(body, pos);
            if (!target)
                return std::nullopt;
            entry.targets.push_back(*target);
        }
        entries.push_back(std::move(entry));
    }
}

QByteArray hexNumber(uint value, qsizetype width)
{
    // The number is left-padded with zeros. rightJustified does not cut a longer number, so
    // 0x12345 at width 4 keeps its five digits.
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

QByteArray utf16Hex(char32_t code)
{
    // A code point above U+FFFF becomes a surrogate pair of eight digits; for example, U+20000
    // gives D840DC00.
    if (QChar::requiresSurrogates(code))
        return hexNumber(QChar::highSurrogate(code), 4) + hexNumber(QChar::lowSurrogate(code), 4);
    return hexNumber(code, 4);
}

// The code points of a UTF-16BE hex string; none for one that is no such string.
std::optional<std::vector<char32_t>> codePoints(const QByteArray &hex)
{
    // Every four hex digits form one UTF-16 unit. A high and low surrogate in a row join into one
    // code point, while a lone surrogate makes the whole string unusable.
    if (hex.size() % 4 != 0)
        return std::nullopt;
    std::vector<char16_t> units;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        units.push_back(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (QChar::isHighSurrogate(units[i]) && i + 1 < units.size() && QChar::isLowSurrogate(units[i + 1])) {
            points.push_back(QChar::surrogateToUcs4(units[i], units[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(units[i])) {
            return std::nullopt;
        } else {
            points.push_back(units[i]);
        }
    }
    return points;
}

// The target with its code points replaced; the same bytes when none is.
QByteArray remapTarget(const QByteArray &hex, const Replacements &replacements, bool *changed)
{
    const auto points = codePoints(hex);
    // A target that does not read as UTF-16 is kept as it was.
    if (!points)
        return hex;
    QByteArray result;
    bool replaced = false;
    for (char32_t point : *points) {
        const auto found = replacements.constFind(point);
        if (found != replacements.cend()) {
            point = *found;
            replaced = true;
        }
        result += utf16Hex(point);
    }
    // When nothing is replaced, the source bytes are returned, so untouched targets stay the same
    // byte for byte. *changed is only ever set, never cleared, so one flag gathers changes across
    // a whole section.
    if (!replaced)
        return hex;
    *changed = true;
    return result;
}

CMapEntry rangeEntry(uint from, uint to, qsizetype width, const QByteArray &target)
{
    return {hexNumber(from, width), hexNumber(to, width), {target}, false};
}

// The entries with their targets replaced. A range onto consecutive code points that takes in a
// replaced one is split around it, so that every other code keeps its target.
std::vector<CMapEntry> remapEntries(const std::vector<CMapEntry> &entries, const Replacements &replacements,
                                    bool *changed)
{
    std::vector<CMapEntry> result;
    for (const CMapEntry &entry : entries) {
        bool fromOk = false;
        bool toOk = false;
        bool startOk = false;
        const uint from = entry.from.toUInt(&fromOk, 16);
        const uint to = entry.to.toUInt(&toOk, 16);
        const uint start = entry.targets.front().toUInt(&startOk, 16);
        // Entries of a bfchar section, and ranges with a target array, give each code its own
        // target, so each target is remapped on its own.
        const bool consecutive = !entry.to.isEmpty() && !entry.array;
        if (!consecutive) {
            CMapEntry copy = entry;
            for (QByteArray &target : copy.targets)
                target = remapTarget(target, replacements, changed);
            result.push_back(std::move(copy));
            continue;
        }
        // <from> <to> <start>: code from + i reads start + i. Only a range onto single UTF-16 units
        // outside the surrogates is split; others cannot reach the code points replaced here.
        const uint last = start + (to - from);
        // The range is also kept whole when it does not parse, when it runs backwards, or when its
        // targets go past U+FFFF or into D800–DFFF.
        if (!fromOk || !toOk || !startOk || to < from || entry.targets.front().size() != 4 || last > 0xFFFF ||
            (start <= 0xDFFF && last >= 0xD800)) {
            result.push_back(entry);
            continue;
        }
        // Split pieces keep the source codes' digit count, so two-byte codes stay four digits
        // long.
        const qsizetype width = entry.from.size();
        uint runFrom = from;
        // For example, take <0010> <0014> <0041> with a replacement for U+0043. It becomes <0010>
        // <0011> <0041>, then <0012> <0012> with the replacement, then <0013> <0014> <0044>.
        for (uint code = from;; ++code) {
            const auto found = replacements.constFind(char32_t(start + (code - from)));
            if (found != replacements.cend()) {
                if (code > runFrom)
                    result.push_back(
                        rangeEntry(runFrom, code - 1, width, hexNumber(start + (runFrom - from), 4)));
                result.push_back(rangeEntry(code, code, width, utf16Hex(*found)));
                runFrom = code + 1;
                *changed = true;
            }
            // Stopping at `to` before the increment keeps code from wrapping around when `to` is
            // 0xFFFFFFFF.
            if (code == to)
                break;
        }
        if (runFrom <= to)
            result.push_back(rangeEntry(runFrom, to, width, hexNumber(start + (runFrom - from), 4)));
    }
    return result;
}

QByteArray writeSections(const std::vector<CMapEntry> &entries, bool ranges)
{
    const QByteArray name = ranges ? QByteArray("bfrange") : QByteArray("bfchar");
    QByteArray out;
    // Entries go out in sections of at most 100, each with its own count; for example, 230 entries
    // give sections of 100, 100 and 30.
    for (std::size_t first = 0; first < entries.size(); first += kSectionEntries) {
        const std::size_t count = std::min(kSectionEntries, entries.size() - first);
        if (first > 0)
            out += '\n';
        out += QByteArray::number(qulonglong(count)) + " begin" + name + '\n';
        for (std::size_t i = first; i < first + count; ++i) {
            const CMapEntry &entry = entries[i];
            out += '<' + entry.from + "> ";
            if (ranges)
                out += '<' + entry.to + "> ";
            if (entry.array) {
                out += '[';
                for (const QByteArray &target : entry.targets)
                    out += '<' + target + "> ";
                out += ']';
            } else {
                out += '<' + entry.targets.front() + '>';
            }
            out += '\n';
        }
        out += "end" + name;
    }
    return out;
}

// ---- The PDF file

struct CrossReference
{
    qsizetype tablePos = 0;
    QHash<qint64, qint64> objectOffsets;               // object number -> offset of "N G obj"
    std::vector<std::pair<qsizetype, qint64>> entries; // where an entry's ten digits are, its offset
    qsizetype startxrefDigits = 0;
    qsizetype startxrefEnd = 0;
};

std::optional<CrossReference> readCrossReference(const QByteArray &pdf)
{
    CrossReference xref;
    // The last startxref in the file is the one in effect.
    const qsizetype keyword = pdf.lastIndexOf("startxref");
    if (keyword < 0)
        return std::nullopt;
    qsizetype pos = keyword + 9;
    skipSpace(pdf, pos);
    xref.startxrefDigits = pos;
    const auto tablePos = readNumber(pdf, pos);
    xref.startxrefEnd = pos;
    // The table offset must lie before the startxref keyword.
    if (!tablePos || *tablePos >= keyword)
        return std::nullopt;
    xref.tablePos = *tablePos;
    pos = xref.tablePos;
    // Only a classic table is read; a file that uses a cross-reference stream has no "xref"
    // keyword there and is refused.
    if (!readWord(pdf, pos, "xref"))
        return std::nullopt;
    for (;;) {
        skipSpace(pdf, pos);
        if (startsWith(pdf, pos, "trailer"))
            break;
        const auto first = readNumber(pdf, pos);
        skipSpace(pdf, pos);
        const auto count = readNumber(pdf, pos);
        if (!first || !count)
            return std::nullopt;
        skipSpace(pdf, pos);
        // Each entry is exactly 20 bytes long and must end before startxref, so the fixed indexes
        // below stay within the data.
        for (qint64 i = 0; i < *count; ++i, pos += 20) {
            // "oooooooooo ggggg n" and a two-byte end of line
            if (pos + 20 > keyword || pdf[pos + 10] != ' ' || pdf[pos + 16] != ' ' ||
                !isSpace(pdf[pos + 18]) || !isSpace(pdf[pos + 19]))
                return std::nullopt;
            qsizetype digits = pos;
            const auto offset = readNumber(pdf, digits);
            if (!offset || digits != pos + 10)
                return std::nullopt;
            // Entries in use keep both their offset and the position of their digits, so the
            // digits can be rewritten later. Free entries ('f') are skipped, and any other letter
            // refuses the file.
            if (pdf[pos + 17] == 'n') {
                xref.entries.emplace_back(pos, *offset);
                xref.objectOffsets.insert(*first + i, *offset);
            } else if (pdf[pos + 17] != 'f') {
                return std::nullopt;
            }
        }
    }
    // An earlier revision's table would hold offsets too.
    if (pdf.mid(pos, keyword - pos).contains("/Prev"))
        return std::nullopt;
    return xref;
}

// Where a map's stream lies: the digits of its /Length and its data.
struct StreamSpan
{
    qsizetype lengthDigits = 0;
    qsizetype lengthEnd = 0;
    qsizetype data = 0;
    qint64 length = 0;
};

// The stream of object `number` at `offset`, when it is an unfiltered CMap of direct length.
std::optional<StreamSpan> readMapStream(const QByteArray &pdf, qint64 number, qint64 offset)
{
    qsizetype pos = offset;
    // The object must start at its offset with its own number, then a generation, "obj" and a
    // dictionary.
    if (readNumber(pdf, pos) != number)
        return std::nullopt;
    skipSpace(pdf, pos);
    if (!readNumber(pdf, pos))
        return std::nullopt;
    skipSpace(pdf, pos);
    if (!readWord(pdf, pos, "obj"))
        return std::nullopt;
    skipSpace(pdf, pos);
    if (!startsWith(pdf, pos, "<<"))
        return std::nullopt;
    const qsizetype dictStart = pos;
    int depth = 0;
    // The dictionary's closing ">>" is found by counting nested "<<" and ">>". The single angle
    // brackets of hex strings do not change the count.
    while (pos + 1 < pdf.size()) {
        if (pdf[pos] == '<' && pdf[pos + 1] == '<') {
            ++depth;
            pos += 2;
        } else if (pdf[pos] == '>' && pdf[pos + 1] == '>') {
            pos += 2;
            if (--depth == 0)
                break;
        } else {
            ++pos;
        }
    }
    if (depth != 0)
        return std::nullopt;
    const QByteArray dict = pdf.mid(dictStart, pos - dictStart);
    // Filtered streams, such as compressed ones, are skipped, because their map would have to be
    // decoded first.
    if (dict.contains("/Filter"))
        return std::nullopt;
    qsizetype key = -1;
    for (qsizetype at = dict.indexOf("/Length"); at >= 0; at = dict.indexOf("/Length", at + 1)) {
        const char next = at + 7 < dict.size() ? dict[at + 7] : ' ';
        if (isSpace(next) || next == '/' || next == '>') { // not /Length1 and the like
            key = at;
            break;
        }
    }
    if (key < 0)
        return std::nullopt;
    StreamSpan span;
    // `key` is relative to the dictionary, so dictStart is added, and the 7 skips "/Length".
    qsizetype value = dictStart + key + 7;
    skipSpace(pdf, value);
    span.lengthDigits = value;
    const auto length = readNumber(pdf, value);
    span.lengthEnd = value;
    skipSpace(pdf, value);
    if (!length || (value < pdf.size() && isDigit(pdf[value]))) // "12 0 R": the length is another object
        return std::nullopt;
    span.length = *length;
    skipSpace(pdf, pos);
    if (!readWord(pdf, pos, "stream"))
        return std::nullopt;
    // The data starts after the end of line that follows "stream", either CRLF or LF.
    if (!readWord(pdf, pos, "\r\n") && !readWord(pdf, pos, "\n"))
        return std::nullopt;
    span.data = pos;
    qsizetype end = span.data + span.length;
    // The given /Length has to land on "endstream", possibly after white space, before the stream
    // is trusted.
    if (end > pdf.size())
        return std::nullopt;
    skipSpace(pdf, end);
    if (!startsWith(pdf, end, "endstream"))
        return std::nullopt;
    // A stream that holds no CMap is left alone.
    if (!QByteArrayView(pdf).sliced(span.data, span.length).contains("begincmap"))
        return std::nullopt;
    return span;
}

// The objects font dictionaries name as their ToUnicode map.
QList<qint64> toUnicodeObjects(const QByteArray &pdf)
{
    QList<qint64> objects;
    // Only indirect references of the form "N G R" after the key are collected, and each object
    // number only once.
    for (qsizetype at = pdf.indexOf("/ToUnicode"); at >= 0; at = pdf.indexOf("/ToUnicode", at + 1)) {
        qsizetype pos = at + 10;
        skipSpace(pdf, pos);
        const auto number = readNumber(pdf, pos);
        skipSpace(pdf, pos);
        const auto generation = readNumber(pdf, pos);
        skipSpace(pdf, pos);
        if (number && generation && readWord(pdf, pos, "R") && !objects.contains(*number))
            objects.append(*number);
    }
    return objects;
}

// A single replacement in the output: `length` bytes of the source starting at `at` become
// `bytes`.
struct Edit
{
    qsizetype at;
    qsizetype length;
    QByteArray bytes;
};

} // namespace

QHash<char32_t, char32_t> PrintedLookAlikes(const std::vector<std::pair<QFont, QString>> &texts)
{
    struct FaceText
    {
        QFont font;
        QSet<char32_t> codes;
    };
    // Control characters lay out lines; they are never drawn as glyphs.
    const auto drawn = [](char32_t code) { return QChar::category(code) != QChar::Other_Control; };
    QSet<char32_t> printed;
    QHash<QString, FaceText> faces;
    for (const auto &[font, text] : texts) {
        QFont face = font;
        face.setPointSizeF(12); // the size does not change which glyph a character gets
        // Texts whose fonts share a key, apart from size, share one entry, so their codes are
        // pooled and the font is loaded once.
        FaceText &entry = faces[face.key()];
        entry.font = face;
        for (const uint code : text.toUcs4()) {
            if (drawn(code)) {
                printed.insert(code);
                entry.codes.insert(code);
            }
        }
    }

    Replacements result;
    QSet<char32_t> ambiguous;
    for (const FaceText &face : std::as_const(faces)) {
        const QRawFont raw = QRawFont::fromFont(face.font);
        if (!raw.isValid())
            continue;
        QHash<char32_t, quint32> glyphOf;
        QSet<quint32> glyphs;
        for (const char32_t code : face.codes) {
            const QList<quint32> glyph = raw.glyphIndexesForString(QString::fromUcs4(&code, 1));
            // A code counts only when the font draws it with exactly one real glyph. Glyph 0 is
            // the missing glyph, and a code drawn with several glyphs has no single name.
            if (glyph.size() == 1 && glyph.front() != 0) {
                glyphOf.insert(code, glyph.front());
                glyphs.insert(glyph.front());
            }
        }
        const QHash<quint32, char32_t> names = glyphNames(raw, glyphs);
        Replacements own;
        for (auto it = glyphOf.cbegin(); it != glyphOf.cend(); ++it) {
            const char32_t name = names.value(it.value());
            // A name that was printed anywhere is never replaced, since that would change a
            // genuine character. Say a glyph serves A and B, with A the lower code: if only B was
            // printed, A maps to B, but if A was printed too, nothing changes.
            if (name == 0 || printed.contains(name))
                continue;
            const auto known = own.constFind(name);
            // When several printed codes share one glyph, the lowest of them wins, so the result
            // does not depend on hash order.
            if (known == own.cend() || it.key() < *known)
                own.insert(name, it.key());
        }
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            const auto known = result.constFind(it.key());
            // A name that two faces map to different characters is marked ambiguous and removed
            // only after every face has been seen, so no later face can bring it back.
            if (known != result.cend() && *known != it.value())
                ambiguous.insert(it.key());
            else
                result.insert(it.key(), it.value());
        }
    }
    for (const char32_t code : std::as_const(ambiguous))
        result.remove(code);
    return result;
}

QByteArray RemapToUnicodeCMap(const QByteArray &cmap, const QHash<char32_t, char32_t> &replacements)
{
    if (replacements.isEmpty())
        return cmap;
    QByteArray out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype begin = cmap.indexOf("beginbf", pos);
        if (begin < 0)
            break;
        // "beginbf" matches both section keywords; any other word starting that way is skipped,
        // with the search resuming seven bytes on.
        const bool ranges = startsWith(cmap, begin, "beginbfrange");
        if (!ranges && !startsWith(cmap, begin, "beginbfchar")) {
            pos = begin + 7;
            continue;
        }
        const QByteArray name = ranges ? QByteArray("bfrange") : QByteArray("bfchar");
        // The body starts right after the begin keyword: 5 bytes for "begin" plus the section's
        // name.
        const qsizetype body = begin + 5 + name.size();
        const qsizetype end = cmap.indexOf("end" + name, body);
        if (end < 0)
            break;
        // The next search starts past "end" and the name, after this section.
        pos = end + 3 + name.size();
        // The section starts at the count before its keyword.
        qsizetype sectionStart = begin;
        // For example, in "2 beginbfchar" the start moves back over the space and then over "2".
        // When there are no digits, the section starts at its keyword.
        while (sectionStart > 0 && isSpace(cmap[sectionStart - 1]))
            --sectionStart;
        const qsizetype countEnd = sectionStart;
        while (sectionStart > 0 && isDigit(cmap[sectionStart - 1]))
            --sectionStart;
        if (sectionStart == countEnd)
            sectionStart = begin;

        const auto entries = readEntries(QByteArrayView(cmap).sliced(body, end - body), ranges);
        // A section that does not parse, or that does not change, is not written here; it goes out
        // untouched with the next stretch of source bytes.
        if (!entries)
            continue;
        bool changed = false;
        const std::vector<CMapEntry> remapped = remapEntries(*entries, replacements, &changed);
        if (!changed)
            continue;
        // The source is copied up to the section's count, then the new sections with fresh counts
        // are added, and copying resumes after the old section's end keyword.
        out += QByteArrayView(cmap).sliced(copied, sectionStart - copied);
        out += writeSections(remapped, ranges);
        copied = pos;
    }
    // When no section changed, the input is returned as it is.
    if (copied == 0)
        return cmap;
    out += QByteArrayView(cmap).sliced(copied);
    return out;
}

std::optional<QByteArray> RemapPdfToUnicode(const QByteArray &pdf,
                                            const QHash<char32_t, char32_t> &replacements)
{
    const auto xref = readCrossReference(pdf);
    if (!xref)
        return std::nullopt;
    std::vector<Edit> edits;
    for (const qint64 object : toUnicodeObjects(pdf)) {
        const auto offset = xref->objectOffsets.constFind(object);
        if (offset == xref->objectOffsets.cend())
            continue;
        const auto span = readMapStream(pdf, object, *offset);
        // A map must lie before the cross-reference table, so that every edit comes before the
        // table and the whole table moves by a single amount.
        if (!span || span->data + span->length > xref->tablePos)
            continue;
        const QByteArray map = pdf.mid(span->data, span->length);
        const QByteArray remapped = RemapToUnicodeCMap(map, replacements);
        if (remapped == map)
            continue;
        // Each map makes two edits, its /Length digits and its data. The digits come before the
        // data within the same object, so the sorted edits never overlap.
        edits.push_back(
            {span->lengthDigits, span->lengthEnd - span->lengthDigits, QByteArray::number(remapped.size())});
        edits.push_back({span->data, span->length, remapped});
    }
    if (edits.empty())
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype copied = 0;
    for (const Edit &edit : edits) {
        out += QByteArrayView(pdf).sliced(copied, edit.at - copied);
        out += edit.bytes;
        copied = edit.at + edit.length;
    }
    out += QByteArrayView(pdf).sliced(copied);

    // How far the byte at `offset` of the original moved; objects start outside the edits.
    const auto moved = [&edits](qint64 offset) {
        qint64 shift = 0;
        for (const Edit &edit : edits)
            if (edit.at < offset)
                shift += edit.bytes.size() - edit.length;
        return shift;
    };
    // For example, a map that grows by 40 bytes while its length goes from 990 to 1030 moves
    // everything after it by 41 bytes.
    const qint64 tableShift = moved(xref->tablePos);
    for (const auto &[digits, offset] : xref->entries) {
        const qint64 newOffset = offset + moved(offset);
        // Offsets must keep ten digits so every entry stays 20 bytes long; a larger offset refuses
        // the whole file.
        if (newOffset > 9'999'999'999)
            return std::nullopt;
        // The digit positions were taken in the source. Since the entries keep their length, each
        // position only moves by the table's shift.
        out.replace(digits + tableShift, 10, QByteArray::number(newOffset).rightJustified(10, '0'));
    }
    // The startxref number may change its length, and nothing after it is referred to by offset.
    out.replace(xref->startxrefDigits + tableShift, xref->startxrefEnd - xref->startxrefDigits,
                QByteArray::number(xref->tablePos + tableShift));
    return out;
}
