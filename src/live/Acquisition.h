#pragma once
#include "live/LiveCommand.h"
#include <QString>
#include <functional>

struct AppState;
struct LiveControls;
class SerialTransport;
class Clock;
class ErrorReporter;

// One live point per call: the exchange with the box, the two ring buffers,
// the validity rules and the time stamp.
class Acquisition {
public:
    Acquisition(AppState& state, LiveControls& controls, SerialTransport& transport, Clock& clock,
                ErrorReporter& errors);

    // Called after every stored point (the LCD panel update).
    void setPointStored(std::function<void()> f) { pointStored_ = std::move(f); }

    // Acquires and stores one point. Returns true when a point was stored.
    bool GetDataPoint();

    // The command the present firmware is polled with.
    LiveCommand command() const;

private:
    bool acquire();
    void advanceRings();
    void storePorts(const LiveCommand& cmd);

    AppState& state_;
    LiveControls& controls_;
    SerialTransport& transport_;
    Clock& clock_;
    ErrorReporter& errors_;
    std::function<void()> pointStored_;
    QString lastTimeText_, lastDateText_;
};
