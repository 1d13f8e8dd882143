/*
 * Reads, checks and writes products and their two-level classes with plain SQL through ExecSql.
 * ProductFields fixes both the select list of LoadProduct and the column order of SaveProduct, so
 * a column added there is read and written at once. CheckProduct runs before SaveProduct and
 * reports the first broken rule as a RuleFailure. Class work pairs the same way: a Check…Name call
 * before SaveProductClass, and ProductClassDeleteRefusal before DeleteProductClass. New ids and
 * order indexes come from GetNextID inside a Transaction that is committed only after the insert
 * returns.
 */
#include "masterdata/products.h"

#include "core/chinesetext.h"
#include "core/dataservices.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The columns each search word may match; WordsCondition builds the condition over them.
const QStringList kSearchColumns = {u"FName"_s,    u"FBianma"_s, u"ftiaoma"_s,
                                    u"FXinghao"_s, u"FGuige"_s,  u"FXINGHAOPYM"_s};

// The fields that must read as numbers, in the order they are checked, with the name in the message.
const QList<std::pair<QString, QString>> kNumberFields = {
    {u"FWeight"_s, u"重量"_s},        {u"FJIANQTY"_s, u"件数"_s},       {u"FFactoryPrice"_s, u"厂价"_s},
    {u"FSalePrice1"_s, u"销售价1"_s}, {u"FSalePrice2"_s, u"销售价2"_s}, {u"FSalePrice3"_s, u"销售价3"_s},
    {u"FSalePrice4"_s, u"销售价4"_s}, {u"FSalePrice5"_s, u"销售价5"_s}, {u"FCBPrice"_s, u"成本价"_s},
    {u"FMinStock"_s, u"最小库存"_s},  {u"FMaxStock"_s, u"最大库存"_s}};

const QStringList kStockFields = {u"FMinStock"_s, u"FMaxStock"_s};

// numbered("FMemo", 3) gives FMemo1, FMemo2, FMemo3.
QStringList numbered(const QString &stem, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << stem + QString::number(n);
    return names;
}

// The values of the expression for the other products (not the one being edited) that meet the
// condition with the value bound.
QStringList otherProductValues(const QSqlDatabase &db, const QString &expression, const QString &condition,
                               const QString &value, int modelId)
{
    // The modelId placeholder comes first in the statement text, so it is bound before the value.
    // A new product has modelId 0, which excludes only a row whose FModelID is 0.
    QSqlQuery query =
        ExecSql(db, u"select "_s + expression + u" from cqproduct where FModelID<>? and "_s + condition,
                {modelId, value});
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Letter case ignored as the import ignores it; the queries above only narrow, since a server
// database may fold more letters than A to Z.
bool containsIgnoringCase(const QStringList &values, const QString &value)
{
    return std::any_of(values.begin(), values.end(),
                       [&](const QString &other) { return SameIgnoringLetterCase(other, value); });
}

// The value bound for a column on save. A stock limit of "" or "0" becomes -1.0 and "5" becomes
// 5.0. An empty FJIANQTY becomes 0.0. Every other column is saved as its trimmed text.
QVariant storedValue(const Product &product, const QString &field)
{
    const QString text = product.value(field);
    if (kStockFields.contains(field))
        return text.isEmpty() || text.toDouble() == 0 ? -1.0 : text.toDouble();
    if (field == u"FJIANQTY")
        return text.isEmpty() ? 0.0 : text.toDouble();
    return text;
}

// Shown classes under one parent, ordered by FIndex and then FClassID. Each node carries
// kProductClassTable as its table name.
QList<TBases> productClasses(const QSqlDatabase &db, int parentId)
{
    QSqlQuery query = ExecSql(db,
                              u"select FClassID,FName from cqproductclass where FHide=0 and FParentID=?"
                              " order by FIndex,FClassID"_s,
                              {parentId});
    QList<TBases> classes;
    while (query.next())
        classes << TBases{query.value(0).toInt(), parentId, query.value(1).toString(), kProductClassTable};
    return classes;
}

// Prefixes "where " so callers pass only the condition.
int count(const QSqlDatabase &db, const QString &table, const QString &column, const QString &where,
          const QVariantList &values)
{
    return GetCount(db, table, column, {u"where "_s + where, values});
}

} // namespace

