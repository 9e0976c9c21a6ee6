#pragma once
#include "core/ByteBuffer.h"
#include "core/Task.h"
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>

class SerialDevice;
class Clock;
class ErrorReporter;
class TraceSink;

// What one exchange came to: the bytes read as its reply, and whether they
// are the whole reply.
struct Reply {
    enum class End {
        Whole,         // exactly the reply length came, with nothing behind it
        NotOpen,       // the port was not open, or closed during the exchange
        Short,         // fewer bytes than the reply length by the time-out
        Garbled,       // more bytes than the reply length, or more followed it
        DeviceError,   // the device refused an operation (reported)
        OneByteAnswer, // the one-byte answer the caller named came in place of the reply
    };
    End end = End::NotOpen;
    QByteArray bytes;   // what was read as the reply, whole or not

    bool ok() const { return end == End::Whole; }
    // The reply as the codecs read it: its bytes from position 1, zeros after.
    ByteBuffer buffer() const;
};

// One request, one fixed-length reply, one exchange at a time. The wait is
// a procedure's wait (co_await): the event loop runs on while the reply
// arrives, and whatever runs meanwhile never sees this exchange's bytes.
//
// No reply is ever taken for another's:
// - an exchange begins only when the one before it has ended;
// - bytes waiting before a command, or any input after a failed exchange,
//   are read and dropped until the line has been quiet for silenceMs();
// - after a failure a reply counts only when nothing follows it within
//   silenceMs().
class SerialTransport {
public:
    SerialTransport(SerialDevice& device, Clock& clock, ErrorReporter& errors);

    // Writes `command` and waits up to `timeout` x 10 ms for exactly
    // `replyBytes` bytes. `oneByteAnswer` (0..255) is a byte the box sends
    // alone in place of the reply (a port without a sensor): when it has
    // come and nothing has followed it for silenceMs(), the wait ends there.
    static constexpr int NoOneByteAnswer = -1;
    Task<Reply> GetSerialData(int command, int replyBytes, int timeout, int oneByteAnswer = NoOneByteAnswer);

    // Writes a block of bytes (a sensor memory image) in one go; false when
    // the port is closed or the write was refused (reported).
    bool writeBlock(const uint8_t* data, int length);

    // reset: store the present tick as reference and return 0; otherwise the
    // milliseconds since the last reset.
    float MilliTimer2(bool reset);

    // One pass of every wait, in clock milliseconds.
    static constexpr int PassMs = 5;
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

    // An exchange is under way (from its turn on the line to its end).
    bool busy() const { return busy_; }
    // Passes made by the last reply wait (for tests and tuning).
    int lastWaitPasses() const { return lastPasses_; }

    // Every exchange and block write is handed to `sink` while one is set
    // (the protocol trace); nullptr: none. The sink set when an exchange
    // ends is the one that records it.
    void setTrace(TraceSink* sink) { trace_ = sink; }
    TraceSink* trace() const { return trace_; }

    // The context of a failure report: "command:4 bytes:96".
    static QString exchangeText(int command, int replyBytes);

private:
    Task<Reply> runExchange(int command, int replyBytes, int timeout, int oneByteAnswer);
    // Whether only `oneByteAnswer` has come so far.
    bool onlyAnswerWaiting(int oneByteAnswer);
    bool runWriteBlock(const uint8_t* data, int length);
    void check(bool ok);
    int waiting();
    // Reads and drops input until none has come for silenceMs(); false when
    // the line was not quiet before `limit` (clock tick) or closed.
    Task<bool> drainUntilQuiet(qint64 limit);
    // After the reply is complete: true when nothing more comes for silenceMs().
    Task<bool> nothingFollows(int replyBytes, qint64 limit);

    SerialDevice& device_;
    Clock& clock_;
    ErrorReporter& errors_;
    qint32 reference_ = 0;
    int lastPasses_ = 0;
    bool lineSuspect_ = false;
    bool busy_ = false;
    TraceSink* trace_ = nullptr;
};
