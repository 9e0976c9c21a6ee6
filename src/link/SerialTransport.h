#pragma once
#include <QString>
#include <QtGlobal>
#include <cstdint>

struct LinkState;
class SerialDevice;
class Clock;
class ErrorReporter;

// One request, one fixed-length reply. The wait sleeps in short passes and
// lets the event loop run, so the window stays live while a reply arrives.
class SerialTransport {
public:
    SerialTransport(LinkState& link, SerialDevice& device, Clock& clock, ErrorReporter& errors);

    // Writes `command` and waits up to `timeout` x 10 ms for exactly
    // `replyBytes` bytes, which land in ReplyBuffer from position 1.
    bool GetSerialData(int command, int replyBytes, int timeout);

    // Writes a block of bytes (a sensor memory image) in one go; false when
    // the port is closed or the write was refused (reported).
    bool writeBlock(const uint8_t* data, int length);

    // Lets pending events run, then sleeps 1 ms.
    void MyDoEvents();

    // reset: store the present tick as reference and return 0; otherwise the
    // milliseconds since the last reset.
    float MilliTimer2(bool reset);

    // Passes of the late-reply wait made while OverrideActive (150 each).
    static constexpr int LateReplyPasses = 150;
    static constexpr int PassSleepMs = 5;

    // Passes made by the last GetSerialData wait loop (for tests and tuning).
    int lastWaitPasses() const { return lastPasses_; }

    // The context of a failure report: "command:4 bytes:96".
    static QString exchangeText(int command, int replyBytes);

private:
    void check(bool ok);
    int waiting();

    LinkState& link_;
    SerialDevice& device_;
    Clock& clock_;
    ErrorReporter& errors_;
    qint32 reference_ = 0;
    int lastPasses_ = 0;
};
