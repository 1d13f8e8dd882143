/*
 * Checks the customer and product rules of the data layer directly against a fresh home database,
 * with no window open. Two fixtures seed known classes and rows with fixed ids and orders, so ids
 * of new rows and order values can be predicted. Table-driven tests either loop over a local list
 * of cases through `sameFor`, stopping at the first row that fails, or use the QTest data
 * functions. Search tests map the returned ids back to names with `names`, so expectations read as
 * names in the order the search gives them.
 */
#include "testhome.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "masterdata/customers.h"
#include "masterdata/products.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the given column of every remaining row; the query is taken by value and is spent by the
// loop.
QStringList column(QSqlQuery query, int col = 0)
{
    QStringList values;
    while (query.next())
        values << query.value(col).toString();
    return values;
}

// Turns the ids in the first column of the query into names with one lookup per id, keeping the
// query's order; an id with no row gives an empty string.
QStringList names(QSqlQuery query, const QSqlDatabase &db, const QString &table, const QString &idColumn,
                  const QString &nameColumn)
{
    QStringList result;
    for (const QString &id : column(std::move(query)))
        result << column(ExecSql(db,
                                 u"select "_s + nameColumn + u" from "_s + table + u" where "_s + idColumn +
                                     u"=?"_s,
                                 {id.toInt()}))
                      .value(0);
    return result;
}

// Two customer classes (1 默认分类 from the seed, 2 外地客户VIP) and five customers, one of them hidden.
struct CustomerFixture
{
    TestHome t;
    QSqlDatabase db = t.db();

    // Classes are rows with FParentID 0; each customer's FIndex equals its id, and its initials
    // are stored as a save would store them, so searches on initials can find it.
    CustomerFixture()
    {
        ExecSql(db, u"insert into picuslink(FItemID,FParentID,FName,FIndex) values(2,0,'外地客户VIP',2)"_s);
        const QString insert = u"insert into picuslink(FItemID,FParentID,FName,fbianma,fphone,faddress,fcity,"
                               "flinker,FCSPYM,FHide,FIndex) values(?,?,?,?,?,?,?,?,?,?,?)"_s;
        auto add = [&](int id, int parent, const QString &name, const QString &code, const QString &phone,
                       const QString &address, const QString &city, const QString &contact, int hide) {
            ExecSql(db, insert,
                    {id, parent, name, code, phone, address, city, contact, PinyinInitials(name), hide, id});
        };
        add(10, 1, u"王记五金"_s, u"C01"_s, u"13800000001"_s, u"东莞长安"_s, u"东莞"_s, u"李四"_s, 0);
        // This name holds neither 王 nor 138; it matches 王 only through the contact and 138 only
        // through the address.
        add(11, 1, u"张三建材"_s, u"C02"_s, u"0769-222"_s, u"王家村138号"_s, u"东莞"_s, u"王五"_s, 0);
        // % and _ sit in the name and the code so that searches can show they are taken as
        // characters.
        add(12, 2, u"李氏100%商行"_s, u"C_3"_s, u"020-333"_s, u"广州天河"_s, u"广州"_s, u"李氏"_s, 0);
        add(13, 2, u"王府ABC"_s, u"C04"_s, u"13900000000"_s, u"深圳"_s, u"深圳"_s, u"王"_s, 0);
        // FHide 1: left out of searches, yet still counted by the name and class rules.
        add(14, 1, u"王138隐藏"_s, u"C05"_s, u""_s, u""_s, u""_s, u""_s, 1);
    }

    // Only the name and the code are set; callers insert any other value they need.
    Customer customer(int itemId, int parentId, const QString &name, const QString &code = {}) const
    {
        Customer c;
        c.itemId = itemId;
        c.parentId = parentId;
        c.values = {{u"fname"_s, name}, {u"fbianma"_s, code}};
        return c;
    }
};

// Top classes 1 默认分类 (seed) and 2 五金HW; sub classes 3 螺丝 (under 1) and 4 阀门 (under 2); products in
// classes 1, 3 and 4, one hidden.
struct ProductFixture
{
    TestHome t;
    QSqlDatabase db = t.db();

