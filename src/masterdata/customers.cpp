/*
 * Reads, checks and writes customers and their classes in picuslink, where rows with FParentID 0
 * are classes and all other rows are customers. LoadCustomer and SaveCustomer share the fixed
 * column order of CustomerFields. CheckCustomer is meant to run before SaveCustomer, which also
 * stores pinyin codes of the name so the search can match them. New rows get the next FIndex
 * inside their transaction. Customer deletes and moves add FParentID<>0 and class updates and
 * deletes add FParentID=0, so neither kind of call touches the other kind of row.
 */
#include "masterdata/customers.h"

#include "core/chinesetext.h"
#include "core/dataservices.h"

using namespace Qt::StringLiterals;

namespace {

// Customer::values is a QHash keyed by the exact spelling used in CustomerFields, so these keys
// must match it letter for letter.
const QString kName = u"fname"_s;
const QString kCode = u"fbianma"_s;
const QString kDiscount = u"FZHEKOU"_s;

// The pinyin columns written by SaveCustomer and RebuildCustomerPinyin are included, so a search
// by initials finds a customer.
const QStringList kSearchColumns = {u"fname"_s, u"fphone"_s,       u"FBianma"_s,  u"faddress"_s,
                                    u"fcity"_s, u"fprovince"_s,    u"fcountry"_s, u"flinker"_s,
                                    u"ffax"_s,  u"flinkerphone"_s, u"FCSPYM"_s,   u"FQUANPIN"_s};

// Another customer (not the one being edited) whose column equals the value, letter case ignored as
// the import ignores it. The query only narrows: a server database may fold more than A to Z.
bool otherCustomerHas(const QSqlDatabase &db, const QString &column, const QString &value, int itemId)
{
    // The column name is joined into the SQL text, and this is only called with the constant kName
    // or kCode. FItemID<>itemId leaves out the customer being edited. A new customer has itemId 0
    // and is compared against every customer row.
    QSqlQuery query =
        ExecSql(db,
                u"select "_s + column + u" from picuslink where FParentID<>0 and FItemID<>? and "_s + column +
                    u"=?"_s,
                {itemId, value});
    // Each candidate is compared again in code, so the result does not depend on how the database
    // compares letter case.
    while (query.next())
        if (SameIgnoringLetterCase(query.value(0).toString(), value))
            return true;
    return false;
}

QVariant discountValue(const Customer &customer)
{
    const QString discount = customer.value(kDiscount);
    // An empty rate is stored as 0.0. Any other text has passed IsNumberOrEmpty in CheckCustomer.
    return discount.isEmpty() ? 0.0 : discount.toDouble();
}

} // namespace

const QStringList &CustomerFields()
{
    // The order matters: LoadCustomer reads query column i + 1 into field i.
    static const QStringList fields = {
        u"fgroup"_s,      u"fbianma"_s,      u"fname"_s,      u"faddress"_s,       u"fpostcode"_s,
        u"fphone"_s,      u"ffax"_s,         u"fcity"_s,      u"fprovince"_s,      u"fcountry"_s,
        u"flinker"_s,     u"flinkerphone"_s, u"ffaren"_s,     u"fyingyezhizhao"_s, u"fkaihuhang"_s,
        u"fzhanghao"_s,   u"fshuihao"_s,     u"femail"_s,     u"femployees"_s,     u"fregamount"_s,
        u"fannualsale"_s, u"fhangye"_s,      u"ffirstdate"_s, u"fiso"_s,           u"fhttp"_s,
        u"fmemo"_s,       u"FZHEKOU"_s,      u"FPRICESTYLE"_s};
    return fields;
}

Customer LoadCustomer(const QSqlDatabase &db, int itemId)
{
    QSqlQuery query = ExecSql(db,
                              u"select FParentID,"_s + CustomerFields().join(u',') +
                                  u" from picuslink where FItemID=? and FParentID<>0"_s,
                              {itemId});
    Customer customer;
    // With no row, for an unknown id or a class's id, itemId stays 0, which is how callers tell
    // there is no customer.
    if (!query.next())
        return customer;
    customer.itemId = itemId;
    customer.parentId = query.value(0).toInt();
    for (int i = 0; i < CustomerFields().size(); ++i)
        customer.values.insert(CustomerFields().at(i), query.value(i + 1).toString());
    return customer;
}

