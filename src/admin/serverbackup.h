#pragma once

#include "admin/backup.h"
#include "core/database.h"

#include <QDate>
#include <QString>

// "岚拓云票通-启航版2014-01-15.dump": what the backup dialog proposes on a server database.
QString ServerBackupFileName(const QDate &today);

// Writes the server database to the file with the server's own tool (pg_dump, its custom format, read
// back by pg_restore), checks the result with "pg_restore --list", and only then lets the file appear.
// The password comes from where libpq finds it (~/.pgpass), never from the program. False when the
// progress asked to stop; throws DatabaseError when the tool is missing or fails.
bool WriteServerBackup(const QSqlDatabase &db, const DatabaseTarget &server, const QString &target,
                       const BackupProgress &progress = {});