    ProductFixture()
    {
        ExecSql(db, u"insert into cqproductclass(FClassID,FParentID,FName,FIndex) values"
                    "(2,0,'五金HW',2),(3,1,'螺丝',1),(4,2,'阀门',1)"_s);
        const QString insert =
            u"insert into cqproduct(FModelID,FClassID,FXinghao,FGuige,FName,FBianma,ftiaoma,FUnit,"
            "FXINGHAOPYM,FHide,FIndex) values(?,?,?,?,?,?,?,?,?,?,?)"_s;
        auto add = [&](int id, int cls, const QString &name, const QString &spec, const QString &description,
                       const QString &code, const QString &barcode, int hide) {
            ExecSql(
                db, insert,
                {id, cls, name, spec, description, code, barcode, u"个"_s, PinyinInitials(name), hide, id});
        };
        // Name A with spec BC joins to ABC, which the duplicate name+spec cases collide with
        // through other splits and letter cases.
        add(1, 1, u"A"_s, u"BC"_s, u"顶级产品"_s, u"P-a"_s, u"690ABC"_s, 0);
        add(2, 3, u"不锈钢螺丝"_s, u"M6*20"_s, u"外贸"_s, u"P02"_s, u"6901"_s, 0);
        add(3, 4, u"铜阀门"_s, u"DN20"_s, u"外贸 精品"_s, u"P03"_s, u""_s, 0);
        // Hidden and in class 1: left out of listings, yet still counted by the deletion and batch
        // rules.
        add(4, 1, u"隐藏产品"_s, u"X"_s, u""_s, u"P04"_s, u""_s, 1);
    }

    // The unit defaults to 个 so the unit rule passes; entries in `more` are inserted after it and
    // override it.
    Product product(int modelId, int classId, const QString &name, const QString &spec,
                    const QHash<QString, QString> &more = {}) const
    {
        Product p;
        p.modelId = modelId;
        p.classId = classId;
        p.values = {{u"FXinghao"_s, name}, {u"FGuige"_s, spec}, {u"FUnit"_s, u"个"_s}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            p.values.insert(it.key(), it.value());
        return p;
    }

    // Gives a null QVariant when no row has this id.
    QVariant stored(int modelId, const QString &col) const
    {
        QSqlQuery q = ExecSql(db, u"select "_s + col + u" from cqproduct where FModelID=?"_s, {modelId});
        return q.next() ? q.value(0) : QVariant();
    }
};

// One row of a table of cases: a failed comparison is reported under the row's name.
template <class T> bool sameFor(const char *tag, const T &actual, const T &expected)
{
    // Passing the tag as the actual expression makes QTest report a failed row under its name; the
    // result tells the loop whether to go on.
    return QTest::qCompare(actual, expected, tag, "expected", __FILE__, __LINE__);
}

} // namespace

class TestMasterData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerSearch();
    void customerRules();
    void savingACustomer();
    void customerClassRules_data();
    void customerClassRules();
    void customerClassDeletion_data();
    void customerClassDeletion();
    void rebuildingCustomerPinyin();

    void productSearch();
    void productRules();
    void savingAProduct();
    void productClassNames_data();
    void productClassNames();
    void productClassDeletion_data();
    void productClassDeletion();
    void batchWorkTouchesOnlyProductsFiledUnderTheClass();
    void freeFieldCaptionsComeFromTheGridSettings();
    void listColumnsNeverTakeStoredTextAsSql();
};

void TestMasterData::customerSearch()
{
    CustomerFixture f;
    // 王 138 finds 王记五金 by name and phone and 张三建材 by contact and address; 王府ABC's phone holds no
    // 138, and the hidden row is not found.
    const QList<std::tuple<const char *, QString, QStringList>> cases = {
        {"two words in different columns", u"王 138"_s, {u"王记五金"_s, u"张三建材"_s}},
        {"order of words does not matter", u"138 王"_s, {u"王记五金"_s, u"张三建材"_s}},
        {"runs of blanks are one separator", u"  王   东莞 "_s, {u"王记五金"_s, u"张三建材"_s}},
        {"every class is searched", u"王"_s, {u"王记五金"_s, u"张三建材"_s, u"王府ABC"_s}},
        {"letter case ignored", u"abc"_s, {u"王府ABC"_s}},
        {"pinyin initials", u"zsjc"_s, {u"张三建材"_s}},
        {"% is a character", u"100%"_s, {u"李氏100%商行"_s}},
        {"_ is a character", u"C_"_s, {u"李氏100%商行"_s}},
        {"a word nobody has", u"王 广州"_s, {}},
        {"quote is a character", u"王'"_s, {}},
    };
    // Stops at the first failing row, since qCompare has already recorded the failure.
    for (const auto &[tag, text, found] : cases)
        if (!sameFor(tag,
                     names(SearchCustomers(f.db, SearchWords(text)), f.db, u"picuslink"_s, u"FItemID"_s,
                           u"FName"_s),
                     found))
            return;
}

