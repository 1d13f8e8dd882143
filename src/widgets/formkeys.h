#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// Enter in the dialog's boxes moves the focus to the next control, as in a paper form; on a button
// it presses the button. The event is swallowed either way.
void EnterMovesFocus(QWidget *dialog);

// Orders Tab (and Enter in EnterMovesFocus) by how a person reads the form: top to bottom, and
// column by column where the fields stand in columns (a field spanning the columns ends them); the
// pages of a tab widget one after another; a button box's buttons left to right. Call it once the
// dialog is built; it lays the dialog out to read where the fields are.
void SetReadingTabOrder(QWidget *dialog);

// The coloured band with a window's title along its top edge.
QLabel *TitleBand(const QString &text, QWidget *parent);

// "确定" (object name btnok, its accepted() signal) and "取消" (rejects the dialog).
QDialogButtonBox *OkCancelButtons(QDialog *dialog);
