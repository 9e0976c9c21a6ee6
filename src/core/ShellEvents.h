#pragma once
#include <QObject>

// Events that several pages react to. The subsystem where an event happens
// emits it; each page connects to the ones it needs, so the program runs
// with any page absent. Calls that must return a value or run in a fixed
// order are not events: they are direct calls on a small interface.
class ShellEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A box answered the identification on the open port (before its
    // firmware is read).
    void linkOpened();
    // The firmware identity of the box is known after an open: the box's own
    // (FirmwareVersion and the box parameters are its), or, when it did not
    // answer command 2, the identity of no box that every open starts from.
    void boxIdentified();
    // Every open attempt has ended, whatever its outcome.
    void openAttemptEnded();
    // The link was closed by the user or lost; pages give their link
    // controls back (lineLost follows when it was lost).
    void linkClosed();
    // The line failed while open (cable pulled, box switched off).
    void lineLost();
    // The line lost before is back to the same box: polling resumes with the
    // graph and a logging run kept as they were.
    void linkResumed();
    // Another sensor port (1..4) was chosen in SensorSelect.
    void sensorPortChanged(int port);
    // The expert level changed (About box).
    void expertLevelChanged(int level);
    // The sensor record was loaded from the sensor, initialised, read from a
    // file or written to the sensor; pages show their fields of it.
    void recordShown();
    // Main tab `newTab` was entered from `leftTab`.
    void tabEntered(int newTab, int leftTab);
};