void TestMasterData::customerRules()
{
    CustomerFixture f;
    const QString nameUsed = u"客户名称【%1】已经使用，系统不允许有重复的客户名称存在，请重新输入！"_s;
    const QString codeUsed = u"客户编号【%1】已经使用，系统不允许有重复的客户编号存在，请重新输入！"_s;
    // tag, customer id (0 new), name, code, discount, message
    const QList<std::tuple<const char *, int, QString, QString, QString, QString>> cases = {
        {"new customer", 0, u"新客户"_s, u"C99"_s, u""_s, QString()},
        {"blank name", 0, u"  "_s, u""_s, u""_s, u"请输入【客户名称】。"_s},
        {"name in other letter case", 0, u"王府abc"_s, u""_s, u""_s, nameUsed.arg(u"王府abc"_s)},
        {"hidden customer's name", 0, u"王138隐藏"_s, u""_s, u""_s, nameUsed.arg(u"王138隐藏"_s)},
        {"name of a class", 0, u"外地客户VIP"_s, u""_s, u""_s, QString()},
        {"row itself on edit", 13, u"王府ABC"_s, u"C04"_s, u"0.9"_s, QString()},
        {"other's name on edit", 13, u"王记五金"_s, u""_s, u""_s, nameUsed.arg(u"王记五金"_s)},
        {"code in other letter case", 0, u"新客户"_s, u"c01"_s, u""_s, codeUsed.arg(u"c01"_s)},
        {"empty code is never a duplicate", 0, u"新客户"_s, u""_s, u""_s, QString()},
        {"discount not a number", 0, u"新客户"_s, u""_s, u"九折"_s, u"【客户折扣率】输入错误！"_s},
        {"discount not finite", 0, u"新客户"_s, u""_s, u"nan"_s, u"【客户折扣率】输入错误！"_s},
        // Only A to Z ignore their case, as in the import and in an SQLite NOCASE column.
        {"full-width letters keep their case", 0, u"ａｃｍｅ"_s, u""_s, u""_s, QString()},
        {"full-width name exactly", 0, u"ＡＣＭＥ"_s, u""_s, u""_s, nameUsed.arg(u"ＡＣＭＥ"_s)},
    };
    // Added after the fixture so only the full-width cases can meet it; it lives under class 2
    // while the cases check in class 1.
    ExecSql(f.db, u"insert into picuslink(FItemID,FParentID,FName,FIndex) values(20,2,'ＡＣＭＥ',20)"_s);
    for (const auto &[tag, itemId, name, code, discount, message] : cases) {
        // Every case checks in class 1, and an empty discount counts as no discount.
        Customer c = f.customer(itemId, 1, name, code);
        c.values.insert(u"FZHEKOU"_s, discount);
        const auto failure = CheckCustomer(f.db, c);
        if (!sameFor(tag, failure ? failure->message : QString(), message))
            return;
    }
}

