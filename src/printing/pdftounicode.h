#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Qt's PDF writer names each glyph of an embedded font, in the font's ToUnicode map, by the lowest code
// point the font draws with that glyph. Noto Sans CJK draws 金 and the Kangxi radical ⾦ (U+2F26) with one
// glyph, likewise 日 and ⽇, 胶 and 㬵, the ideographic space and the em space, the space and the tab:
// the paper is right, but the PDF's text reads ⾦额 and ⽇期, and searching it for 金额 finds nothing.
// These functions name such glyphs by the characters that were printed with them.

// For text drawn in the given fonts: every code point the writer would name a printed character's glyph
// by instead, mapped to that character (the lowest of them where one font draws several printed
// characters alike). A code point the text prints itself keeps its name, and so does one that stands
// for different printed characters in different fonts.
QHash<char32_t, char32_t> PrintedLookAlikes(const std::vector<std::pair<QFont, QString>> &texts);

// The ToUnicode CMap with every destination code point found in `replacements` replaced; a range of
// codes that contains one is split so that only that code changes. The same bytes when nothing is
// replaced or the map is not one this reads.
QByteArray RemapToUnicodeCMap(const QByteArray &cmap, const QHash<char32_t, char32_t> &replacements);

// The PDF file with every ToUnicode map that is an unfiltered stream of direct length rewritten by
// RemapToUnicodeCMap, the stream lengths, the cross-reference table's offsets and startxref moved to
// match. std::nullopt, the file untouched, when it is not a single revision with a cross-reference
// table, as QPdfWriter writes it.
std::optional<QByteArray> RemapPdfToUnicode(const QByteArray &pdf,
                                            const QHash<char32_t, char32_t> &replacements);
