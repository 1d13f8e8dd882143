#!/usr/bin/env python3
"""Generate src/core/pinyintables.cpp: the pinyin data behind PinyinInitials and FullPinyin.

Inputs (both public, both on a Debian 12 machine):
  * Unicode's Unihan readings, /usr/share/unicode/Unihan_Readings.txt.bz2 (package unicode-data);
  * glibc iconv's "GBK" converter (code page 936), called through ctypes.

Outputs, written as plain arrays into one C++ source:
  * kSyllables: the toneless syllables in use, lower case, u-umlaut written "v"; index 0 = none;
  * kGbkSyllable: for every GBK double-byte code (lead 0x81-0xFE, trail 0x40-0xFE) the index of the
    syllable of the character it encodes;
  * kSecondLevelChars / kSecondLevelLetters: the GB2312 second-level characters (GBK D8A1-F7FE) and
    six further characters, sorted by code point, with the first letter of their reading; lower case
    except for a fixed list of characters whose letter is written in capitals.

Reading of a character: kMandarin (its first reading, the usual mainland one); where Unihan has no
kMandarin, the first of kTGHZ2013, kXHC1983, kHanyuPinyin, kHanyuPinlu that has one. A first-level
GB2312 character (GBK B0A1-D7F9, ordered by reading) takes, among all its readings, the first one that
starts with the letter of its place in that order, so that its full pinyin agrees with its initial
(长 chang, not zhang; 曾 zeng, not ceng). A compatibility ideograph takes the reading of its canonical
equivalent. READING_OVERRIDES corrects the few characters whose kMandarin is not the reading people
use in names.

Re-run (from the repository root), then rebuild and run the tests:
    python3 tools/gen_pinyin_tables.py            # writes src/core/pinyintables.cpp
    python3 tools/gen_pinyin_tables.py --check    # only prints the checks, writes nothing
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

FALLBACK_FIELDS = ("kTGHZ2013", "kXHC1983", "kHanyuPinyin", "kHanyuPinlu")

# kMandarin gives shì; in names (the use that matters here) the character is read tí.
READING_OVERRIDES = {"媞": "ti"}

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
                      "号": "hao", "吕": "lv", "女": "nv", "略": "lve", "长": "chang", "曾": "zeng"}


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


def all_readings(field, value):
    """The readings of one Unihan field, in the field's order."""
    if field == "kMandarin":
        return value.split()
    if field == "kHanyuPinlu":
        return [item.split("(")[0] for item in value.split()]
    # kTGHZ2013, kXHC1983, kHanyuPinyin: "location:reading,reading location:reading"
    return [r for item in value.split() for r in item.split(":")[1].split(",")]


def load_readings():
    fields = {}
    with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field == "kMandarin" or field in FALLBACK_FIELDS:
                fields.setdefault(chr(int(code[2:], 16)), {})[field] = value
    readings = {}
    for char, values in fields.items():
        ordered = []
        for field in ("kMandarin",) + FALLBACK_FIELDS:
            for reading in all_readings(field, values.get(field, "")):
                if toneless(reading) not in ordered:
                    ordered.append(toneless(reading))
        readings[char] = ordered
    for char, syllable in READING_OVERRIDES.items():
        readings[char] = [syllable]
    return readings


def first_level_letter(code):
    if (code & 0xFF) < 0xA1:
        return None
    for letter, first, last in FIRST_LEVEL_RANGES:
        if first <= code <= last:
            return letter
    return None


def syllable_of(char, readings, letter=None):
    """The reading of char; with letter, the first of its readings that starts with it."""
    candidates = readings.get(char) or readings.get(unicodedata.normalize("NFC", char)) or []
    if letter:
        for syllable in candidates:
            if syllable.startswith(letter):
                return syllable
    return candidates[0] if candidates else None


def build(readings, gbk):
    code_syllable = {}
    for code, char in gbk.items():
        syllable = syllable_of(char, readings, first_level_letter(code))
        if syllable:
            code_syllable[code] = syllable
    syllables = [""] + sorted(set(code_syllable.values()))

    second = [gbk[(lead << 8) | trail] for lead in range(0xD8, 0xF8) for trail in range(0xA1, 0xFF)]
    second = sorted(set(second) | set(EXTRA_SECOND_TABLE))
    letters = []
    for char in second:
        syllable = syllable_of(char, readings)
        if not syllable:
            sys.exit(f"no reading for second-level character {char}")
        letter = syllable[0]
        letters.append(letter.upper() if char in UPPER_CASE_LETTERS else letter)
    return syllables, code_syllable, second, letters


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


def cpp_source(syllables, code_syllable, second, letters):
    out = ["// Generated by tools/gen_pinyin_tables.py from Unicode's Unihan_Readings.txt and glibc's",
           "// GBK converter. Do not edit; change the tool and re-run it.",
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


def main():
    readings = load_readings()
    gbk = decode_gbk()
    syllables, code_syllable, second, letters = build(readings, gbk)
    if not check(gbk, syllables, code_syllable, second, letters):
        sys.exit(1)
    if "--check" not in sys.argv:
        OUTPUT.write_text(cpp_source(syllables, code_syllable, second, letters), encoding="utf-8")
        print(f"wrote {OUTPUT}")


if __name__ == "__main__":
    main()