const QStringList &ProductFields()
{
    // Built once on the first call: 14 fixed columns, then FSalePrice1…5, FLinkProperty1…5 and
    // FMemo1…20, 44 in all. LoadProduct's value indexes depend on this order.
    static const QStringList fields =
        QStringList{u"FBianma"_s,  u"ftiaoma"_s,       u"FXinghao"_s,  u"FGuige"_s,    u"FName"_s,
                    u"FUnit"_s,    u"FUnit2"_s,        u"FMinStock"_s, u"FMaxStock"_s, u"FWeight"_s,
                    u"FJIANQTY"_s, u"FFactoryPrice"_s, u"FCBPrice"_s,  u"FTCL"_s} +
        numbered(u"FSalePrice"_s, 5) + numbered(u"FLinkProperty"_s, 5) + numbered(u"FMemo"_s, 20);
    return fields;
}

Product LoadProduct(const QSqlDatabase &db, int modelId)
{
    QSqlQuery query = ExecSql(
        db, u"select FClassID,"_s + ProductFields().join(u',') + u" from cqproduct where FModelID=?"_s,
        {modelId});
    Product product;
    // No row leaves an empty Product with modelId 0, which callers read as not found.
    if (!query.next())
        return product;
    product.modelId = modelId;
    product.classId = query.value(0).toInt();
    for (int i = 0; i < ProductFields().size(); ++i) {
        const QString &field = ProductFields().at(i);
        // The index is i + 1 because column 0 of the select is FClassID.
        QString text = query.value(i + 1).toString();
        // This mirrors storedValue: a stored -1 shows as an empty field. A limit saved as empty or
        // as 0 therefore comes back empty.
        if (kStockFields.contains(field) && query.value(i + 1).toDouble() == -1)
            text.clear();
        product.values.insert(field, text);
    }
    return product;
}

DuplicateNames DuplicateNamesRule(const QString &parameter)
{
    // The text is trimmed first, so " 2 " reads as Asked. Anything else, blank included, allows
    // duplicates.
    const QString value = parameter.trimmed();
    if (value == u"1")
        return DuplicateNames::Refused;
    if (value == u"2")
        return DuplicateNames::Asked;
    return DuplicateNames::Allowed;
}

