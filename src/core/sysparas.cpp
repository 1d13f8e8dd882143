/*
 * Binds the text rows of the pisysparameter table to the fields of TSysParas. A table pairing each
 * stored name with a member pointer lets parameterField turn a name into the address of one field
 * of a given record. LoadSysParas fills the record from the rows and then applies fallbacks.
 * SaveSysParameter writes one row and the matching field through the same lookup, so the table is
 * the one place where a name and its field are paired.
 */
#include "sysparas.h"

#include "apphome.h"
#include "database.h"
#include "dataservices.h"
#include "settingfile.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// One stored parameter name paired with a pointer to the TSysParas member that holds it, applied
// to a record as this->*field.
struct ParameterField
{
    const char16_t *name;
    QString TSysParas::*field;
};

// Names must equal the FName column character for character; a name listed twice would only ever
// reach its first field, since the lookup stops at the first match.
const ParameterField kParameters[] = {
    {u"数量精度", &TSysParas::qtyround},
    {u"单价精度", &TSysParas::priceround},
    {u"金额精度", &TSysParas::jineround},
    {u"重量精度", &TSysParas::weighrround},
    {u"默认客户", &TSysParas::DefaultCS},
    {u"默认单据行数", &TSysParas::DefRowCount},
    {u"显示大写", &TSysParas::showdaxie},
    {u"销售单列取数来自", &TSysParas::xsdqslzy},
    {u"产品重复处理方式", &TSysParas::cprepeathint},
    {u"名称型号规格", &TSysParas::savepanduan},
    {u"保存成功是否提示", &TSysParas::savehint},
    {u"送货单自动填写个人成本", &TSysParas::GRCBZERO},
    {u"条形码最短长度", &TSysParas::tiaomaweishu},
    {u"启用条码功能", &TSysParas::tiaomastart},
    {u"保存成功,自动开新单", &TSysParas::AutoNewBill},
    {u"自动保存送货单成本价", &TSysParas::AutoSaveCB},
    {u"自动填充单据单价", &TSysParas::AutoFillPrice},
    {u"填充单据单价来源于", &TSysParas::PriceSource},
    {u"上次保存数据库的日期", &TSysParas::BackUpDate},
    {u"销售送货单价使用客户折扣率", &TSysParas::PRICEZHEKOU},
    {u"SHOWFUNCTION", &TSysParas::SHOWFUNCTION},
    {u"自动填充的客户资料来源", &TSysParas::CSINFOSOURCE},
    {u"自动记录客户信息到客户资料库中", &TSysParas::AUTOSAVECSINFO},
    {u"自动查单天数", &TSysParas::AutoSearchDay},
    {u"退出时自动备份数据库", &TSysParas::AUTOBACKUP},
    {u"是否显示重量合计", &TSysParas::SHOWWEIGHT},
    {u"单据编号方式", &TSysParas::BILLNOSTYLE},
    {u"单据编号流水号位数", &TSysParas::BILLNODECIMAL},
    {u"使用指定打印模板打印送货单", &TSysParas::ONLYMODULE},
    {u"根据规格推导计算数量", &TSysParas::GuigeToQty},
    {u"规格推导计算数量分隔符", &TSysParas::GuigeToQtyFG},
    {u"规格推导计算数量后分母参数", &TSysParas::GuigeToQtyFM},
    {u"显示主界面LOGO", &TSysParas::SHOWMAINLOGO},
    {u"记忆送货单中的备注", &TSysParas::REMSALEMEMO},
    {u"查单界面数据展示方式", &TSysParas::BILLSHOWSTYLE},
    {u"自动记录产品资料到产品库中", &TSysParas::AUTOSAVEMODEL},
    {u"推导性数量的算法", &TSysParas::TUIDAOSUANFA},
    {u"起始单号", &TSysParas::BEGINBILLNO},
    {u"默认打印机", &TSysParas::PRINTERNAME},
    {u"默认税率", &TSysParas::DEFAULTSHUILV},
    {u"条码自动输入数量", &TSysParas::TIAOMAINPUTQTY},
    {u"未打印的颜色", &TSysParas::COLOR_WDY},
    {u"已打印的颜色", &TSysParas::COLOR_YDY},
    {u"已签回的颜色", &TSysParas::COLOR_YQH},
    {u"已作废的颜色", &TSysParas::COLOR_YZF},
};

