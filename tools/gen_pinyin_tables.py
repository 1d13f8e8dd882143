#!/usr/bin/env python3
"""Generate src/core/pinyintables.cpp: the pinyin data behind PinyinInitials and FullPinyin.

Inputs (all public, all on a Debian 12 machine):
  * Unicode's Unihan readings, /usr/share/unicode/Unihan_Readings.txt.bz2 (package unicode-data);
  * the character-reading weights of Rime's "pinyin_simp" input-method dictionary (derived from
    Android's pinyin input method), /usr/share/rime-data/build/pinyin_simp.table.txt (package
    rime-data-pinyin-simp): how often each character is read each way in running text;
  * glibc iconv's "GBK" converter (code page 936), called through ctypes.

Outputs, written as plain arrays into one C++ source:
  * kSyllables: the toneless syllables in use, lower case, u-umlaut written "v"; index 0 = none;
  * kGbkSyllable: for every GBK double-byte code (lead 0x81-0xFE, trail 0x40-0xFE) the index of the
    syllable full pinyin writes for the character it encodes;
  * kOtherReadings: the further standard readings of the polyphonic characters, (GBK code, syllable
    index) sorted by code, so that a search by pinyin finds 重庆 by CHONGQING although ZHONGQING is
    stored;
  * kSecondLevelChars / kSecondLevelLetters: the GB2312 second-level characters (GBK D8A1-F7FE) and
    six further characters, sorted by code point, with the first letter of their reading; lower case
    except for a fixed list of characters whose letter is written in capitals.

The syllable full pinyin writes is the reading used in modern nouns and names:
  1. The candidates are the character's standard readings: kTGHZ2013 (the 2013 standard character
     dictionary), or kXHC1983 for a character it lacks. A character in neither takes the readings
     of kMandarin, kHanyuPinyin and kHanyuPinlu.
  2. A neutral-tone reading (a particle: 地 de, 的 de, 着 zhe) is dropped while a toned one remains.
  3. A first-level GB2312 character (GBK B0A1-D7F9, ordered by reading) keeps only the readings
     that start with the letter of its place in that order, so that its full pinyin agrees with its
     initial (长 chang, not zhang; 曾 zeng, not ceng; 重 zhong).
  4. Of the rest, the reading with the greatest weight in the Rime table wins (佛 fo, not fu; 拓 tuo,
     not ta; 似 si, not shi). Equal or missing weights keep this order: kMandarin's readings first,
     then the order of the standard dictionary.
  A compatibility ideograph takes the reading of its canonical equivalent. READING_OVERRIDES names
  the few characters where this rule still misses the reading people use in names.

The further readings a search accepts are every standard reading (kTGHZ2013 and kXHC1983 together).

The letters of the second-level table are older than that rule and stored initials depend on them,
so they keep their own source: the first reading of kMandarin (or, lacking it, of kTGHZ2013,
kXHC1983, kHanyuPinyin, kHanyuPinlu), with 媞 read ti.

Re-run (from the repository root), then rebuild and run the tests:
    python3 tools/gen_pinyin_tables.py            # writes src/core/pinyintables.cpp
    python3 tools/gen_pinyin_tables.py --check    # only prints the checks, writes nothing
    python3 tools/gen_pinyin_tables.py --report   # lists the GB2312 readings worth a look
"""

import bz2
import ctypes
import ctypes.util
import sys
import unicodedata
from pathlib import Path

UNIHAN = Path("/usr/share/unicode/Unihan_Readings.txt.bz2")
OUTPUT = Path(__file__).resolve().parent.parent / "src" / "core" / "pinyintables.cpp"
CHARSET = b"GBK"

RIME_WEIGHTS = Path("/usr/share/rime-data/build/pinyin_simp.table.txt")

# Where the letters of the second-level table come from, in order of preference.
LETTER_FIELDS = ("kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin", "kHanyuPinlu")
# kMandarin gives shì; in names the character is read tí.
LETTER_OVERRIDES = {"媞": "ti"}
# Readings of the characters outside both standard dictionaries.
OTHER_FIELDS = ("kMandarin", "kHanyuPinyin", "kHanyuPinlu")
# Combining marks of the four tones (first, second, third, fourth).
TONE_MARKS = "\u0304\u0301\u030C\u0300"
# Rime spells the u-umlaut of lüe and nüe as "u"; these tables write "v".
RIME_SPELLING = {"lue": "lve", "nue": "nve"}

