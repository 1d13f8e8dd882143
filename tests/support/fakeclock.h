#pragma once

#include "core/clock.h"

// A clock that stands still until the test moves it.
class FakeClock : public Clock
{
public:
    QDateTime moment = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
    QDateTime now() const override { return moment; }
};
