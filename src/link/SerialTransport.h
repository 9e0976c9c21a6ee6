#pragma once
#include <QString>
#include <QtGlobal>
#include <cstdint>

struct LinkState;
class SerialDevice;
class Clock;
class ErrorReporter;
class TraceSink;
class QByteArray;

// One request, one fixed-length reply. The wait sleeps in short passes and
// lets the event loop run, so the window stays live while a reply arrives.
//
// No reply is ever taken for another's:
// - an exchange started from the events of another's wait (a user action
//   while polling) first lets the reply on its way arrive, up to its known
//   length, and drops it;
// - bytes waiting before a command, or any input after a failed exchange,
//   are read and dropped until the line has been quiet for silenceMs();
// - after a failure a reply counts only when nothing follows it within
//   silenceMs().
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

    static constexpr int PassSleepMs = 5;
    // The line counts as quiet after this many character times without a
    // byte, but never less than SilenceFloorMs.
    static constexpr int SilenceChars = 4;
    static constexpr int SilenceFloorMs = 20;
    static int silenceMsFor(double baud);
    int silenceMs() const;

    // The line may still carry bytes of an earlier exchange (one failed, or
    // its reply was found impossible): the next exchange starts only once
    // the line is quiet and takes its reply only when nothing follows it.
    bool lineSuspect() const { return lineSuspect_; }
    void markLineSuspect() { lineSuspect_ = true; }

    // Passes made by the last GetSerialData wait loop (for tests and tuning).
    int lastWaitPasses() const { return lastPasses_; }

    // Every exchange and block write is handed to `sink` while one is set
    // (the protocol trace); nullptr: none, at no cost to the exchange.
    void setTrace(TraceSink* sink) { trace_ = sink; }
    TraceSink* trace() const { return trace_; }

    // The context of a failure report: "command:4 bytes:96".
    static QString exchangeText(int command, int replyBytes);

private:
    // The exchange whose reply is on its way (between its command write and
    // the end of its wait).
    struct InFlight {
        int replyBytes = 0;
        qint64 deadline = 0;      // clock tick at which its wait gives up
        bool takenOver = false;   // an exchange nested in its wait took the line
    };

    // The exchange itself; `received` (may be nullptr) gets the bytes read
    // as its reply.
    bool runExchange(int command, int replyBytes, int timeout, QByteArray* received);
    bool runWriteBlock(const uint8_t* data, int length);
    void check(bool ok);
    int waiting();
    // One pass of every wait: sleep, then let events run.
    void pass();
    // Lets the reply of the exchange whose wait runs underneath finish and
    // drops it. False: it did not come whole.
    bool finishInterruptedReply(InFlight& interrupted);
    // Reads and drops input until none has come for silenceMs(); false when
    // the line was not quiet before `limit` (clock tick) or the wait was aborted.
    bool drainUntilQuiet(qint64 limit);
    // After the reply is complete: true when nothing more comes for silenceMs().
    bool nothingFollows(int replyBytes, qint64 limit);

    LinkState& link_;
    SerialDevice& device_;
    Clock& clock_;
    ErrorReporter& errors_;
    qint32 reference_ = 0;
    int lastPasses_ = 0;
    bool lineSuspect_ = false;
    InFlight* inFlight_ = nullptr;
    TraceSink* trace_ = nullptr;
};
