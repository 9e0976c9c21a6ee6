#include "Finish.h"
#include "LoggingRun.h"

LoggingRun::LoggingRun() : PageParts(line, clock)
{
    line.attach(1);
    logging.connectToGraph(live);
}

bool LoggingRun::open()
{
    connection.setPortIndex(0);
    connection.cmdOpen_Click();
    settle(procedures);
    // The cycles are driven one by one, not by the polling timer: paused, it
    // does not start again when a cycle gives the link back (the open
    // resumes it).
    link.setPollingPaused(true);
    // The open resets the buffers: the next point is the first.
    lastHead_ = 0;
    lastStamp_ = -1;
    return link.talking();
}

bool LoggingRun::startLogging(const QString& path, int rollover)
{
    DataLogger& logger = logging.logger();
    logger.txtFilename_Change(path);
    logger.txtLogRoll_Change(QString::number(rollover));
    logger.cboxWhen_Click(0);
    logger.Start_Click();
    return state.LoggingActive;
}

int LoggingRun::cycle(qint64 ms)
{
    clock.advance(ms);
    finish(live.GetMoreData());
    link.tmrGetMore().stop();
    if (link.talking() && !line.isOpen()) {
        ++linesLost;
        connection.LineLost(line.takeError());
    }
    // Counted by how far the head moved (around the ring): a cycle the
    // polling timer started during the open may end inside this one, so a
    // call can see two points.
    const RingBuffer& data = state.Live.Data;
    const long long stamp = data.Head > 0 ? data.Time.at(size_t(data.Head)) : -1;
    int stored = 0;
    if (data.Head > 0 && (data.Head != lastHead_ || stamp != lastStamp_)) {
        stored = data.Head - lastHead_;
        if (stored <= 0)
            stored += data.size();
    }
    lastHead_ = data.Head;
    lastStamp_ = stamp;
    return stored;
}