void TestMasterData::savingACustomer()
{
    CustomerFixture f;
    // Class 2 and an empty code; the blanks around the name must be trimmed on save.
    Customer c = f.customer(0, 2, u" 张三建材A-1 "_s, u""_s);
    c.values.insert(u"fmemo"_s, u"第一行\n第二行 O'Brien"_s);
    const int id = SaveCustomer(f.db, c, u"2026-12-13"_s);
    QSqlQuery q = ExecSql(f.db,
                          u"select FName,FParentID,FIndex,FCSPYM,FQUANPIN,FZHEKOU,fadddate,fmemo,fbianma "
                          "from picuslink where FItemID=?"_s,
                          {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"张三建材A-1"_s);
    QCOMPARE(q.value(1).toInt(), 2);
    // Class 2 holds ids 12 and 13, whose FIndex equals their id, so the new row takes 13 + 1.
    QCOMPARE(q.value(2).toInt(), 14); // after the largest order in class 2
    QCOMPARE(q.value(3).toString(), PinyinInitials(u"张三建材A-1"_s));
    // Full pinyin in capitals; the hyphen is dropped, so A-1 becomes A1.
    QCOMPARE(q.value(4).toString(), u"ZHANGSANJIANCAIA1"_s);
    // A discount left blank is stored as 0.
    QCOMPARE(q.value(5).toDouble(), 0.0);
    QCOMPARE(q.value(6).toString(), u"2026-12-13"_s);
    QCOMPARE(q.value(7).toString(), u"第一行\n第二行 O'Brien"_s);
    QCOMPARE(q.value(8).toString(), QString());

    // An edit reached through a search in another class keeps the customer's own class.
    Customer edited = LoadCustomer(f.db, id);
    // This change of class is ignored by the save; the reread still shows class 2.
    edited.parentId = 1;
    edited.values[u"fname"_s] = u"李四五金"_s;
    edited.values[u"FZHEKOU"_s] = u"0.95"_s;
    SaveCustomer(f.db, edited, u"2027-01-01"_s);
    const Customer reread = LoadCustomer(f.db, id);
    QCOMPARE(reread.parentId, 2);
    QCOMPARE(reread.value(u"fname"_s), u"李四五金"_s);
    QCOMPARE(reread.value(u"FZHEKOU"_s), u"0.95"_s);
    // Only column 0, FQUANPIN, is read, and it was rebuilt from the new name.
    QCOMPARE(column(ExecSql(f.db, u"select FQUANPIN, fadddate from picuslink where FItemID=?"_s, {id}), 0),
             QStringList{u"LISIWUJIN"_s});
    // The add date keeps the value of the first save; the date passed on edit does not replace it.
    QCOMPARE(column(ExecSql(f.db, u"select fadddate from picuslink where FItemID=?"_s, {id})),
             QStringList{u"2026-12-13"_s});
}

void TestMasterData::customerClassRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("message");
    QTest::newRow("new name") << u"本地客户"_s << 0 << QString();
    QTest::newRow("blank") << u" "_s << 0 << u"必须输入【分类名称】！"_s;
    QTest::newRow("used") << u"外地客户VIP"_s << 0 << u"【分类名称】已经使用，请重新输入！"_s;
    // Class names are compared exactly, unlike customer names, which ignore the case of A to Z.
    QTest::newRow("other letter case is another name") << u"外地客户vip"_s << 0 << QString();
    QTest::newRow("class itself on edit") << u"外地客户VIP"_s << 2 << QString();
    // A class may share a customer's name even though both live in the same table.
    QTest::newRow("a customer's name") << u"王记五金"_s << 0 << QString();
}

void TestMasterData::customerClassRules()
{
    QFETCH(QString, name);
    QFETCH(int, classId);
    QFETCH(QString, message);
    CustomerFixture f;
    const auto failure = CheckCustomerClassName(f.db, name, classId);
    QCOMPARE(failure ? failure->message : QString(), message);
    if (!failure) {
        const int id = SaveCustomerClass(f.db, name, classId);
        QCOMPARE(CustomerName(f.db, id), name.trimmed());
        // The highest id seeded is 14, so a new class gets 15; an edit keeps its own id.
        QCOMPARE(id, classId == 0 ? 15 : classId);
    }
}

void TestMasterData::customerClassDeletion_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("class with customers")
        << QString() << 2 << u"客户分类【c】下存在客户名单，不能删除此客户分类！"_s;
    // Hidden customers still keep their class from being deleted.
    QTest::newRow("class with only hidden customers")
        << u"update picuslink set FHide=1 where FParentID=2"_s << 2
        << u"客户分类【c】下存在客户名单，不能删除此客户分类！"_s;
    QTest::newRow("empty class beside another")
        << u"delete from picuslink where FParentID=2"_s << 2 << QString();
    // Leaves only the seeded class 1, which is the last class even though it is empty.
    QTest::newRow("the only class, empty") << u"delete from picuslink where FItemID<>1"_s << 1
                                           << u"客户分类必须至少有一个，不能删除最后一个客户分类！"_s;
}

