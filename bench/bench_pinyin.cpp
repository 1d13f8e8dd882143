// Pinyin initials and full pinyin over 100,000 customer and product names, as the bulk "rebuild
// pinyin codes" commands compute them; and one keystroke of a pinyin search over 50,000 customers.
#include "billing/billlists.h"
#include "core/chinesetext.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameCount = 100000;

// Deterministic pseudo-random numbers (a linear congruential generator), so runs compare.
class Sequence
{
public:
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state = 12345u;
};

QChar Pick(Sequence &random, const QString &characters)
{
    return characters.at(random.next(static_cast<std::uint32_t>(characters.size())));
}

// Person names (surname plus one or two given-name characters) mixed with company names
// (city, two word characters, a trade, a company form), some with Latin letters and digits.
QStringList MakeNames()
{
    const QString surnames =
        u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董潘袁蔡蒋"
        u"余于杜叶程魏苏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫"
        u"段雷侯龙史黎贺顾毛郝龚邵万钱覃武戴孔汤庞樊兰殷施陶洪翟安颜倪严牛温芦季俞章鲁"
        u"葛伍申尤毕聂柴焦向柳邢岳齐梅莫庄辛管祝左涂谷祁时舒耿牟卜路詹关苗凌费纪靳盛童"
        u"欧甄项曲成游阳裴席卫查屈鲍位霍翁隋植甘景薄单包司柏宁柯阮桂闵解强丛华车冉房边"_s;
    const QString givenNames = u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红娥玲芬燕彬鑫婧琳晨"
                               u"浩宇轩怡欣佳梓涵子睿博文昊然雨嘉晓雪颖志建国海波斌宏亮俊峰"_s;
    const QString cities = u"广深佛东惠中珠江汕湛茂肇揭梅清韶河阳潮云上北天重杭苏宁温"_s;
    const QString words = u"华鑫达兴盛源泰丰隆恒通宏发利安永新亿嘉信德顺祥瑞鸿鼎"_s;
    const QStringList trades = {u"五金"_s, u"建材"_s, u"电器"_s, u"塑胶"_s, u"包装"_s,
                                u"贸易"_s, u"机电"_s, u"化工"_s, u"灯饰"_s, u"家具"_s};
    const QStringList forms = {u"有限公司"_s, u"商行"_s,    u"经营部"_s,
                               u"厂"_s,       u"(A-1店)"_s, u"科技有限公司"_s};

    Sequence random;
    QStringList names;
    names.reserve(kNameCount);
    for (int i = 0; i < kNameCount; ++i) {
        QString name;
        if (random.next(2) == 0) {
            name += Pick(random, surnames);
            const int given = 1 + static_cast<int>(random.next(2));
            for (int g = 0; g < given; ++g)
                name += Pick(random, givenNames);
        } else {
            name += Pick(random, cities);
            name += Pick(random, words);
            name += Pick(random, words);
            name += trades.at(random.next(static_cast<std::uint32_t>(trades.size())));
            name += forms.at(random.next(static_cast<std::uint32_t>(forms.size())));
        }
        names.append(name);
    }
    return names;
}

const QStringList &Names()
{
    static const QStringList names = MakeNames();
    return names;
}

qint64 CharacterCount(const QStringList &names)
{
    qint64 count = 0;
    for (const QString &name : names)
        count += name.size();
    return count;
}

template <QString (*Convert)(const QString &)> void RunOverNames(benchmark::State &state)
{
    const QStringList &names = Names();
    Convert(names.first()); // builds the lookup tables outside the timed loop
    for (auto _ : state) {
        for (const QString &name : names)
            benchmark::DoNotOptimize(Convert(name));
    }
    const qint64 characters = CharacterCount(names);
    state.SetItemsProcessed(state.iterations() * names.size());
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * characters), benchmark::Counter::kIsRate);
}

QString FullPinyinDefault(const QString &text)
{
    return FullPinyin(text);
}

void BM_PinyinInitials(benchmark::State &state)
{
    RunOverNames<&PinyinInitials>(state);
}

void BM_FullPinyin(benchmark::State &state)
{
    RunOverNames<&FullPinyinDefault>(state);
}

constexpr int kCustomerCount = 50000;

// What a clerk types: initials that many names match, a whole name's pinyin, and letters no name
// spells (the whole list is walked).
const QStringList kTyped = {u"GZ"_s, u"CHONGQINGHUAXING"_s, u"QXZV"_s};

// One keystroke: the matcher asked about every name.
void BM_PinyinMatcher(benchmark::State &state)
{
    const QStringList names = Names().mid(0, kCustomerCount);
    const QString &typed = kTyped.at(state.range(0));
    PinyinMatches(names.first(), typed); // builds the lookup tables outside the timed loop
    for (auto _ : state) {
        const PinyinMatcher matcher(typed);
        int found = 0;
        for (const QString &name : names)
            found += matcher.matches(name) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(typed.toStdString());
    state.SetItemsProcessed(state.iterations() * names.size());
}

// One keystroke in the sale bill's customer field: the columns first, then the pinyin of the names.
void BM_SearchCustomerList(benchmark::State &state)
{
    QList<CustomerListRow> rows;
    for (int i = 0; i < kCustomerCount; ++i) {
        const QString &name = Names().at(i);
        rows.append({QString::number(i), u"C%1"_s.arg(i), name, u"1380000%1"_s.arg(i),
                     u"广州天河路%1号"_s.arg(i), FullPinyin(name)});
    }
    const QString &typed = kTyped.at(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchCustomerList(rows, typed));
    state.SetLabel(typed.toStdString());
}

} // namespace

BENCHMARK(BM_PinyinInitials)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPinyin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinMatcher)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCustomerList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
