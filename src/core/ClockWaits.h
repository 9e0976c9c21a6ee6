#pragma once
#include "core/Coroutine.h"
#include <QObject>
#include <QTimer>
#include <map>
#include <utility>

class Clock;

// The waits of one clock, on one timer: each resumes its procedure when the
// clock reaches its end. Waits that end at the same tick resume in the
// order they began. On a settable clock the timer only paces the turns of
// the event loop: each turn resumes the next wait and moves the clock to it.
class ClockWaits : public QObject {
public:
    explicit ClockWaits(Clock& clock);

    // Queues `h` to resume at clock tick `due`; returns the wait's number.
    quint64 add(std::coroutine_handle<> h, qint64 due);
    // Takes a wait out before it is due (its procedure ended).
    void remove(quint64 id);

private:
    struct Key {
        qint64 due;
        quint64 id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    void dispatch();
    void arm();
    std::coroutine_handle<> takeFirst();

    Clock& clock_;
    QTimer timer_;
    std::map<Key, std::coroutine_handle<>> queue_;
    std::map<quint64, qint64> dueOf_;
    quint64 lastId_ = 0;
};
