/*
 * Builds the row queries of the customer and the product pickers through one shared routine.
 * PickerFields reads a key's grid settings and checks each field name, because pickerRows splices
 * those names into its SQL text. Each Rows function supplies a static PickerTable that names its
 * table, its listing filter, its class column, its searched columns and its two sort orders. With
 * a search the class is ignored; otherwise only the class's rows are returned.
 */
#include "billing/pickers.h"

#include "billing/productfill.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/gridsettings.h"

using namespace Qt::StringLiterals;

namespace {

// What tells the customer and the product picker apart.
struct PickerTable
{
    QString table;
    QString listed; // the rows a picker lists at all
    QString classField;
    // The columns that each search word may be found in.
    QStringList searched;
    // searchOrder sorts search results across classes; classOrder sorts the rows of one class.
    QString searchOrder, classOrder;
};

QSqlQuery pickerRows(const QSqlDatabase &db, const PickerTable &t, const QStringList &fields, qint64 classId,
                     const QString &search)
{
    // Table, filter and field names are concatenated into the text rather than bound, which is why
    // PickerFields rejects anything that is not an identifier. Search and class values travel as
    // bound parameters.
    const QString select = u"select "_s + fields.join(u',') + u" from "_s + t.table + u" where "_s + t.listed;
    const SqlCondition condition = WordsCondition(SplitWords(search.trimmed()), t.searched);
    // When WordsCondition yields no clause, the list falls back to the chosen class.
    if (!condition.clause.isEmpty())
        return ExecSql(db, select + u" and "_s + condition.clause + u" order by "_s + t.searchOrder,
                       condition.values);
    // classId is matched against FParentID for customers and FClassID for products.
    return ExecSql(db, select + u" and "_s + t.classField + u"=? order by "_s + t.classOrder, {classId});
}

} // namespace

QStringList PickerFields(const QSqlDatabase &db, const QString &key)
{
    QStringList fields;
    const QList<TCols> settings = ReadGridSettings(db, key);
    for (const TCols &setting : settings) {
        const QString field = setting.ffieldname.trimmed();
        // One bad name fails the whole field list instead of being skipped.
        if (!IsSqlIdentifier(field))
            throw DatabaseError(u"表格设置中的字段名【%1】无效。"_s.arg(field));
        fields << field;
    }
    return fields;
}

QSqlQuery CustomerPickerRows(const QSqlDatabase &db, const QStringList &fields, qint64 classId,
                             const QString &search)
{
    // Rows with FParentID 0 and hidden rows are never listed, whether the user searches or not.
    static const PickerTable customers{u"picuslink"_s,
                                       u"FParentID<>0 and FHide=0"_s,
                                       u"FParentID"_s,
                                       {u"fname"_s, u"fphone"_s, u"FBianma"_s, u"faddress"_s, u"fcity"_s,
                                        u"fprovince"_s, u"fcountry"_s, u"flinker"_s, u"ffax"_s,
                                        u"flinkerphone"_s},
                                       u"FItemID"_s,
                                       u"FIndex,FItemID"_s};
    return pickerRows(db, customers, fields, classId, search);
}

QSqlQuery ProductPickerRows(const QSqlDatabase &db, const QStringList &fields, qint64 classId,
                            const QString &search)
{
    // Search hits are sorted by FXinghao then FGuige; a class's list is sorted by FIndex then
    // FModelID.
    static const PickerTable products{
        u"cqproduct"_s,       u"FHide=0"_s,
        u"FClassID"_s,        {u"FName"_s, u"FBianma"_s, u"ftiaoma"_s, u"FXinghao"_s, u"FGuige"_s},
        u"FXinghao,FGuige"_s, u"FIndex,FModelID"_s};
    return pickerRows(db, products, fields, classId, search);
}
