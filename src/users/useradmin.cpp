/*
 * Stores users and their rights in cq_user, cq_UserPermission, cq_Module and cq_ModulePermission,
 * and supplies the refusal rules and log texts for the user screens. Every UserRow is read through
 * kUserColumns and userFrom, so they share one column order. Writes that touch several rows run
 * inside a Transaction and commit at the end. The write functions make no checks of their own, so
 * the matching refusal is asked first; an empty text means allowed. Names are compared by
 * UserNameKey, which AddUserNameKeys fills in and indexes.
 */
#include "useradmin.h"

#include "core/database.h"
#include "core/passwordhash.h"
#include "core/sysparas.h"

#include <QSet>
#include <QStringList>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The indices follow the column order of kUserColumns. A flag is true only when its stored value
// is exactly 1.
UserRow userFrom(const QSqlQuery &query)
{
    UserRow user;
    user.id = query.value(0).toLongLong();
    user.code = query.value(1).toString().trimmed();
    user.name = query.value(2).toString().trimmed();
    user.valid = query.value(3).toInt() == 1;
    user.admin = query.value(4).toInt() == 1;
    user.description = query.value(5).toString().trimmed();
    return user;
}

// It ends in a space, so callers append their where or order clause directly.
const QString kUserColumns =
    u"select FUserID,FUsreCode,FUserName,FValid,FIfAdmin,FDescription from cq_user "_s;

} // namespace

QString UserNameKey(const QString &name)
{
    // Example: "  ZOË " becomes "zoë".
    return name.trimmed().toCaseFolded();
}

// The unique index is created last, after every row holds a distinct key; creating it earlier
// would fail on folded duplicates. Example: users 3 "Ann" and 7 "ANN" get the keys "ann" and "ann"
// followed by U+0001 and "7".
void AddUserNameKeys(const QSqlDatabase &db)
{
    ExecSql(db, u"ALTER TABLE cq_user ADD COLUMN FUserNameKey TEXT"_s);
    QList<std::pair<qint64, QString>> users;
    {
        QSqlQuery query = ExecSql(db, u"select FUserID,FUserName from cq_user order by FUserID"_s);
        while (query.next())
            users.append({query.value(0).toLongLong(), query.value(1).toString()});
    }
    QSet<QString> taken;
    for (const auto &[id, name] : std::as_const(users)) {
        QString key = UserNameKey(name);
        // U+0001 is never typed into a name, so no new name can fold to this key.
        if (taken.contains(key))
            key += QChar(1) + QString::number(id);
        taken.insert(key);
        ExecSql(db, u"update cq_user set FUserNameKey=? where FUserID=?"_s, {key, id});
    }
    ExecSql(db, u"CREATE UNIQUE INDEX ux_cq_user_namekey ON cq_user (FUserNameKey)"_s);
}

QList<UserRow> ListUsers(const QSqlDatabase &db)
{
    QSqlQuery query = ExecSql(db, kUserColumns + u"order by FUserID"_s);
    QList<UserRow> users;
    while (query.next())
        users << userFrom(query);
    return users;
}

std::optional<UserRow> FindUser(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = ExecSql(db, kUserColumns + u"where FUserID=?"_s, {id});
    if (!query.next())
        return std::nullopt;
    return userFrom(query);
}

namespace {

bool isLoggedIn(const UserRow &user, const TSysParas &loggedIn)
{
    // The id matches only when the record holds a non-blank UserID; the name matches regardless of
    // letter case.
    return (!loggedIn.UserID.trimmed().isEmpty() && QString::number(user.id) == loggedIn.UserID.trimmed()) ||
           user.name.toUpper() == loggedIn.UserName.trimmed().toUpper();
}

// The user, as stored now, is a valid administrator and no other valid administrator is left.
bool isLastValidAdministrator(const QSqlDatabase &db, qint64 id)
{
    // This reads the stored row, not the caller's copy, so a list that is out of date still gets
    // the right answer. A missing row gives false.
    const std::optional<UserRow> stored = FindUser(db, id);
    if (!stored || !stored->admin || !stored->valid)
        return false;
    QSqlQuery others =
        ExecSql(db, u"select count(*) from cq_user where FIfAdmin=1 and FValid=1 and FUserID<>?"_s, {id});
    return others.next() && others.value(0).toInt() == 0;
}

QString lastAdministratorText(const QString &name, const QString &what)
{
    return u"【%1】是最后一个有效的系统管理员，不能%2！\n系统至少要保留一个有效的系统管理员，"
           u"否则没有人能再管理用户和权限。"_s.arg(name, what);
}

} // namespace