std::optional<RuleFailure> CheckProduct(const QSqlDatabase &db, const Product &product, DuplicateNames rule,
                                        bool duplicateNameAccepted)
{
    const QString name = product.value(u"FXinghao"_s);
    const QString spec = product.value(u"FGuige"_s);
    // The checks run in a fixed order and stop at the first failure, so the user fixes one field
    // at a time.
    if (name.isEmpty() && spec.isEmpty())
        return RuleFailure{u"【产品名称】和 【规格】必须录入一个！"_s, u"FXinghao"_s};
    if (product.value(u"FUnit"_s).isEmpty())
        return RuleFailure{u"必须输入【单位】！"_s, u"FUnit"_s};
    // The first field of kNumberFields that fails is reported. For example, a bad FWeight is
    // reported before a bad FSalePrice1.
    for (const auto &[field, caption] : kNumberFields)
        if (!IsNumberOrEmpty(product.value(field)))
            return RuleFailure{u"【%1】输入错误！"_s.arg(caption), field};

    // Name and specification are compared as one joined text, so "AB"+"C" meets "A"+"BC".
    if (rule != DuplicateNames::Allowed && !duplicateNameAccepted) {
        // The query narrows with upper() on both sides, and containsIgnoringCase then decides. The
        // whole check is skipped once the user has answered yes to the question.
        const QString joined = name + spec;
        if (containsIgnoringCase(otherProductValues(db, u"FXinghao||FGuige"_s,
                                                    u"upper(FXinghao||FGuige)=upper(?)"_s, joined,
                                                    product.modelId),
                                 joined)) {
            if (rule == DuplicateNames::Refused)
                return RuleFailure{
                    u"【产品名称+规格】已经使用，系统不允许有重复的产品名称+规格存在，请重新输入！"_s,
                    u"FXinghao"_s};
            // Positional fields: no error icon and question set. The caller asks yes/no, and on
            // yes calls again with duplicateNameAccepted.
            return RuleFailure{u"【产品名称+规格】已经使用，是否继续保存？"_s, u"FXinghao"_s, false, true};
        }
    }
    const QString barcode = product.value(u"ftiaoma"_s);
    // The barcode is fetched by plain equality and then compared ignoring letter case.
    if (!barcode.isEmpty() &&
        containsIgnoringCase(otherProductValues(db, u"ftiaoma"_s, u"ftiaoma=?"_s, barcode, product.modelId),
                             barcode))
        return RuleFailure{u"【条形码】已经使用，系统不允许有重复的条形码存在，请重新输入！"_s, u"ftiaoma"_s};
    const QString code = product.value(u"FBianma"_s);
    // The product code needs an exact text match, since QStringList::contains compares
    // case-sensitively.
    if (!code.isEmpty() &&
        otherProductValues(db, u"FBianma"_s, u"FBianma=?"_s, code, product.modelId).contains(code))
        return RuleFailure{u"【产品编码】已经使用，请重新输入！"_s, u"FBianma"_s};
    return std::nullopt;
}

int SaveProduct(const QSqlDatabase &db, const Product &product)
{
    QStringList columns;
    QVariantList values;
    for (const QString &field : ProductFields()) {
        columns << field;
        values << storedValue(product, field);
    }
    // The pinyin column is written on both insert and update, so renaming a product refreshes its
    // search code.
    columns << u"FXINGHAOPYM"_s;
    values << PinyinInitials(product.value(u"FXinghao"_s));

    // On update the joined text reads "FBianma=?,…,FXINGHAOPYM=?". modelId is appended last to
    // fill the where placeholder.
    if (product.modelId != 0) {
        values << product.modelId;
        ExecSql(db, u"update cqproduct set "_s + columns.join(u"=?,"_s) + u"=? where FModelID=?"_s, values);
        return product.modelId;
    }
    // Both ids and the insert share one transaction. Commit is reached only when the insert
    // returned without throwing.
    Transaction transaction(db);
    const int id = GetNextID(db, kProductTable, u"FModelID"_s).toInt();
    // The next FIndex is taken only among products of the same class, which puts the new product
    // last in that class.
    const int index =
        GetNextID(db, kProductTable, u"FIndex"_s, {u"where FClassID=?"_s, {product.classId}}).toInt();
    columns << u"FModelID"_s << u"FClassID"_s << u"FHide"_s << u"FIndex"_s;
    values << id << product.classId << 0 << index;
    // One "?" per column: 45 columns plus the four added here give 49 placeholders, matching the
    // 49 values.
    ExecSql(db,
            u"insert into cqproduct("_s + columns.join(u',') + u") values("_s +
                QStringList(columns.size(), u"?"_s).join(u',') + u")"_s,
            values);
    transaction.commit();
    return id;
}

