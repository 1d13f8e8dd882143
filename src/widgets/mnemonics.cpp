/*
 * Checks a window for controls that a keyboard user reaches by Alt+letter, and builds or strips
 * captions in the program's "text(&K)" form. MnemonicProblems collects the captions of buttons and
 * menu bar titles, leaving out what buttonCaption or insideQtControl rule out, and sends every
 * menu it finds to checkMenu. It finds menus through buttons, menu bars and the window itself. One
 * shared set of seen menus means a menu reached twice is checked once. It then compares the
 * collected captions in pairs, and reachableTogether lets controls on different stack pages share
 * a key.
 */
#include "mnemonics.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A control that answers an Alt+letter, with what it shows.
struct Pressable
{
    const QWidget *widget;
    QString text;
};

// True for a widget that is not checked with this window. That is one shown in another window
// (QMenu is exempt, being a top-level of its own even when the window owns it), one with a "qt_"
// object name or such an ancestor, or one inside a spin box, combo box, line edit, tab bar or
// calendar.
bool insideQtControl(const QWidget *button, const QWidget *window)
{
    if (button->window() != window && !qobject_cast<const QMenu *>(button))
        return true; // a dialog of its own, walked as a window of its own
    for (const QWidget *w = button; w && w != window; w = w->parentWidget()) {
        if (w->objectName().startsWith(u"qt_"_s))
            return true;
        if (w != button && (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
                            qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTabBar *>(w) ||
                            qobject_cast<const QCalendarWidget *>(w)))
            return true;
    }
    return false;
}

bool shownInAMenu(const QAction *action)
{
    const QObjectList owners = action->associatedObjects();
    return std::any_of(owners.begin(), owners.end(), [](QObject *o) { return qobject_cast<QMenu *>(o); });
}

// The caption of a button that a person presses by Alt+letter; empty for buttons not checked.
QString buttonCaption(const QAbstractButton *button, const QWidget *window)
{
    if (insideQtControl(button, window))
        return {};
    if (qobject_cast<const QPushButton *>(button))
        return button->text();
    const auto *tool = qobject_cast<const QToolButton *>(button);
    if (!tool || (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
        return {};
    // A tool button showing an action that a menu also shows is left to checkMenu, so its key is
    // not reported twice.
    if (tool->defaultAction() && shownInAMenu(tool->defaultAction()))
        return {};
    return tool->text();
}

// Two controls can both take an Alt+letter unless they sit on different pages of one stack (tabs).
bool reachableTogether(const QWidget *a, const QWidget *b)
{
    // The first stack above a that also holds b decides. If both are on the same page they can
    // clash; if they are on different pages they cannot. With no stack in common, they always can.
    for (const QWidget *pageA = a; pageA; pageA = pageA->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(pageA->parentWidget());
        if (!stack)
            continue;
        for (const QWidget *pageB = b; pageB; pageB = pageB->parentWidget())
            if (pageB->parentWidget() == stack)
                return pageA == pageB;
    }
    return true;
}

QString describe(const QString &text)
{
    return u"\""_s + text + u"\""_s;
}

void checkMenu(const QMenu *menu, QStringList &problems, std::set<const QMenu *> &seen)
{
    // The set stops a menu shared by a button and a menu bar, or reached again through a submenu,
    // from being checked twice.
    if (!seen.insert(menu).second)
        return;
    // Keys are compared only within this menu, because each submenu gets its own map in its own
    // call. A clash names the first item that took the key.
    QMap<QKeySequence, QString> used;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty())
            problems << u"菜单项 %1 没有助记键"_s.arg(describe(action->text()));
        else if (used.contains(key))
            problems << u"菜单项 %1 与 %2 助记键相同"_s.arg(describe(action->text()), describe(used[key]));
        else
            used.insert(key, action->text());
        if (action->menu())
            checkMenu(action->menu(), problems, seen);
    }
}

} // namespace

QStringList MnemonicProblems(const QWidget *window)
{
    QStringList problems;
    std::vector<Pressable> pressables;
    std::set<const QMenu *> menus;

    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        const QString caption = buttonCaption(button, window);
        if (!caption.isEmpty())
            pressables.push_back({button, caption});
        const QMenu *menu = nullptr;
        if (const auto *push = qobject_cast<const QPushButton *>(button))
            menu = push->menu();
        else if (const auto *tool = qobject_cast<const QToolButton *>(button))
            menu = tool->menu();
        if (menu && !insideQtControl(button, window))
            checkMenu(menu, problems, menus);
    }
    const QList<QMenuBar *> bars = window->findChildren<QMenuBar *>();
    for (const QMenuBar *bar : bars) {
        const QList<QAction *> titles = bar->actions();
        for (const QAction *title : titles) {
            if (!title->text().isEmpty())
                pressables.push_back({bar, title->text()});
            if (title->menu())
                checkMenu(title->menu(), problems, menus);
        }
    }
    const QList<QMenu *> ownMenus = window->findChildren<QMenu *>();
    for (const QMenu *menu : ownMenus)
        if (!insideQtControl(menu, window))
            checkMenu(menu, problems, menus);

    for (size_t i = 0; i < pressables.size(); ++i) {
        const Pressable &p = pressables[i];
        const QKeySequence key = QKeySequence::mnemonic(p.text);
        if (key.isEmpty()) {
            problems << u"按钮 %1 没有助记键"_s.arg(describe(p.text));
            continue;
        }
        // QAbstractButton takes its shortcut from the & in its text, and a different shortcut set
        // on the button replaces that key. AddShortcut adds a separate QShortcut instead. Menu bar
        // titles are not buttons and skip this check.
        if (const auto *button = qobject_cast<const QAbstractButton *>(p.widget); button && button->shortcut() != key)
            problems << u"按钮 %1 的助记键被快捷键 %2 顶替"_s.arg(describe(p.text), button->shortcut().toString());
        // Each pair is compared once, the later item against the earlier ones, so three items
        // sharing a key give three messages.
        for (size_t j = 0; j < i; ++j) {
            const Pressable &q = pressables[j];
            if (QKeySequence::mnemonic(q.text) == key && reachableTogether(p.widget, q.widget))
                problems << u"按钮 %1 与 %2 助记键相同"_s.arg(describe(p.text), describe(q.text));
        }
    }
    return problems;
}

QString WithMnemonic(const QString &caption, QChar key)
{
    return u"%1(&%2)"_s.arg(caption, key);
}

// Indexes 0 to 8 give keys 1 to 9, and 9 to 34 give A to Z, so 10 gives B. A negative index, or 35
// and above, leaves the caption unchanged.
QString NumberedCaption(const QString &caption, int index)
{
    if (index < 0 || index >= 9 + 26)
        return caption;
    return WithMnemonic(caption, index < 9 ? QChar(u'1' + index) : QChar(u'A' + index - 9));
}

QString WithoutMnemonic(const QString &caption)
{
    // Drops a trailing "(&K)" with the spaces before it, then every single &. An escaped "&&" is
    // parked as \x01 meanwhile and comes back as one &, so "A && B(&S)" becomes "A & B".
    static const QRegularExpression suffix(u"\\s*\\(&[^)]\\)"_s);
    QString plain = caption;
    plain.remove(suffix);
    plain.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return plain;
}

void AddShortcut(QAbstractButton *button, const QKeySequence &key)
{
    // As a child of the button, the shortcut is deleted with it and fires anywhere in the button's
    // window. It clicks only a visible, enabled button.
    auto *shortcut = new QShortcut(key, button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
}
