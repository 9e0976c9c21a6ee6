#pragma once
#include "core/Task.h"
#include <QObject>
#include <QTimer>

class ConnectionManager;
class SerialDevice;
class ShellEvents;

// Watches for a lost line to come back. While the connection awaits the
// return of a lost line, the retry timer looks every RetryMs whether the
// device of its COM number is there again (its path, or the same adapter
// under another name) and then lets the connection open it and identify the
// box. A user's open or close ends the wait; so does turning reconnecting off.
class LinkReconnect : public QObject {
    Q_OBJECT
public:
    static constexpr int RetryMs = 500;

    LinkReconnect(ConnectionManager& connection, SerialDevice& device, ShellEvents& events,
                  QObject* parent = nullptr);

    // One look (the retry timer's tick): starts an attempt to open the line
    // again when its device is there and no attempt is under way. The timer
    // stops once the wait is over.
    void poll();
    // An attempt to open the line again is under way.
    bool resuming() const { return !attempt_.done(); }

    // Runs while a lost line is awaited.
    QTimer& retryTimer() { return retry_; }

private:
    void lineLost();
    Task<> resumeOnce();

    ConnectionManager& connection_;
    SerialDevice& device_;
    QTimer retry_;
    Task<> attempt_;   // ends with this object
};
