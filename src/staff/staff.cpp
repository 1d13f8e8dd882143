/*
 * Reads and writes the staff address book and the four auxiliary name lists through SQL statements
 * run by ExecSql. Classes and members share the piperlink table: a row with FParentID 0 is treated
 * as a class, and any other row is a member whose FParentID is its class's FItemID. FIndex orders
 * rows within their parent. Table and column names spliced into SQL text come only from
 * checkedList, StaffFields or the grid settings vetted by staffListColumns; values are bound to
 * placeholders. New rows get their next id or index inside a Transaction, so those reads and the
 * insert commit together.
 */
#include "staff.h"

#include "core/database.h"
#include "core/dataservices.h"
#include "core/gridsettings.h"

#include <QHash>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The member columns of the staff grid, FItemID first, checked to be plain names.
QString staffListColumns(const QSqlDatabase &db)
{
    const QString fields = GridSettingValues(db, kStaffGridKey, u"picxGridsetting"_s, u"ffieldname"_s);
    // Each name is spliced into the select list as raw SQL text, so every one must pass
    // IsSqlIdentifier. A single bad name throws and the list or search query fails as a whole,
    // rather than running with some of the columns.
    const QStringList names = SplitText(fields, u","_s);
    for (const QString &name : names)
        if (!IsSqlIdentifier(name))
            throw DatabaseError(u"invalid column in the staff grid settings: "_s + name);
    // With no grid settings the select list is just FItemID. Otherwise the vetted names are joined
    // back with commas, for example "FItemID,fname,fmobile".
    return names.isEmpty() ? u"FItemID"_s : names.join(u',');
}

// True when another row of the table has exactly this name (the database finds names regardless of
// letter case; the rule does not).
bool nameTaken(const QSqlDatabase &db, const QString &sql, QVariantList values, const QString &name)
{
    // values binds the placeholders of sql in order. sql must select the name as its first column,
    // since only column 0 of each row is compared.
    QSqlQuery query = ExecSql(db, sql, values);
    while (query.next())
        if (query.value(0).toString() == name)
            return true;
    return false;
}

// Maps a caller's table name to the matching entry of AuxiliaryLists() and returns a reference to
// the static list's own string, which outlives every call. Any other name throws DatabaseError
// before a statement is built, so only the four listed tables ever reach the SQL text.
const QString &checkedList(const QString &table)
{
    for (const AuxiliaryList &list : AuxiliaryLists())
        if (list.table == table)
            return list.table;
    throw DatabaseError(u"not an auxiliary list: "_s + table);
}

} // namespace

QList<StaffClass> LoadStaffClasses(const QSqlDatabase &db)
{
    QSqlQuery query =
        ExecSql(db, u"select FItemID, FName from piperlink where FHide=0 and FParentID=0 order by FIndex"_s);
    QList<StaffClass> classes;
    while (query.next())
        classes << StaffClass{query.value(0).toLongLong(), query.value(1).toString()};
    return classes;
}

QString StaffClassNameProblem(const QSqlDatabase &db, const QString &name, qint64 id)
{
    // The name is checked in trimmed form, matching what SaveStaffClass stores. The FItemID<>id
    // condition leaves out the class's own row, so renaming a class to its current name passes.
    if (name.trimmed().isEmpty())
        return u"必须输入【分类名称】！"_s;
    if (nameTaken(db, u"select FName from piperlink where FParentID=0 and FName=? and FItemID<>?"_s,
                  {name.trimmed(), id}, name.trimmed()))
        return u"【分类名称】已经使用，请重新输入！"_s;
    return {};
}

qint64 SaveStaffClass(const QSqlDatabase &db, qint64 id, const QString &name)
{
    // An existing class only changes its name; its FIndex and FParentID stay as they were.
    if (id != 0) {
        ExecSql(db, u"update piperlink set FName=? where FItemID=?"_s, {name.trimmed(), id});
        return id;
    }
    // Reading the next FItemID and FIndex and running the insert happen under one transaction. If
    // any step throws, commit is never reached.
    Transaction transaction(db);
    const qint64 newId = GetNextID(db, u"piperlink"_s, u"FItemID"_s).toLongLong();
    // The next index is taken over class rows only (FParentID=0), so members' indexes play no part
    // in where the new class lands.
    const QString index = GetNextID(db, u"piperlink"_s, u"FIndex"_s, {u"where FParentID=0"_s, {}});
    ExecSql(db, u"insert into piperlink(FItemID,FParentID,FName,FHide,FIndex) values(?,0,?,0,?)"_s,
            {newId, name.trimmed(), index.toLongLong()});
    transaction.commit();
    return newId;
}

