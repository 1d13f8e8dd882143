#pragma once

#include "core/apphome.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/sysparas.h"

class Dialogs;

// What a window needs of the running program: the home folder, the open database, the system
// parameters with the logged-in user, the clock and the dialogs. One object, made by main() (or by a
// test) and passed to the windows; nothing of it is global.
struct AppContext
{
    AppHome home;
    Database *database = nullptr;
    TSysParas sys;
    const Clock *clock = nullptr;
    Dialogs *dialogs = nullptr;

    QSqlDatabase db() const { return database->connection(); }
    // Appends to the operation log as the logged-in user.
    void log(const QString &module, const QString &function, const QString &memo = QString()) const;
};
