#pragma once

#include <QApplication>

class Dialogs;

// The program's application object: Chinese texts for Qt's own dialogs and buttons, the program's
// title, and a last guard at the event loop. An error that escapes a slot or an event handler is
// shown in the standard error box and the program keeps running, with every window (and the bill
// typed in it) as it was.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    // Where escaped errors are shown; without dialogs they only go to stderr.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }

    bool notify(QObject *receiver, QEvent *event) override;

    // Loads Qt's Simplified Chinese translations and the Chinese locale (dates, calendars).
    static void useChinese(QCoreApplication &app);

private:
    void showEscapedError(const std::exception &error);

    Dialogs *m_dialogs = nullptr;
    bool m_showing = false;
};

inline const QString kProgramTitle = QStringLiteral("岚拓云票通-启航版");