# Full-pinyin readings the rule of the module comment misses: the weights favour a verb, a place or
# a dialect word over the noun or surname (着装 zhuo, 荠菜 ji, 缪 miao as a surname, 栎树 li, 腌肉
# yan, 筠 yun in given names, 瑜伽 jia), or the standard dictionary files the everyday noun under
# another character (桔子 ju, 蕃茄 fan).
READING_OVERRIDES = {"媞": "ti", "着": "zhuo", "荠": "ji", "缪": "miao", "栎": "li", "腌": "yan", "筠": "yun",
                     "伽": "jia", "桔": "ju", "蕃": "fan"}

# Letters of the first-level GB2312 characters: (letter, first code, last code), in code order.
FIRST_LEVEL_RANGES = (
    ("a", 0xB0A1, 0xB0C4), ("b", 0xB0C5, 0xB2C0), ("c", 0xB2C1, 0xB4ED), ("d", 0xB4EE, 0xB6E9),
    ("e", 0xB6EA, 0xB7A1), ("f", 0xB7A2, 0xB8C0), ("g", 0xB8C1, 0xB9FD), ("h", 0xB9FE, 0xBBF6),
    ("j", 0xBBF7, 0xBFA5), ("k", 0xBFA6, 0xC0AB), ("l", 0xC0AC, 0xC2E7), ("m", 0xC2E8, 0xC4C2),
    ("n", 0xC4C3, 0xC5B5), ("o", 0xC5B6, 0xC5BD), ("p", 0xC5BE, 0xC6D9), ("q", 0xC6DA, 0xC8BA),
    ("r", 0xC8BB, 0xC8F5), ("s", 0xC8F6, 0xCBF9), ("t", 0xCBFA, 0xCDD9), ("w", 0xCDDA, 0xCEF3),
    ("x", 0xCEF4, 0xD1B8), ("y", 0xD1B9, 0xD4D0), ("z", 0xD4D1, 0xD7F9))

# Characters outside the second level of GB2312 that also take the letter of their reading.
EXTRA_SECOND_TABLE = "后啫噁媞焗癥"

# Second-table characters whose letter is written in capitals; every other one is lower case.
UPPER_CASE_LETTERS = (
    "佗匮吡吲呋呱咪哌哚唑啉啫啶喃喋喹嗪嘌嘧噁噻妍婧媞孢巯怡斛杞杷枇枸栀桉楂槿橘橼檗泮溴焗珀琥甙甾痧"
    "瘀癀癃癖癜癥瞿祛窦竺缤缧缬羟羧翳肟肼肽胍胱脲腙膈膦芎芙芩芪苁苄苓苷茉茯茴荞荟莓莨莪菪萆萘葆蓼"
    "藿蚧蛎蝥螯螵蟆蟑蠊诃豉赭跖逍酊酯酰醑鑫钴铋铵靓馨髯鲨鳕鳗麝黛龈")

# Letters the result must give (a wrong reading choice shows here first).
EXPECTED_LETTERS = {"亍": "c", "丌": "j", "丐": "g", "丞": "c", "佘": "s", "佟": "t", "侃": "k",
                    "吡": "B", "婧": "J", "鑫": "X"}
EXPECTED_SYLLABLES = {"张": "zhang", "三": "san", "建": "jian", "材": "cai", "五": "wu", "金": "jin",
                      "号": "hao", "吕": "lv", "女": "nv", "略": "lve", "长": "chang", "曾": "zeng",
                      "佛": "fo", "地": "di", "岚": "lan", "拓": "tuo", "帧": "zhen", "豉": "chi",
                      "似": "si", "嗲": "dia", "重": "zhong", "行": "xing"}


