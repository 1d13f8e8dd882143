/*
 * Shows the dialogs with Qt's message boxes, file dialogs and input dialog, and keeps the folder
 * memory and date check shared by any implementation. File dialogs route their result through
 * remember, so the next startFolder is the chosen file's folder. Mail and file reveal start
 * desktop tools as separate processes without a shell, reporting false or falling back to opening
 * the folder when a tool is missing or fails.
 */
#include "dialogs.h"

#include "core/apphome.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

// The last return covers a value outside the enum's four.
static QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::None:
        return QMessageBox::NoIcon;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

void WidgetDialogs::message(QWidget *parent, const QString &text, Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(kMessageTitle);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    box.exec();
}

int WidgetDialogs::choose(QWidget *parent, const QString &text, const QStringList &choices, Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(kMessageTitle);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    // Buttons keep the order of choices, so a button's place in the list is its choice's index; a
    // close without a button leaves clickedButton null, which is not in the list, hence -1.
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(buttons.first()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

bool WidgetDialogs::question(QWidget *parent, const QString &text, Answer preset)
{
    QMessageBox box(QMessageBox::NoIcon, kMessageTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(preset == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Dialogs::SaveChoice WidgetDialogs::askSave(QWidget *parent, const QString &text)
{
    // Anything but save or discard counts as Cancel, which is also what Esc and closing the box
    // press through the escape button.
    QMessageBox box(QMessageBox::Question, kMessageTitle, text, QMessageBox::NoButton, parent);
    QPushButton *save = box.addButton(u"保存(&S)"_s, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(u"不保存(&N)"_s, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(u"取消(&C)"_s, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

QString WidgetDialogs::openFile(QWidget *parent, const QString &title, const QString &folder,
                                const QString &filter)
{
    // A cancelled dialog gives an empty path, which remember returns without changing the folder.
    return remember(QFileDialog::getOpenFileName(parent, title, folder, filter));
}

QString WidgetDialogs::saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                                const QString &filter, QString *selectedFilter)
{
    // The overwrite question is the program's own, asked by the caller.
    return remember(QFileDialog::getSaveFileName(parent, title, proposedPath, filter, selectedFilter,
                                                 QFileDialog::DontConfirmOverwrite));
}

bool WidgetDialogs::inputText(QWidget *parent, const QString &title, const QString &label, QString *text)
{
    // text is both the preset and the answer; on cancel the caller's value stays.
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, *text, &ok);
    if (ok)
        *text = answer;
    return ok;
}

QString Dialogs::startFolder() const
{
    // A remembered folder that is no longer a directory is passed over for the documents folder.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString Dialogs::proposedFile(const QString &fileName) const
{
    return QDir(startFolder()).filePath(SafeFileName(fileName));
}

QString Dialogs::remember(const QString &chosenFile)
{
    // A blank or whitespace-only path is returned as it is but not remembered.
    if (!chosenFile.trimmed().isEmpty())
        m_lastFolder = QFileInfo(chosenFile).absolutePath();
    return chosenFile;
}

bool Dialogs::acceptDateRange(QWidget *parent, const QDate &from, const QDate &to)
{
    // Equal dates form a one-day range and pass.
    if (from <= to)
        return true;
    message(parent, u"开始日期不能晚于结束日期"_s, Icon::Warning);
    return false;
}

namespace {

// Runs a desktop tool without a shell. True when it ended well, or is still running after a few
// seconds (a mail composer that stays open); it then goes on by itself.
bool runDesktopTool(const QString &program, const QStringList &arguments)
{
    // findExecutable looks the tool up on the search path; without it nothing starts and the
    // result is false.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    // The process has no parent and deletes itself when it finishes, so one still running after
    // the wait lives on past this call.
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(path, arguments);
    // A process that never started emits no finished, so it is deleted here.
    if (!process->waitForStarted(5000)) {
        process->deleteLater();
        return false;
    }
    if (!process->waitForFinished(5000))
        return true;
    // Finished within five seconds: success needs a normal exit with code 0, and the queued
    // deleteLater removes the process afterwards.
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

} // namespace

bool WidgetDialogs::composeMail(const QString &attachment)
{
    return runDesktopTool(u"xdg-email"_s, {u"--attach"_s, attachment});
}

void WidgetDialogs::revealFile(const QString &file)
{
    // The file managers of the desktops select a file through this D-Bus call; elsewhere the folder opens.
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    // A URI with a comma is never handed to dbus-send; that case and any failure of the call open
    // the file's folder instead.
    if (!uri.contains(u',') &&
        runDesktopTool(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.FileManager1"_s,
                                        u"/org/freedesktop/FileManager1"_s, u"org.freedesktop.FileManager1.ShowItems"_s,
                                        u"array:string:"_s + uri, u"string:"_s}))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}
