#pragma once
#include "LineSchedule.h"
#include "PtyLine.h"
#include "SimOptions.h"
#include <QByteArray>
#include <QString>

class KxuBox;

// Serves a KxuBox on a pseudo-terminal until SIGTERM, SIGINT or the control
// command quit: client bytes go to the box, replies go out paced at the line
// speed, control lines come from standard input, the control FIFO and the
// schedule of the command line. A client may close and reopen the device at
// any time; a hang-up closes the line and brings a new one up at the same
// link; a pulled link stays away until it is plugged in again.
class PtyServer {
public:
    PtyServer(KxuBox& box, const SimOptions& options);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // 0 after a clean stop; 1 when the line or the FIFO cannot be set up.
    int run();

private:
    bool bringLineUp();
    void hangUp(int lineDownMs);   // -1: down until plugged in
    void runDueSchedule();
    void readClient();
    void serviceBox();
    void clientGone();
    void writeDue();
    void readControl(int fd, QByteArray& pending, bool& open);
    void runControlLine(const QString& line);
    double nowMs() const;
    int pollTimeoutMs() const;

    KxuBox& box_;
    SimOptions options_;
    PtyLine line_;
    LineSchedule schedule_;
    QByteArray outgoing_;            // due bytes the pseudo-terminal has not taken yet
    bool clientAway_ = false;        // no client has the device open
    double lineUpAtMs_ = -1;         // >= 0 while the line is down after a hang-up
    bool linkPulled_ = false;        // down until link-plug
    double startMs_ = 0;
    int nextScheduled_ = 0;          // into options_.scheduledControls, sorted by time
    bool quit_ = false;
    int fifoFd_ = -1;
    bool madeFifo_ = false;
    bool stdinOpen_ = true;
    QByteArray stdinPending_;
    QByteArray fifoPending_;
};
