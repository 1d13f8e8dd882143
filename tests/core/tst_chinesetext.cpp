/*
 * Checks the Chinese text helpers: AmountToCapitals for financial capitals, PinyinInitials,
 * FullPinyin with its length cap, and PinyinMatches for matching typed pinyin against a name. Most
 * slots are data-driven pairs comparing one call against an expected string or flag.
 * gb2312InitialsAgreeWithFullPinyin decodes every GB2312 hanzi through iconv, apart from the
 * library, and cross-checks the two pinyin functions on each. QTEST_APPLESS_MAIN runs them without
 * any application object.
 */
#include "core/chinesetext.h"

#include <QtTest>

#include <cmath>
#include <iconv.h>
#include <limits>

using namespace Qt::StringLiterals;

class TestChineseText : public QObject
{
    Q_OBJECT

private slots:
    void amountToCapitals_data();
    void amountToCapitals();
    void pinyinInitials_data();
    void pinyinInitials();
    void pinyinInitialsUpperCaseList();
    void gb2312InitialsAgreeWithFullPinyin();
    void fullPinyin_data();
    void fullPinyin();
    void fullPinyinMaxLength_data();
    void fullPinyinMaxLength();
    void pinyinMatcher_data();
    void pinyinMatcher();
};

void TestChineseText::amountToCapitals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // Zero gives 零元 with no 整, unlike any other whole amount.
    QTest::newRow("zero has no 整") << 0.0 << u"零元"_s;
    QTest::newRow("one") << 1.0 << u"壹元整"_s;
    QTest::newRow("hundred") << 100.0 << u"壹佰元整"_s;
    // 1001: the zero hundreds and tens collapse into a single 零.
    QTest::newRow("inner zeros once") << 1001.0 << u"壹仟零壹元整"_s;
    // 10.5: the zero units digit puts 零 before 伍角, and the missing fen gives 整.
    QTest::newRow("zero yuan digit") << 10.5 << u"壹拾元零伍角整"_s;
    QTest::newRow("fen only") << 0.05 << u"伍分"_s;
    QTest::newRow("jiao without fen") << 1409.50 << u"壹仟肆佰零玖元伍角整"_s;
    QTest::newRow("jiao and fen") << 6007.14 << u"陆仟零柒元壹角肆分"_s;
    // 3005.07: the zero jiao writes 零 before 柒分.
    QTest::newRow("zero jiao before fen") << 3005.07 << u"叁仟零伍元零柒分"_s;
    QTest::newRow("zeros across wan") << 107000.53 << u"壹拾万零柒仟元零伍角叁分"_s;
    QTest::newRow("ten thousand") << 10000.0 << u"壹万元整"_s;
    // 100010: the zero thousands and hundreds after 万 give one 零.
    QTest::newRow("zero before wan unit") << 100010.0 << u"壹拾万零壹拾元整"_s;
    QTest::newRow("yi") << 100000000.0 << u"壹亿元整"_s;
    QTest::newRow("yi and wan") << 120000000.5 << u"壹亿贰仟万元零伍角整"_s;
    // 1000010000: an all-zero stretch between 亿 and 万 gives one 零.
    QTest::newRow("empty wan section") << 1000010000.0 << u"壹拾亿零壹万元整"_s;
    // 1e12 is written as 壹万亿, with no unit above 亿.
    QTest::newRow("wan yi") << 1000000000000.0 << u"壹万亿元整"_s;
    // Thirteen integer digits plus jiao and fen, the largest amount written.
    QTest::newRow("all fifteen positions")
        << 9999999999999.99 << u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"_s;
    // Binary doubles just below the fen: 0.29 * 100 is 28.999...
    QTest::newRow("0.29 exact") << 0.29 << u"贰角玖分"_s;
    // 1.15 * 100 is not exact in binary either.
    QTest::newRow("1.15 exact") << 1.15 << u"壹元壹角伍分"_s;
    // 2.675 rounds half up to 2.68 even though its binary value lies just below.
    QTest::newRow("fraction of a fen rounds half up") << 2.675 << u"贰元陆角捌分"_s;
    // 0.004 rounds to zero fen and reads like zero.
    QTest::newRow("below half a fen is zero") << 0.004 << u"零元"_s;
    QTest::newRow("negative") << -1409.5 << u"负壹仟肆佰零玖元伍角整"_s;
    // Beyond the limit, and for NaN or infinity, the result is a null string.
    QTest::newRow("above the limit") << 10000000000000.0 << QString();
    QTest::newRow("below minus the limit") << -10000000000000.0 << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
}