void TestMasterData::customerClassDeletion()
{
    QFETCH(QString, setup);
    QFETCH(int, classId);
    QFETCH(QString, refusal);
    CustomerFixture f;
    if (!setup.isEmpty())
        ExecSql(f.db, setup);
    // The name c in the TBases value is the one the refusal message repeats.
    const auto reason = CustomerClassDeleteRefusal(f.db, TBases{classId, 0, u"c"_s, u"picuslink"_s});
    QCOMPARE(reason.value_or(QString()), refusal);
}

void TestMasterData::rebuildingCustomerPinyin()
{
    CustomerFixture f;
    // Blanks the initials and full pinyin of customers only; class rows have FParentID 0.
    ExecSql(f.db, u"update picuslink set FCSPYM='', FQUANPIN='' where FParentID<>0"_s);
    // All five customers, the hidden one included, are rebuilt and counted.
    QCOMPARE(RebuildCustomerPinyin(f.db), 5);
    QCOMPARE(column(ExecSql(f.db, u"select FQUANPIN from picuslink where FItemID=11"_s)),
             QStringList{u"ZHANGSANJIANCAI"_s});
    // The seeded class row stays blank, so class rows are not given pinyin.
    QCOMPARE(column(ExecSql(f.db, u"select FCSPYM from picuslink where FItemID=1"_s)),
             QStringList{QString()});
}

void TestMasterData::productSearch()
{
    ProductFixture f;
    const QList<std::tuple<const char *, QString, QStringList>> cases = {
        {"barcode", u"6901"_s, {u"不锈钢螺丝"_s}},
        {"word of the description", u"精品"_s, {u"铜阀门"_s}},
        {"two words", u"外贸 DN"_s, {u"铜阀门"_s}},
        {"pinyin code", u"bxg"_s, {u"不锈钢螺丝"_s}},
        {"code, any class, ordered by name", u"P0"_s, {u"不锈钢螺丝"_s, u"铜阀门"_s}},
        {"hidden left out", u"隐藏"_s, {}},
        {"* is a character", u"M6*2"_s, {u"不锈钢螺丝"_s}},
    };
    for (const auto &[tag, text, found] : cases)
        if (!sameFor(tag,
                     names(SearchProducts(f.db, SearchWords(text)), f.db, u"cqproduct"_s, u"FModelID"_s,
                           u"FXinghao"_s),
                     found))
            return;
}

