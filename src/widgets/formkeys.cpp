/*
 * Gives dialogs a tab order that follows the screen layout, and makes Enter move on to the next
 * control. On the dialog's first show, its controls and whole groups (tab widgets, stacks, button
 * boxes) are collected as pieces with rectangles; gaps crossing all pieces split them into columns
 * and rows, read column by column where rows keep the same columns, and the result is chained with
 * setTabOrder. EnterMovesFocus puts one filter on each tab-taking child, which clicks a focused
 * push button or moves focus on.
 */
#include "formkeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class EnterFilter : public QObject
{
public:
    explicit EnterFilter(QWidget *dialog) : QObject(dialog), m_dialog(dialog) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Return or keypad Enter with no modifier beyond the keypad flag is handled;
        // Shift+Enter and the like pass through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // On a push button Enter clicks it instead of moving on.
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
        // Walks the focus chain from the focused widget to the next enabled, visible control
        // inside the dialog that takes Tab; coming back round to the focused widget ends the walk.
        QWidget *next = m_dialog->focusWidget() ? m_dialog->focusWidget()->nextInFocusChain() : nullptr;
        while (next && next != m_dialog->focusWidget() &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible() ||
                !m_dialog->isAncestorOf(next)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        // The key is eaten even when no next control is found, so it never reaches the dialog's
        // default button.
        return true;
    }

private:
    QWidget *m_dialog;
};

class FirstShow : public QObject
{
public:
    FirstShow(QObject *parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Runs the work once, on the parent's first Show, then removes and deletes itself; other
        // events pass untouched.
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            m_work();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

// A control that takes Tab, or a group whose own order is already known, with where it stands.
struct Piece
{
    QRect rect;
    QList<QWidget *> order;
};

using Pieces = std::vector<Piece>;

bool takesTab(const QWidget *w)
{
    // The focus proxy is asked when there is one, being the widget that takes the focus.
    const QWidget *target = w->focusProxy() ? w->focusProxy() : w;
    return target->focusPolicy() & Qt::TabFocus;
}

QList<QWidget *> readingOrder(QWidget *area);

// Splits the pieces where a gap runs across all of them, along x (columns) or y (rows).
std::vector<Pieces> split(Pieces pieces, bool alongX)
{
    auto start = [alongX](const Piece &p) { return alongX ? p.rect.left() : p.rect.top(); };
    auto end = [alongX](const Piece &p) { return alongX ? p.rect.right() : p.rect.bottom(); };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const Piece &a, const Piece &b) { return start(a) < start(b); });
    std::vector<Pieces> groups;
    int reach = 0;
    for (Piece &piece : pieces) {
        if (groups.empty() || start(piece) > reach)
            groups.emplace_back();
        // reach is the furthest end in the current group, and a piece starting past it opens a new
        // one: along x, pieces at 0–99, 50–149 and 200–299 give two groups, and 0–99 beside
        // 100–199 are already apart.
        reach = groups.back().empty() ? end(piece) : std::max(reach, end(piece));
        groups.back().push_back(std::move(piece));
    }
    return groups;
}

QList<QWidget *> ordered(const Pieces &pieces);

QList<QWidget *> byColumns(const Pieces &pieces)
{
    // Columns are read left to right, each whole before the next.
    QList<QWidget *> result;
    for (const Pieces &column : split(pieces, true))
        result += ordered(column);
    return result;
}

// Whether the row carries on the band's columns: together they still stand in two or more columns
// and every column has a piece of each.
bool continuesColumns(const Pieces &band, const Pieces &row)
{
    Pieces both = band;
    both.insert(both.end(), row.begin(), row.end());
    const std::vector<Pieces> columns = split(both, true);
    // A row that spans the band's columns merges them into one, which ends the band.
    if (columns.size() < 2)
        return false;
    auto holds = [](const Pieces &column, const Pieces &group) {
        return std::any_of(column.begin(), column.end(), [&](const Piece &p) {
            return std::any_of(group.begin(), group.end(),
                               [&](const Piece &g) { return g.order == p.order && g.rect == p.rect; });
        });
    };
    return std::all_of(columns.begin(), columns.end(),
                       [&](const Pieces &column) { return holds(column, band) && holds(column, row); });
}