// Kept out of kParameters and tested first by parameterField; its value goes to UPDATEINF.
const auto kUpdateInfoParameter = u"inf文件的互联网路径";

// Runs after the rows are read, so a parameter with no row and one stored as blank or only spaces
// (values are trimmed) both end with the fallback: an empty BEGINBILLNO becomes "0" and each empty
// colour "$FFFFFFFF".
void applyFallbacks(TSysParas &paras)
{
    if (paras.BEGINBILLNO.isEmpty())
        paras.BEGINBILLNO = u"0"_s;
    for (QString *colour : {&paras.COLOR_WDY, &paras.COLOR_YDY, &paras.COLOR_YQH, &paras.COLOR_YZF})
        if (colour->isEmpty())
            *colour = u"$FFFFFFFF"_s;
}

} // namespace

QString *TSysParas::parameterField(const QString &parameterName)
{
    // Names match exactly, as stored.
    if (parameterName == QString::fromUtf16(kUpdateInfoParameter))
        return &UPDATEINF;
    // A linear search over the table, comparing whole names; the first match wins.
    for (const ParameterField &parameter : kParameters)
        if (parameterName == QString::fromUtf16(parameter.name))
            return &(this->*parameter.field);
    return nullptr;
}

void LoadSysParas(const QSqlDatabase &db, const AppHome &home, TSysParas &paras)
{
    // ExePath always ends with a slash, so other code can append a file name directly.
    paras.ExePath = home.root() + u'/';
    home.createWorkingFolders();
    QSqlQuery query =
        ExecSql(db, u"select FName,FParameter from pisysparameter where fhide=0 order by findex asc"_s);
    // Rows with a name the table does not know are skipped; a later row with the same name
    // overwrites the earlier value, because rows arrive in FIndex order.
    while (query.next()) {
        if (QString *field = paras.parameterField(query.value(0).toString()))
            *field = query.value(1).toString().trimmed();
    }
    applyFallbacks(paras);
    // Not a stored parameter (parameterField has no name for it), so it is set here on every load.
    paras.IN_VERSION = u"v1.1"_s;
    ExtractStoredPicture(db, home, u"COMLOGO.gif"_s);
}

void SaveSysParameter(const QSqlDatabase &db, TSysParas &paras, const QString &name, const QString &value)
{
    QSqlQuery update = ExecSql(db, u"update pisysparameter set fparameter=? where fname=?"_s, {value, name});
    // No row matched the name, so one is added at the next FIndex with FHide 0, which LoadSysParas
    // reads back at the next start.
    if (update.numRowsAffected() == 0) {
        const QString index = GetNextID(db, u"pisysparameter"_s, u"FIndex"_s);
        ExecSql(db, u"insert into pisysparameter(FName,FParameter,FHide,FIndex) values(?,?,0,?)"_s,
                {name, value, index.toInt()});
    }
    // Unlike LoadSysParas, the value is stored and kept as given, without trimming.
    if (QString *field = paras.parameterField(name))
        *field = value;
}

void SaveUserList(const QSqlDatabase &db, const QString &settingFile)
{
    // Only rows with FValid=1 are listed, in FUserID order, and the names are joined with commas
    // into one setting value.
    QSqlQuery query = ExecSql(db, u"select FUserName from cq_user where FValid=1 order by FUserID"_s);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    WriteSetting(settingFile, u"SYSTEM"_s, u"USERLIST"_s, names.join(u','));
}
