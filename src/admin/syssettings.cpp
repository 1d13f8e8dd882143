/*
 * Defines the parameters the settings window edits, turns the stored record into the texts it
 * shows, checks those texts, and saves them along with the own company's row. SettingFields is the
 * fixed table of fields; CurrentSettings fills the window's map from the record, CheckSettings
 * normalizes and validates that map in place, and SaveSettings writes it and the company columns
 * in one transaction. The checks rewrite as they go, trimming text and filling defaults for empty
 * boxes, so what is saved is what was checked. CheckSettings must run before SaveSettings, and the
 * numbering-digits rule before the start-number check, which reads its parsed value.
 */
#include "syssettings.h"

#include "core/database.h"
#include "core/numberpattern.h"
#include "core/sysparas.h"
#include "upgrade/updateinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using enum SettingKind;
using enum SettingsPage;

const QString kUpdateAddressParameter = u"inf文件的互联网路径"_s;

QList<SettingChoice> yesNo()
{
    // A two-choice group stored as "1" for yes and "0" for no.
    return {{u"1"_s, u"是"_s}, {u"0"_s, u"否"_s}};
}

QList<SettingChoice> sameTexts(const QStringList &texts)
{
    // For List fields whose stored value is the item text itself.
    QList<SettingChoice> choices;
    for (const QString &text : texts)
        choices << SettingChoice{text, text};
    return choices;
}

