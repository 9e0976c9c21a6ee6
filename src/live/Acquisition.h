#pragma once
#include "core/Task.h"
#include "live/LiveCommand.h"
#include <QString>
#include <array>
#include <functional>

struct LinkState;
struct LiveState;
struct LiveControls;
class BoxProtocol;
class ByteBuffer;
class Clock;
class ErrorReporter;

// One live point per call: the exchange with the box, the two ring buffers,
// the validity rules and the time stamp.
class Acquisition {
public:
    Acquisition(const LinkState& link, LiveState& live, LiveControls& controls, BoxProtocol& protocol, Clock& clock,
                ErrorReporter& errors);

    // Called after every stored point (the LCD panel update).
    void setPointStored(std::function<void()> f) { pointStored_ = std::move(f); }

    // Acquires and stores one point. Returns true when a point was stored.
    Task<bool> GetDataPoint();

    // The command the present firmware is polled with.
    LiveCommand command() const;

private:
    Task<bool> acquire();
    // The reply of the four ports, or false when it holds a value no sensor gives.
    bool readPorts(const LiveCommand& cmd, const ByteBuffer& reply, std::array<LivePortValues, 4>& values);
    void advanceRings();
    void storePorts(const LiveCommand& cmd, const std::array<LivePortValues, 4>& values);

    const LinkState& link_;
    LiveState& state_;
    LiveControls& controls_;
    BoxProtocol& protocol_;
    Clock& clock_;
    ErrorReporter& errors_;
    std::function<void()> pointStored_;
    QString lastTimeText_, lastDateText_;
};
