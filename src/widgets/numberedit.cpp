/*
 * A line edit for a bounded whole number that leaves typed text as it is and steps it within the
 * bounds by keys or the wheel.
 */
#include "numberedit.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

NumberEdit::NumberEdit(int minimum, int maximum, QWidget *parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum)
{
    setToolTip(u"%1 至 %2（↑↓ 调整）"_s.arg(minimum).arg(maximum));
    setMaxLength(12);
}

void NumberEdit::stepBy(int steps)
{
    bool ok = false;
    // For 3 to 99, an empty box goes to 3 on Up and to 99 on Down. "100" goes to 99 on Up, since
    // the sum is clamped.
    const qlonglong typed = text().trimmed().toLongLong(&ok);
    qlonglong next = 0;
    if (!ok)
        next = steps > 0 ? m_minimum : m_maximum;
    else
        next = std::clamp<qlonglong>(typed + steps, m_minimum, m_maximum);
    setText(QString::number(next));
    selectAll();
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    // Keypad arrows carry KeypadModifier. With Shift and the like, the keys keep QLineEdit's own
    // handling.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
            stepBy(1);
            return;
        case Qt::Key_Down:
            stepBy(-1);
            return;
        case Qt::Key_PageUp:
            stepBy(10);
            return;
        case Qt::Key_PageDown:
            stepBy(-10);
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::wheelEvent(QWheelEvent *event)
{
    // An unfocused box passes the wheel on to its parent. One notch is 120, so 240 steps twice and
    // a smaller delta steps not at all.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        stepBy(steps);
    event->accept();
}
