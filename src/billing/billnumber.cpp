#include "billing/billnumber.h"

#include "billing/billparas.h"
#include "billing/salebill.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/sqldialect.h"
#include "core/sysparas.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

BillNoError::BillNoError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

struct BillType
{
    QString prefix;
    QString table;
    QString idField;
    QString latestBillSql; // its first value is the id of the type's latest bill
    QString kindCondition; // " and ftype=…" for a kind of the bill table, which holds both kinds
};

// Delivery notes and return notes share the bill table; each kind numbers in a series of its own.
QString kindConditionOf(int billType)
{
    if (billType == kSaleBillType)
        return u" and ftype=%1"_s.arg(static_cast<int>(BillKind::Delivery));
    if (billType == kReturnBillType)
        return u" and ftype=%1"_s.arg(static_cast<int>(BillKind::Return));
    return {};
}

BillType readBillType(const QSqlDatabase &db, int billType)
{
    const QList<QVariantList> rows = ExecRows(
        db,
        u"select FPrefix,FTableName,FInterIDFieldByName,FBillNoSQL from cqStockBillType where FTypeID=?"_s,
        {billType});
    if (rows.isEmpty())
        throw DatabaseError(u"单据类型%1不存在，数据库不完整。"_s.arg(billType));
    const QVariantList &row = rows.first();
    BillType type{row[0].toString(), row[1].toString().trimmed(), row[2].toString().trimmed(), row[3].toString(),
                  kindConditionOf(billType)};
    if (!IsSqlIdentifier(type.table) || !IsSqlIdentifier(type.idField))
        throw DatabaseError(u"单据类型%1的表名或内码字段无效。"_s.arg(billType));
    return type;
}

// The part in front of the serial. Style 1, and a style outside 1 to 10, numbers over all bills
// without a period part.
QString periodPart(int style, const QDateTime &now, const QString &prefix, const QString &customer)
{
    // "yyyyMMddhhmmss"; a year, a month and a day are its beginnings.
    const QDate date = now.date();
    const QTime time = now.time();
    const QString stamp = QString::asprintf("%04d%02d%02d%02d%02d%02d", date.year(), date.month(), date.day(),
                                            time.hour(), time.minute(), time.second());
    const QString month = stamp.left(6);
    const QString day = stamp.left(8);
    switch (style) {
    case 2:
        return month;
    case 3:
        return day;
    case 4:
        return prefix;
    case 5:
        return prefix + month;
    case 6:
        return prefix + day;
    case 7:
        return stamp;
    case 8:
        return prefix + stamp;
    case 9:
        return customer + u'-' + stamp.left(4);
    case 10:
        return customer + u'-' + month;
    default:
        return {};
    }
}

bool hasSerial(int style)
{
    return style != 7 && style != 8;
}

bool hasPrefix(int style)
{
    return style == 4 || style == 5 || style == 6 || style == 8;
}

// Styles 1 and 4 count on from the latest bill of the whole type; the others within their period.
bool serialPerPeriod(int style)
{
    return style == 2 || style == 3 || style == 5 || style == 6 || style == 9 || style == 10;
}

// The number of the latest bill of the whole type; nothing when it has no bill yet.
std::optional<QString> latestBillNoOfType(const QSqlDatabase &db, const BillType &type)
{
    const QVariant latest = ExecScalar(db, type.latestBillSql + type.kindCondition).value_or(QVariant());
    const QString latestId = latest.isNull() ? QString() : latest.toString().trimmed();
    if (latestId.isEmpty())
        return std::nullopt;
    return GetFieldValue(db, type.table, u"FBillNo"_s, {u"where "_s + type.idField + u"=?"_s, {latestId}});
}

