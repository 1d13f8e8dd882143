#include "apphome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

AppHome::AppHome(const QString &root) : m_root(QDir(root).absolutePath()) {}

AppHome AppHome::resolve(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(u"--home"_s);
    if (at >= 0 && at + 1 < arguments.size())
        return AppHome(arguments.at(at + 1));
    const QString fromEnvironment = qEnvironmentVariable("MERIDO_HOME");
    if (!fromEnvironment.isEmpty())
        return AppHome(fromEnvironment);
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir + u"/data"_s).isDir() && QFileInfo(programDir).isWritable())
        return AppHome(programDir);
    return AppHome(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppHome::path(const char16_t *relative) const
{
    return m_root + u'/' + QString::fromUtf16(relative);
}

void AppHome::createWorkingFolders() const
{
    for (const QString &folder : {templateDir(), gifDir(), tmpDir()})
        QDir().mkpath(folder);
}

QString SafeFileName(const QString &name)
{
    QString safe = name;
    for (QChar c : QStringView(u"*/\\<>?\":|"))
        safe.replace(c, u'_');
    return safe;
}
