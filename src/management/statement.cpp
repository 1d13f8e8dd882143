#include "management/statement.h"

#include "printing/printdata.h"

using namespace Qt::StringLiterals;

std::pair<QDate, QDate> DefaultStatementRange(const QDate &today, const QString &autoSearchDays)
{
    const QDate monthEnd = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    return {today.addDays(-autoSearchDays.trimmed().toInt()), monthEnd};
}

BoundSql StatementQuery(const QSqlDatabase &db, const StatementRequest &request)
{
    const PrintQuery printTexts = BuildPrintFieldList(db);
    static const QString columns =
        u"(COALESCE(fxinghao,'') || '/' || COALESCE(fguige,'')) as FXinghaoguige,"
        " CASE WHEN ftype=1 THEN '送货' ELSE '退货' END as fsalesyle,"
        " FInterID, FEntryID, FBillNo, FBillStatus, fdate, fcs, fbianma, FName, fxinghao, fguige, FQty, "
        "FUnit,"
        " fprice, famount, forderno, finvoiceno, fcontractno, fdescription, ftype, fyewuyuan, fzbbillno,"
        " fzhidantime, fcsbianma, fcsphone, fcsfax, fcslinker, FOrderQty, FOrderOutQty, fdayin, fdayintime,"
        " fweight, fpaystyle, fstyle, fzhidan, fmemo, fcsaddress, faddress, fsiji, fchepai,"
        " fmemo2, fmemo3, fmemo4, fmemo5, fmemo6, fmemo7, fmemo8, fmemo9,"
        " fdescription2, fdescription3, fdescription4, fdescription5, fdescription6, fdescription7,"
        " fdescription8, fdescription9, FQty2, FPrice2, FUnit2, FTDQty1, FTDQty2, FTDQty3, FTDQty4, fcompany,"
        " FGRCB, FZhekou, FZhekouAmount, FAmountBefore, FShuilv, fcolor, FPack, FLinkProperty1, "
        "FLinkProperty2,"
        " FLinkProperty3, FLinkProperty4, FLinkProperty5, FJIANQTY, fguige1, fguige2, fguige3, fguige4, "
        "fguige5,"
        " FLastPayDate, FAleadyPayAmount"_s;
    const BoundSql dates = DateRangeCondition(request.from, request.to);
    const BoundSql words = BillWordsCondition(db, request.words, BillSearchColumns(true, true));
    BoundSql query;
    query.sql =
        u"select "_s + printTexts.sql +
        u"CAST(? AS TEXT) as FBegDate, CAST(? AS TEXT) as FEndDate, CAST(? AS TEXT) as FUserName, "_s +
        columns + u" from cqsalebill where COALESCE(FBillStatus,'')<>?"_s + dates.sql + words.sql +
        u" order by fcs, ftype, fdate, FBillNo, FEntryID"_s;
    query.values = printTexts.values;
    query.values << request.from.toString(u"yyyy-MM-dd"_s) << request.to.toString(u"yyyy-MM-dd"_s)
                 << request.userName << u"已作废"_s;
    query.values += dates.values + words.values;
    return query;
}

BillRowsOptions StatementRowsOptions(const QStringList &gridFields)
{
    BillRowsOptions options;
    options.gridFields = gridFields;
    options.footerFields = {u"fqty"_s,          u"famount"_s,      u"fweight"_s, u"FTDQty1"_s,
                            u"FTDQty2"_s,       u"FTDQty3"_s,      u"FTDQty4"_s, u"FJIANQTY"_s,
                            u"FZhekouAmount"_s, u"FAmountBefore"_s};
    options.footerCaptionField = u"fcs"_s;
    options.footerCaption = u"合计"_s;
    options.statement = true;
    return options;
}
