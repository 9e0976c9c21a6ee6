#pragma once
#include <QDateTime>
#include <QtGlobal>
#include "core/Coroutine.h"
#include <memory>

class ClockWaits;

// A wait of some of a clock's milliseconds: `co_await clock.after(ms)`.
// The waiting procedure is resumed from the event loop, never from inside
// the call that started the wait; ending the procedure ends the wait.
class ClockWait {
public:
    ClockWait(ClockWaits& waits, qint64 due) : waits_(waits), due_(due) {}
    ClockWait(const ClockWait&) = delete;
    ClockWait& operator=(const ClockWait&) = delete;
    ~ClockWait();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    ClockWaits& waits_;
    qint64 due_;   // clock tick at which it ends
    quint64 id_ = 0;
};

// Time as the program sees it: a millisecond tick counter, the wall clock,
// and waits. The real one reads the system; tests use a settable one, which
// moves only when told to or when every wait due before is over.
class Clock {
public:
    Clock();
    virtual ~Clock();
    virtual qint64 ticks() const = 0;        // milliseconds, monotonic
    virtual QDateTime now() const = 0;       // local wall-clock time

    // A wait of `ms` of this clock's time.
    ClockWait after(int ms);

    // A clock whose time moves only when told to (tests): its waits end in
    // the order they are due, one per turn of the event loop, and each moves
    // the clock to its end.
    virtual bool settable() const { return false; }
    virtual void moveTo(qint64 tick) { Q_UNUSED(tick); }

private:
    std::unique_ptr<ClockWaits> waits_;
};

class SystemClock : public Clock {
public:
    SystemClock();
    qint64 ticks() const override;
    QDateTime now() const override;
};
