/*
 * Writes a prepared report as a PDF into a new private temporary folder so it can be attached to a
 * mail, and returns the file's path.
 */
#include "pdfsending.h"

#include "core/apphome.h"
#include "printing/reportpainter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QString WritePdfToSend(const PreparedReport &report, QString *error)
{
    QTemporaryDir folder(QDir::tempPath() + u"/merido-pdf-XXXXXX"_s); // made for the user alone
    if (!folder.isValid()) {
        *error = folder.errorString();
        return {};
    }
    folder.setAutoRemove(false); // the mail program reads the file after we return
    // A document name that is blank gives "单据.pdf".
    const QString name = SafeFileName(report.documentName().trimmed());
    const QString file = folder.filePath((name.isEmpty() ? u"单据"_s : name) + u".pdf"_s);
    if (!WriteReportPdf(report, file, error)) {
        // A failed write removes the folder too, so nothing is left behind.
        folder.remove();
        return {};
    }
    // The file is left readable and writable by its owner alone.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}
