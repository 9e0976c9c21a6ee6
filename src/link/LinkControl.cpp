#include "link/LinkControl.h"
#include "link/LinkState.h"

LinkControl::LinkControl(LinkState& link, QObject* parent) : QObject(parent), link_(link)
{
    tmrGetMore_.setObjectName(QStringLiteral("tmrGetMore"));
    tmrGetMore_.setInterval(1);
}

LinkLease LinkControl::take()
{
    const bool wasActive = OverrideGetData();
    return LinkLease(wasActive ? nullptr : this);
}

bool LinkControl::OverrideGetData()
{
    tmrGetMore_.stop();
    link_.AbortWait = false;
    const bool wasActive = link_.OverrideActive;
    link_.OverrideActive = true;
    return wasActive;
}

void LinkControl::KillOldGetData()
{
    tmrGetMore_.setInterval(1);
    if (talking_ && !paused_)
        tmrGetMore_.start();
    link_.AbortWait = true;
    link_.OverrideActive = false;
}

void LinkControl::setPollingPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused) {
        tmrGetMore_.stop();
        return;
    }
    if (!talking_ || link_.OverrideActive)
        return;
    link_.AbortWait = false;
    tmrGetMore_.setInterval(1);
    tmrGetMore_.start();
}

void LinkControl::setTalking(bool talking)
{
    talking_ = talking;
    if (!talking) {
        tmrGetMore_.stop();
        link_.OverrideActive = false;
    }
}
