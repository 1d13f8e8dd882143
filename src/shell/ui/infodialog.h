#pragma once

#include <QString>

class QDialog;

// Lays out a small information dialog: the banner, a rich text and a close button.
void BuildInfoDialog(QDialog *dialog, const QString &title, const QString &richText);