void TestChineseText::amountToCapitals()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountToCapitals(amount), expected);
}

void TestChineseText::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("common characters") << u"张三建材"_s << u"ZSJC"_s;
    QTest::newRow("end of the X range") << u"学选"_s << u"XX"_s;
    QTest::newRow("range edges") << u"啊澳芭座"_s << u"AABZ"_s;
    // Latin letters, digits, punctuation and blanks pass through unchanged.
    QTest::newRow("latin, digits, blanks kept") << u"A-1 五金x"_s << u"A-1 WJx"_s;
    // Second-level hanzi give lower-case letters, which tells them apart from first-level
    // capitals.
    QTest::newRow("second level in lower case") << u"亍丌丐丞佘佟侃"_s << u"cjgcstk"_s;
    // Some second-level hanzi give capitals, the full list of which is checked below.
    QTest::newRow("second level in capitals") << u"吡婧鑫"_s << u"BJX"_s;
    QTest::newRow("six further characters") << u"啫噁媞焗癥"_s << u"ZETJZ"_s;
    // 后 is in the first level, so the first-level table decides its letter.
    QTest::newRow("first level wins over second table") << u"后"_s << u"H"_s;
    // GBK extension characters, also those sharing rows with first-level ones, have no letter.
    QTest::newRow("GBK extension kept") << u"張盡監"_s << u"張盡監"_s;
    // Characters outside code page 936 are kept as they are.
    QTest::newRow("not in code page 936") << u"한ä€"_s << u"한ä€"_s;
    // A surrogate pair is kept as both of its units.
    QTest::newRow("surrogate pair kept whole") << u"王😀"_s << u"W😀"_s;
    QTest::newRow("full-width kept") << u"ＡＢ１"_s << u"ＡＢ１"_s;
}

void TestChineseText::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

void TestChineseText::pinyinInitialsUpperCaseList()
{
    const QString upper =
        u"佗匮吡吲呋呱咪哌哚唑啉啫啶喃喋喹嗪嘌嘧噁噻妍婧媞孢巯怡斛杞杷枇枸栀桉楂槿橘橼檗泮溴焗"
        u"珀琥甙甾痧瘀癀癃癖癜癥瞿祛窦竺缤缧缬羟羧翳肟肼肽胍胱脲腙膈膦芎芙芩芪苁苄苓苷茉茯茴"
        u"荞荟莓莨莪菪萆萘葆蓼藿蚧蛎蝥螯螵蟆蟑蠊诃豉赭跖逍酊酯酰醑鑫钴铋铵靓馨髯鲨鳕鳗麝黛龈"_s;
    // Guards the list itself: 124 characters.
    QCOMPARE(upper.size(), 124);
    const QString initials = PinyinInitials(upper);
    // Each character gives exactly one capital letter at the same position.
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar letter = initials.at(i);
        QVERIFY2(letter >= u'A' && letter <= u'Z', qPrintable(upper.at(i) + u" gives "_s + letter));
    }
}

