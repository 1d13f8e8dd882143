/*
 * Holds the login helpers over the setting file and the cq_user table. CheckLogin looks up a valid
 * user by the trimmed name, checks the password against the stored digest and replaces a legacy
 * digest in place. ApplyLogin then stores the result in the setting file and in the shared
 * TSysParas. The other functions fill in the program texts, read settings with defaults and keep
 * the first-use hint flag.
 */
#include "login.h"

#include "core/apphome.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "core/settingfile.h"
#include "core/sysparas.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

void SetProgramTexts(TSysParas &sys, const AppHome &home)
{
    sys.ExePath = home.root() + u'/';
    sys.SoftName = u"岚拓科技 - 云票通（启航版）"_s;
    sys.SimpName = u"岚拓云票通"_s;
    sys.EngName = u"LANTUO EFFICIENCY MANAGEMENT"_s;
    sys.Version = u"MERIDO 2014 启航版"_s;
}

QStringList ReadLoginSettings(const QString &settingFile, TSysParas &sys)
{
    // Each read falls back to its default when the key is absent; the user list is one
    // comma-separated value split into names.
    sys.UserName = ReadSetting(settingFile, u"DATA"_s, u"USERNAME"_s, u"系统管理员"_s);
    // UPDATEDATE is the installed date that the online upgrade compares offers with.
    sys.UPDATEDATE = ReadSetting(settingFile, u"UPDATE"_s, u"DATE"_s, u"05/08/2013"_s);
    return SplitText(ReadSetting(settingFile, u"SYSTEM"_s, u"USERLIST"_s, u"系统管理员"_s), u","_s);
}

std::optional<LoginUser> CheckLogin(const QSqlDatabase &db, const QString &typedName, const QString &password)
{
    const QString name = typedName.trimmed();
    QSqlQuery query = ExecSql(
        db, u"select FIfAdmin,FUserID,FPassword,FUserName from cq_user where FValid=1 and FUserName=?"_s,
        {name});
    // No matching valid row means no login, with no difference from a wrong password.
    if (!query.next())
        return std::nullopt;
    // The name as stored, not as typed: every rule that compares names exactly sees the same text.
    LoginUser user{query.value(3).toString().trimmed(), query.value(1).toString(), query.value(0).toString(),
                   query.value(2).toString()};
    // Ends the select before the update below may run on the same connection.
    query.finish();
    if (!VerifyPassword(password, user.digest))
        return std::nullopt;
    // A legacy digest that has just verified is replaced by a fresh hash of the same password, so
    // the stored digest changes at this successful login.
    if (IsLegacyDigest(user.digest)) {
        user.digest = HashPassword(password);
        ExecSql(db, u"update cq_user set FPassword=? where FUserID=?"_s, {user.digest, user.userId});
    }
    return user;
}

bool DeliveredAdminHasNoPassword(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db, u"select FPassword from cq_user where FUserID=1 and FValid=1"_s);
    // True only when user 1 is valid and its digest verifies against an empty password; a missing
    // row gives false.
    return query.next() && VerifyPassword(QString(), query.value(0).toString());
}

bool ShowsFirstUseHint(const QString &settingFile)
{
    // A missing key shows the hint; any value other than 1 hides it.
    return ReadSetting(settingFile, u"SYSTEM"_s, u"FIRSTUSEHINT"_s, u"1"_s) == u"1"_s;
}

void RememberFirstUseHint(const QString &settingFile, bool show)
{
    WriteSetting(settingFile, u"SYSTEM"_s, u"FIRSTUSEHINT"_s, show ? u"1"_s : u"0"_s);
}

void ApplyLogin(const LoginUser &user, const QString &settingFile, TSysParas &sys)
{
    WriteSetting(settingFile, u"DATA"_s, u"USERNAME"_s, user.userName);
    // Keeps the digest, never the typed password.
    sys.Password = user.digest;
    sys.UserName = user.userName;
    sys.UserID = user.userId;
    sys.IfAdmin = user.ifAdmin;
}