QString DeleteStaffClass(const QSqlDatabase &db, const StaffClass &staffClass)
{
    // Members are counted with no FHide condition, so a class whose members are all hidden is
    // still refused.
    if (GetCount(db, u"piperlink"_s, u"FItemID"_s, {u"where FParentID=?"_s, {staffClass.id}}) > 0)
        return u"联系人分类【%1】下存在联系人名单，不能删除此联系人分类！"_s.arg(staffClass.name);
    // FParentID=0 in the condition keeps this from removing a member row that happens to carry the
    // same id.
    ExecSql(db, u"delete from piperlink where FItemID=? and FParentID=0"_s, {staffClass.id});
    return {};
}

QSqlQuery StaffListQuery(const QSqlDatabase &db, qint64 classId)
{
    // Member rows have FParentID<>0, so classId 0 (no class selected) yields an empty result.
    // Members are returned in their FIndex order.
    return ExecSql(
        db,
        u"select "_s + staffListColumns(db) +
            u" from piperlink where FParentID<>0 and fhide=0 and FParentID=? order by findex asc"_s,
        {classId});
}

QSqlQuery StaffSearchQuery(const QSqlDatabase &db, const QString &searchText)
{
    // WordsCondition builds the condition from the trimmed text's words and the four columns; its
    // values bind the clause's placeholders.
    const SqlCondition words = WordsCondition(
        SplitWords(searchText.trimmed()), {u"fname"_s, u"ffamilyphone"_s, u"fxiaolingtong"_s, u"fmobile"_s});
    // When the condition comes back empty, no filter is added and every visible member of every
    // class is listed. Results are ordered by FItemID, not by class order.
    const QString where = words.clause.isEmpty() ? QString() : u" and "_s + words.clause;
    return ExecSql(db,
                   u"select "_s + staffListColumns(db) + u" from piperlink where FParentID<>0 and fhide=0"_s +
                       where + u" order by FItemID asc"_s,
                   words.values);
}

const QStringList &StaffFields()
{
    // This one order is shared by LoadStaffMember's select and SaveStaffMember's update and
    // insert, whose placeholders are bound in it. A column added here is therefore read and
    // written by all three.
    static const QStringList fields = {
        u"fgroup"_s,          u"fname"_s,        u"fchenghu"_s,      u"fsex"_s,
        u"fnickname"_s,       u"fprovince"_s,    u"fcity"_s,         u"faddress"_s,
        u"fpostcode"_s,       u"ffamilyphone"_s, u"fxiaolingtong"_s, u"fmobile"_s,
        u"fblog"_s,           u"fperhttp"_s,     u"fcompany"_s,      u"fdepartment"_s,
        u"fduty"_s,           u"fofficephone"_s, u"fofficefax"_s,    u"fhttp"_s,
        u"fcompanyaddress"_s, u"fpeiou"_s,       u"fbirthday"_s,     u"fchengyuan"_s,
        u"fmemory"_s,         u"ffirstdate"_s,   u"faihao"_s,        u"ftechang"_s,
        u"femail"_s,          u"fqq"_s,          u"fmsn"_s,          u"fmemo"_s};
    return fields;
}

StaffMember LoadStaffMember(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        ExecSql(db, u"select "_s + StaffFields().join(u',') + u" from piperlink where FItemID=?"_s, {id});
    StaffMember member;
    // An id with no row leaves the hash empty, so every value() lookup on it yields an empty
    // string.
    if (query.next())
        for (int i = 0; i < StaffFields().size(); ++i)
            member.insert(StaffFields().at(i), query.value(i).toString());
    return member;
}

QString StaffMemberProblem(const StaffMember &member)
{
    return member.value(u"fname"_s).trimmed().isEmpty() ? u"请输入【姓名】。"_s : QString();
}

qint64 SaveStaffMember(const QSqlDatabase &db, qint64 id, qint64 classId, const StaffMember &member,
                       const QString &today)
{
    // There is one bound value per field, in StaffFields order. A field missing from member
    // becomes an empty string, since QHash::value returns a default QString.
    QVariantList values;
    for (const QString &field : StaffFields())
        values << member.value(field).trimmed();
    if (id != 0) {
        QStringList assignments;
        for (const QString &field : StaffFields())
            assignments << field + u"=?"_s;
        // The update appends classId and then id, to fill the two placeholders after the field
        // assignments. A member moved to another class keeps its old FIndex, because findex is not
        // updated.
        values << classId << id;
        ExecSql(db, u"update piperlink set "_s + assignments.join(u',') + u",fparentid=? where FItemID=?"_s,
                values);
        return id;
    }
    Transaction transaction(db);
    const QString index = GetNextID(db, u"piperlink"_s, u"FIndex"_s, {u"where FParentID=?"_s, {classId}});
    // For a new member, four values follow the 32 fields: fparentid, fadddate, fhide and findex,
    // making 36 values for 36 marks. fhide 0 lets the list and search queries see the row.
    values << classId << today << 0 << index.toLongLong();
    const QStringList marks(values.size(), u"?"_s);
    QSqlQuery query = ExecSql(db,
                              u"insert into piperlink("_s + StaffFields().join(u',') +
                                  u",fparentid,fadddate,fhide,findex) values("_s + marks.join(u',') + u")"_s,
                              values);
    // FItemID is not in the insert's column list, so the new id is the one the database assigned,
    // read from the insert query before the commit.
    const qint64 newId = query.lastInsertId().toLongLong();
    transaction.commit();
    return newId;
}

