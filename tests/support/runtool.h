#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a command-line tool (pdftotext, zbarimg, …) writes to its standard output; a tool that does
// not start or finish within 30 s is reported with what it said on its error output.
inline QString RunTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        qWarning("%s did not finish: %s", qPrintable(tool), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}
