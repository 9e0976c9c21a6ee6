#include "link/LinkControl.h"

void LinkLease::release()
{
    if (LinkControl* c = std::exchange(control_, nullptr))
        c->giveBack(turn_);
}

LinkTake::~LinkTake()
{
    if (control_.waiter_ == this)
        control_.waiter_ = nullptr;
    // Granted but its procedure ended before it resumed: the link goes back.
    if (control_.granted_ == this) {
        control_.granted_ = nullptr;
        control_.giveBack(turn_);
    }
}

bool LinkTake::await_ready()
{
    LinkControl& c = control_;
    if (c.held_ || c.waiter_)
        return true;   // not held: the action skips its exchanges
    c.tmrGetMore_.stop();
    if (c.polling_)
        return false;
    c.held_ = true;
    turn_ = ++c.turn_;
    held_ = true;
    emit c.linkTaken();
    return true;
}

void LinkTake::await_suspend(std::coroutine_handle<> h)
{
    waiting_ = h;
    control_.waiter_ = this;
}

LinkLease LinkTake::await_resume()
{
    resumed_ = true;
    if (control_.granted_ == this)
        control_.granted_ = nullptr;
    return held_ ? LinkLease(&control_, turn_) : LinkLease();
}

LinkControl::LinkControl(QObject* parent) : QObject(parent)
{
    tmrGetMore_.setObjectName(QStringLiteral("tmrGetMore"));
    tmrGetMore_.setInterval(1);
}

Task<LinkLease> LinkControl::take() { co_return co_await LinkTake(*this); }

bool LinkControl::OverrideGetData()
{
    tmrGetMore_.stop();
    const bool wasActive = held_;
    if (!held_ && !polling_) {
        held_ = true;
        ++turn_;
        emit linkTaken();
    }
    return wasActive;
}

void LinkControl::KillOldGetData() { giveBack(turn_); }

void LinkControl::giveBack(quint64 turn)
{
    // A hold that has already ended (the link was closed and taken anew)
    // gives back nothing.
    if (!held_ || turn != turn_)
        return;
    held_ = false;
    restartPolling();
}

void LinkControl::restartPolling()
{
    tmrGetMore_.setInterval(1);
    if (talking_ && !paused_ && !held_ && !polling_ && !waiter_)
        tmrGetMore_.start();
}

bool LinkControl::pollBegin()
{
    if (held_ || polling_ || waiter_ || granted_)
        return false;
    polling_ = true;
    tmrGetMore_.stop();
    return true;
}

void LinkControl::pollEnd()
{
    if (!polling_)
        return;
    polling_ = false;
    if (waiter_)
        grantWaiter();
    else
        restartPolling();
}

// The action waiting for the cycle gets the link; it resumes from the event
// loop, not inside the cycle's last step.
void LinkControl::grantWaiter()
{
    LinkTake* w = std::exchange(waiter_, nullptr);
    held_ = true;
    w->turn_ = ++turn_;
    w->held_ = true;
    granted_ = w;
    emit linkTaken();
    const quint64 turn = w->turn_;
    QTimer::singleShot(0, this, [this, w, turn] {
        if (granted_ == w && w->turn_ == turn && !w->resumed_)
            w->waiting_.resume();
    });
}

void LinkControl::setPollingPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused)
        tmrGetMore_.stop();
    else
        restartPolling();
}

void LinkControl::setTalking(bool talking)
{
    talking_ = talking;
    if (!talking)
        tmrGetMore_.stop();
}
