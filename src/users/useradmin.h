#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

struct TSysParas;

inline const QString kAdministratorType = QStringLiteral("系统管理员");
inline const QString kOrdinaryType = QStringLiteral("普通用户");

// A row of cq_user as the user list shows it.
struct UserRow
{
    qint64 id = 0;
    QString code, name, description;
    bool valid = true;
    bool admin = false;

    QString typeText() const { return admin ? kAdministratorType : kOrdinaryType; }
};

// The key a user name is compared by: trimmed and case-folded over all of Unicode, so "ZOË" and "Zoë"
// are one name. Stored beside the name (cq_user.FUserNameKey) under a unique index.
QString UserNameKey(const QString &name);
// Schema step: the key column, filled for every user, and its unique index. Two users whose names an
// earlier version let in although they fold to one key both keep their names; the later one's key is
// made distinct, so the database still opens and no new name can join them.
void AddUserNameKeys(const QSqlDatabase &db);

QList<UserRow> ListUsers(const QSqlDatabase &db);
std::optional<UserRow> FindUser(const QSqlDatabase &db, qint64 id);

// The refusals of the user list; an empty text means allowed. loggedIn is the record of the user at
// the keyboard (UserID, UserName). Nobody deletes, disables or demotes himself, and the last valid
// administrator stays a valid administrator whatever his name: without one nobody could manage the
// users any more.
QString DeleteUserRefusal(const QSqlDatabase &db, const UserRow &user, const TSysParas &loggedIn);
QString ValidityRefusal(const QSqlDatabase &db, const UserRow &user, bool valid, const TSysParas &loggedIn);
QString PermissionsRefusal(const UserRow &user);
QString CopyRefusal(const UserRow &user);
QString EditRefusal(const UserRow &user, const TSysParas &loggedIn);

// Removes the user and his rights together.
void DeleteUser(const QSqlDatabase &db, qint64 id);
// The user then logs in with the empty password.
void ClearUserPassword(const QSqlDatabase &db, qint64 id);
void SetUserValid(const QSqlDatabase &db, qint64 id, bool valid);

// What the user dialog typed.
struct UserInput
{
    QString code, name, password, confirmation, type, description;
    bool valid = true;
};

// A refused input: the message, its icon and the box to put the focus into.
struct InputRefusal
{
    enum class Field
    {
        Name,
        Type,
        Password,
        OldPassword,
        Valid
    };
    QString message;
    Field field = Field::Name;
    bool error = false; // the error icon instead of the information icon
};

// Checks the user dialog's input for a new user (id 0) or an edited one; loggedInId is the FUserID of
// the user at the keyboard, who may neither disable nor demote himself.
std::optional<InputRefusal> CheckUserInput(const QSqlDatabase &db, const UserInput &input, qint64 editedId,
                                           qint64 loggedInId = 0);
// Stores the input; a new user gets the digest of his password without blanks around it, an edited
// user keeps his password. Returns the user's id.
qint64 SaveUser(const QSqlDatabase &db, const UserInput &input, qint64 editedId);

// The logged-in user changes his own password: the old one must verify against his stored digest.
// On success the new digest is stored and becomes the record's Password.
std::optional<InputRefusal> ChangeOwnPassword(const QSqlDatabase &db, TSysParas &sys,
                                              const QString &oldPassword, const QString &newPassword,
                                              const QString &confirmation);

// ---- Rights ----

// A node of the permission tree (cq_Module): groups have parentId 0.
struct ModuleNode
{
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QList<ModuleNode> children;
};
QList<ModuleNode> LoadModuleTree(const QSqlDatabase &db);
// The modules whose codes a node shows: a module itself, or every module of a group.
QList<qint64> ModulesShownBy(const QSqlDatabase &db, const ModuleNode &node);

struct PermissionItem
{
    qint64 code = 0;
    QString name;
    bool granted = false;
};
// The codes of the modules in module and item order, each marked when the user holds it.
QList<PermissionItem> ModulePermissions(const QSqlDatabase &db, const QList<qint64> &modules, qint64 userId);

// The operation log's memo of a grant: the codes it granted and revoked, by code and name.
QString GrantLogMemo(const QString &userName, const QList<PermissionItem> &before,
                     const QList<PermissionItem> &after);
// The operation log's memo of a user created or edited: name (the old one first when it changed),
// type and validity. Never a password.
QString UserLogMemo(const QString &oldName, const UserInput &input);

// Grants the ticked and revokes the unticked codes of the list, all or nothing; other codes stay.
void GrantPermissions(const QSqlDatabase &db, qint64 userId, const QList<PermissionItem> &items);

// One of the nine items a module may offer: 10 "查看" … 13 "打印(导出)", 14 to 18 named by the administrator.
struct ModuleItem
{
    int number = 10;
    bool ticked = false;
    QString name;
};
QList<ModuleItem> DefaultModuleItems();
// Replaces the codes of the module by the ticked items (code M×100+S, name "module-item", FIndex S−9).
// Special items without a name are skipped. The users' grants stay as they are.
void GenerateModuleCodes(const QSqlDatabase &db, qint64 moduleId, const QString &moduleName,
                         const QList<ModuleItem> &items);

// The ordinary users other than the source, who may receive a copy of his rights.
QList<UserRow> CopyTargets(const QSqlDatabase &db, qint64 sourceId);
// The target's rights become exactly the source's: replaced whole or, on a failure, not at all.
void CopyPermissions(const QSqlDatabase &db, qint64 sourceId, qint64 targetId);
QString CopyQuestion(const QString &sourceName, const QString &targetName);
