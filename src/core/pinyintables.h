#pragma once

#include <cstdint>

// Pinyin data generated from Unicode's Unihan readings by tools/gen_pinyin_tables.py
// (pinyintables.cpp). Only the Chinese text utilities read it.
namespace PinyinTables {

// GBK double-byte codes: lead 0x81-0xFE, trail 0x40-0xFE (0x7F is never used but keeps the index simple).
constexpr int kGbkLeadFirst = 0x81;
constexpr int kGbkLeadLast = 0xFE;
constexpr int kGbkTrailFirst = 0x40;
constexpr int kGbkTrailLast = 0xFE;
constexpr int kGbkTrailCount = kGbkTrailLast - kGbkTrailFirst + 1;
constexpr int kGbkCodeCount = (kGbkLeadLast - kGbkLeadFirst + 1) * kGbkTrailCount;

constexpr int GbkIndex(int lead, int trail)
{
    return (lead - kGbkLeadFirst) * kGbkTrailCount + (trail - kGbkTrailFirst);
}

// Toneless syllables in lower case, u-umlaut written "v"; entry 0 is the empty "no reading".
extern const int kSyllableCount;
extern const char *const kSyllables[];

// Syllable index (into kSyllables) of the character of each GBK double-byte code, at GbkIndex(): the
// reading full pinyin writes.
extern const std::uint16_t kGbkSyllable[kGbkCodeCount];

// The further standard readings of the polyphonic characters, sorted by GBK code; a code appears
// once per further reading.
struct OtherReading
{
    std::uint16_t gbk;      // lead << 8 | trail
    std::uint16_t syllable; // index into kSyllables
};
extern const int kOtherReadingCount;
extern const OtherReading kOtherReadings[];

// The GB2312 second-level characters and a few more, sorted by code point, and the letter of each
// (same position): lower case, or upper case for the characters written with a capital.
extern const int kSecondLevelCount;
extern const char16_t kSecondLevelChars[];
extern const char kSecondLevelLetters[];

} // namespace PinyinTables