QByteArray ProductPhoto(const QSqlDatabase &db, int modelId)
{
    QSqlQuery query = ExecSql(db, u"select FPhoto from cqproduct where FModelID=?"_s, {modelId});
    // A missing product and a NULL photo both give an empty array.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

void SetProductPhoto(const QSqlDatabase &db, int modelId, const QByteArray &bytes)
{
    // No picture is NULL: only an invalid value binds as NULL.
    const QVariant value = bytes.isEmpty() ? QVariant() : QVariant(bytes);
    ExecSql(db, u"update cqproduct set FPhoto=? where FModelID=?"_s, {value, modelId});
}

QHash<QString, QString> ProductFieldCaptions(const QSqlDatabase &db)
{
    // Matches the upper-cased field exactly: FLINKPROPERTY1 to 5 and FMEMO1 to 20. FMEMO0 and
    // FMEMO21 do not match.
    static const QRegularExpression freeField(u"^(FLINKPROPERTY[1-5]|FMEMO([1-9]|1[0-9]|20))$"_s);
    QSqlQuery query =
        ExecSql(db, u"select fshowname,ffieldname from picxGridsetting where ftablename=? order by FItemID"_s,
                {kProductListKey});
    QHash<QString, QString> captions;
    // Rows come by FItemID, and a later row for the same field replaces the earlier caption in the
    // hash.
    while (query.next()) {
        const QString caption = query.value(0).toString().trimmed();
        const QString field = query.value(1).toString().trimmed().toUpper();
        if (!caption.isEmpty() && freeField.match(field).hasMatch())
            captions.insert(field, caption);
    }
    return captions;
}

QStringList ProductUnits(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db, u"select FName from cqunit order by FItemID"_s);
    QStringList units;
    while (query.next())
        units << query.value(0).toString();
    return units;
}

void DeleteProduct(const QSqlDatabase &db, int modelId)
{
    ExecSql(db, u"delete from cqproduct where FModelID=?"_s, {modelId});
}

void MoveProduct(const QSqlDatabase &db, int modelId, int classId)
{
    ExecSql(db, u"update cqproduct set FClassID=? where FModelID=?"_s, {classId, modelId});
}

QString ProductTitle(const QSqlDatabase &db, int modelId)
{
    return GetFieldValue(db, kProductTable, u"FName||' '||FXinghao||' '||FGuige"_s,
                         {u"where FModelID=?"_s, {modelId}});
}

QSqlQuery ListProductsOfClass(const QSqlDatabase &db, int classId)
{
    // findex keeps the user's order, and FModelID breaks ties.
    return SelectListRows(db, kProductListKey, kProductTable, {u"where fhide=0 and FClassID=?"_s, {classId}},
                          u"findex,FModelID"_s);
}

QSqlQuery SearchProducts(const QSqlDatabase &db, const QStringList &words)
{
    SqlCondition condition = WordsCondition(words, kSearchColumns);
    // WordsCondition's clause is appended after "and", so it has to be a bare condition without
    // its own where.
    condition.clause = u"where fhide=0 and "_s + condition.clause;
    return SelectListRows(db, kProductListKey, kProductTable, condition, u"fxinghao asc,fguige asc"_s);
}

QList<TBases> LoadTopProductClasses(const QSqlDatabase &db)
{
    // Top classes are the ones with FParentID 0.
    return productClasses(db, 0);
}

QList<TBases> LoadSubProductClasses(const QSqlDatabase &db, int topClassId)
{
    return productClasses(db, topClassId);
}

std::optional<RuleFailure> CheckTopClassName(const QSqlDatabase &db, const QString &name, int classId)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return RuleFailure{u"必须输入【大类名称】！"_s, u"FName"_s};
    // The SQL equality may ignore case on some databases, but the loop keeps only an exact match.
    // Names that differ only in letter case are therefore accepted.
    QSqlQuery query =
        ExecSql(db, u"select FName from cqproductclass where FParentID=0 and FName=? and FClassID<>?"_s,
                {trimmed, classId});
    while (query.next())
        if (query.value(0).toString() == trimmed)
            return RuleFailure{u"【大类名称】已经使用，请重新输入！"_s, u"FName"_s};
    return std::nullopt;
}