QString DeleteUserRefusal(const QSqlDatabase &db, const UserRow &user, const TSysParas &loggedIn)
{
    // The checks run in order: self, last valid administrator, then any administrator while fewer
    // than two exist, valid or not. Example: with one valid and one invalid administrator, the
    // valid one hits the second check, and the invalid one passes because the count is 2.
    if (isLoggedIn(user, loggedIn))
        return u"当前登录用户不能删除！"_s;
    if (isLastValidAdministrator(db, user.id))
        return lastAdministratorText(user.name, u"删除"_s);
    const std::optional<UserRow> stored = FindUser(db, user.id);
    if (stored && stored->admin) {
        QSqlQuery admins = ExecSql(db, u"select count(*) from cq_user where FIfAdmin=1"_s);
        if (admins.next() && admins.value(0).toInt() < 2)
            return u"系统管理员不能删除！"_s;
    }
    return QString();
}

namespace {

// The built-in user named "系统管理员" is always valid: neither the 操作 menu nor the user dialog
// changes that.
const QString kBuiltInValidityText = u"系统管理员不允许进行此设置！"_s;
bool isBuiltInAdministrator(const UserRow &user)
{
    return user.name == kAdministratorType;
}

} // namespace

QString ValidityRefusal(const QSqlDatabase &db, const UserRow &user, bool valid, const TSysParas &loggedIn)
{
    // This is checked before the valid flag, so even making this user valid is refused. The name
    // must equal kAdministratorType exactly.
    if (isBuiltInAdministrator(user))
        return kBuiltInValidityText;
    // Making a user valid is allowed for everyone else.
    if (valid)
        return QString();
    if (isLoggedIn(user, loggedIn))
        return u"不能使当前登录用户失效！\n否则您退出后将无法再登录。"_s;
    if (isLastValidAdministrator(db, user.id))
        return lastAdministratorText(user.name, u"设为失效"_s);
    return QString();
}

QString PermissionsRefusal(const UserRow &user)
{
    // This looks only at the admin flag of the row passed in.
    return user.admin ? u"系统管理员无须分配权限。"_s : QString();
}

QString CopyRefusal(const UserRow &user)
{
    return user.admin ? u"系统管理员权限不允许复制！"_s : QString();
}

QString EditRefusal(const UserRow &user, const TSysParas &loggedIn)
{
    // Unlike isLoggedIn, the name comparison here is case-sensitive.
    const bool same = user.name == loggedIn.UserName.trimmed() ||
                      (!loggedIn.UserID.trimmed().isEmpty() && QString::number(user.id) == loggedIn.UserID.trimmed());
    return same ? u"不能修改当前登录用户的用户信息！"_s : QString();
}

void DeleteUser(const QSqlDatabase &db, qint64 id)
{
    Transaction transaction(db);
    // The rights go before the user, and commit runs only after both deletes.
    ExecSql(db, u"delete from cq_UserPermission where FUserID=?"_s, {id});
    ExecSql(db, u"delete from cq_user where FUserID=?"_s, {id});
    transaction.commit();
}

void ClearUserPassword(const QSqlDatabase &db, qint64 id)
{
    // This stores the digest of the empty string, not a null.
    ExecSql(db, u"update cq_user set FPassword=? where FUserID=?"_s, {HashPassword(QString()), id});
}