QStringList CustomerGroups(const QSqlDatabase &db)
{
    QSqlQuery query =
        ExecSql(db, u"select distinct fgroup from picuslink where fhide=0 and fgroup<>'' order by fgroup"_s);
    QStringList groups;
    while (query.next())
        groups << query.value(0).toString();
    return groups;
}

std::optional<RuleFailure> CheckCustomer(const QSqlDatabase &db, const Customer &customer)
{
    const QString name = customer.value(kName);
    if (name.isEmpty())
        return RuleFailure{u"请输入【客户名称】。"_s, kName, true};
    if (otherCustomerHas(db, kName, name, customer.itemId))
        return RuleFailure{
            u"客户名称【%1】已经使用，系统不允许有重复的客户名称存在，请重新输入！"_s.arg(name), kName};
    const QString code = customer.value(kCode);
    // An empty code is never checked, so any number of customers may have no code.
    if (!code.isEmpty() && otherCustomerHas(db, kCode, code, customer.itemId))
        return RuleFailure{
            u"客户编号【%1】已经使用，系统不允许有重复的客户编号存在，请重新输入！"_s.arg(code), kCode};
    if (!IsNumberOrEmpty(customer.value(kDiscount)))
        return RuleFailure{u"【客户折扣率】输入错误！"_s, kDiscount};
    return std::nullopt;
}

int SaveCustomer(const QSqlDatabase &db, const Customer &customer, const QString &today)
{
    const QString name = customer.value(kName);
    QStringList columns;
    QVariantList values;
    for (const QString &field : CustomerFields()) {
        columns << field;
        // The discount is stored as a number and every other field as its trimmed text.
        values << (field == kDiscount ? discountValue(customer) : QVariant(customer.value(field)));
    }
    // The pinyin columns go after the fields, so both the update and the insert write them.
    columns << u"FCSPYM"_s << u"FQUANPIN"_s;
    values << PinyinInitials(name) << FullPinyin(name, 255);

    // The update becomes "fgroup=?,…,FQUANPIN=?" with itemId bound last for the WHERE. FParentID
    // is not written, so the class stays.
    if (customer.itemId != 0) {
        values << customer.itemId;
        ExecSql(db, u"update picuslink set "_s + columns.join(u"=?,"_s) + u"=? where FItemID=?"_s, values);
        return customer.itemId;
    }
    // The transaction keeps reading the next FIndex in the class and inserting the row together.
    Transaction transaction(db);
    const QString index =
        GetNextID(db, kCustomerTable, u"FIndex"_s, {u"where FParentID=?"_s, {customer.parentId}});
    columns << u"FParentID"_s << u"fadddate"_s << u"FHide"_s << u"FIndex"_s;
    values << customer.parentId << today << 0 << index.toInt();
    QSqlQuery insert = ExecSql(db,
                               u"insert into picuslink("_s + columns.join(u',') + u") values("_s +
                                   QStringList(columns.size(), u"?"_s).join(u',') + u")"_s,
                               values);
    // A customer's id comes from the database on insert, unlike a class's id, which GetNextID
    // provides.
    const int id = insert.lastInsertId().toInt();
    transaction.commit();
    return id;
}

void DeleteCustomer(const QSqlDatabase &db, int itemId)
{
    ExecSql(db, u"delete from picuslink where FItemID=? and FParentID<>0"_s, {itemId});
}

void MoveCustomer(const QSqlDatabase &db, int itemId, int classId)
{
    ExecSql(db, u"update picuslink set FParentID=? where FItemID=? and FParentID<>0"_s, {classId, itemId});
}

QString CustomerName(const QSqlDatabase &db, int itemId)
{
    return GetFieldValue(db, kCustomerTable, u"FName"_s, {u"where FItemID=?"_s, {itemId}});
}

QSqlQuery ListCustomersOfClass(const QSqlDatabase &db, int classId)
{
    return SelectListRows(db, kCustomerListKey, kCustomerTable,
                          {u"where FParentID<>0 and fhide=0 and FParentID=?"_s, {classId}},
                          u"findex,FItemID"_s);
}

