#pragma once

#include <QString>

// The per-machine setting file (setting.ini): "[SECTION]" headers and "KEY=value" lines in UTF-8.
// Every access opens and closes the file, so two windows never hold stale copies. Section and key
// names match without regard to letter case; a missing file or key gives the default. A write goes
// through a temporary file, so a crash never leaves a half-written setting file; the file written is
// readable and writable by its owner alone (0600).
QString ReadSetting(const QString &filePath, const QString &section, const QString &key,
                    const QString &defaultValue = QString());
bool WriteSetting(const QString &filePath, const QString &section, const QString &key, const QString &value);
