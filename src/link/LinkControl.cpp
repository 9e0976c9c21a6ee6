#include "link/LinkControl.h"
#include "app/AppState.h"

LinkControl::LinkControl(AppState& state, QObject* parent) : QObject(parent), state_(state)
{
    tmrGetMore_.setObjectName(QStringLiteral("tmrGetMore"));
    tmrGetMore_.setInterval(1);
}

bool LinkControl::OverrideGetData()
{
    tmrGetMore_.stop();
    state_.AbortWait = false;
    const bool wasActive = state_.OverrideActive;
    state_.OverrideActive = true;
    return wasActive;
}

void LinkControl::KillOldGetData()
{
    tmrGetMore_.setInterval(1);
    tmrGetMore_.start();
    state_.AbortWait = true;
    state_.OverrideActive = false;
}
