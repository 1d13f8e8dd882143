#include "billing/billrecording.h"

#include "core/chinesetext.h"
#include "core/database.h"
#include "core/dataservices.h"

using namespace Qt::StringLiterals;

namespace {

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return ExecSql(db, sql, values).next();
}

bool writeCustomer(const QSqlDatabase &db, const CustomerRecord &c)
{
    QSqlQuery listed = ExecSql(
        db, u"select FItemID from picuslink where FParentID<>0 and FName=? order by FItemID limit 1"_s,
        {c.name});
    if (listed.next()) {
        ExecSql(db,
                u"update picuslink set faddress=?,fphone=?,ffax=?,flinker=?,flinkerphone=? where FItemID=?"_s,
                {c.address, c.phone, c.fax, c.contact, c.contactPhone, listed.value(0)});
        return true;
    }
    const QString firstClass =
        GetFieldValue(db, u"picuslink"_s, u"min(FItemID)"_s, {u"where FParentID=0"_s, {}});
    if (firstClass.isEmpty())
        return false;
    const QString index = GetNextID(db, u"picuslink"_s, u"FIndex"_s, {u"where FParentID=?"_s, {firstClass}});
    ExecSql(db,
            u"insert into picuslink(fparentid,fname,FCSPYM,fbianma,faddress,fphone,ffax,flinker,flinkerphone,"
            "fhide,findex) values(?,?,?,?,?,?,?,?,?,0,?)"_s,
            {firstClass.toLongLong(), c.name, PinyinInitials(c.name), c.code, c.address, c.phone, c.fax,
             c.contact, c.contactPhone, index.toLongLong()});
    return true;
}

bool writeProduct(const QSqlDatabase &db, const ProductRecord &p)
{
    if (exists(db, u"select 1 from cqproduct where FXinghao=? and FGuige=? limit 1"_s,
               {p.name, p.specification}))
        return false;
    if (!p.code.isEmpty() && exists(db, u"select 1 from cqproduct where FBianma=? limit 1"_s, {p.code}))
        return false;
    const qlonglong productClass = GetFieldValue(db, u"cqproductclass"_s, u"min(FClassID)"_s).toLongLong();
    if (productClass <= 0)
        return false;
    ExecSql(db,
            u"insert into cqproduct(FModelID,FClassID,FBianma,FName,FXinghao,FXINGHAOPYM,FGuige,FHide,FUnit)"
            " values(?,?,?,?,?,?,?,0,?)"_s,
            {GetNextID(db, u"cqproduct"_s, u"FModelID"_s).toLongLong(), productClass, p.code, p.description,
             p.name, PinyinInitials(p.name), p.specification, p.unit});
    return true;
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

bool RecordProduct(const QSqlDatabase &db, const ProductRecord &product)
{
    try {
        return writeProduct(db, product);
    } catch (const DatabaseError &) {
        return false;
    }
}