QSqlQuery SearchCustomers(const QSqlDatabase &db, const QStringList &words)
{
    SqlCondition condition = WordsCondition(words, kSearchColumns);
    condition.clause = u"where FParentID<>0 and fhide=0 and "_s + condition.clause;
    return SelectListRows(db, kCustomerListKey, kCustomerTable, condition, u"FItemID asc"_s);
}

QList<TBases> LoadCustomerClasses(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(
        db, u"select FItemID,FName from picuslink where FHide=0 and FParentID=0 order by FIndex,FItemID"_s);
    QList<TBases> classes;
    while (query.next())
        classes << TBases{query.value(0).toInt(), 0, query.value(1).toString(), kCustomerTable};
    return classes;
}

std::optional<RuleFailure> CheckCustomerClassName(const QSqlDatabase &db, const QString &name, int classId)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return RuleFailure{u"必须输入【分类名称】！"_s, kName};
    QSqlQuery query =
        ExecSql(db, u"select FName from picuslink where FParentID=0 and FName=? and FItemID<>?"_s,
                {trimmed, classId});
    // Unlike customer names, class names are compared exactly, letter case included.
    while (query.next())
        if (query.value(0).toString() == trimmed)
            return RuleFailure{u"【分类名称】已经使用，请重新输入！"_s, kName};
    return std::nullopt;
}

int SaveCustomerClass(const QSqlDatabase &db, const QString &name, int classId)
{
    if (classId != 0) {
        ExecSql(db, u"update picuslink set FName=? where FItemID=? and FParentID=0"_s,
                {name.trimmed(), classId});
        return classId;
    }
    Transaction transaction(db);
    // Both the class id and its FIndex come from GetNextID inside the transaction, so they are
    // read and used together.
    const int id = GetNextID(db, kCustomerTable, u"FItemID"_s).toInt();
    const int index = GetNextID(db, kCustomerTable, u"FIndex"_s, {u"where FParentID=0"_s, {}}).toInt();
    ExecSql(db, u"insert into picuslink(FItemID,FParentID,FName,FHide,FIndex) values(?,0,?,0,?)"_s,
            {id, name.trimmed(), index});
    transaction.commit();
    return id;
}

std::optional<QString> CustomerClassDeleteRefusal(const QSqlDatabase &db, const TBases &customerClass)
{
    // Counts every row under the class, hidden customers included.
    if (GetCount(db, kCustomerTable, u"FItemID"_s, {u"where FParentID=?"_s, {customerClass.FClassID}}) > 0)
        return u"客户分类【%1】下存在客户名单，不能删除此客户分类！"_s.arg(customerClass.FName);
    // Counts hidden classes too. A class that still holds customers is refused before this check.
    if (GetCount(db, kCustomerTable, u"FItemID"_s, {u"where FParentID=0"_s, {}}) <= 1)
        return u"客户分类必须至少有一个，不能删除最后一个客户分类！"_s;
    return std::nullopt;
}

void DeleteCustomerClass(const QSqlDatabase &db, int classId)
{
    ExecSql(db, u"delete from picuslink where FItemID=? and FParentID=0"_s, {classId});
}

void DeleteCustomersOfClass(const QSqlDatabase &db, int classId)
{
    ExecSql(db, u"delete from picuslink where FParentID=?"_s, {classId});
}

int RebuildCustomerPinyin(const QSqlDatabase &db)
{
    Transaction transaction(db);
    // All rows are read before any update, so the updates never run while the select is still
    // being read. The transaction makes all of the updates apply or none.
    QSqlQuery query = ExecSql(db, u"select FItemID,FName from picuslink where FParentID<>0"_s);
    QList<std::pair<QVariant, QString>> customers;
    while (query.next())
        if (const QString name = query.value(1).toString().trimmed(); !name.isEmpty())
            customers.append({query.value(0), name});
    for (const auto &[id, name] : customers)
        ExecSql(db, u"update picuslink set FCSPYM=?,FQUANPIN=? where FItemID=?"_s,
                {PinyinInitials(name), FullPinyin(name, 255), id});
    transaction.commit();
    return int(customers.size());
}