std::optional<RuleFailure> CheckSubClassName(const QSqlDatabase &db, const QString &name, int parentId,
                                             int classId)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return RuleFailure{u"必须输入【产品分类】！"_s, u"FName"_s};
    // This is checked after the name, so an empty name is reported first.
    if (parentId == 0)
        return RuleFailure{u"必须选择【产品大类】！"_s, u"FParentID"_s};
    // FParentID<>0 compares against every sub class, whatever its top class.
    QSqlQuery query =
        ExecSql(db, u"select FName from cqproductclass where FParentID<>0 and FName=? and FClassID<>?"_s,
                {trimmed, classId});
    while (query.next())
        if (query.value(0).toString() == trimmed)
            return RuleFailure{u"【产品分类】已经使用，请重新输入！"_s, u"FName"_s};
    return std::nullopt;
}

int SaveProductClass(const QSqlDatabase &db, const QString &name, int parentId, int classId)
{
    // An update may move the class to another parent, but its FIndex stays as it was.
    if (classId != 0) {
        ExecSql(db, u"update cqproductclass set FName=?,FParentID=? where FClassID=?"_s,
                {name.trimmed(), parentId, classId});
        return classId;
    }
    Transaction transaction(db);
    const int id = GetNextID(db, kProductClassTable, u"FClassID"_s).toInt();
    // FIndex is counted among the siblings under parentId, so the new class goes last there.
    const int index =
        GetNextID(db, kProductClassTable, u"FIndex"_s, {u"where FParentID=?"_s, {parentId}}).toInt();
    ExecSql(db, u"insert into cqproductclass(FClassID,FParentID,FName,FHide,FIndex) values(?,?,?,0,?)"_s,
            {id, parentId, name.trimmed(), index});
    transaction.commit();
    return id;
}

std::optional<QString> ProductClassDeleteRefusal(const QSqlDatabase &db, const TBases &productClass)
{
    const int id = productClass.FClassID;
    // Sub classes are checked first, then products, then the last-top-class rule; the first hit
    // gives the message.
    if (count(db, kProductClassTable, u"FClassID"_s, u"FParentID=?"_s, {id}) > 0)
        return u"产品大类【%1】下存在产品分类，不能删除此产品大类！"_s.arg(productClass.FName);
    if (count(db, kProductTable, u"FModelID"_s, u"FClassID=?"_s, {id}) > 0)
        return u"产品分类【%1】下存在产品规格，不能删除此产品分类！"_s.arg(productClass.FName);
    // With two top classes the count is 2, so deleting one passes. With one left the count is 1,
    // which refuses it. Sub classes skip this check.
    if (productClass.FParentID == 0 &&
        count(db, kProductClassTable, u"FClassID"_s, u"FParentID=0"_s, {}) <= 1)
        return u"产品大类必须至少有一个，不能删除最后一个产品大类！"_s;
    return std::nullopt;
}

void DeleteProductClass(const QSqlDatabase &db, int classId)
{
    ExecSql(db, u"delete from cqproductclass where FClassID=?"_s, {classId});
}

void DeleteProductsOfClass(const QSqlDatabase &db, int classId)
{
    ExecSql(db, u"delete from cqproduct where FClassID=?"_s, {classId});
}

void SetUnitOfClass(const QSqlDatabase &db, int classId, const QString &unit)
{
    ExecSql(db, u"update cqproduct set FUnit=? where FClassID=?"_s, {unit, classId});
}

void SetDescriptionOfClass(const QSqlDatabase &db, int classId, const QString &description)
{
    ExecSql(db, u"update cqproduct set FName=? where FClassID=?"_s, {description.trimmed(), classId});
}

int RebuildProductPinyin(const QSqlDatabase &db)
{
    Transaction transaction(db);
    // All ids and names are read before any update, so the select has finished before the updates
    // run on the same connection.
    QSqlQuery query = ExecSql(db, u"select FModelID,FXinghao from cqproduct"_s);
    QList<std::pair<QVariant, QString>> products;
    while (query.next())
        if (const QString name = query.value(1).toString().trimmed(); !name.isEmpty())
            products.append({query.value(0), name});
    for (const auto &[id, name] : products)
        ExecSql(db, u"update cqproduct set FXINGHAOPYM=? where FModelID=?"_s, {PinyinInitials(name), id});
    transaction.commit();
    return int(products.size());
}