void TestMasterData::productRules()
{
    ProductFixture f;
    const QString refused = u"【产品名称+规格】已经使用，系统不允许有重复的产品名称+规格存在，请重新输入！"_s;
    const QString asked = u"【产品名称+规格】已经使用，是否继续保存？"_s;
    const QString barcodeUsed = u"【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"_s;
    struct Case
    {
        const char *tag;
        QString rule;
        int modelId;
        QString name, spec;
        QHash<QString, QString> more;
        QString message, field;
    };
    // The rule column is fed to DuplicateNamesRule: in these cases 1 refuses a duplicate
    // name+spec, 2 turns it into a question, and 0 skips the check. The duplicate cases collide
    // with product 1, A + BC.
    const QList<Case> cases = {
        {"spec without name", u"1"_s, 0, u""_s, u"M8"_s, {}, {}, {}},
        {"neither", u"1"_s, 0, u" "_s, u""_s, {}, u"【产品名称】和 【规格】必须录入一个！"_s, u"FXinghao"_s},
        {"no unit", u"1"_s, 0, u"x"_s, u""_s, {{u"FUnit"_s, u" "_s}}, u"必须输入【单位】！"_s, u"FUnit"_s},
        {"joined text meets another split", u"1"_s, 0, u"AB"_s, u"C"_s, {}, refused, u"FXinghao"_s},
        {"letter case ignored", u"1"_s, 0, u"a"_s, u"bc"_s, {}, refused, u"FXinghao"_s},
        {"asked when allowed with a hint", u"2"_s, 0, u"AB"_s, u"C"_s, {}, asked, u"FXinghao"_s},
        {"not checked otherwise", u"0"_s, 0, u"A"_s, u"BC"_s, {}, {}, {}},
        {"row itself on edit",
         u"1"_s,
         1,
         u"A"_s,
         u"BC"_s,
         {{u"ftiaoma"_s, u"690abc"_s}, {u"FBianma"_s, u"P-a"_s}},
         {},
         {}},
        {"barcode in other case",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"ftiaoma"_s, u"690abc"_s}},
         barcodeUsed,
         u"ftiaoma"_s},
        {"code exactly",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FBianma"_s, u"P02"_s}},
         u"【产品编码】已经使用，请重新输入！"_s,
         u"FBianma"_s},
        {"code in other case is another code", u"1"_s, 0, u"新"_s, u""_s, {{u"FBianma"_s, u"P-A"_s}}, {}, {}},
        {"weight",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FWeight"_s, u"1kg"_s}},
         u"【重量】输入错误！"_s,
         u"FWeight"_s},
        {"sale price 4",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FSalePrice4"_s, u"1,5"_s}},
         u"【销售价4】输入错误！"_s,
         u"FSalePrice4"_s},
        {"maximum stock",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FMaxStock"_s, u"many"_s}},
         u"【最大库存】输入错误！"_s,
         u"FMaxStock"_s},
        {"nan is no number",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FMinStock"_s, u"nan"_s}},
         u"【最小库存】输入错误！"_s,
         u"FMinStock"_s},
        {"inf is no number",
         u"1"_s,
         0,
         u"新"_s,
         u""_s,
         {{u"FSalePrice1"_s, u"-inf"_s}},
         u"【销售价1】输入错误！"_s,
         u"FSalePrice1"_s},
    };
    for (const Case &c : cases) {
        const DuplicateNames duplicates = DuplicateNamesRule(c.rule);
        // Every case saves into class 1.
        const Product product = f.product(c.modelId, 1, c.name, c.spec, c.more);
        const auto failure = CheckProduct(f.db, product, duplicates);
        if (!sameFor(c.tag, failure ? failure->message : QString(), c.message) ||
            !sameFor(c.tag, failure ? failure->field : QString(), c.field))
            return;
        // A case that ends in a question must pass when checked again with the fourth argument
        // true.
        if (failure && failure->question)
            QVERIFY2(!CheckProduct(f.db, product, duplicates, true), c.tag);
    }
}

void TestMasterData::savingAProduct()
{
    ProductFixture f;
    // The highest seeded model id is 4, so the new product gets 5.
    const int id = SaveProduct(f.db, f.product(0, 3, u" 镀锌螺母 "_s, u"M8"_s,
                                               {{u"FMinStock"_s, u"0"_s},
                                                {u"FMaxStock"_s, u""_s},
                                                {u"FJIANQTY"_s, u""_s},
                                                {u"FMemo20"_s, u"备注'二十"_s}}));
    QCOMPARE(id, 5);
    QCOMPARE(f.stored(id, u"FXinghao"_s).toString(), u"镀锌螺母"_s);
    QCOMPARE(f.stored(id, u"FXINGHAOPYM"_s).toString(), PinyinInitials(u"镀锌螺母"_s));
    // A minimum stock of 0 and a maximum left empty are both stored as −1, while an empty FJIANQTY
    // is stored as 0.
    QCOMPARE(f.stored(id, u"FMinStock"_s).toDouble(), -1.0);
    QCOMPARE(f.stored(id, u"FMaxStock"_s).toDouble(), -1.0);
    QCOMPARE(f.stored(id, u"FJIANQTY"_s).toDouble(), 0.0);
    QCOMPARE(f.stored(id, u"FIndex"_s).toInt(), 3); // after product 2 in class 3
    QCOMPARE(f.stored(id, u"FMemo20"_s).toString(), u"备注'二十"_s);
    QCOMPARE(LoadProduct(f.db, id).value(u"FMinStock"_s), QString()); // not set shows empty

    SetProductPhoto(f.db, id, QByteArray("jpeg bytes"));
    Product edited = LoadProduct(f.db, id);
    // This change of class is ignored by the save, which the check below the next save shows.
    edited.classId = 1;
    edited.values[u"FMinStock"_s] = u"5"_s;
    SaveProduct(f.db, edited);
    QCOMPARE(f.stored(id, u"FClassID"_s).toInt(), 3); // class, order and picture stay
    QCOMPARE(f.stored(id, u"FMinStock"_s).toDouble(), 5.0);
    // A save after SetProductPhoto leaves the picture in place.
    QCOMPARE(ProductPhoto(f.db, id), QByteArray("jpeg bytes"));
    SetProductPhoto(f.db, id, {});
    // An empty byte array clears the picture to NULL.
    QVERIFY(f.stored(id, u"FPhoto"_s).isNull());
}

