#pragma once

#include <QApplication>
#include <QString>
#include <QtTest>

// Types the text into the widget one key press per character, each carrying its text as an input
// method delivers Chinese characters (QTest::keyClicks knows only ASCII).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A key press where the clerk's focus is.
inline void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Text typed where the clerk's focus is, as TypeText types it.
inline void TypeToFocus(const QString &text)
{
    TypeText(QApplication::focusWidget(), text);
}
