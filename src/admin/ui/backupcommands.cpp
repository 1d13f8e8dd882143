/*
 * Runs the two backup commands: writing a backup of the open database to a file, and replacing the
 * database from a chosen backup. Both take their file through the context's dialogs and start the
 * file dialog in the folder of the last file used, which is kept in the settings file. Long work
 * shows a delayed modal progress window, and the backup and restore routines poll its cancel
 * button through a callback. A backup uses the server writer or the file writer depending on the
 * open database. A restore is refused on a server database; otherwise it checks the file, asks,
 * closes the MDI sub-windows, applies the restore and reloads the system parameters.
 */
#include "backupcommands.h"

#include "admin/backup.h"
#include "admin/serverbackup.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/settingfile.h"
#include "widgets/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kFilter = u"备份 (*.merido)"_s;
const QString kServerFilter = u"服务器账套备份 (*.dump)"_s;

// Falls back to the Documents folder when no folder was stored or the stored path is no longer a
// directory, so the file dialog does not start in a folder that is gone.
QString lastFolder(const AppContext &context)
{
    const QString folder = ReadSetting(context.home.settingFile(), u"BACKUP"_s, u"FOLDER"_s);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Stores the folder of the file, not the file itself, under the same BACKUP/FOLDER key that
// lastFolder reads.
void rememberFolder(const AppContext &context, const QString &file)
{
    WriteSetting(context.home.settingFile(), u"BACKUP"_s, u"FOLDER"_s, QFileInfo(file).absolutePath());
}

// A progress window with a cancel button that appears when the work lasts over half a second.
class Progress
{
public:
    // The 0 to 100 range matches the percentages the callback receives, and setValue(0) starts the
    // dialog's count toward its minimum duration.
    Progress(const QString &text, QWidget *parent) : m_dialog(text, u"取消"_s, 0, 100, parent)
    {
        m_dialog.setWindowTitle(kMessageTitle);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        // With auto-close off, reaching 100 does not hide the window; it goes away when the
        // Progress object is destroyed at the end of its scope.
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }
    // The callback captures this, so it must not be called after the Progress is gone. Each call
    // shows the percent and returns false once cancel was pressed.
    BackupProgress callback()
    {
        return [this](int percent) {
            m_dialog.setValue(percent);
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

// Returns true, after telling the user, when the open database is a server one; the caller then
// stops before any file dialog opens.
bool refuseOnServer(AppContext &context, QWidget *parent)
{
    if (!IsServerDatabase(context.db()))
        return false;
    context.dialogs->message(parent, kServerBackupText, Dialogs::Icon::Information);
    return true;
}

// The working windows read the database; they are closed before it is replaced. A window that keeps
// unsaved work open stops the restore.
bool closeWorkingWindows(QWidget *parent)
{
    // With no parent or no MDI area there are no working windows to close, so the restore may go
    // on.
    QMdiArea *area = parent ? parent->findChild<QMdiArea *>() : nullptr;
    if (!area)
        return true;
    // closeAllSubWindows sends each sub-window a close event. A window that ignores it stays
    // visible, and any such window makes the result false.
    area->closeAllSubWindows();
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    return std::none_of(windows.begin(), windows.end(),
                        [](const QMdiSubWindow *w) { return w->isVisible(); });
}

} // namespace

void RunBackup(AppContext &context, QWidget *parent)
{
    // A server database is written by the server's own tool, into a file pg_restore reads.
    const bool onServer = IsServerDatabase(context.db());
    // The date goes into the proposed file name, and the server and file backups build that name
    // with different functions and use different extensions.
    const QDate today = context.clock->today();
    const QString proposal =
        QDir(lastFolder(context)).filePath(onServer ? ServerBackupFileName(today) : ManualBackupFileName(today));
    QString file =
        context.dialogs->saveFile(parent, u"数据备份"_s, proposal, onServer ? kServerFilter : kFilter);
    if (file.isEmpty())
        return;
    // A name typed without an extension gets the one that matches the filter; for example, "march"
    // becomes "march.merido" for a file backup and "march.dump" for a server one.
    if (QFileInfo(file).suffix().isEmpty())
        file += onServer ? u".dump"_s : u".merido"_s;
    // An existing file is refused, not overwritten. This check comes after the extension is added,
    // so it tests the name that will really be written.
    if (QFileInfo::exists(file)) {
        context.dialogs->message(parent, u"文件已存在，备份失败。"_s, Dialogs::Icon::Error);
        return;
    }
    // The Progress lives inside the try, so its window is destroyed during unwinding, before any
    // error message is shown.
    try {
        Progress progress(u"正在备份数据..."_s, parent);
        const bool written = onServer ? WriteServerBackup(context.db(), context.database->target(), file,
                                                          progress.callback())
                                      : WriteBackup(context.db(), file, progress.callback());
        // When the writer returns false, for example after cancel, the command ends with no
        // message and records neither the folder nor the backup date.
        if (!written)
            return;
    } catch (const DatabaseError &error) {
        context.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
        return;
    }
    // Only a folder that took a backup is proposed next time: one that failed (a pulled stick, /proc)
    // could hang the next file dialog or fail again.
    rememberFolder(context, file);
    // The backup date is recorded only after the write succeeded.
    RecordBackupDate(context.db(), context.sys, context.clock->today());
    context.log(u"数据备份"_s, u"进入功能"_s);
}

void RunRestore(AppContext &context, QWidget *parent)
{
    if (refuseOnServer(context, parent))
        return;
    const QString file = context.dialogs->openFile(parent, u"数据恢复"_s, lastFolder(context), kFilter);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The folder is remembered as soon as an existing file is chosen, before the file's content is
    // checked.
    rememberFolder(context, file);
    // The file is checked before the user is asked or anything is changed; any problem other than
    // None stops the command with that problem's text.
    const PreparedRestore restore(*context.database, file);
    if (restore.problem() != BackupFileProblem::None) {
        context.dialogs->message(parent, BackupFileProblemText(restore.problem()), Dialogs::Icon::Warning);
        return;
    }
    const QString question =
        u"确实要用备份文件【"_s + QDir::toNativeSeparators(file) +
        u"】恢复数据吗？\n当前的全部数据将被备份中的数据替换（替换前会先另存一份当前数据）。"_s;
    // The question defaults to No, so pressing Enter does not start the replacement.
    if (!context.dialogs->question(parent, question, Dialogs::Answer::No))
        return;
    // Windows are closed only after the user agreed, so answering No leaves the working windows
    // open.
    if (!closeWorkingWindows(parent)) {
        context.dialogs->message(parent, u"请先关闭所有打开的窗口，再恢复数据。"_s,
                                 Dialogs::Icon::Information);
        return;
    }
    Progress progress(u"正在恢复数据..."_s, parent);
    // An empty result ends the command without a message. Otherwise it is the path where the
    // previous data were kept, and that path is shown to the user.
    const QString kept = ApplyRestore(*context.database, restore, context.clock->now(), progress.callback());
    if (kept.isEmpty())
        return;
    // The system parameters are read again from the replaced database, because the ones held in
    // context.sys came from the old data.
    LoadSysParas(context.db(), context.home, context.sys);
    context.log(u"数据恢复"_s, u"进入功能"_s);
    context.dialogs->message(parent,
                             u"数据恢复成功。恢复前的数据已另存为：\n"_s + QDir::toNativeSeparators(kept),
                             Dialogs::Icon::Information);
}
