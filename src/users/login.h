#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class AppHome;
struct TSysParas;

// A user row that passed the login check.
struct LoginUser
{
    QString userName; // the name as stored, trimmed, whatever letter case was typed
    QString userId;
    QString ifAdmin; // "1" for an administrator
    QString digest;  // the stored password digest, after any upgrade
};

// The program's own texts and folder, set before the login shows.
void SetProgramTexts(TSysParas &sys, const AppHome &home);

// The last user name and update date from the setting file into the record; returns the user names
// the login offers, in the order they were saved.
QStringList ReadLoginSettings(const QString &settingFile, TSysParas &sys);

// Checks a typed name and password against the valid users: the name is trimmed and matched without
// regard to letter case, the password is verified exactly as typed. A user whose digest is an old MD5
// digest is given an Argon2id digest of the same password on this login. Throws DatabaseError.
std::optional<LoginUser> CheckLogin(const QSqlDatabase &db, const QString &typedName,
                                    const QString &password);

// Whether the administrator the program is delivered with (user 1) still logs in without a password.
bool DeliveredAdminHasNoPassword(const QSqlDatabase &db);

// The login's hint "初次使用无需密码" is true only while the delivered administrator has no password.
// The login shows before the database opens, so each login remembers the answer for the next one.
bool ShowsFirstUseHint(const QString &settingFile);
void RememberFirstUseHint(const QString &settingFile, bool show);

// Makes the user the logged-in user of the record and remembers the name in the setting file.
void ApplyLogin(const LoginUser &user, const QString &settingFile, TSysParas &sys);
