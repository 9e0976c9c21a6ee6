#pragma once
#include "core/Clock.h"

// A clock that moves only when told to (advance), or when a wait ends: the
// waits end one per turn of the event loop, in the order they are due, each
// moving the clock to its end. A test thus runs in no real time and the
// same way every time.
class SettableClock : public Clock {
public:
    qint64 tick = 100000;
    QDateTime wall = QDateTime(QDate(2026, 12, 5), QTime(3, 27, 54));

    qint64 ticks() const override { return tick; }
    QDateTime now() const override { return wall; }
    void advance(qint64 ms)
    {
        tick += ms;
        wall = wall.addMSecs(ms);
    }
    bool settable() const override { return true; }
    void moveTo(qint64 t) override
    {
        if (t > tick)
            advance(t - tick);
    }
};