void DeleteStaffMember(const QSqlDatabase &db, qint64 id)
{
    // FParentID<>0 keeps this from removing a class row.
    ExecSql(db, u"delete from piperlink where FItemID=? and FParentID<>0"_s, {id});
}

QByteArray StaffPhoto(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = ExecSql(db, u"select FPhoto from piperlink where FItemID=?"_s, {id});
    // No matching row gives empty bytes, and so does a null FPhoto.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

void SetStaffPhoto(const QSqlDatabase &db, qint64 id, const QByteArray &jpeg)
{
    // Empty bytes are bound as a null QVariant of byte-array type, so the column becomes null
    // rather than a zero-length value.
    ExecSql(db, u"update piperlink set FPhoto=? where FItemID=?"_s,
            {jpeg.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(jpeg), id});
}

const QList<AuxiliaryList> &AuxiliaryLists()
{
    // TfrmAssistant builds its tree in this order and maps a tree position back to an index here,
    // so reordering changes what each tree item opens.
    static const QList<AuxiliaryList> lists = {{u"计量单位"_s, u"cqunit"_s},
                                               {u"颜色设置"_s, u"cqcolor"_s},
                                               {u"包装设置"_s, u"cqpack"_s},
                                               {u"部门设置"_s, u"cqdepartment"_s}};
    return lists;
}

QString AuxiliaryFieldLabel(const QString &table)
{
    static const QHash<QString, QString> labels = {{u"cqunit"_s, u"单位名称:"_s},
                                                   {u"cqcolor"_s, u"颜色名称:"_s},
                                                   {u"cqpack"_s, u"包装名称:"_s},
                                                   {u"cqdepartment"_s, u"部门名称:"_s}};
    // Any table not in the hash gets the generic label "名称:".
    return labels.value(table, u"名称:"_s);
}

QList<AuxiliaryItem> LoadAuxiliaryItems(const QSqlDatabase &db, const QString &table)
{
    // The table name passes checkedList before the statement is built; an unknown name throws
    // instead of querying.
    QSqlQuery query =
        ExecSql(db, u"select FItemID, FName from "_s + checkedList(table) + u" order by FItemID asc"_s);
    QList<AuxiliaryItem> items;
    while (query.next())
        items << AuxiliaryItem{query.value(0).toLongLong(), query.value(1).toString()};
    return items;
}

QString AuxiliaryNameProblem(const QSqlDatabase &db, const QString &table, const QString &name, qint64 id)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"必须输入【名称】！"_s;
    // This is the same duplicate rule as for classes, scoped to one list's table. id leaves out
    // the item's own row, so saving an unchanged name passes.
    if (nameTaken(db, u"select FName from "_s + checkedList(table) + u" where FName=? and FItemID<>?"_s,
                  {trimmed, id}, trimmed))
        return u"【名称】已经使用，请重新输入！"_s;
    return {};
}

void SaveAuxiliaryItem(const QSqlDatabase &db, const QString &table, qint64 id, const QString &name)
{
    // The table is checked once and used for both statements. The reference points into the static
    // AuxiliaryLists() data, so it stays valid.
    const QString &list = checkedList(table);
    if (id != 0) {
        ExecSql(db, u"update "_s + list + u" set FName=? where FItemID=?"_s, {name.trimmed(), id});
        return;
    }
    Transaction transaction(db);
    // The next id is read inside the transaction, so the id and the insert commit together.
    const qint64 newId = GetNextID(db, list, u"FItemID"_s).toLongLong();
    ExecSql(db, u"insert into "_s + list + u"(FItemID,FName) values(?,?)"_s, {newId, name.trimmed()});
    transaction.commit();
}

void DeleteAuxiliaryItem(const QSqlDatabase &db, const QString &table, qint64 id)
{
    ExecSql(db, u"delete from "_s + checkedList(table) + u" where FItemID=?"_s, {id});
}
