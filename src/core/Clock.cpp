#include "core/Clock.h"
#include "core/ClockWaits.h"
#include <QElapsedTimer>
#include <algorithm>
#include <climits>

namespace {
QElapsedTimer& monotonic()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}
}

ClockWait::~ClockWait()
{
    if (id_ != 0)
        waits_.remove(id_);
}

void ClockWait::await_suspend(std::coroutine_handle<> h) { id_ = waits_.add(h, due_); }

Clock::Clock() : waits_(std::make_unique<ClockWaits>(*this)) {}

Clock::~Clock() = default;

ClockWait Clock::after(int ms) { return ClockWait(*waits_, ticks() + std::max(0, ms)); }

SystemClock::SystemClock() { monotonic(); }

// Ticks start well above zero so that 0 can mean "no tick taken yet".
qint64 SystemClock::ticks() const { return monotonic().elapsed() + 1000; }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

ClockWaits::ClockWaits(Clock& clock) : clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ClockWaits::dispatch);
}

quint64 ClockWaits::add(std::coroutine_handle<> h, qint64 due)
{
    const quint64 id = ++lastId_;
    queue_.emplace(Key{due, id}, h);
    dueOf_.emplace(id, due);
    arm();
    return id;
}

void ClockWaits::remove(quint64 id)
{
    const auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    queue_.erase(Key{it->second, id});
    dueOf_.erase(it);
    arm();
}

void ClockWaits::arm()
{
    if (queue_.empty()) {
        timer_.stop();
        return;
    }
    if (clock_.settable()) {
        if (!timer_.isActive())
            timer_.start(0);
        return;
    }
    const qint64 wait = std::max<qint64>(0, queue_.begin()->first.due - clock_.ticks());
    timer_.start(static_cast<int>(std::min<qint64>(wait, INT_MAX)));
}

std::coroutine_handle<> ClockWaits::takeFirst()
{
    const auto first = queue_.begin();
    const std::coroutine_handle<> h = first->second;
    dueOf_.erase(first->first.id);
    queue_.erase(first);
    return h;
}

// Real time: resumes the waits that are due and began before this pass (a
// wait that a resumed procedure begins waits for the next pass, so that
// other events run between the passes of a short wait). Settable time: the
// next wait, with the clock moved to its end.
void ClockWaits::dispatch()
{
    if (clock_.settable()) {
        if (!queue_.empty()) {
            clock_.moveTo(queue_.begin()->first.due);
            takeFirst().resume();
        }
        arm();
        return;
    }
    const quint64 last = lastId_;
    for (;;) {
        const qint64 now = clock_.ticks();
        auto it = std::find_if(queue_.begin(), queue_.end(),
                               [&](const auto& entry) { return entry.first.due <= now && entry.first.id <= last; });
        if (it == queue_.end())
            break;
        const std::coroutine_handle<> h = it->second;
        dueOf_.erase(it->first.id);
        queue_.erase(it);
        h.resume();
    }
    arm();
}