void SetUserValid(const QSqlDatabase &db, qint64 id, bool valid)
{
    ExecSql(db, u"update cq_user set FValid=? where FUserID=?"_s, {valid ? 1 : 0, id});
}

std::optional<InputRefusal> CheckUserInput(const QSqlDatabase &db, const UserInput &input, qint64 editedId,
                                           qint64 loggedInId)
{
    using Field = InputRefusal::Field;
    // The checks run in order (name, type, password match, uniqueness, built-in validity, self,
    // last administrator), and the first one that fails is returned.
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return InputRefusal{u"必须输入用户名称！"_s, Field::Name};
    if (input.type.trimmed().isEmpty())
        return InputRefusal{u"必须输入用户类型！"_s, Field::Type};
    if (input.password.trimmed() != input.confirmation.trimmed())
        return InputRefusal{u"两次输入的密码不相同，请重新输入。"_s, Field::Password, true};
    // Names that differ only in letter case are one name, in every script: "ZOË" finds "Zoë".
    QSqlQuery same = ExecSql(db, u"select FUserID from cq_user where FUserNameKey=? or FUserName=?"_s,
                             {UserNameKey(name), name});
    // For a new user (id 0) any match refuses; for an edit, only a match on another user refuses.
    while (same.next())
        if (editedId == 0 || same.value(0).toLongLong() != editedId)
            return InputRefusal{u"【用户名称】已经使用，请重新输入！"_s, Field::Name};
    // Only an edit has a stored row, so the remaining checks apply to edits only.
    const std::optional<UserRow> stored = editedId != 0 ? FindUser(db, editedId) : std::nullopt;
    if (stored && isBuiltInAdministrator(*stored) && stored->valid != input.valid)
        return InputRefusal{kBuiltInValidityText, Field::Valid};
    if (stored) {
        const bool demoted = stored->admin && input.type.trimmed() != kAdministratorType;
        const bool disabled = stored->valid && !input.valid;
        // Here editedId is non-zero, so the default loggedInId of 0 never matches. When a user is
        // both demoted and disabled, the demotion message and the Type box win.
        if (editedId == loggedInId && (demoted || disabled))
            return InputRefusal{demoted ? u"不能把当前登录用户改为普通用户！\n否则您将不能再管理用户和权限。"_s
                                        : u"不能使当前登录用户失效！\n否则您退出后将无法再登录。"_s,
                                demoted ? Field::Type : Field::Valid};
        if ((demoted || disabled) && isLastValidAdministrator(db, editedId))
            return InputRefusal{lastAdministratorText(name, demoted ? u"改为普通用户"_s : u"设为失效"_s),
                                demoted ? Field::Type : Field::Valid};
    }
    return std::nullopt;
}

qint64 SaveUser(const QSqlDatabase &db, const UserInput &input, qint64 editedId)
{
    // A type counts as administrator only when, after trimming, it equals kAdministratorType; any
    // other text stores 0.
    const int admin = input.type.trimmed() == kAdministratorType ? 1 : 0;
    const QVariantList values = {input.code.trimmed(), input.name.trimmed(), UserNameKey(input.name),
                                 input.valid ? 1 : 0,  admin,                input.description.trimmed()};
    // The update leaves FPassword as it is.
    if (editedId != 0) {
        ExecSql(db,
                u"update cq_user set FUsreCode=?,FUserName=?,FUserNameKey=?,FValid=?,FIfAdmin=?,FDescription=? "
                "where FUserID=?"_s,
                values + QVariantList{editedId});
        return editedId;
    }
    QSqlQuery insert = ExecSql(db,
                               u"insert into cq_user(FUsreCode,FUserName,FUserNameKey,FValid,FIfAdmin,"
                               "FDescription,FPassword) values(?,?,?,?,?,?,?)"_s,
                               values + QVariantList{HashPassword(input.password.trimmed())});
    // The new id is whatever the driver reports for the insert.
    return insert.lastInsertId().toLongLong();
}

