/*
 * The program's QApplication sets its names and installs the Chinese locale and Qt's Chinese
 * translations. It also wraps event dispatch so that a std::exception thrown from a handler is
 * logged and shown, not passed on. The error box appears only once setDialogs has been given a
 * Dialogs object.
 */
#include "application.h"

#include "core/database.h"
#include "widgets/dialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // The name places the per-user data folder; the display name is what the user reads.
    setApplicationName(u"merido"_s);
    setApplicationDisplayName(kProgramTitle);
    useChinese(*this);
}

void Application::useChinese(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Each file is looked up in Qt's translations folder. A translator that loads is installed and
    // kept alive as a child of app; one that fails is deleted.
    for (const QString &name : {u"qtbase_zh_CN"_s, u"qt_zh_CN"_s}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(name, folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showEscapedError(error);
    }
    // After a caught exception, the event is reported as not handled.
    return false;
}

void Application::showEscapedError(const std::exception &error)
{
    // A DatabaseError shows its own text, while any other error shows a generic message; what()
    // goes only to the log.
    const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
    const QString text = databaseError ? databaseError->text() : u"操作没有完成：程序遇到了意外的错误。"_s;
    qWarning("error at the event loop: %s", error.what());
    // A second error while the box is up (its own events) is only logged.
    if (!m_dialogs || m_showing)
        return;
    m_showing = true;
    // While the box is open, m_showing stays true, so errors raised by the box's own events are
    // only logged.
    m_dialogs->message(activeWindow(), text, Dialogs::Icon::Error);
    m_showing = false;
}
