#pragma once
#include "core/Clock.h"

// A clock that moves only when told to (sleep advances it at once).
class SettableClock : public Clock {
public:
    qint64 tick = 100000;
    QDateTime wall = QDateTime(QDate(2026, 12, 5), QTime(3, 27, 54));

    qint64 ticks() const override { return tick; }
    void sleepMs(int ms) override { advance(ms); }
    QDateTime now() const override { return wall; }
    void advance(qint64 ms)
    {
        tick += ms;
        wall = wall.addMSecs(ms);
    }
};