class Iconv:
    """One glibc iconv descriptor converting single characters."""

    def __init__(self, to_code, from_code):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self._open = libc.iconv_open
        self._open.restype = ctypes.c_void_p
        self._open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self._iconv = libc.iconv
        self._iconv.restype = ctypes.c_size_t
        self._iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p),
                                                    ctypes.POINTER(ctypes.c_size_t)] * 2
        self._cd = self._open(to_code, from_code)
        if self._cd in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"iconv_open({to_code!r}, {from_code!r}) failed")

    def convert(self, data):
        """The converted bytes, or None when data is not one complete, valid character."""
        self._iconv(self._cd, None, None, None, None)  # reset shift state
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(16)
        inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        outptr = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(16)
        result = self._iconv(self._cd, ctypes.byref(inptr), ctypes.byref(inleft),
                             ctypes.byref(outptr), ctypes.byref(outleft))
        if result == ctypes.c_size_t(-1).value or inleft.value != 0:
            return None
        return outbuf.raw[:16 - outleft.value]


def gbk_codes():
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            yield lead, trail


def decode_gbk(charset=CHARSET):
    """GBK double-byte code -> character, for every code the converter knows."""
    conv = Iconv(b"UTF-32LE", charset)
    table = {}
    for lead, trail in gbk_codes():
        out = conv.convert(bytes((lead, trail)))
        if out is not None and len(out) == 4:
            table[(lead << 8) | trail] = chr(int.from_bytes(out, "little"))
    return table


def toneless(reading):
    """'lǚ' -> 'lv', 'zhāng' -> 'zhang', 'ê̄' -> 'e'."""
    decomposed = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def has_tone(reading):
    return any(mark in unicodedata.normalize("NFD", reading) for mark in TONE_MARKS)


def all_readings(field, value):
    """The readings of one Unihan field, in the field's order, with their tone marks."""
    if field == "kMandarin":
        return value.split()
    if field == "kHanyuPinlu":
        return [item.split("(")[0] for item in value.split()]
    # kTGHZ2013, kXHC1983, kHanyuPinyin: "location:reading,reading location:reading"
    return [r for item in value.split() for r in item.split(":")[1].split(",")]


def readings_of(values, fields):
    """The readings the fields give, in field order, each once."""
    ordered = []
    for field in fields:
        for reading in all_readings(field, values.get(field, "")):
            if reading not in ordered:
                ordered.append(reading)
    return ordered


def unique_toneless(readings):
    ordered = []
    for reading in readings:
        if toneless(reading) not in ordered:
            ordered.append(toneless(reading))
    return ordered


