#pragma once

#include "core/apphome.h"
#include "core/database.h"

// The database a home uses: the [DATABASE] section of its setting file names a PostgreSQL server
// (KIND=postgresql, HOST, PORT, NAME, USER); without it, the SQLite file data/merido.db.
DatabaseTarget HomeDatabaseTarget(const AppHome &home);
// Names the server in the home's setting file (or, for an SQLite target, goes back to the file).
bool WriteHomeDatabaseTarget(const AppHome &home, const DatabaseTarget &target);

// A home that has been used (it has a setting file or a data folder) keeps its database: when the
// file is missing there, that is an error to report, not a new firm.
bool IsUsedHome(const AppHome &home);

// Opens the home's database at the start. A new home gets its working folders and a new database; a
// used home's database is only opened, never created in place of a missing one.
bool OpenHomeDatabase(Database &database, const AppHome &home, const std::vector<Migration> &migrations);

// The ways out when a used home's database file is missing or empty. Neither overwrites a file that
// holds data: an empty file is set aside under a new name first.
// Creates a new empty database in the home, after the user confirmed it.
bool CreateNewHomeDatabase(Database &database, const AppHome &home, const std::vector<Migration> &migrations);
// Checks that the chosen file is a database of this system that the program can read, then copies
// it into the home and opens it. False with database.errorText() saying why.
bool RestoreHomeDatabaseFrom(Database &database, const AppHome &home, const QString &backupFile,
                             const std::vector<Migration> &migrations);
