/*
 * Reads and writes three kinds of settings rows: print texts in cqprintpara, header captions in
 * picxGridsetting and bill types in cqStockBillType. Each kind follows one path: a list or find
 * query fills a plain struct, a Check function returns a TextRefusal with the message and the box
 * to focus, or nothing, and a Save function writes trimmed values. Check and Save are separate
 * calls, and Save does not repeat the checks, so callers must check first.
 */
#include "billtexts.h"

#include "core/database.h"
#include "core/dataservices.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

QList<PrintText> ListPrintTexts(const QSqlDatabase &db)
{
    QSqlQuery query =
        ExecSql(db, u"select FItemID,FName,FValue from cqprintpara where FHide=0 order by FIndex"_s);
    QList<PrintText> texts;
    while (query.next())
        texts << PrintText{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
    return texts;
}

// Unlike ListPrintTexts, this does not filter on FHide, so a hidden text is still found by its id.
std::optional<PrintText> FindPrintText(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = ExecSql(db, u"select FItemID,FName,FValue from cqprintpara where FItemID=?"_s, {id});
    if (!query.next())
        return std::nullopt;
    return PrintText{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
}

// The order of the tests decides which message is shown: blank name, blank value, reserved name,
// then a name already held by another row. Excluding the row's own id lets an edited text keep its
// name.
std::optional<TextRefusal> CheckPrintText(const QSqlDatabase &db, const QString &name, const QString &value,
                                          qint64 id)
{
    using Field = TextRefusal::Field;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return TextRefusal{u"必须输入参数名称！"_s, Field::First};
    if (value.trimmed().isEmpty())
        return TextRefusal{u"必须输入打印文本！"_s, Field::Second};
    if (trimmed == u"空白内容"_s)
        return TextRefusal{u"参数名称【空白内容】为系统内置参数，不能使用，请更改！"_s, Field::First};
    // Names are unique regardless of letter case: the print templates find them that way.
    QSqlQuery same =
        ExecSql(db, u"select FItemID from cqprintpara where FName=? and FItemID<>?"_s, {trimmed, id});
    if (same.next())
        return TextRefusal{u"【参数名称】已经使用，请重新输入！"_s, Field::First};
    return std::nullopt;
}

qint64 SavePrintText(const QSqlDatabase &db, const QString &name, const QString &value, qint64 id)
{
    // An edit is a single update, so it needs no transaction and no new ids.
    if (id != 0) {
        ExecSql(db, u"update cqprintpara set FName=?,FValue=? where FItemID=?"_s,
                {name.trimmed(), value.trimmed(), id});
        return id;
    }
    // Both next values and the insert run in one transaction, so the FItemID and FIndex that are
    // read and the row that is written belong together.
    Transaction transaction(db);
    const qint64 newId = GetNextID(db, u"cqprintpara"_s, u"FItemID"_s).toLongLong();
    const qint64 index = GetNextID(db, u"cqprintpara"_s, u"FIndex"_s).toLongLong();
    ExecSql(db, u"insert into cqprintpara(FItemID,FName,FValue,FHide,FIndex) values(?,?,?,0,?)"_s,
            {newId, name.trimmed(), value.trimmed(), index});
    transaction.commit();
    return newId;
}

void DeletePrintText(const QSqlDatabase &db, qint64 id)
{
    ExecSql(db, u"delete from cqprintpara where FItemID=?"_s, {id});
}

QList<TitleRow> LoadTitleRows(const QSqlDatabase &db, const QString &key)
{
    QSqlQuery query =
        ExecSql(db,
                u"select FItemID,FCOLID,fshowname,FFONTSIZE,FFONTNAME,FFONTCOLOR,FFONTSTYLE,FSTR1 "
                "from picxGridsetting where ftablename=? and fsethide=0 order by findex"_s,
                {key});
    QList<TitleRow> rows;
    while (query.next())
        rows << TitleRow{query.value(0).toLongLong(), query.value(1).toInt(),    query.value(2).toString(),
                         query.value(3).toString(),   query.value(4).toString(), query.value(5).toString(),
                         query.value(6).toString(),   query.value(7).toString()};
    return rows;
}

// Worked cases: size " 12 " stores "12"; sizes "1.5", "abc" and "" all store "8"; colour " red "
// stores "RED". A font name that is not blank is kept untrimmed, and the style passes through
// unchanged.
TitleRow NormalisedTitle(const TitleRow &row)
{
    TitleRow stored = row;
    if (stored.name.trimmed().isEmpty())
        stored.name = row.defaultName;
    bool numeric = false;
    const double size = row.fontSize.trimmed().toDouble(&numeric);
    if (!numeric || size < 2)
        stored.fontSize = u"8"_s;
    else
        stored.fontSize = row.fontSize.trimmed();
    if (stored.fontName.trimmed().isEmpty())
        stored.fontName = u"Tahoma"_s;
    stored.fontColour = row.fontColour.trimmed().isEmpty() ? u"BLACK"_s : row.fontColour.trimmed().toUpper();
    return stored;
}

void SaveTitleRows(const QSqlDatabase &db, const QList<TitleRow> &rows)
{
    Transaction transaction(db);
    for (const TitleRow &row : rows) {
        // A row with id 0 has no stored record to update, so it is skipped rather than inserted.
        if (row.id == 0)
            continue;
        const TitleRow stored = NormalisedTitle(row);
        ExecSql(
            db,
            u"update picxGridsetting set fshowname=?,FFONTSIZE=?,FFONTNAME=?,FFONTCOLOR=?,FFONTSTYLE=? "
            "where FItemID=?"_s,
            {stored.name, stored.fontSize, stored.fontName, stored.fontColour, stored.fontStyle, stored.id});
    }
    transaction.commit();
}

namespace {

// Both bill type queries use this column list, so the indices 0 to 4 in billTypeFrom fit either
// one. The trailing space lets a where clause be appended directly.
const QString kBillTypeColumns =
    u"select FTypeID,FName,FCaptionName,FPrefix,FDescription from cqStockBillType "_s;

// Every text column is trimmed as it is read, so the rows compare and display without padding.
BillTypeRow billTypeFrom(const QSqlQuery &query)
{
    return {query.value(0).toLongLong(), query.value(1).toString().trimmed(),
            query.value(2).toString().trimmed(), query.value(3).toString().trimmed(),
            query.value(4).toString().trimmed()};
}

} // namespace

QList<BillTypeRow> ListBillTypes(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db, kBillTypeColumns + u"where FHide=0 order by FTypeID"_s);
    QList<BillTypeRow> rows;
    while (query.next())
        rows << billTypeFrom(query);
    return rows;
}

std::optional<BillTypeRow> FindBillType(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = ExecSql(db, kBillTypeColumns + u"where FTypeID=?"_s, {id});
    if (!query.next())
        return std::nullopt;
    return billTypeFrom(query);
}

// The caption and the prefix must each be unique among the other bill types. The caption is tested
// first, so a row that clashes on both reports the caption and focuses the first box.
std::optional<TextRefusal> CheckBillType(const QSqlDatabase &db, const BillTypeRow &row)
{
    using Field = TextRefusal::Field;
    if (row.caption.trimmed().isEmpty())
        return TextRefusal{u"必须输入【显示名称】！"_s, Field::First};
    if (row.prefix.trimmed().isEmpty())
        return TextRefusal{u"必须输入【编号前缀】！"_s, Field::Second};
    if (ExecSql(db, u"select FTypeID from cqStockBillType where FCaptionName=? and FTypeID<>?"_s,
                {row.caption.trimmed(), row.id})
            .next())
        return TextRefusal{u"【显示名称】已经使用，请重新输入！"_s, Field::First};
    if (ExecSql(db, u"select FTypeID from cqStockBillType where FPrefix=? and FTypeID<>?"_s,
                {row.prefix.trimmed(), row.id})
            .next())
        return TextRefusal{u"【编号前缀】已经使用，请重新输入！"_s, Field::Second};
    return std::nullopt;
}

// Bill types are only edited here, never added or removed, and FName is never written.
void SaveBillType(const QSqlDatabase &db, const BillTypeRow &row)
{
    ExecSql(db, u"update cqStockBillType set FCaptionName=?,FPrefix=?,FDescription=? where FTypeID=?"_s,
            {row.caption.trimmed(), row.prefix.trimmed(), row.description.trimmed(), row.id});
}
