#pragma once

// Everything the program does once the application object exists: the single-instance guard, the
// context, the main window with its login, and the event loop. Returns the process exit code.
int RunProgram();
