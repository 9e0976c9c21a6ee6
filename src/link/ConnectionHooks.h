#pragma once
#include <QString>

class ConnectionManager;

// Effects of the connection logic on controls that belong to other pages
// (graph, logging, sensor memory, calibration). One virtual method per
// effect; the defaults do what can be done while those pages are absent.
// The page owners override them when they wire their pages in.
class ConnectionHooks {
public:
    virtual ~ConnectionHooks() = default;

    // The box answered the identification: make tabs 0..2 of TabWhichData and
    // 0..3 of TabSensorNum visible and select the first of each, reset and
    // show PauseGraph, enable UpdateSensorInfo, show CommStuff, clear lblSNC,
    // enable ClearScreen. No graph page by default: nothing to do.
    virtual void linkOpenedTalking() {}

    // Graph reset after a successful open. It must read the firmware identity
    // (link.GetFirmwareVersion(), which hands the link back and so starts
    // polling); the default does just that.
    virtual void InitGraphTab(ConnectionManager& link);

    // End of every open attempt: clear the shared message text and show
    // cBoxGraphScale (GraphEvery is set back to 1 by the connection logic).
    virtual void afterOpenAttempt() {}

    // Hide lblCommError (the communication failure label of the graph page).
    virtual void hideCommError() {}

    // The box sent the short firmware identity: disable the third data-type
    // button (btnDataSelect index 2).
    virtual void disableDataSelect(int index) { (void)index; }

    // The link was closed by the user: stop tmrLogData and, if logging runs,
    // stop it and give its controls back (Start caption "Start Logging",
    // lblLogging/lblFilesize/FileSize hidden, LoggingWhere/What/When enabled).
    virtual void stopLogging() {}

    // LoadSavedData is available only while no box is open.
    virtual void setLoadSavedDataEnabled(bool enabled) { (void)enabled; }

    // The sensor-memory buttons. Their state is also kept by the connection
    // logic (ConnectionControls) for whoever builds them.
    virtual void setLoadInfoEnabled(bool enabled) { (void)enabled; }
    virtual void setSaveInfoEnabled(bool enabled) { (void)enabled; }
    virtual void setLoadInfoCaption(const QString& caption) { (void)caption; }

    // Another sensor port was selected: switch TabCalWindow off and mark its
    // tabs 0..4 visible again (the memory load switches it on).
    virtual void sensorPortChanged(int port) { (void)port; }
};