// Every GB2312 hanzi (rows B0-F7), decoded from its code independently of the library: its initial
// is a letter, upper case in the first level, where it is also the letter its full pinyin starts
// with. (Some second-level initials keep an older reading than full pinyin: 豉 S, DOUCHI.)
void TestChineseText::gb2312InitialsAgreeWithFullPinyin()
{
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    // iconv_open reports failure as (iconv_t)-1.
    QVERIFY(cd != reinterpret_cast<iconv_t>(-1));
    int checked = 0;
    // Leads B0 to F7 with trails A1 to FE make 72 × 94 = 6768 codes; the 5 undefined ones are
    // skipped, leaving 3755 first-level and 3008 second-level hanzi.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {char(lead), char(trail)};
            char16_t out[2] = {};
            char *inPtr = in;
            char *outPtr = reinterpret_cast<char *>(out);
            std::size_t inLeft = 2, outLeft = sizeof out;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
                continue; // the unused end of row D7
            // Every GB2312 hanzi lies in the BMP, so a single UTF-16 unit holds it.
            const QString c = QString(QChar(out[0]));
            const QString initial = PinyinInitials(c);
            const QString full = FullPinyin(c);
            // Character, hex code, initial and full pinyin, shown when a check fails.
            const QString context =
                c + u' ' + QString::number(lead * 256 + trail, 16) + u' ' + initial + u' ' + full;
            QVERIFY2(!full.isEmpty() && initial.size() == 1, qPrintable(context));
            // Leads below D8 are the first level, where the initial is a capital and is the first
            // letter of the full pinyin.
            if (lead < 0xD8) {
                QVERIFY2(initial.at(0).isUpper(), qPrintable(context));
                QVERIFY2(initial.at(0) == full.at(0), qPrintable(context));
            }
            ++checked;
        }
    }
    iconv_close(cd);
    QCOMPARE(checked, 3755 + 3008);
}

void TestChineseText::fullPinyin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("name") << u"张三建材"_s << u"ZHANGSANJIANCAI"_s;
    // ASCII letters and digits are kept in capitals; punctuation and blanks are dropped.
    QTest::newRow("ascii kept in capitals, rest dropped") << u"A-1 五金"_s << u"A1WUJIN"_s;
    QTest::newRow("lower-case ascii") << u"abc x9"_s << u"ABCX9"_s;
    // Circled digits are converted, and full-width letters keep their case.
    QTest::newRow("circled, full-width keeps case") << u"①号ａＢ"_s << u"1HAOaB"_s;
    QTest::newRow("greek") << u"αβ"_s << u"AB"_s;
    // Greek letters map to Latin, some of them to two letters.
    QTest::newRow("greek digraphs") << u"ΘΦΧΨω"_s << u"THPHKHPSO"_s;
    // Each numbering symbol gives its number: 1, 10, 1, 20, 1, 20, 10, 1, 10, 1 and 12 run
    // together.
    QTest::newRow("numbering symbols") << u"ⅰⅹ⒈⒛⑴⒇⑩㈠㈩ⅠⅫ"_s << u"11012012010110112"_s;
    // ü is written V.
    QTest::newRow("u-umlaut as v") << u"吕女略"_s << u"LVNVLVE"_s;
    // 长 gives CHANG and 曾 ZENG, not their other readings.
    QTest::newRow("reading of a first-level polyphone") << u"长城曾"_s << u"CHANGCHENGZENG"_s;
    QTest::newRow("second level") << u"婧鑫"_s << u"JINGXIN"_s;
    QTest::newRow("GBK extension") << u"張"_s << u"ZHANG"_s;
    // Polyphones and characters whose first listed reading is a particle, literary or outdated one
    // take the reading of nouns and names.
    QTest::newRow("佛山") << u"佛山"_s << u"FOSHAN"_s;
    QTest::newRow("房地产") << u"房地产"_s << u"FANGDICHAN"_s;
    QTest::newRow("岚拓") << u"岚拓"_s << u"LANTUO"_s;
    QTest::newRow("地板砖") << u"地板砖"_s << u"DIBANZHUAN"_s;
    QTest::newRow("帧") << u"帧"_s << u"ZHEN"_s;
    QTest::newRow("豆豉") << u"豆豉"_s << u"DOUCHI"_s;
    QTest::newRow("类似") << u"类似"_s << u"LEISI"_s;
    QTest::newRow("嗲") << u"嗲"_s << u"DIA"_s;
    QTest::newRow("目的 着装 桔子 缪") << u"目的着装桔子缪"_s << u"MUDIZHUOZHUANGJUZIMIAO"_s;
    // Symbols and characters without a reading leave nothing.
    QTest::newRow("symbols and unrepresentable dropped") << u"※€、😀한¥"_s << QString();
}

void TestChineseText::fullPinyin()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FullPinyin(text), expected);
}

