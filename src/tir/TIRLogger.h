#pragma once
#include "core/Task.h"
#include <QObject>
#include <QTimer>
#include <vector>

struct SensorState;
class TIRDiagnostics;
class TIRRecordLoader;

// TIR logging: every 2 s the curve of one port (btn_LogTIR, a file the user
// names), or every 5 s the next port in turn (btn_LogAllTIR, a stamped file
// in the data directory), appended to a CSV file as one line per curve.
// Each tick of tmr_LogTIR starts one recording (fetch, then line); a tick
// while the last recording still waits for its curve does nothing. Between
// the fetches the link is free: live polling and data logging go on.
class TIRLogger : public QObject {
    Q_OBJECT
public:
    static constexpr int SinglePortMs = 2000;
    static constexpr int AllPortsMs = 5000;
    static constexpr int Ports = 4;

    TIRLogger(TIRDiagnostics& diagnostics, SensorState& sensor, TIRRecordLoader& records, QObject* parent = nullptr);

    void btn_LogTIR_Click();
    void btn_LogAllTIR_Click();
    void tmr_LogTIR_Timer();

    // Ends logging in either mode (the link closed, the expert level fell).
    void stopLogging();
    bool logging() const { return tmr_.isActive(); }
    // A recording started by a tick has not ended yet.
    bool recording() const { return !recording_.done(); }
    QTimer& tmr_LogTIR() { return tmr_; }

private:
    // Starts single-port logging: the record, the file, the header, the timer.
    Task<> LogTIRSub();
    // One recording: fetches the curve and appends its line.
    Task<> LogTIRCurve();
    void startTimer(bool allPorts, int intervalMs);
    void showLogFile(qint64 bytes);
    // The ports logging all ports goes round (1..4): those the box's serial
    // numbers say hold a sensor, or all four while none has been read.
    std::vector<int> loggedPorts() const;

    TIRDiagnostics& d_;
    SensorState& sensor_;
    TIRRecordLoader& records_;
    QTimer tmr_;
    Task<> recording_;   // the recording under way; ends with this object
};
