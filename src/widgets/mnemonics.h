#pragma once

#include <QStringList>

class QAbstractButton;
class QKeySequence;
class QWidget;

// "保存" with S: "保存(&S)", the form of captions in this program.
QString WithMnemonic(const QString &caption, QChar key);
// The nth entry of a list of like items in a menu: "今日(&1)" ... "(&9)", then "(&A)" to "(&Z)", then
// without a key (a list that long is searched, not keyed).
QString NumberedCaption(const QString &caption, int index);
// The caption as said in the operation log and in messages: "保存(&S)" and "&保存" are "保存".
QString WithoutMnemonic(const QString &caption);
// A key that presses the button besides its Alt+letter (a button holds one shortcut of its own).
void AddShortcut(QAbstractButton *button, const QKeySequence &key);

// What a person working with Alt+letter would miss in the window: a push button, a captioned tool
// button, a menu bar title or a menu item (of the window's menus and of its buttons' menus) without a
// mnemonic, and two of them sharing one where both can be pressed at the same time. Buttons inside
// Qt's own compound controls (calendars, spin boxes, line edits) and icon-only buttons are left out;
// a tool button that shows an action of one of the window's menus is reached through that menu.
// Empty when nothing is missing.
QStringList MnemonicProblems(const QWidget *window);