// The latest number of a period's series: its greatest number whose serial starts with a digit, read
// from the bill-number index instead of looking through every bill of the period. Serials are padded
// to one width, so the greatest text is the greatest serial, until a serial outgrows the padding
// ("…9999" is followed by "…10000", which sorts below it): then the period's bills are looked through
// for the latest one. Nothing when the period has no bill yet.
std::optional<QString> latestBillNoOfPeriod(const QSqlDatabase &db, const BillType &type,
                                            const QString &period)
{
    const std::optional<QVariant> greatest =
        ExecScalar(db,
                   u"select FBillNo from "_s + type.table +
                       u" where FBillNo>=? and FBillNo<?"_s + type.kindCondition +
                       u" order by FBillNo desc limit 1"_s,
                   {period + u'0', period + u':'});
    if (!greatest)
        return std::nullopt;
    const QString number = greatest->toString();
    const QString serial = number.mid(period.size());
    if (!std::all_of(serial.begin(), serial.end(), [](QChar c) { return c == u'9'; }))
        return number;
    const std::optional<QVariant> latest =
        ExecScalar(db,
                   u"select FBillNo from "_s + type.table + u" where FBillNo>=? and FBillNo<?"_s +
                       type.kindCondition + u" order by "_s + type.idField + u" desc limit 1"_s,
                   {period + u'0', period + u':'});
    return latest ? latest->toString() : number;
}

qlonglong wholeNumber(const QString &text, bool *ok)
{
    const bool digits = !text.isEmpty() &&
                        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    *ok = false;
    return digits ? text.toLongLong(ok) : 0;
}

QString nextSerial(const QString &latestNo, const QString &period)
{
    QString serial = latestNo.mid(period.size());
    if (serial.isEmpty())
        serial = u"0"_s;
    bool ok = false;
    const qlonglong value = wholeNumber(serial, &ok);
    if (!ok)
        throw BillNoError(
            u"无法生成单号：最近一张单据的单号【%1】不能按当前的编号方式继续编号。"_s.arg(latestNo));
    return QString::number(value + 1);
}

// The first serial of a new series: the starting number when one is set.
QString firstSerial(const TSysParas &sys)
{
    bool ok = false;
    const qlonglong begin = sys.BEGINBILLNO.trimmed().toLongLong(&ok);
    return QString::number(ok && begin != 0 ? std::max<qlonglong>(1, begin) : 1);
}

} // namespace

QString MakeBillNo(const QSqlDatabase &db, const TSysParas &sys, const Clock &clock, int billType,
                   const QString &customerCode)
{
    const QDateTime now = clock.now();
    const BillType type = readBillType(db, billType);
    const QString customer =
        customerCode.trimmed().isEmpty() ? u"!!"_s + type.prefix : customerCode.trimmed();
    const int style = sys.BILLNOSTYLE.trimmed().toInt();
    QString period = periodPart(style, now, type.prefix, customer);
    // A return note's number always begins with its prefix: in the styles without one, the two kinds
    // of the bill table would otherwise make the same numbers.
    if (billType == kReturnBillType && !hasPrefix(style))
        period.prepend(type.prefix);
    if (!hasSerial(style))
        return period;
    const std::optional<QString> latestNo =
        serialPerPeriod(style) ? latestBillNoOfPeriod(db, type, period) : latestBillNoOfType(db, type);
    const QString serial = latestNo ? nextSerial(*latestNo, period) : firstSerial(sys);
    return period + serial.rightJustified(sys.BILLNODECIMAL.trimmed().toInt(), u'0');
}

QString CustomerCodeOf(const QSqlDatabase &db, const QString &customerName)
{
    const QString name = customerName.trimmed();
    if (name.isEmpty())
        return {};
    return ExecScalar(db, u"select FBianma from picuslink where FName=? order by FItemID limit 1"_s, {name})
        .value_or(QVariant())
        .toString();
}

void LockBillNumbering(const QSqlDatabase &db, int billType)
{
    SqlDialect::of(db).lockRow(db, u"cqStockBillType"_s, u"FTypeID"_s, billType);
}
