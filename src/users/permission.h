#pragma once

#include <QSqlDatabase>
#include <QString>

struct TSysParas;

// Code 0 is never granted: what asks for it is left to administrators.
constexpr int kAdministratorsOnly = 0;

inline const QString kPermissionRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// May the logged-in user perform the operation with this code? Administrators may do everything;
// anyone else only what is granted in cq_UserPermission, read at every call so that a grant removed
// takes effect at once. Throws DatabaseError when the grants cannot be read.
bool CheckPermission(const QSqlDatabase &db, const TSysParas &sys, int code);
