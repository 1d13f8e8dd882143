#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Picks a number from 0 up to and including the given highest.
using HintPicker = std::function<int(int highest)>;

// A random friend hint for the status bar: a number n from 0 to the count of hints (the picker
// chooses it; by default at random), and the hint stored under the id n, trimmed, or an empty text
// when no hint has that id. Throws DatabaseError.
QString PickFriendHint(const QSqlDatabase &db, const HintPicker &pick = {});