void TestChineseText::fullPinyinMaxLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");

    // The cap cuts mid-syllable: ZHANG cut to 3 is ZHA.
    QTest::newRow("cut inside a syllable") << u"张三"_s << 3 << u"ZHA"_s;
    // A zero or negative cap gives an empty string.
    QTest::newRow("zero") << u"张三"_s << 0 << QString();
    QTest::newRow("negative") << u"张三"_s << -1 << QString();
    // 100 × ZHANG is 500 letters; 255 of them are exactly 51 whole syllables.
    QTest::newRow("default 255") << u"张"_s.repeated(100) << 255 << u"ZHANG"_s.repeated(51);
}

void TestChineseText::fullPinyinMaxLength()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    QCOMPARE(FullPinyin(text, maxLength), expected);
    // Also checks that 255 is the default cap.
    if (maxLength == 255)
        QCOMPARE(FullPinyin(text), expected);
}

void TestChineseText::pinyinMatcher_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");

    // Any standard reading of a polyphone, whichever one full pinyin stores.
    QTest::newRow("成都 full") << u"成都五金"_s << u"CHENGDU"_s << true;
    QTest::newRow("重庆 chong") << u"重庆机电"_s << u"CHONGQING"_s << true;
    QTest::newRow("重庆 zhong") << u"重庆机电"_s << u"ZHONGQING"_s << true;
    QTest::newRow("重庆 initials") << u"重庆机电"_s << u"CQ"_s << true;
    QTest::newRow("长沙 chang") << u"长沙"_s << u"CHANGSHA"_s << true;
    QTest::newRow("长沙 zhang") << u"长沙"_s << u"ZHANGSHA"_s << true;
    QTest::newRow("银行 hang") << u"工商银行"_s << u"YINHANG"_s << true;
    QTest::newRow("银行 initials") << u"工商银行"_s << u"YH"_s << true;
    QTest::newRow("佛山 old reading") << u"佛山"_s << u"FUSHAN"_s << true;
    QTest::newRow("u-umlaut as v") << u"吕布"_s << u"LVB"_s << true;
    // Whole syllables, initials and beginnings mixed, anywhere in the name, in any case.
    QTest::newRow("mixed") << u"重庆机电"_s << u"cqjidian"_s << true;
    QTest::newRow("while typing") << u"成都五金"_s << u"CHENGD"_s << true;
    QTest::newRow("zh as initial") << u"张三"_s << u"ZHS"_s << true;
    QTest::newRow("inside the name") << u"广州成都五金"_s << u"CDWJ"_s << true;
    QTest::newRow("blanks typed") << u"重庆机电"_s << u" chong qing "_s << true;
    QTest::newRow("latin and digits, punctuation skipped") << u"A-1 五金(店)"_s << u"A1WJD"_s << true;
    // Empty typed text matches any name that is not empty, but nothing matches an empty name.
    QTest::newRow("empty typed text") << u"重庆"_s << u""_s << true;
    // What must not match.
    QTest::newRow("characters not adjacent") << u"成都五金"_s << u"CW"_s << false;
    // A match has to start at a syllable boundary.
    QTest::newRow("middle of a syllable") << u"重庆"_s << u"HONGQING"_s << false;
    QTest::newRow("letters left over") << u"重庆"_s << u"CHONGQINGX"_s << false;
    QTest::newRow("no such reading") << u"成都"_s << u"SHENGDU"_s << false;
    QTest::newRow("chinese typed") << u"重庆"_s << u"重庆"_s << false;
    QTest::newRow("empty name") << u""_s << u"C"_s << false;
    // ZHANG × 20 could cover the 65 typed letters, so the refusal comes from their length alone,
    // while 63 typed letters still match.
    QTest::newRow("longer than the limit") << u"张"_s.repeated(20) << u"ZHANG"_s.repeated(13) << false;
    QTest::newRow("at the limit") << u"张"_s.repeated(70) << u"Z"_s.repeated(63) << true;
}

void TestChineseText::pinyinMatcher()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QCOMPARE(PinyinMatches(name, typed), found);
}

QTEST_APPLESS_MAIN(TestChineseText)
#include "tst_chinesetext.moc"