void TestMasterData::productClassNames_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("parentId");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("message");
    const QString subUsed = u"【产品分类】已经使用，请重新输入！"_s;
    QTest::newRow("top: used") << true << u"五金HW"_s << 0 << 0 << u"【大类名称】已经使用，请重新输入！"_s;
    QTest::newRow("top: other letter case") << true << u"五金hw"_s << 0 << 0 << QString();
    QTest::newRow("top: itself on edit") << true << u"五金HW"_s << 0 << 2 << QString();
    // Sub class names are unique across all top classes: 阀门 sits under class 2 yet is refused
    // under class 1.
    QTest::newRow("sub: used under another top") << false << u"阀门"_s << 1 << 0 << subUsed;
    // A sub class may take a top class's name.
    QTest::newRow("sub: a top class's name") << false << u"五金HW"_s << 1 << 0 << QString();
    QTest::newRow("sub: without top class") << false << u"扳手"_s << 0 << 0 << u"必须选择【产品大类】！"_s;
    QTest::newRow("sub: blank") << false << u""_s << 1 << 0 << u"必须输入【产品分类】！"_s;
    // Editing sub class 3 with parent 2 moves it, and the saved FParentID then reads 2.
    QTest::newRow("sub: moved on edit") << false << u"螺丝"_s << 2 << 3 << QString();
}

void TestMasterData::productClassNames()
{
    QFETCH(bool, top);
    QFETCH(QString, name);
    QFETCH(int, parentId);
    QFETCH(int, classId);
    QFETCH(QString, message);
    ProductFixture f;
    const auto failure =
        top ? CheckTopClassName(f.db, name, classId) : CheckSubClassName(f.db, name, parentId, classId);
    QCOMPARE(failure ? failure->message : QString(), message);
    if (failure)
        return;
    const int id = SaveProductClass(f.db, name, parentId, classId);
    // The seed and the fixture use class ids 1 to 4, so a new class gets 5.
    QCOMPARE(id, classId == 0 ? 5 : classId);
    QSqlQuery q = ExecSql(f.db, u"select FParentID, FName from cqproductclass where FClassID=?"_s, {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), parentId);
    // Compared untrimmed; none of these names carries blanks.
    QCOMPARE(q.value(1).toString(), name);
}

void TestMasterData::productClassDeletion_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("classId");
    QTest::addColumn<int>("parentId");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("top class with sub classes")
        << QString() << 2 << 0 << u"产品大类【c】下存在产品分类，不能删除此产品大类！"_s;
    QTest::newRow("sub class with products")
        << QString() << 4 << 2 << u"产品分类【c】下存在产品规格，不能删除此产品分类！"_s;
    // Leaves class 1 holding only the hidden product 4, which still blocks its deletion.
    QTest::newRow("class with a hidden product")
        << u"delete from cqproduct where FModelID<>4; delete from cqproductclass where FParentID<>0"_s << 1
        << 0 << u"产品分类【c】下存在产品规格，不能删除此产品分类！"_s;
    // Only class 1 and its empty sub class 3 remain; the rule against deleting the last class does
    // not stop a sub class.
    QTest::newRow("empty sub class under the only top class")
        << u"delete from cqproduct where FClassID=3; delete from cqproductclass where FClassID in (2,4)"_s
        << 3 << 1 << QString();
    QTest::newRow("the only top class, empty")
        << u"delete from cqproduct; delete from cqproductclass where FClassID<>1"_s << 1 << 0
        << u"产品大类必须至少有一个，不能删除最后一个产品大类！"_s;
}

