/*
 * Adds customers and products met on a bill to the customer and product lists. RecordCustomer
 * updates the contact details of a listed customer of the same name or inserts one under the first
 * class. RecordProducts first filters the batch down to name and specification pairs not yet
 * listed, then inserts each under the first product class. Both catch DatabaseError: the customer
 * call then reports false, the product call the count added before the failure.
 */
#include "billing/billrecording.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return ExecScalar(db, sql, values).has_value();
}

bool writeCustomer(const QSqlDatabase &db, const CustomerRecord &c)
{
    // Only customer rows (FParentID<>0) count, and of several with this name the one with the
    // lowest FItemID is updated; its code is left as stored.
    const std::optional<QVariant> listed = ExecScalar(
        db, u"select FItemID from picuslink where FParentID<>0 and FName=? order by FItemID limit 1"_s,
        {c.name});
    if (listed) {
        ExecChange(db,
                   u"update picuslink set faddress=?,fphone=?,ffax=?,flinker=?,flinkerphone=? where FItemID=?"_s,
                {c.address, c.phone, c.fax, c.contact, c.contactPhone, *listed});
        return true;
    }
    // A new customer goes under the class with the lowest FItemID, taking its FIndex from
    // GetNextID within that class; with no class at all nothing is written.
    const QString firstClass =
        GetFieldValue(db, u"picuslink"_s, u"min(FItemID)"_s, {u"where FParentID=0"_s, {}});
    if (firstClass.isEmpty())
        return false;
    const QString index = GetNextID(db, u"picuslink"_s, u"FIndex"_s, {u"where FParentID=?"_s, {firstClass}});
    ExecChange(db,
               u"insert into picuslink(fparentid,fname,FCSPYM,fbianma,faddress,fphone,ffax,flinker,flinkerphone,"
            "fhide,findex) values(?,?,?,?,?,?,?,?,?,0,?)"_s,
            {firstClass.toLongLong(), c.name, PinyinInitials(c.name), c.code, c.address, c.phone, c.fax,
             c.contact, c.contactPhone, index.toLongLong()});
    return true;
}

bool writeProduct(const QSqlDatabase &db, const ProductRecord &p)
{
    // A product already listed under this name and specification, or any product with the same
    // non-empty code, is not added again.
    if (exists(db, u"select 1 from cqproduct where FXinghao=? and FGuige=? limit 1"_s,
               {p.name, p.specification}))
        return false;
    if (!p.code.isEmpty() && exists(db, u"select 1 from cqproduct where FBianma=? limit 1"_s, {p.code}))
        return false;
    const qlonglong productClass = GetFieldValue(db, u"cqproductclass"_s, u"min(FClassID)"_s).toLongLong();
    if (productClass <= 0)
        return false;
    // The record's name goes to FXinghao and its description to FName, the columns the line grid
    // reads names and descriptions from.
    ExecChange(db,
               u"insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FXINGHAOPYM,FGuige,FHide,FUnit)"
            " values(?,?,?,?,?,?,?,0,?)"_s,
            {GetNextID(db, u"cqproduct"_s, u"FModelID"_s).toLongLong(), productClass, p.code, p.description,
             p.name, PinyinInitials(p.name), p.specification, p.unit});
    return true;
}

QString productKey(const QString &name, const QString &specification)
{
    // The 0x1f separator keeps ("ab","c") and ("a","bc") apart.
    return FoldLetterCase(name) + u'\x1f' + FoldLetterCase(specification);
}

// The products, each once, less those whose name and specification the product list has. The
// database may fold letter case further than the program does; writeProduct asks again before adding.
QList<ProductRecord> unlistedProducts(const QSqlDatabase &db, const QList<ProductRecord> &products)
{
    QList<ProductRecord> unlisted;
    QSet<QString> seen;
    for (const ProductRecord &product : products)
        if (!seen.contains(productKey(product.name, product.specification))) {
            seen.insert(productKey(product.name, product.specification));
            unlisted << product;
        }
    // Pairs are looked up 200 at a time, so one statement carries at most 400 bound values.
    constexpr int kPerQuery = 200;
    QSet<QString> listed;
    for (qsizetype first = 0; first < unlisted.size(); first += kPerQuery) {
        const QList<ProductRecord> part = unlisted.mid(first, kPerQuery);
        QStringList tests;
        QVariantList values;
        for (const ProductRecord &product : part) {
            tests << u"(FXinghao=? and FGuige=?)"_s;
            values << product.name << product.specification;
        }
        const QList<QVariantList> found =
            ExecRows(db, u"select FXinghao,FGuige from cqproduct where "_s + tests.join(u" or "_s), values);
        for (const QVariantList &row : found)
            listed.insert(productKey(row[0].toString(), row[1].toString()));
    }
    unlisted.removeIf([&](const ProductRecord &product) {
        return listed.contains(productKey(product.name, product.specification));
    });
    return unlisted;
}

} // namespace

bool RecordCustomer(const QSqlDatabase &db, const CustomerRecord &customer)
{
    try {
        return writeCustomer(db, customer);
    } catch (const DatabaseError &) {
        return false;
    }
}

int RecordProducts(const QSqlDatabase &db, const QList<ProductRecord> &products)
{
    int added = 0;
    try {
        for (const ProductRecord &product : unlistedProducts(db, products))
            added += writeProduct(db, product) ? 1 : 0;
    } catch (const DatabaseError &) {
    }
    return added;
}
