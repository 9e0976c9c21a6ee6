#pragma once
#include <QObject>
#include <QTimer>

struct SensorState;
class TIRDiagnostics;
class TIRRecordLoader;

// TIR logging: every 2 s the curve of one port (btn_LogTIR, a file the user
// names), or every 5 s the next port in turn (btn_LogAllTIR, a stamped file
// in the data directory), appended to a CSV file as one line per curve.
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
    QTimer& tmr_LogTIR() { return tmr_; }

private:
    void startTimer(bool allPorts, int intervalMs);
    void showLogFile(qint64 bytes);

    TIRDiagnostics& d_;
    SensorState& sensor_;
    TIRRecordLoader& records_;
    QTimer tmr_;
};
