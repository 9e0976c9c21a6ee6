#pragma once
#include "core/Task.h"
#include <QCoreApplication>
#include <QEventLoop>

// Passing: runs the event loop until `task` ends and gives its result, for
// callers not yet written as procedures. Goes when none is left.
template <class T>
T nestedWait(Task<T> task)
{
    while (!task.done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return task.result();
}
