#pragma once
#include "core/Procedures.h"
#include "core/Task.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

namespace FinishDetail {
// Runs the event loop until `ended()` holds, at most `limitMs` of real time.
template <class Ended>
bool runUntil(Ended ended, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // Wakes the loop now and then, so that a wait for nothing ends at the limit.
    QTimer tick;
    tick.start(20);
    while (!ended()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
}

// Runs the event loop until the procedure `task` ends, and gives its result
// (or rethrows what left it). A procedure still waiting after `limitMs` of
// real time fails the test.
template <class T>
T finish(Task<T> task, int limitMs = 60000)
{
    if (!FinishDetail::runUntil([&] { return task.done(); }, limitMs))
        throw std::runtime_error("the procedure did not end");
    return task.result();
}

// Runs the event loop until every procedure started through `procedures`
// has ended (a click's work), then lets what they posted run.
inline void settle(Procedures& procedures, int limitMs = 60000)
{
    if (!FinishDetail::runUntil([&] { return procedures.running() == 0; }, limitMs))
        throw std::runtime_error("procedures did not end");
    QCoreApplication::processEvents();
}
