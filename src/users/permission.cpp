/*
 * Decides one permission question: administrators pass at once, and anyone else passes only when a
 * grant row pairs their numeric user id with the code.
 */
#include "permission.h"

#include "core/database.h"
#include "core/sysparas.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool CheckPermission(const QSqlDatabase &db, const TSysParas &sys, int code)
{
    if (sys.IfAdmin == u"1"_s)
        return true;
    bool numeric = false;
    const qlonglong userId = sys.UserID.toLongLong(&numeric);
    // A user id that is not a number can match no grant, so the check refuses without querying.
    if (!numeric)
        return false;
    return ExecSql(db, u"select FPermissionID from cq_UserPermission where FUserID=? and FPermissionID=?"_s,
                   {userId, code})
        .next();
}