std::optional<InputRefusal> ChangeOwnPassword(const QSqlDatabase &db, TSysParas &sys,
                                              const QString &oldPassword, const QString &newPassword,
                                              const QString &confirmation)
{
    using Field = InputRefusal::Field;
    // sys.Password holds the stored digest, so only the typed old password is trimmed and
    // verified.
    if (!VerifyPassword(oldPassword.trimmed(), sys.Password))
        return InputRefusal{u"原密码有误，请正确输入原来的密码。"_s, Field::OldPassword, true};
    if (newPassword.trimmed() != confirmation.trimmed())
        return InputRefusal{u"两次输入的密码不相同，请重新输入。"_s, Field::Password, true};
    const QString digest = HashPassword(newPassword.trimmed());
    ExecSql(db, u"update cq_user set FPassword=? where FUserID=?"_s, {digest, sys.UserID.toLongLong()});
    // This is set only after the update returns, so the next change verifies against the new
    // digest.
    sys.Password = digest;
    return std::nullopt;
}

QString GrantLogMemo(const QString &userName, const QList<PermissionItem> &before,
                     const QList<PermissionItem> &after)
{
    QStringList granted, revoked;
    // Only codes in after are compared; a code missing from before counts as not held. Example:
    // before {101 granted}, after {101 not granted, 102 granted} gives granted "102 …" and revoked
    // "101 …".
    for (const PermissionItem &item : after) {
        const auto was = std::find_if(before.cbegin(), before.cend(),
                                      [&](const PermissionItem &b) { return b.code == item.code; });
        const bool hadIt = was != before.cend() && was->granted;
        if (item.granted != hadIt)
            (item.granted ? granted : revoked) << u"%1 %2"_s.arg(item.code).arg(item.name);
    }
    QString memo = u"用户【%1】"_s.arg(userName);
    if (granted.isEmpty() && revoked.isEmpty())
        return memo + u"：权限没有变化"_s;
    if (!granted.isEmpty())
        memo += u"；授予：%1"_s.arg(granted.join(u"，"_s));
    if (!revoked.isEmpty())
        memo += u"；收回：%1"_s.arg(revoked.join(u"，"_s));
    return memo;
}

QString UserLogMemo(const QString &oldName, const UserInput &input)
{
    const QString name = input.name.trimmed();
    // A rename is reported only when the trimmed old name is non-empty and differs; a new user
    // passes an empty old name.
    const QString who = oldName.trimmed().isEmpty() || oldName.trimmed() == name
                            ? u"用户【%1】"_s.arg(name)
                            : u"用户【%1】改名为【%2】"_s.arg(oldName.trimmed(), name);
    return u"%1，%2，%3"_s.arg(who, input.type.trimmed(), input.valid ? u"生效"_s : u"失效"_s);
}

// Two levels are loaded, groups with parent 0 and their children, with one children query per
// group.
QList<ModuleNode> LoadModuleTree(const QSqlDatabase &db)
{
    const QString sql =
        u"select FModuleID,FParentID,FName from cq_Module where FParentID=? order by FIndex"_s;
    QList<ModuleNode> groups;
    QSqlQuery top = ExecSql(db, sql, {0});
    while (top.next())
        groups << ModuleNode{top.value(0).toLongLong(), 0, top.value(2).toString().trimmed(), {}};
    for (ModuleNode &group : groups) {
        QSqlQuery children = ExecSql(db, sql, {group.id});
        while (children.next())
            group.children << ModuleNode{
                children.value(0).toLongLong(), group.id, children.value(2).toString().trimmed(), {}};
    }
    return groups;
}

// A child shows itself; a group asks for its children again, here ordered by FModuleID rather than
// FIndex.
QList<qint64> ModulesShownBy(const QSqlDatabase &db, const ModuleNode &node)
{
    if (node.parentId != 0)
        return {node.id};
    QList<qint64> modules;
    QSqlQuery query =
        ExecSql(db, u"select FModuleID from cq_Module where FParentID=? order by FModuleID"_s, {node.id});
    while (query.next())
        modules << query.value(0).toLongLong();
    return modules;
}