QList<SettingField> makeFields()
{
    // The numbering style list stores each style's position plus one, so the first style is "1".
    QList<SettingChoice> styles;
    for (qsizetype i = 0; i < BillNumberStyles().size(); ++i)
        styles << SettingChoice{QString::number(i + 1), BillNumberStyles().at(i)};
    const QStringList patterns = {u"#0"_s,    u"#0.0"_s,    u"#0.00"_s,    u"#0.000"_s,    u"#0.0000"_s,
                                  u"#,##0"_s, u"#,##0.0"_s, u"#,##0.00"_s, u"#,##0.000"_s, u"#,##0.0000"_s};
    // Each entry gives parameter, control name, caption, kind, page, then optionally choices,
    // hint, minimum and maximum; the order is both the window's and the writing order.
    return {
        {u"自动查单天数"_s, u"edAutoSearchDay"_s, u"查询单据时自动查单天数:"_s, Number, Basic, {}, {}, 2, 20000},
        {u"条形码最短长度"_s, u"edtiaomaqty"_s, u"条形码构成的最少位数:"_s, Number, Basic, {}, {}, 3, 20},
        {u"启用条码功能"_s, u"cbtiaomastart"_s, u"启用条码功能"_s, Check, Basic},
        {u"条码自动输入数量"_s, u"edTIAOMAINPUTQTY"_s, u"条码开单自动输入数量:"_s, Text, Basic},
        {u"默认单据行数"_s, u"edDefRowCount"_s, u"默认单据行数:"_s, Number, Basic, {}, {}, 3, 99},
        {u"默认税率"_s, u"edDEFAULTSHUILV"_s, u"默认税率:"_s, Text, Basic},
        {u"默认客户"_s, u"eddefaultcs"_s, u"默认客户名称:"_s, Text, Basic},
        {u"销售单列取数来自"_s,
         u"rbcpk"_s,
         u"销售单列取数来自:"_s,
         Choice,
         Basic,
         {{u"1"_s, u"产品库"_s}, {u"2"_s, u"单据"_s}, {u"3"_s, u"客户独立产品"_s}}},
        {u"产品重复处理方式"_s,
         u"rbnorepeat"_s,
         u"产品重复处理方式:"_s,
         Choice,
         Basic,
         {{u"1"_s, u"不允许重复"_s}, {u"2"_s, u"提示,但允许重复"_s}}},
        {u"名称型号规格"_s,
         u"rbxg1"_s,
         u"名称型号规格:"_s,
         Choice,
         Basic,
         {{u"1"_s, u"名称规格必录其一"_s}, {u"2"_s, u"名称规格必录"_s}, {u"3"_s, u"描述名称规格必录其一"_s}}},
        {u"保存成功是否提示"_s,
         u"rbsavehint"_s,
         u"保存成功是否提示:"_s,
         Choice,
         Basic,
         {{u"1"_s, u"弹出提示"_s}, {u"0"_s, u"不提示（有误仍提示）"_s}}},
        {u"保存成功,自动开新单"_s, u"AutoNewBill"_s, u"保存成功,自动开新单:"_s, Choice, Basic, yesNo()},
        {u"是否显示重量合计"_s, u"SHOWWEIGHT"_s, u"是否显示重量合计:"_s, Choice, Basic, yesNo()},
        {u"显示大写"_s, u"showdaxie"_s, u"显示大写:"_s, Choice, Basic, yesNo()},
        {u"查单界面数据展示方式"_s,
         u"BILLSHOWSTYLE"_s,
         u"查单界面数据展示方式:"_s,
         Choice,
         Basic,
         {{u"1"_s, u"平铺方式"_s}, {u"0"_s, u"直列方式"_s}}},
        {u"显示主界面LOGO"_s, u"SHOWMAINLOGO"_s, u"显示主界面LOGO:"_s, Choice, Basic, yesNo()},
        {u"退出时自动备份数据库"_s, u"AUTOBACKUPDirectory"_s, u"系统关闭时备份数据:"_s, Folder, Basic},
        {u"未打印的颜色"_s, u"C_WDY"_s, u"未打印单据颜色:"_s, Colour, Basic},
        {u"已打印的颜色"_s, u"C_YDY"_s, u"已打印单据颜色:"_s, Colour, Basic},
        {u"已签回的颜色"_s, u"C_YQH"_s, u"已签回单据颜色:"_s, Colour, Basic},
        {u"已作废的颜色"_s, u"C_YZF"_s, u"已作废单据颜色:"_s, Colour, Basic},

        {u"自动保存送货单成本价"_s, u"AutoSaveCB"_s, u"自动保存销售送货单成本价:"_s, Choice, Billing,
         yesNo()},
        {u"销售送货单价使用客户折扣率"_s, u"PRICEZHEKOU"_s, u"销售单据中自动填充的单价需要乘以客户折扣率:"_s,
         Choice, Billing, yesNo()},
        {u"填充单据单价来源于"_s, u"edPriceSource"_s, u"销售单据中，自动填充的单价来源于:"_s, List, Billing,
         sameTexts({u"出厂价"_s, u"销售价1"_s, u"销售价2"_s, u"销售价3"_s, u"销售价4"_s, u"销售价5"_s,
                    u"最近该产品售价"_s, u"最近该客户售价"_s, u"客户关联产品价格"_s})},
        {u"自动填充的客户资料来源"_s, u"edCSINFOSOURCE"_s, u"销售单据中，自动填充的客户资料来源于:"_s, List,
         Billing, sameTexts({u"最近单据"_s, u"客户资料"_s})},
        {u"自动记录客户信息到客户资料库中"_s, u"AUTOSAVECSINFO"_s, u"自动记录客户信息到客户资料库中:"_s,
         Choice, Billing, yesNo()},
        {u"自动记录产品资料到产品库中"_s, u"AUTOSAVEMODEL"_s, u"自动记录产品信息到产品库中:"_s, Choice,
         Billing, yesNo()},
        {u"自动填充单据单价"_s, u"AutoFillPrice"_s, u"自动填充单据单价和成本价格:"_s, Choice, Billing,
         yesNo()},
        {u"送货单自动填写个人成本"_s, u"rbzeroprice"_s, u"送货单保存时，如成本价格为零，则取单价列值:"_s,
         Choice, Billing, yesNo()},
        {u"使用指定打印模板打印送货单"_s, u"cbONLYMODULE"_s, u"使用指定打印模板打印送货单:"_s, List, Billing},
        {u"根据规格推导计算数量"_s, u"GuigeToQty"_s, u"是否根据规格推导计算数量(支持乘法):"_s, Choice,
         Billing, yesNo()},
        {u"规格推导计算数量后分母参数"_s,
         u"edGuigeToQtyFM"_s,
         u"分母参数:"_s,
         Text,
         Billing,
         {},
         u"即规格采用乘法推导后，除以该参数。"_s},
        {u"推导性数量的算法"_s,
         u"TUIDAOSUANFA"_s,
         u"推导性数量的算法:"_s,
         Choice,
         Billing,
         {{u"0"_s, u"①*②*③*④"_s}}},
        {u"规格推导计算数量分隔符"_s, u"edGuigeToQtyFG"_s, u"根据规格推导计算数量时，数字间的分隔符号:"_s,
         Text, Billing},
        {u"记忆送货单中的备注"_s, u"REMSALEMEMO"_s, u"记忆送货单中的备注:"_s, Choice, Billing, yesNo()},

        {u"inf文件的互联网路径"_s, u"edUPDATEINF"_s, u"inf文件的互联网路径:"_s, Address, Other, {},
         u"在线升级读取的升级信息文件地址，必须以 https:// 开头"_s},
        {u"数量精度"_s, u"edqtyround"_s, u"数量精度:"_s, Pattern, Other, sameTexts(patterns)},
        {u"单价精度"_s, u"edpriceround"_s, u"单价精度:"_s, Pattern, Other, sameTexts(patterns)},
        {u"金额精度"_s, u"edjineround"_s, u"金额精度:"_s, Pattern, Other, sameTexts(patterns)},
        {u"重量精度"_s, u"edweightround"_s, u"重量精度:"_s, Pattern, Other, sameTexts(patterns)},

        {u"单据编号方式"_s, u"cbBILLNOSTYLE"_s, u"单据编号方式:"_s, List, Numbering, styles},
        {u"单据编号流水号位数"_s, u"edBILLNODECIMAL"_s, u"流水编号位数:"_s, Number, Numbering, {}, {}, 2, 10},
        {u"起始单号"_s, u"edBEGINBILLNO"_s, u"起始单号:"_s, Text, Numbering},
        {u"默认打印机"_s, u"edPRINTERNAME"_s, u"默认打印机:"_s, List, Numbering},
    };
}

