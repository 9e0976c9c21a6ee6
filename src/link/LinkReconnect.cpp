/*
 * Drives the return of a lost line: a lost line starts the retry timer while the connection awaits
 * it, each tick checks that the awaited COM number's device is back, and only one resume attempt
 * runs at a time. A successful resume, a closed link or a finished open attempt stops the timer.
 */
#include "link/LinkReconnect.h"
#include "core/ShellEvents.h"
#include "link/ConnectionManager.h"
#include "link/SerialDevice.h"

LinkReconnect::LinkReconnect(ConnectionManager& connection, SerialDevice& device, ShellEvents& events,
                             QObject* parent)
    : QObject(parent), connection_(connection), device_(device)
{
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this, &LinkReconnect::poll);
    connect(&events, &ShellEvents::lineLost, this, &LinkReconnect::lineLost);
    // Whatever ends the wait stops the looking at its next tick; these end
    // it at once.
    connect(&events, &ShellEvents::linkClosed, &retry_, &QTimer::stop);
    connect(&events, &ShellEvents::openAttemptEnded, this, [this] {
        if (!connection_.awaitingReturn())
            retry_.stop();
    });
}

void LinkReconnect::lineLost()
{
    if (connection_.awaitingReturn())
        retry_.start();
}

void LinkReconnect::poll()
{
    if (!connection_.awaitingReturn()) {
        retry_.stop();
        return;
    }
    if (resuming() || !device_.lineAvailable(connection_.awaitedCom()))
        return;
    // Kept in attempt_, so resuming() sees it unfinished and later ticks start no second attempt.
    attempt_ = resumeOnce();
}

Task<> LinkReconnect::resumeOnce()
{
    if (co_await connection_.resumeLink())
        retry_.stop();
}