QList<PermissionItem> ModulePermissions(const QSqlDatabase &db, const QList<qint64> &modules, qint64 userId)
{
    QList<PermissionItem> items;
    for (qint64 module : modules) {
        QSqlQuery query =
            ExecSql(db,
                    u"select p.FPerssionID, p.FName, u.FPermissionID from cq_ModulePermission p "
                    "left join cq_UserPermission u on u.FPermissionID=p.FPerssionID and u.FUserID=? "
                    "where p.FModuleID=? order by p.FIndex"_s,
                    {userId, module});
        while (query.next())
            items << PermissionItem{query.value(0).toLongLong(), query.value(1).toString().trimmed(),
                                    !query.value(2).isNull()};
    }
    return items;
}

void GrantPermissions(const QSqlDatabase &db, qint64 userId, const QList<PermissionItem> &items)
{
    Transaction transaction(db);
    for (const PermissionItem &item : items) {
        // Deleting before the optional insert never leaves a duplicate row; codes not in the list
        // are untouched.
        ExecSql(db, u"delete from cq_UserPermission where FUserID=? and FPermissionID=?"_s,
                {userId, item.code});
        if (item.granted)
            ExecSql(db, u"insert into cq_UserPermission(FUserID,FPermissionID) values(?,?)"_s,
                    {userId, item.code});
    }
    transaction.commit();
}

QList<ModuleItem> DefaultModuleItems()
{
    const QStringList names = {u"查看"_s, u"编辑"_s, u"删除"_s, u"打印(导出)"_s};
    QList<ModuleItem> items;
    for (int number = 10; number <= 18; ++number)
        items << ModuleItem{number, number <= 13, number <= 13 ? names.at(number - 10) : QString()};
    return items;
}

void GenerateModuleCodes(const QSqlDatabase &db, qint64 moduleId, const QString &moduleName,
                         const QList<ModuleItem> &items)
{
    Transaction transaction(db);
    // All of the module's codes go first; grant rows in cq_UserPermission for removed codes are
    // not touched here.
    ExecSql(db, u"delete from cq_ModulePermission where FModuleID=?"_s, {moduleId});
    for (const ModuleItem &item : items) {
        const QString name = item.name.trimmed();
        // An unticked item is skipped, and so is an item from 14 to 18 with a blank name; items 10
        // to 13 are stored even when blank.
        if (!item.ticked || (item.number >= 14 && name.isEmpty()))
            continue;
        ExecSql(
            db, u"insert into cq_ModulePermission(FPerssionID,FModuleID,FName,FIndex) values(?,?,?,?)"_s,
            {moduleId * 100 + item.number, moduleId, moduleName.trimmed() + u'-' + name, item.number - 9});
    }
    transaction.commit();
}

QList<UserRow> CopyTargets(const QSqlDatabase &db, qint64 sourceId)
{
    QSqlQuery query =
        ExecSql(db, kUserColumns + u"where FIfAdmin=0 and FUserID<>? order by FUserID"_s, {sourceId});
    QList<UserRow> users;
    while (query.next())
        users << userFrom(query);
    return users;
}

void CopyPermissions(const QSqlDatabase &db, qint64 sourceId, qint64 targetId)
{
    Transaction transaction(db);
    // The target's rows are cleared, then the source's are copied in a single insert-select.
    ExecSql(db, u"delete from cq_UserPermission where FUserID=?"_s, {targetId});
    ExecSql(db,
            u"insert into cq_UserPermission(FUserID,FPermissionID) select CAST(? AS INTEGER),FPermissionID "
            u"from cq_UserPermission "
            "where FUserID=?"_s,
            {targetId, sourceId});
    transaction.commit();
}

QString CopyQuestion(const QString &sourceName, const QString &targetName)
{
    // Plain concatenation puts names that contain %-markers into the text as they stand.
    return u"将用户【"_s + sourceName + u"】的权限复制到用户【"_s + targetName +
           u"】。\n注意：复制过程将清空用户【"_s + targetName + u"】原有的权限！\n确实要复制吗？"_s;
}
