/*
 * Finds the application's home folder from the arguments, the environment or the program's
 * location, builds every working path below that folder, and creates the working folders;
 * SafeFileName is a separate helper for file names.
 */
#include "apphome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

AppHome::AppHome(const QString &root) : m_root(QDir(root).absolutePath()) {}

AppHome AppHome::resolve(const QStringList &arguments)
{
    // A trailing "--home" with no folder after it is ignored, and the search goes on.
    const qsizetype at = arguments.indexOf(u"--home"_s);
    if (at >= 0 && at + 1 < arguments.size())
        return AppHome(arguments.at(at + 1));
    const QString fromEnvironment = qEnvironmentVariable("MERIDO_HOME");
    if (!fromEnvironment.isEmpty())
        return AppHome(fromEnvironment);
    const QString programDir = QCoreApplication::applicationDirPath();
    // The program's own folder counts only when it already holds data/ and can be written to.
    if (QFileInfo(programDir + u"/data"_s).isDir() && QFileInfo(programDir).isWritable())
        return AppHome(programDir);
    return AppHome(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppHome::path(const char16_t *relative) const
{
    return m_root + u'/' + QString::fromUtf16(relative);
}

// Permissions are set only on a home this call creates; an existing home keeps its mode.
void AppHome::createWorkingFolders() const
{
    // The home holds the firm's data and the setting file with its users and server: a home we make
    // is its owner's alone, as its data/ folder is.
    if (!QFileInfo::exists(m_root) && QDir().mkpath(m_root))
        QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString &folder : {templateDir(), gifDir(), tmpDir()})
        QDir().mkpath(folder);
}

QString SafeFileName(const QString &name)
{
    QString safe = name;
    // For example, "a/b:c" becomes "a_b_c".
    for (QChar c : QStringView(u"*/\\<>?\":|"))
        safe.replace(c, u'_');
    return safe;
}