std::optional<qlonglong> wholeNumber(const QString &text)
{
    bool ok = false;
    // Text that is empty, has a decimal point or overflows 64 bits gives nothing, so "7.0" is not
    // a whole number.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Only finite values count as numbers.
    return ok && std::isfinite(value);
}

// An empty box takes its default; the text must be a whole number within the field's bounds.
std::optional<SettingsRefusal> checkWhole(QHash<QString, QString> &values, const QString &parameter,
                                          const QString &fallback, int minimum, const QString &notNumber,
                                          const QString &tooSmall, const QString &tooLarge)
{
    // The map entry is rewritten in place, so the trimmed or defaulted text is what gets saved.
    QString &value = values[parameter];
    value = value.trimmed();
    if (value.isEmpty())
        value = fallback;
    const std::optional<qlonglong> number = wholeNumber(value);
    if (!number)
        return SettingsRefusal{notNumber, parameter};
    // The minimum itself is accepted: a row count of 3 passes.
    if (*number < minimum)
        return SettingsRefusal{tooSmall, parameter};
    // The upper bound comes from the field table and applies only to Number fields. "120" for
    // 默认单据行数 is refused with maximum 99.
    for (const SettingField &field : SettingFields())
        if (field.parameter == parameter && field.kind == SettingKind::Number && *number > field.maximum)
            return SettingsRefusal{tooLarge.arg(field.maximum), parameter};
    return std::nullopt;
}

// The three whole-number boxes with a default. The same fallback replaces an unreadable stored
// value in CurrentSettings. 单据编号流水号位数 comes before the start-number check, which dereferences its
// parsed value.
const struct
{
    const char16_t *parameter;
    const char16_t *fallback;
    int minimum;
    const char16_t *notNumber;
    const char16_t *tooSmall;
    const char16_t *tooLarge;
} kWholeNumbers[] = {
    {u"默认单据行数", u"11", 3, u"默认单据行数输入错误，请更正!", u"默认单据行数必须大于3，请更正!",
     u"默认单据行数不能超过%1，请更正!"},
    {u"自动查单天数", u"7", 2, u"自动查单天数输入错误，请更正!", u"自动查单天数必须大于2，请更正!",
     u"自动查单天数不能超过%1，请更正!"},
    {u"单据编号流水号位数", u"3", 2, u"流水编号位数输入错误，请更正!", u"流水编号位数必须大于2，请更正!",
     u"流水编号位数不能超过%1，请更正!"},
};

