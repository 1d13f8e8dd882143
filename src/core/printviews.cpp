/*
 * Builds the SQL views bill printing reads, one row per cqsalebill line joined to company row 1,
 * with the captions of kColumns as column names. viewSql turns each entry into "expression as
 * caption", leaves price or amount columns out of the reduced views, and wraps GivenBack columns
 * so a return note prints its quantities and amounts positive. CreatePrintViews also makes
 * piNullPntTable, one row of empty texts under the same names; ReplacePrintViews only drops and
 * rebuilds the three views.
 */
#include "printviews.h"

#include "database.h"

using namespace Qt::StringLiterals;

namespace {

// Price columns appear only in pntSaleBill; Amount columns also in pntSaleBillNoPrice.
enum class Money { None, Price, Amount };

// A return note (ftype 2) stores its quantities and amounts negative; its print shows them as given back.
enum class Sign { Kept, GivenBack };

struct PrintColumn
{
    // name is the column's caption in the views; expression is raw SQL over the aliases b and c.
    const char16_t *name;
    const char16_t *expression;
    Money money = Money::None;
    Sign sign = Sign::Kept;
};

// b = the bill line, c = the company row 1.
const PrintColumn kColumns[] = {
    {u"单据内码", u"b.FInterID"},
    {u"序号", u"b.FEntryID"},
    {u"送货单号", u"b.fbillno"},
    {u"自编单号", u"b.fzbbillno"},
    {u"送货日期", u"b.FDate"},
    {u"单据状态", u"b.FBillStatus"},
    {u"客户名称", u"b.fcs"},
    {u"客户编号", u"b.fcsbianma"},
    {u"客户地址", u"b.fcsaddress"},
    {u"客户电话", u"b.fcsphone"},
    {u"客户传真", u"b.fcsfax"},
    {u"客户联系人", u"b.fcslinker"},
    {u"联系人电话", u"b.fcslinkerphone"},
    {u"送货地址", u"b.faddress"},
    {u"制单人员", u"b.fzhidan"},
    {u"制单时间", u"b.fzhidantime"},
    {u"打印人员", u"b.fdayin"},
    {u"打印时间", u"b.fdayintime"},
    {u"业务员", u"b.fyewuyuan"},
    {u"经手人", u"b.fjingshou"},
    {u"送货司机", u"b.fsiji"},
    {u"车牌号码", u"b.fchepai"},
    {u"付款方式", u"b.fpaystyle"},
    {u"订单号", u"b.forderno"},
    {u"合同号", u"b.fcontractno"},
    {u"发票号", u"b.finvoiceno"},
    {u"单据备注", u"b.fmemo"},
    {u"备注2", u"b.FMemo2"},
    {u"备注3", u"b.FMemo3"},
    {u"备注4", u"b.FMemo4"},
    {u"备注5", u"b.FMemo5"},
    {u"产品编码", u"b.FBIANMA"},
    {u"产品名称", u"b.fxinghao"},
    {u"产品描述", u"b.fname"},
    {u"规格", u"b.fguige"},
    {u"单位", u"b.funit"},
    {u"数量", u"b.fqty", Money::None, Sign::GivenBack},
    {u"单价", u"b.fprice", Money::Price},
    {u"金额", u"b.famount", Money::Amount, Sign::GivenBack},
    {u"第二单位", u"b.FUnit2"},
    {u"第二数量", u"b.FQty2", Money::None, Sign::GivenBack},
    {u"第二单价", u"b.FPrice2", Money::Price},
    {u"重量", u"b.fweight", Money::None, Sign::GivenBack},
    {u"件数", u"b.FJIANQTY", Money::None, Sign::GivenBack},
    {u"折扣", u"b.FZhekou"},
    {u"折扣金额", u"b.FZhekouAmount", Money::Amount, Sign::GivenBack},
    {u"折前金额", u"b.FAmountBefore", Money::Amount, Sign::GivenBack},
    {u"税率", u"b.FShuilv"},
    {u"颜色", u"b.fcolor"},
    {u"包装", u"b.FPack"},
    {u"款式", u"b.fstyle"},
    {u"批号", u"b.FBatchNo"},
    {u"行备注", u"b.fdescription"},
    {u"行备注2", u"b.fdescription2"},
    {u"行备注3", u"b.fdescription3"},
    {u"合计数量", u"(select sum(s.fqty) from cqsalebill s where s.FInterID=b.FInterID)", Money::None, Sign::GivenBack},
    {u"合计重量", u"(select sum(s.fweight) from cqsalebill s where s.FInterID=b.FInterID)", Money::None,
     Sign::GivenBack},
    {u"合计金额", u"(select sum(s.famount) from cqsalebill s where s.FInterID=b.FInterID)", Money::Amount,
     Sign::GivenBack},
    {u"公司名称", u"c.FCName"},
    {u"公司简称", u"c.FCSimpleName"},
    {u"公司英文名称", u"c.FCSEnglishName"},
    {u"公司地址", u"c.FCAddress"},
    {u"公司英文地址", u"c.FCEnglishAddress"},
    {u"公司电话", u"c.FCPhone"},
    {u"公司传真", u"c.FCFax"},
    {u"公司邮编", u"c.FCPostCode"},
    {u"公司网址", u"c.FCHttp"},
    {u"公司邮箱", u"c.FCMail"},
    {u"公司联系人", u"c.FCLinker"},
    {u"开户银行", u"c.FBank"},
    {u"银行账号", u"c.FAccount"},
    {u"公司税号", u"c.FShuihao"},
};

QString quoted(const char16_t *name)
{
    // Double quotes make a caption a quoted SQL identifier.
    return u"\""_s + QString::fromUtf16(name) + u"\""_s;
}

QString expressionOf(const PrintColumn &column)
{
    const QString expression = QString::fromUtf16(column.expression);
    if (column.sign == Sign::Kept)
        return expression;
    // %1 fills both places; an fqty of -3 on ftype 2 prints -(-3) = 3, other types keep their
    // sign.
    return u"CASE WHEN b.ftype=2 THEN -(%1) ELSE %1 END"_s.arg(expression);
}

QString viewSql(const QString &view, bool withPrices, bool withAmounts)
{
    QStringList select;
    for (const PrintColumn &column : kColumns) {
        if ((column.money == Money::Price && !withPrices) || (column.money == Money::Amount && !withAmounts))
            continue;
        select << expressionOf(column) + u" as "_s + quoted(column.name);
    }
    // The join's condition holds no bill column, so company row 1 joins every line, and a line
    // stays in the view even when that row is missing, its c columns being NULL.
    return u"CREATE VIEW "_s + view + u" AS SELECT "_s + select.join(u", "_s)
           + u" FROM cqsalebill b LEFT JOIN cqcompanyinfo c ON c.FItemID=1"_s;
}

void createBillViews(const QSqlDatabase &db, bool replace)
{
    struct View
    {
        QString name;
        bool withPrices, withAmounts;
    };
    const View views[] = {{u"pntSaleBill"_s, true, true},
                          {u"pntSaleBillNoPrice"_s, false, true},
                          {u"pntSaleBillNoPriceNoAmount"_s, false, false}};
    for (const View &view : views) {
        // Dropping first lets CREATE VIEW rebuild a view that already exists.
        if (replace)
            ExecSql(db, u"DROP VIEW IF EXISTS "_s + view.name);
        ExecSql(db, viewSql(view.name, view.withPrices, view.withAmounts));
    }
}

} // namespace

QStringList PrintViewColumns()
{
    QStringList names;
    // Every column, price and amount ones included, in kColumns order, the same order
    // piNullPntTable uses.
    for (const PrintColumn &column : kColumns)
        names << QString::fromUtf16(column.name);
    return names;
}

void ReplacePrintViews(const QSqlDatabase &db)
{
    createBillViews(db, true);
}

void CreatePrintViews(const QSqlDatabase &db)
{
    // No drop: for a database that has none of the three views yet.
    createBillViews(db, false);

    QStringList columns;
    QStringList blanks;
    for (const PrintColumn &column : kColumns) {
        // Every column is TEXT with default '', whatever the view's column holds.
        columns << quoted(column.name) + u" TEXT NOT NULL DEFAULT ''"_s;
        blanks << u"''"_s;
    }
    ExecSql(db, u"CREATE TABLE piNullPntTable ("_s + columns.join(u", "_s) + u")"_s);
    // One '' per column, in the same order, so the table holds exactly one blank row.
    ExecSql(db, u"INSERT INTO piNullPntTable VALUES ("_s + blanks.join(u", "_s) + u")"_s);
}