void TestMasterData::productClassDeletion()
{
    QFETCH(QString, setup);
    QFETCH(int, classId);
    QFETCH(int, parentId);
    QFETCH(QString, refusal);
    ProductFixture f;
    // Each statement in the setup text is sent as a separate ExecSql call.
    for (const QString &statement : setup.split(u';', Qt::SkipEmptyParts))
        ExecSql(f.db, statement);
    const auto reason =
        ProductClassDeleteRefusal(f.db, TBases{classId, parentId, u"c"_s, u"cqproductclass"_s});
    QCOMPARE(reason.value_or(QString()), refusal);
}

void TestMasterData::batchWorkTouchesOnlyProductsFiledUnderTheClass()
{
    ProductFixture f;
    // A top class lists only what is filed directly under it.
    QCOMPARE(names(ListProductsOfClass(f.db, 1), f.db, u"cqproduct"_s, u"FModelID"_s, u"FXinghao"_s),
             QStringList{u"A"_s});
    // ListProductsOfClass left out hidden product 4, yet the unit and description changes below
    // reach it, while product 2 in sub class 3 keeps its own.
    SetUnitOfClass(f.db, 1, u"米"_s);
    SetDescriptionOfClass(f.db, 1, u""_s);
    // Products 1 and 4 in class 1 get 米 and an empty description; 2 and 3 in the sub classes keep
    // 个 and their descriptions.
    QCOMPARE(column(ExecSql(f.db, u"select FUnit || '/' || FName from cqproduct order by FModelID"_s)),
             (QStringList{u"米/"_s, u"个/外贸"_s, u"个/外贸 精品"_s, u"米/"_s}));
    // Deletes products 1 and 4, the hidden one included, and leaves the sub classes' products
    // alone.
    DeleteProductsOfClass(f.db, 1);
    QCOMPARE(column(ExecSql(f.db, u"select FModelID from cqproduct order by FModelID"_s)),
             (QStringList{u"2"_s, u"3"_s}));
}

void TestMasterData::freeFieldCaptionsComeFromTheGridSettings()
{
    ProductFixture f;
    ExecSql(
        f.db,
        u"update picxGridsetting set fshowname='颜色' where ftablename='cqproduct' and ffieldname='FMemo3'"_s);
    ExecSql(
        f.db,
        u"update picxGridsetting set fshowname='' where ftablename='cqproduct' and ffieldname='FMemo4'"_s);
    const QHash<QString, QString> captions = ProductFieldCaptions(f.db);
    // Keys are the field names in capitals, whatever case the grid settings use.
    QCOMPARE(captions.value(u"FMEMO3"_s), u"颜色"_s);
    // A blank caption leaves the field out of the map.
    QVERIFY(!captions.contains(u"FMEMO4"_s));
    // A field whose grid setting was not changed keeps the caption from the seed.
    QCOMPARE(captions.value(u"FLINKPROPERTY5"_s), u"关联属性5"_s);
    QVERIFY(!captions.contains(u"FXINGHAO"_s));
}

void TestMasterData::listColumnsNeverTakeStoredTextAsSql()
{
    CustomerFixture f;
    // Stores a subquery where a field name belongs, to show that the list query does not take it
    // as SQL.
    ExecSql(f.db, u"update picxGridsetting set ffieldname='(select group_concat(FPassword) from cq_user)'"
                  " where ftablename='picuslink' and ffieldname='fgroup'"_s);
    ExecSql(f.db, u"update picxGridsetting set ffieldname='fnosuchcolumn' where ftablename='picuslink'"
                  " and ffieldname='ffax'"_s);
    // After the id, the columns follow the grid settings; fgroup is at position 1 and ffax at 7.
    const QStringList fields = ListSelectColumns(f.db, kCustomerListKey, kCustomerTable).split(u',');
    QCOMPARE(fields.at(0), u"FItemID"_s);
    QCOMPARE(fields.at(1), u"''"_s);
    QCOMPARE(fields.at(7), u"''"_s);
    // The altered and unknown names still take their places as '', so the column count does not
    // change.
    QCOMPARE(fields.size(), 11);
}

QTEST_GUILESS_MAIN(TestMasterData)
#include "tst_masterdata.moc"
