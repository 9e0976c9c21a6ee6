#pragma once
#include "PageFixture.h"
#include "live/LiveDataController.h"
#include "logging/LoggingSubsystem.h"
#include <QString>
#include <functional>

// The program's live data and logging, wired as the main window wires them,
// against the simulated box on an in-process line played in clock time: the
// connection opens COM1, the acquisition cycle runs one point at a time and
// every stored point is logged. The line going down is told to the
// connection as the real serial device tells it.
class LoggingRun : public SimLine, public PageParts {
public:
    LoggingRun();

    // Opens the link as cmdOpen does; true when the box is talking.
    bool open();
    // Starts logging every point into `path` (rolling over after `rollover`
    // lines); true when logging runs.
    bool startLogging(const QString& path, int rollover = 10000);
    // One acquisition cycle `ms` after the previous one; how many points
    // were stored meanwhile (0 or 1, rarely 2 when a cycle the polling timer
    // started is under way). A lost line is told to the connection.
    int cycle(qint64 ms = 250);
    // The link is down (closed after a lost line).
    bool linkDown() const { return !link.talking(); }

    LiveDataController live{context, state};
    LoggingSubsystem logging{context, state.loggingParts()};
    int linesLost = 0;   // line-down events seen

private:
    long long lastStamp_ = -1;
    int lastHead_ = 0;
};
