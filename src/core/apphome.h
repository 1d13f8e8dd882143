#pragma once

#include <QString>
#include <QStringList>

// The application folder: the database, the setting file, templates, working pictures and temporary
// files all live below it.
class AppHome
{
public:
    AppHome() = default;
    explicit AppHome(const QString &root);

    // --home DIR, else MERIDO_HOME, else the program's folder when it is writable and holds data/,
    // else the per-user data folder.
    static AppHome resolve(const QStringList &arguments);

    QString root() const { return m_root; }
    QString databaseFile() const { return path(u"data/merido.db"); }
    QString settingFile() const { return path(u"setting.ini"); }
    QString templateDir() const { return path(u"template"); }
    QString gifDir() const { return path(u"gif"); }
    QString tmpDir() const { return path(u"tmp"); }
    QString resourceDir() const { return path(u"resource"); }

    // Creates the home (mode 0700) and template/, gif/ and tmp/ where missing.
    void createWorkingFolders() const;

private:
    QString path(const char16_t *relative) const;

    QString m_root;
};

// The name with every character that a file name cannot hold on a desktop made "_".
QString SafeFileName(const QString &name);
