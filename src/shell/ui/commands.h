#pragma once

#include "command.h"

// Every command of the main window in menu and start-panel order, with the windows that exist
// attached (commands.cpp is the one place where a new window is attached).
CommandTable MainCommands();

// Makes the automatic backup into the folder when the program closes.
using AutoBackup = std::function<void(AppContext &, const QString &folder)>;
AutoBackup MainAutoBackup();
