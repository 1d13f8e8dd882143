#pragma once

#include "widgets/mnemonics.h"
#include "activewindow.h"
#include "fakeclock.h"
#include "fakedialogs.h"
#include "keyboard.h"
#include "testhome.h"

#include "core/appcontext.h"
#include "masterdata/ui/masterlistwindow.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// A list window over a fresh home, opened by an administrator at the size of a small office screen,
// driven from the keyboard the way a clerk works.
template <class Window> struct MasterWindowFixture
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext ctx{t.home(), &t.database(), {}, &clock, &dialogs};
    std::unique_ptr<Window> window;

    MasterWindowFixture() { ctx.sys.IfAdmin = QStringLiteral("1"); }

    Window &open()
    {
        window = std::make_unique<Window>(ctx);
        window->resize(1366, 768);
        if (!ShowActive(*window))
            qWarning("the window did not become active");
        return *window;
    }

    QSqlDatabase db() const { return t.db(); }
    DataGrid &grid() { return *window->grid(); }

    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyToFocus(key, modifiers);
    }
    static void type(const QString &text) { TypeToFocus(text); }
    // Types the text into the focused field and presses Enter.
    static void enter(const QString &text)
    {
        type(text);
        key(Qt::Key_Return);
    }

    // Runs the steps on the modal dialog of the class that the action opens; fails when none opens.
    template <class Dialog>
    void inDialog(const std::function<void()> &action, const std::function<void(Dialog &)> &steps)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            QApplication::setActiveWindow(dialog);
            steps(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        action();
        QApplication::setActiveWindow(window.get());
        QVERIFY2(opened, "the dialog did not open");
    }

    // Ctrl+F, the words, Enter: the grid then has the focus.
    void search(const QString &words)
    {
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), window->searchEdit());
        enter(words);
    }

    QString countText() const { return window->countLabel()->text(); }
    QString currentCell(const QString &field)
    {
        return grid().cell(grid().columnByField(field), grid().currentRow());
    }
    QString selectedClassName() const
    {
        return window->selectedClass() ? window->selectedClass()->FName : QString();
    }

    QPushButton *button(const QString &caption) const
    {
        for (QPushButton *b : window->template findChildren<QPushButton *>())
            if (WithoutMnemonic(b->text()) == caption)
                return b;
        return nullptr;
    }

    // Saves the window as a picture when MERIDO_SCREENSHOTS names a folder (run under xvfb-run).
    void screenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
        if (!folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + name);
    }
};