QList<QWidget *> ordered(const Pieces &pieces)
{
    if (pieces.size() == 1)
        return pieces.front().order;
    // A gap down through all pieces makes columns, read before any rows.
    if (split(pieces, true).size() > 1)
        return byColumns(pieces);
    const std::vector<Pieces> rows = split(pieces, false);
    if (rows.size() == 1) { // overlapping pieces: plain reading order
        Pieces sorted = pieces;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Piece &a, const Piece &b) {
            return std::pair(a.rect.top(), a.rect.left()) < std::pair(b.rect.top(), b.rect.left());
        });
        QList<QWidget *> result;
        for (const Piece &piece : sorted)
            result += piece.order;
        return result;
    }
    // Consecutive rows that keep the same columns are joined into a band and read by column: two
    // rows of a left and a right field above one wide field read left-top, left-bottom, right-top,
    // right-bottom, then the wide field.
    QList<QWidget *> result;
    for (size_t i = 0; i < rows.size();) {
        Pieces band = rows[i];
        size_t next = i + 1;
        while (next < rows.size() && continuesColumns(band, rows[next])) {
            band.insert(band.end(), rows[next].begin(), rows[next].end());
            ++next;
        }
        result += next - i > 1 ? byColumns(band) : ordered(band);
        i = next;
    }
    return result;
}

QRect placeIn(const QWidget *w, const QWidget *area)
{
    // The widget's rectangle in the area's coordinates, through any number of parents between.
    return QRect(w->mapTo(area, QPoint(0, 0)), w->size());
}

void collect(QWidget *parent, QWidget *area, Pieces &pieces)
{
    const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow() || child->isHidden())
            continue;
        // A tab widget is one piece: its tab bar, then each page in that page's own reading order.
        if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            QList<QWidget *> order{tabs->tabBar()};
            for (int i = 0; i < tabs->count(); ++i)
                order += readingOrder(tabs->widget(i));
            pieces.push_back({placeIn(child, area), order});
        } else if (auto *stack = qobject_cast<QStackedWidget *>(child)) {
            QList<QWidget *> order;
            for (int i = 0; i < stack->count(); ++i)
                order += readingOrder(stack->widget(i));
            pieces.push_back({placeIn(child, area), order});
        } else if (auto *box = qobject_cast<QDialogButtonBox *>(child)) {
            QList<QAbstractButton *> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(),
                      [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
            pieces.push_back({placeIn(child, area), QList<QWidget *>(buttons.begin(), buttons.end())});
        } else if (auto *scroll = qobject_cast<QScrollArea *>(child); scroll && scroll->widget()) {
            // A scroll area's content controls join the area's pieces directly, at their place in
            // the area.
            collect(scroll->widget(), area, pieces);
        } else if (takesTab(child)) {
            pieces.push_back({placeIn(child, area), {child}});
        } else {
            // Any other widget is looked into, so controls in plain containers stand among the
            // dialog's own.
            collect(child, area, pieces);
        }
    }
}

// The controls of the area (a dialog or a page) in reading order. A page that was never shown is
// laid out first, at the size of its stack.
QList<QWidget *> readingOrder(QWidget *area)
{
    if (QWidget *stack = area->parentWidget(); stack && area->isHidden() && area->layout()) {
        area->resize(stack->size());
        area->layout()->setGeometry(area->rect());
    }
    Pieces pieces;
    collect(area, area, pieces);
    return pieces.empty() ? QList<QWidget *>() : ordered(pieces);
}

} // namespace

void SetReadingTabOrder(QWidget *dialog)
{
    // Where the fields stand is known once the dialog is laid out for its first showing.
    auto *filter = new FirstShow(dialog, [dialog] {
        const QList<QWidget *> order = readingOrder(dialog);
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    });
    dialog->installEventFilter(filter);
}

void EnterMovesFocus(QWidget *dialog)
{
    auto *filter = new EnterFilter(dialog);
    // Filters only the tab-taking children present at this call, all through one filter owned by
    // the dialog.
    const QList<QWidget *> children = dialog->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (child->focusPolicy() & Qt::TabFocus)
            child->installEventFilter(filter);
}

QLabel *TitleBand(const QString &text, QWidget *parent)
{
    auto *band = new QLabel(text, parent);
    band->setObjectName(u"titleband"_s);
    band->setMinimumHeight(36);
    band->setStyleSheet(
        u"QLabel#titleband { background: #2f6ea5; color: white; font-size: 15px; font-weight: bold; "
        "padding-left: 6px; }"_s);
    return band;
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"btnok"_s);
    // Cancel closes the dialog through reject; what OK does is left to whoever connects accepted,
    // and the button is named btnok.
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
