/*
 * Writes the report to a PDF and opens a new mail with it through Dialogs; when no mail program
 * opens, the file is revealed and its path shown instead.
 */
#include "pdfmail.h"

#include "printing/pdfsending.h"
#include "widgets/dialogs.h"

using namespace Qt::StringLiterals;

bool MailReportPdf(const PreparedReport &report, Dialogs &dialogs, QWidget *parent)
{
    QString error;
    const QString file = WritePdfToSend(report, &error);
    if (file.isEmpty()) {
        dialogs.message(parent, u"PDF文件不能写出：%1"_s.arg(error), Dialogs::Icon::Error);
        return false;
    }
    if (dialogs.composeMail(file))
        return true;
    dialogs.revealFile(file);
    dialogs.message(parent,
                    u"没有找到邮件程序。PDF文件已写在打开的文件夹中，可以把它作为附件发送：\n%1"_s.arg(file),
                    Dialogs::Icon::Information);
    // True even without a mail, since the PDF exists.
    return true;
}
