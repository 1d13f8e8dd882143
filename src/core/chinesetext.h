#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// An amount of money in Chinese financial capitals ("壹仟零壹元整", "伍分"), rounded to the fen
// (half away from zero). 0 gives "零元"; a negative amount is written with "负" in front; an amount
// beyond 9999999999999.99 either way, or NaN, gives an empty text.
QString AmountToCapitals(double amount);
inline constexpr double kMaxAmountInCapitals = 9999999999999.99;

// The initial letter of the Mandarin reading of each character, one output character per input
// character: upper case for the common (first-level GB2312) characters, lower case for the rarer
// second-level ones (a few of them in capitals); every other character is kept as it is.
QString PinyinInitials(const QString &text);

// The toneless Mandarin syllables of the text in capitals, run together ("张三建材" gives
// "ZHANGSANJIANCAI"). ASCII letters and digits are kept (in capitals), full-width ones in their own
// case, numbered symbols (①, ⑵, Ⅻ) become their numbers, Greek letters their Latin transcription;
// everything else is left out. The result is cut to maxLength characters.
QString FullPinyin(const QString &text, int maxLength = 255);

// Finds names by the pinyin a clerk types. The typed letters must spell a run of consecutive
// characters of the name, each character of the run giving the beginning of one of its standard
// readings: the whole syllable, the initial or anything in between, mixed freely. So 重庆机电 is
// found by CHONGQING, CQ, CHONGQ, ZHONGQING, QINGJD or CQJIDIAN, whichever reading was stored as its
// full pinyin, and a name stays found while its pinyin is being typed. Latin letters and digits of
// the name stand for themselves; characters without a reading (blanks, punctuation) are skipped.
// Letter case and blanks in the typed text do not matter. An empty typed text matches every name;
// one with other characters (Chinese, punctuation), or longer than kMaxTypedLetters letters,
// matches none. Build one matcher per typed text and ask it about each name.
class PinyinMatcher
{
public:
    static constexpr int kMaxTypedLetters = 63;

    explicit PinyinMatcher(const QString &typed);
    bool matches(QStringView name) const;

private:
    QByteArray m_typed; // upper-case ASCII letters and digits
    bool m_usable = true;
};

// One-off form of PinyinMatcher: whether the typed pinyin finds the name.
bool PinyinMatches(const QString &name, const QString &typed);

// The text in code page 936 (GBK) bytes, as Windows programs wrote it; a character the code page
// cannot hold becomes "?".
QByteArray ToCodePage936(const QString &text);
