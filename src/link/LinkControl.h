#pragma once
#include "core/Task.h"
#include <QObject>
#include <QTimer>
#include "core/Coroutine.h"
#include <utility>

class LinkControl;

// The link held by one user action. Movable, not copyable. It gives the
// link back when it ends or is released, however the action ends.
class LinkLease {
public:
    LinkLease() = default;
    LinkLease(LinkLease&& other) noexcept
        : control_(std::exchange(other.control_, nullptr)), turn_(other.turn_)
    {
    }
    LinkLease& operator=(LinkLease&& other) noexcept
    {
        if (this != &other) {
            release();
            control_ = std::exchange(other.control_, nullptr);
            turn_ = other.turn_;
        }
        return *this;
    }
    LinkLease(const LinkLease&) = delete;
    LinkLease& operator=(const LinkLease&) = delete;
    ~LinkLease() { release(); }

    // This lease took the link and will give it back.
    bool held() const { return control_ != nullptr; }
    // The number of this hold of the link; no two holds share one.
    quint64 turn() const { return turn_; }
    // Gives the link back now (once).
    void release();

private:
    friend class LinkControl;
    friend class LinkTake;
    LinkLease(LinkControl* control, quint64 turn) : control_(control), turn_(turn) {}
    LinkControl* control_ = nullptr;
    quint64 turn_ = 0;
};

// The wait of LinkControl::take().
class LinkTake {
public:
    explicit LinkTake(LinkControl& control) : control_(control) {}
    LinkTake(const LinkTake&) = delete;
    LinkTake& operator=(const LinkTake&) = delete;
    ~LinkTake();

    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);
    LinkLease await_resume();

private:
    friend class LinkControl;
    LinkControl& control_;
    std::coroutine_handle<> waiting_;
    bool held_ = false;
    bool resumed_ = false;
    quint64 turn_ = 0;
};

// Hands the serial link between live polling and user actions, and owns
// the polling timer tmrGetMore (the acquisition connects to it).
//
// - A polling cycle runs only while the link is free and holds it for the
//   cycle (pollBegin .. pollEnd); the timer does not run meanwhile, and
//   starts again for the next cycle when the cycle ends.
// - A user action takes the link (co_await take()): polling stops, and a
//   cycle under way ends first (its exchange is never cut short nor read by
//   the action). The action holds the link until its lease ends.
// - A second action while the link is held, or while an action waits for
//   it, gets a lease with held() == false and skips its exchanges.
// Polling runs only while a box is talking on an open port and polling is
// not paused.
class LinkControl : public QObject {
    Q_OBJECT
public:
    explicit LinkControl(QObject* parent = nullptr);

    Task<LinkLease> take();

    // Stops polling and holds the link for an action, when it is free now.
    // Returns whether it was held already (OverrideActive); false with a
    // polling cycle under way means the link is not taken yet.
    bool OverrideGetData();
    // Gives the link back: polling restarts when a box is talking and
    // polling is not paused.
    void KillOldGetData();

    // An action holds the link (OverrideActive).
    bool held() const { return held_; }
    // An action waits for the polling cycle under way to end.
    bool actionWaiting() const { return waiter_ != nullptr; }

    // A polling cycle begins: true when the link is free; it is then held
    // by the cycle until pollEnd().
    bool pollBegin();
    void pollEnd();
    bool polling() const { return polling_; }

    // Pause Data Collection: the timer stops while paused; un-pausing starts
    // it at once (when a box is talking and no action holds the link).
    void setPollingPaused(bool paused);
    bool pollingPaused() const { return paused_; }

    // A box answered on an open port (true), or the link was closed or lost
    // (false: polling stops).
    void setTalking(bool talking);
    bool talking() const { return talking_; }

    QTimer& tmrGetMore() { return tmrGetMore_; }

signals:
    // An action took the link from polling: points stop until it gives the
    // link back.
    void linkTaken();

private:
    friend class LinkLease;
    friend class LinkTake;
    void giveBack(quint64 turn);
    void restartPolling();
    void grantWaiter();

    QTimer tmrGetMore_;
    bool talking_ = false;
    bool paused_ = false;
    bool held_ = false;
    bool polling_ = false;
    quint64 turn_ = 0;            // the number of the present (or last) hold
    LinkTake* waiter_ = nullptr;  // an action waiting for the cycle to end
    LinkTake* granted_ = nullptr; // an action granted the link, not yet resumed
};