class Readings:
    """What Unihan and the Rime weights say about the reading of each character."""

    def __init__(self):
        self._fields = {}
        with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                code, field, value = line.rstrip("\n").split("\t")
                if field in LETTER_FIELDS:
                    self._fields.setdefault(chr(int(code[2:], 16)), {})[field] = value
        self._weights = {}
        with RIME_WEIGHTS.open(encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                char, syllable, weight = line.rstrip("\n").split("\t")
                syllable = RIME_SPELLING.get(syllable, syllable)
                self._weights.setdefault(char, {})[syllable] = float(weight)

    def _values(self, char):
        return self._fields.get(char) or self._fields.get(unicodedata.normalize("NFC", char)) or {}

    def letter_syllable(self, char):
        """The reading the second-level letters come from: kMandarin's first, then the fallbacks."""
        if char in LETTER_OVERRIDES:
            return LETTER_OVERRIDES[char]
        ordered = unique_toneless(readings_of(self._values(char), LETTER_FIELDS))
        return ordered[0] if ordered else None

    def standard(self, char):
        """The standard readings with their tones; for a character outside both dictionaries, the
        readings of the older sources."""
        values = self._values(char)
        for fields in (("kTGHZ2013",), ("kXHC1983",), OTHER_FIELDS):
            readings = readings_of(values, fields)
            if readings:
                return readings
        return []

    def candidates(self, char, letter):
        """Rules 1 to 3 of the module comment, as toneless syllables in kMandarin-then-dictionary
        order (the order that settles equal weights)."""
        readings = self.standard(char)
        toned = [r for r in readings if has_tone(r)]
        syllables = unique_toneless(toned or readings)
        if letter:
            syllables = [s for s in syllables if s.startswith(letter)]
            if not syllables:  # the ordered first level may follow a reading outside the standard
                syllables = [s for s in unique_toneless(readings_of(self._values(char), LETTER_FIELDS))
                             if s.startswith(letter)]
        mandarin = unique_toneless(readings_of(self._values(char), ("kMandarin",)))
        return [s for s in mandarin if s in syllables] + [s for s in syllables if s not in mandarin]

    def weight(self, char, syllable):
        return self._weights.get(unicodedata.normalize("NFC", char), {}).get(syllable, 0.0)

    def name_syllable(self, char, letter=None):
        """The syllable full pinyin writes (rule 4 of the module comment), or None."""
        if char in READING_OVERRIDES:
            return READING_OVERRIDES[char]
        candidates = self.candidates(char, letter)
        if not candidates:
            return None
        return max(candidates, key=lambda s: (self.weight(char, s), -candidates.index(s)))

    def search_syllables(self, char):
        """Every standard reading, toneless (kTGHZ2013 and kXHC1983 together)."""
        return unique_toneless(readings_of(self._values(char), ("kTGHZ2013", "kXHC1983")))


def first_level_letter(code):
    if (code & 0xFF) < 0xA1:
        return None
    for letter, first, last in FIRST_LEVEL_RANGES:
        if first <= code <= last:
            return letter
    return None


def build(readings, gbk):
    code_syllable = {}
    other_readings = []  # (code, syllable)
    for code, char in sorted(gbk.items()):
        syllable = readings.name_syllable(char, first_level_letter(code))
        if syllable:
            code_syllable[code] = syllable
            other_readings += [(code, s) for s in readings.search_syllables(char) if s != syllable]
    syllables = [""] + sorted(set(code_syllable.values()) | {s for _, s in other_readings})

    second = [gbk[(lead << 8) | trail] for lead in range(0xD8, 0xF8) for trail in range(0xA1, 0xFF)]
    second = sorted(set(second) | set(EXTRA_SECOND_TABLE))
    letters = []
    for char in second:
        syllable = readings.letter_syllable(char)
        if not syllable:
            sys.exit(f"no reading for second-level character {char}")
        letter = syllable[0]
        letters.append(letter.upper() if char in UPPER_CASE_LETTERS else letter)
    return syllables, code_syllable, other_readings, second, letters


def check(gbk, syllables, code_syllable, second, letters):
    ok = True
    for code, char in gbk.items():
        letter = first_level_letter(code)
        if letter and not code_syllable.get(code, "").startswith(letter):
            print(f"CHECK FAILED: first-level {char} ({code:04X}) reads {code_syllable.get(code)}")
            ok = False
    letter_of = dict(zip(second, letters))
    for char, want in EXPECTED_LETTERS.items():
        if letter_of.get(char) != want:
            print(f"CHECK FAILED: {char} gives {letter_of.get(char)}, expected {want}")
            ok = False
    code_of = {char: code for code, char in gbk.items()}
    for char, want in EXPECTED_SYLLABLES.items():
        got = code_syllable.get(code_of[char])
        if got != want:
            print(f"CHECK FAILED: {char} reads {got}, expected {want}")
            ok = False
    missing = set(UPPER_CASE_LETTERS) - set(second)
    if len(UPPER_CASE_LETTERS) != 124 or missing:
        print(f"CHECK FAILED: upper-case list has {len(UPPER_CASE_LETTERS)} characters, "
              f"not in the second table: {''.join(sorted(missing))}")
        ok = False
    if len(second) != 3014:
        print(f"CHECK FAILED: second table has {len(second)} characters, expected 3014")
        ok = False
    # The converter must agree with code page 936 (Python's own cp936 codec as the witness).
    differences = []
    for lead, trail in gbk_codes():
        code = (lead << 8) | trail
        try:
            cp936 = bytes((lead, trail)).decode("cp936")
        except UnicodeDecodeError:
            cp936 = None
        if gbk.get(code) != cp936:
            differences.append(f"{code:04X}: iconv {gbk.get(code)!r} cp936 {cp936!r}")
    # The library encodes with the same converter at run time: check that direction too. Only the
    # euro sign may differ: Windows writes it as the single byte 0x80, Python's codec refuses it.
    encoder = Iconv(CHARSET, b"UTF-32LE")
    for cp in range(0x80, 0x10000):
        if 0xD800 <= cp <= 0xDFFF or cp == 0x20AC:
            continue
        try:
            cp936 = chr(cp).encode("cp936")
        except UnicodeEncodeError:
            cp936 = None
        if encoder.convert(cp.to_bytes(4, "little")) != cp936:
            differences.append(f"U+{cp:04X}: iconv and cp936 encode it differently")
    print(f"{len(gbk)} GBK codes decoded, {len(differences)} differences from cp936")
    for line in differences[:20]:
        print("  " + line)
    if differences:
        print(f"CHECK FAILED: the {CHARSET.decode()} converter does not map as code page 936")
        ok = False
    print(f"{len(syllables) - 1} syllables; second table {len(second)} characters, "
          f"{sum(1 for l in letters if l.isupper())} upper case")
    return ok


def cpp_source(syllables, code_syllable, other_readings, second, letters):
    out = ["// Generated by tools/gen_pinyin_tables.py from Unicode's Unihan_Readings.txt, Rime's",
           "// pinyin_simp weights and glibc's GBK converter. Do not edit; change the tool and re-run it.",
           "",
           '#include "core/pinyintables.h"',
           "",
           "namespace PinyinTables {",
           "",
           f"const int kSyllableCount = {len(syllables)};",
           "",
           "const char *const kSyllables[] = {"]
    line = "   "
    for syllable in syllables:
        item = f' "{syllable}",'
        if len(line) + len(item) > 100:
            out.append(line)
            line = "   "
        line += item
    out.append(line)
    out += ["};", "", "const std::uint16_t kGbkSyllable[kGbkCodeCount] = {"]
    index = {s: i for i, s in enumerate(syllables)}
    for lead in range(0x81, 0xFF):
        row = [index.get(code_syllable.get((lead << 8) | trail, ""), 0) for trail in range(0x40, 0xFF)]
        out.append(f"    // 0x{lead:02X}")
        for start in range(0, len(row), 24):
            out.append("    " + ",".join(str(v) for v in row[start:start + 24]) + ",")
    out += ["};", "", f"const int kOtherReadingCount = {len(other_readings)};", "",
            "const OtherReading kOtherReadings[] = {"]
    for start in range(0, len(other_readings), 6):
        out.append("   " + "".join(f" {{0x{code:04X}, {index[s]}}},"
                                   for code, s in other_readings[start:start + 6]))
    out += ["};", ""]
    out.append("const char16_t kSecondLevelChars[] =")
    for start in range(0, len(second), 40):
        out.append(f'    u"{"".join(second[start:start + 40])}"')
    out[-1] += ";"
    out += ["", "const char kSecondLevelLetters[] ="]
    for start in range(0, len(letters), 80):
        out.append(f'    "{"".join(letters[start:start + 80])}"')
    out[-1] += ";"
    out += ["", f"const int kSecondLevelCount = {len(second)};", "", "} // namespace PinyinTables", ""]
    return "\n".join(out)


def report(readings, gbk, code_syllable):
    """The GB2312 characters whose reading deserves a look: the readings kept after rules 1 to 3
    when the weights do not settle them clearly (less than three times the runner-up, or none)."""
    for code, char in sorted(gbk.items()):
        if not (0xB0A1 <= code <= 0xF7FE and (code & 0xFF) >= 0xA1):
            continue
        candidates = readings.candidates(char, first_level_letter(code))
        if len(candidates) < 2:
            continue
        weights = sorted((readings.weight(char, s) for s in candidates), reverse=True)
        if weights[0] < 3 * weights[1] or weights[0] == 0:
            shown = " ".join(f"{s}({readings.weight(char, s):g})" for s in candidates)
            print(f"{char} {code:04X} {code_syllable[code]}: {shown}")


def main():
    readings = Readings()
    gbk = decode_gbk()
    syllables, code_syllable, other_readings, second, letters = build(readings, gbk)
    if "--report" in sys.argv:
        report(readings, gbk, code_syllable)
        return
    if not check(gbk, syllables, code_syllable, second, letters):
        sys.exit(1)
    if "--check" not in sys.argv:
        OUTPUT.write_text(cpp_source(syllables, code_syllable, other_readings, second, letters),
                          encoding="utf-8")
        print(f"wrote {OUTPUT}")


if __name__ == "__main__":
    main()
