#pragma once
#include "core/Clock.h"

// The system clock, keeping count of the milliseconds asked to sleep.
class RecordingClock : public Clock {
public:
    qint64 slept = 0;

    qint64 ticks() const override { return real_.ticks(); }
    void sleepMs(int ms) override
    {
        slept += ms;
        real_.sleepMs(ms);
    }
    QDateTime now() const override { return real_.now(); }

private:
    SystemClock real_;
};
