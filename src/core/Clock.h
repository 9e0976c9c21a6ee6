#pragma once
#include <QDateTime>
#include <QtGlobal>

// Time as the program sees it: a millisecond tick counter, a sleep and the
// wall clock. The real one reads the system; tests use a settable one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 ticks() const = 0;        // milliseconds, monotonic
    virtual void sleepMs(int ms) = 0;
    virtual QDateTime now() const = 0;       // local wall-clock time
};

class SystemClock : public Clock {
public:
    SystemClock();
    qint64 ticks() const override;
    void sleepMs(int ms) override;
    QDateTime now() const override;
};