std::optional<SettingsRefusal> checkStartNumber(QHash<QString, QString> &values)
{
    const QString parameter = u"起始单号"_s;
    QString &value = values[parameter];
    value = value.trimmed();
    // An empty start number becomes "0", which always passes.
    if (value.isEmpty())
        value = u"0"_s;
    const std::optional<qlonglong> number = wholeNumber(value);
    if (!number)
        return SettingsRefusal{u"起始单号设置错误，必须输入数字!"_s, parameter};
    // The width is capped at 18 so 10^width − 1 still fits in a 64-bit integer. With width 3 the
    // largest start number is 999, and "1000" is refused.
    const int width = int(std::min<qlonglong>(18, *wholeNumber(values.value(u"单据编号流水号位数"_s))));
    if (value != u"0"_s && *number > qlonglong(std::pow(10.0, width)) - 1)
        return SettingsRefusal{u"起始单号设置过大，请重新设置!"_s, parameter};
    return std::nullopt;
}

// An optional number: empty, or a number in (above, atMost] (above itself allowed when
// aboveIncluded). A tax rate of 1e308 or a barcode quantity of -1e308 is no value anyone means.
struct NumberRange
{
    double above;
    bool aboveIncluded;
    double atMost;
    const char16_t *outOfRange;
};

std::optional<SettingsRefusal> checkOptionalNumber(QHash<QString, QString> &values, const QString &parameter,
                                                   const QString &message, const NumberRange &range)
{
    QString &value = values[parameter];
    value = value.trimmed();
    // An empty optional number stays empty and is accepted.
    if (value.isEmpty())
        return std::nullopt;
    if (!isNumber(value))
        return SettingsRefusal{message, parameter};
    // Out-of-range values get the range's own message rather than the not-a-number one.
    const double number = value.toDouble();
    // With the tax range, "0" and "100" pass and "-1" does not; the barcode range refuses "0"
    // because its lower bound is excluded.
    const bool aboveOk = range.aboveIncluded ? number >= range.above : number > range.above;
    if (!aboveOk || number > range.atMost)
        return SettingsRefusal{QString::fromUtf16(range.outOfRange), parameter};
    return std::nullopt;
}

// A tax rate is written as a fraction (0.13) or in percent (13): either way between 0 and 100.
constexpr NumberRange kTaxRateRange{0, true, 100, u"默认税率必须在0到100之间，请更正!"};
// What one scan puts on a line.
constexpr NumberRange kBarcodeQuantityRange{0, false, 1000000,
                                            u"“条码开单自动输入数量”必须大于0且不超过1000000，请更正!"};

} // namespace

const QList<SettingField> &SettingFields()
{
    // Built once on first use; the reference stays valid for the rest of the program.
    static const QList<SettingField> fields = makeFields();
    return fields;
}

QHash<QString, QString> CurrentSettings(TSysParas &sys)
{
    QHash<QString, QString> values;
    for (const SettingField &field : SettingFields()) {
        // A parameter the record does not hold shows as empty text.
        const QString *stored = sys.parameterField(field.parameter);
        QString value = stored ? *stored : QString();
        if (field.kind == Pattern && value.trimmed().isEmpty())
            value = u"#0.00"_s;
        // An unreadable number takes its rule's default, for example "7" for 自动查单天数. A number
        // without a rule, such as 条形码最短长度, falls back to the field's minimum, 3. Stored values are
        // not range-checked here.
        if (field.kind == Number && !wholeNumber(value))
            for (const auto &rule : kWholeNumbers)
                if (field.parameter == QString::fromUtf16(rule.parameter))
                    value = QString::fromUtf16(rule.fallback);
        if (field.kind == Number && !wholeNumber(value))
            value = QString::number(field.minimum);
        values.insert(field.parameter, value);
    }
    return values;
}

std::optional<SettingsRefusal> CheckSettings(QHash<QString, QString> &values, bool autoBackup,
                                             bool deriveQuantity)
{
    // An empty numbering style becomes "1", the first style.
    QString &style = values[u"单据编号方式"_s];
    if (style.trimmed().isEmpty())
        style = u"1"_s;
    // Checks stop at the first refusal, but normalizations already made stay in the map.
    for (const auto &rule : kWholeNumbers)
        if (auto refusal = checkWhole(values, QString::fromUtf16(rule.parameter),
                                      QString::fromUtf16(rule.fallback), rule.minimum,
                                      QString::fromUtf16(rule.notNumber), QString::fromUtf16(rule.tooSmall),
                                      QString::fromUtf16(rule.tooLarge)))
            return refusal;
    if (auto refusal = checkStartNumber(values))
        return refusal;
    if (auto refusal = checkWhole(values, u"条形码最短长度"_s, u"3"_s, 3, u"条码最少位数输入错误，请更正!"_s,
                                  u"条码最少位数必须大于3，请更正!"_s, u"条码最少位数不能超过%1，请更正!"_s))
        return refusal;
    if (auto refusal =
            checkOptionalNumber(values, u"默认税率"_s, u"默认税率输入错误，请更正!"_s, kTaxRateRange))
        return refusal;
    if (auto refusal = checkOptionalNumber(values, u"条码自动输入数量"_s,
                                           u"“条码开单自动输入数量”输入错误，请更正!"_s, kBarcodeQuantityRange))
        return refusal;

    QString &folder = values[u"退出时自动备份数据库"_s];
    // When automatic backup is off the folder is stored empty.
    folder = autoBackup ? folder.trimmed() : QString();
    if (autoBackup && (folder.isEmpty() || !QFileInfo(folder).isDir()))
        return SettingsRefusal{u"数据备份存放目录不正确，请选择正确的存放目录!"_s, u"退出时自动备份数据库"_s};

    QString &separator = values[u"规格推导计算数量分隔符"_s];
    separator = separator.trimmed();
    QString &divisor = values[u"规格推导计算数量后分母参数"_s];
    divisor = divisor.trimmed();
    // An empty divisor becomes "1"; it must be a number only when quantities are derived.
    if (divisor.isEmpty())
        divisor = u"1"_s;
    if (deriveQuantity) {
        if (separator.isEmpty())
            return SettingsRefusal{u"根据规格推导计算数量时，必须输入数字间的分隔符号!"_s,
                                   u"规格推导计算数量分隔符"_s};
        if (!isNumber(divisor))
            return SettingsRefusal{u"分母参数设置错误，必须输入数字!"_s, u"规格推导计算数量后分母参数"_s};
    } else if (separator.isEmpty()) {
        // Without derivation an empty separator is stored as "*".
        separator = u"*"_s;
    }
    QString &address = values[kUpdateAddressParameter];
    address = address.trimmed();
    // An empty address is accepted; any other address is parsed strictly before the address rule
    // is applied.
    if (!address.isEmpty() && !IsAllowedUpdateAddress(QUrl(address, QUrl::StrictMode)))
        return SettingsRefusal{u"inf文件的互联网路径必须是以 https:// 开头的完整地址，请更正!"_s,
                               kUpdateAddressParameter};
    for (const SettingField &field : SettingFields()) {
        if (field.kind != Pattern)
            continue;
        QString &pattern = values[field.parameter];
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            pattern = u"#0.00"_s;
        // Checked here too: Enter saves without ever leaving the box.
        if (!PatternExample(pattern))
            return SettingsRefusal{u"数据精度格式设置错误！"_s, field.parameter};
    }
    return std::nullopt;
}

std::optional<QString> PatternExample(const QString &pattern)
{
    // An empty pattern skips the parse check and is formatted as it is.
    if (!pattern.trimmed().isEmpty() && !ParseNumberPattern(pattern.trimmed()))
        return std::nullopt;
    const QString example = FormatNumber(1234.56, pattern.trimmed());
    // A pattern whose output cannot be read back as a cell number is refused.
    if (!ParseCellNumber(example))
        return std::nullopt;
    return example;
}

const QList<CompanyField> &CompanyFields()
{
    // The order here is the column order of LoadCompany's select.
    static const QList<CompanyField> fields = {
        {u"FCName"_s, u"公司名称:"_s},
        {u"FCSimpleName"_s, u"公司简称:"_s},
        {u"FCSEnglishName"_s, u"英文名称:"_s},
        {u"FCAddress"_s, u"公司地址:"_s},
        {u"FCEnglishAddress"_s, u"英文地址:"_s},
        {u"FCPhone"_s, u"联系电话:"_s},
        {u"FCFax"_s, u"传真号码:"_s},
        {u"FCLinker"_s, u"联系人员:"_s},
        {u"FCPostCode"_s, u"邮政编码:"_s},
        {u"FCMail"_s, u"电子邮件:"_s},
        {u"FCHttp"_s, u"公司网址:"_s},
        {u"FBank"_s, u"开户银行:"_s},
        {u"FAccount"_s, u"银行账号:"_s},
        {u"FShuihao"_s, u"税务登记证号:"_s},
    };
    return fields;
}

QHash<QString, QString> LoadCompany(const QSqlDatabase &db)
{
    QStringList columns;
    for (const CompanyField &field : CompanyFields())
        columns << field.column;
    QSqlQuery query =
        ExecSql(db, u"select "_s + columns.join(u',') + u" from cqcompanyinfo where FItemID=1"_s);
    QHash<QString, QString> company;
    const bool found = query.next();
    // Value i is column i. When row 1 is missing every column maps to empty text, so the form
    // still gets all fourteen keys.
    for (int i = 0; i < columns.size(); ++i)
        company.insert(columns.at(i), found ? query.value(i).toString() : QString());
    return company;
}

void SaveSettings(const QSqlDatabase &db, TSysParas &sys, const QHash<QString, QString> &values,
                  const QHash<QString, QString> &company)
{
    // The record is changed on a copy and handed back only after the commit, so a thrown error
    // leaves the caller's record as it was.
    TSysParas changed = sys;
    Transaction transaction(db);
    for (const SettingField &field : SettingFields())
        SaveSysParameter(db, changed, field.parameter, values.value(field.parameter).trimmed());
    // A firm whose row was lost gets it back rather than losing the data typed.
    ExecSql(db, u"insert into cqcompanyinfo(FItemID) select 1 where not exists "
                "(select FItemID from cqcompanyinfo where FItemID=1)"_s);
    // Column names come only from the fixed field list; the values are bound parameters.
    for (const CompanyField &field : CompanyFields())
        ExecSql(db, u"update cqcompanyinfo set "_s + field.column + u"=? where FItemID=1"_s,
                {company.value(field.column).trimmed()});
    transaction.commit();
    sys = changed;
}

QStringList SaleBillTemplateNames(const QSqlDatabase &db)
{
    // Only templates whose FGongnengID is 103, in FItemID order, names trimmed.
    QSqlQuery query = ExecSql(
        db, u"select FFileName from pntTemplate where FGongnengID=? order by FGongnengID,FItemID"_s, {103});
    QStringList names;
    while (query.next())
        names << query.value(0).toString().trimmed();
    return names;
}

const QStringList &BillNumberStyles()
{
    // The list position plus one is the stored value, so the stored values run from "1" to "10".
    static const QStringList styles = {
        u"1、直接流水编号(如：00001)"_s,
        u"2、按年月+流水编号(如：2010050001)"_s,
        u"3、按年月日+流水编号(如：20100516001)"_s,
        u"4、前缀+直接流水编号(如：XS-00001)"_s,
        u"5、前缀+按年月+流水编号(如：XS-2010050001)"_s,
        u"6、前缀+按年月日+流水编号(如：XS-20100516001)"_s,
        u"7、年月日时分秒(如：20100516105834)"_s,
        u"8、前缀+年月日时分秒(如：XS-20100516105834)"_s,
        u"9、客户编码+“-”+按年+流水编号(如:JS-2013001)"_s,
        u"10、客户编码+“-”+按年月+流水编号(如:JS-201304001)"_s,
    };
    return styles;
}

