#include "link/SerialTransport.h"
#include "link/LinkState.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/ProtocolTrace.h"
#include "link/SerialDevice.h"
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const QString ProcedureName = QStringLiteral("GetSerialData");
const QString UnknownFailure = QStringLiteral("Unexpected failure");

// Clears AbortWait however GetSerialData ends.
struct AbortWaitReset {
    bool& flag;
    ~AbortWaitReset() { flag = false; }
};
}

SerialTransport::SerialTransport(LinkState& link, SerialDevice& device, Clock& clock,
                                 ErrorReporter& errors)
        : link_(link), device_(device), clock_(clock), errors_(errors)
{
}

// A device operation that was refused ends the exchange like any run-time
// failure: its description goes to the one handler at the end.
void SerialTransport::check(bool ok)
{
    QString description = device_.takeError();
    if (description.isEmpty() && !ok)
        description = RuntimeError::DeviceIOError;
    if (!description.isEmpty())
        throw RuntimeFailure(description);
}

int SerialTransport::waiting()
{
    const int n = device_.bytesWaiting();
    check(true);
    return n;
}

void SerialTransport::pass()
{
    clock_.sleepMs(PassSleepMs);
    MyDoEvents();
}

bool SerialTransport::finishInterruptedReply(InFlight& interrupted)
{
    interrupted.takenOver = true;
    while (waiting() < interrupted.replyBytes && clock_.ticks() < interrupted.deadline && device_.isOpen())
        pass();
    const bool whole = waiting() == interrupted.replyBytes;
    device_.readAll();
    check(true);
    device_.clearInput();
    check(true);
    return whole;
}

bool SerialTransport::drainUntilQuiet(qint64 limit)
{
    const int quietMs = silenceMs();
    qint64 lastByte = clock_.ticks();
    for (;;) {
        if (!device_.readAll().isEmpty())
            lastByte = clock_.ticks();
        check(true);
        if (clock_.ticks() - lastByte >= quietMs)
            return true;
        if (link_.AbortWait || clock_.ticks() >= limit || !device_.isOpen())
            return false;
        pass();
    }
}

bool SerialTransport::nothingFollows(int replyBytes, qint64 limit)
{
    const qint64 complete = clock_.ticks();
    while (clock_.ticks() - complete < silenceMs() && clock_.ticks() < limit && !link_.AbortWait) {
        pass();
        if (waiting() != replyBytes)
            return false;
    }
    return waiting() == replyBytes;
}

bool SerialTransport::GetSerialData(int command, int replyBytes, int timeout)
{
    if (!trace_)
        return runExchange(command, replyBytes, timeout, nullptr);
    TraceEntry entry;
    entry.when = clock_.now();
    entry.command = command;
    entry.expected = replyBytes;
    entry.sent = QByteArray(1, static_cast<char>(command));
    const qint64 start = clock_.ticks();
    entry.ok = runExchange(command, replyBytes, timeout, &entry.reply);
    entry.durationMs = clock_.ticks() - start;
    entry.received = static_cast<int>(entry.reply.size());
    trace_->record(entry);
    return entry.ok;
}

bool SerialTransport::runExchange(int command, int replyBytes, int timeout, QByteArray* received)
{
    AbortWaitReset reset{link_.AbortWait};
    lastPasses_ = 0;
    InFlight self{replyBytes, 0, false};
    InFlight* const outer = inFlight_;
    struct Restore {
        InFlight*& slot;
        InFlight* value;
        ~Restore() { slot = value; }
    } restore{inFlight_, outer};
    try {
        if (!device_.isOpen())
            return false;
        const qint64 limitMs = qint64(timeout) * 10;

        // An exchange whose wait runs underneath (a user action taking the
        // link from polling): its reply is let finish and dropped, so that
        // it is never read as this one's.
        if (outer && !outer->takenOver && !finishInterruptedReply(*outer))
            lineSuspect_ = true;

        // Input nobody asked for, or a line that may still carry the rest of
        // a failed exchange: wait until it is quiet.
        if (lineSuspect_ || waiting() > 0) {
            lineSuspect_ = true;
            if (!drainUntilQuiet(clock_.ticks() + limitMs))
                return false;
        }

        device_.readAll();
        check(true);
        device_.clearInput();
        check(true);

        check(device_.writeCommand(command));
        self.deadline = clock_.ticks() + limitMs;
        inFlight_ = &self;

        MilliTimer2(true);
        long elapsed = 0;
        int passes = 0;
        while (waiting() < replyBytes && elapsed < timeout && !link_.AbortWait) {
            pass();
            elapsed = std::lround(MilliTimer2(false) / 10.0f);
            // Kept per pass: an exchange run from the events above has its own count.
            lastPasses_ = ++passes;
        }
        // After a failure the reply counts only with nothing behind it.
        bool alone = true;
        if (lineSuspect_ && !self.takenOver && waiting() == replyBytes)
            alone = nothingFollows(replyBytes, self.deadline);

        const int count = waiting();

        if (device_.isOpen()) {
            const QByteArray reply = device_.readAll();
            check(true);
            if (received)
                *received = reply;
            const int n = std::min<int>(reply.size(), ByteBuffer::Size);
            if (n > 0)
                std::memcpy(link_.ReplyBuffer.data(), reply.constData(), static_cast<size_t>(n));
            device_.clearInput();
            check(true);
        }
        // An exchange nested in this wait took the line over (and dropped
        // this reply) and left the line as its own result says; otherwise a
        // failure may leave bytes on the way.
        if (self.takenOver)
            return false;
        const bool ok = count == replyBytes && alone;
        lineSuspect_ = !ok;
        return ok;
    } catch (const std::exception& e) {
        lineSuspect_ = true;
        const QString description = describeFailure(e);
        // A failure after which the device has closed the port is the loss
        // of the line: the owner of the line reports it, once.
        if (description != RuntimeError::PortNotOpen && device_.isOpen())
            errors_.report(ProcedureName, description, exchangeText(command, replyBytes));
    } catch (...) {
        lineSuspect_ = true;
        errors_.report(ProcedureName, UnknownFailure, exchangeText(command, replyBytes));
    }
    return false;
}

bool SerialTransport::writeBlock(const uint8_t* data, int length)
{
    if (!trace_)
        return runWriteBlock(data, length);
    TraceEntry entry;
    entry.when = clock_.now();
    entry.command = TraceEntry::Block;
    entry.sent = QByteArray(reinterpret_cast<const char*>(data), length);
    const qint64 start = clock_.ticks();
    entry.ok = runWriteBlock(data, length);
    entry.durationMs = clock_.ticks() - start;
    trace_->record(entry);
    return entry.ok;
}

bool SerialTransport::runWriteBlock(const uint8_t* data, int length)
{
    try {
        if (!device_.isOpen())
            return false;
        check(device_.writeBlock(data, length));
        return true;
    } catch (const std::exception& e) {
        const QString description = describeFailure(e);
        if (description != RuntimeError::PortNotOpen)
            errors_.report(ProcedureName, description, QStringLiteral("block bytes:%1").arg(length));
    }
    return false;
}

int SerialTransport::silenceMsFor(double baud)
{
    const double charMs = baud > 0 ? 10000.0 / baud : 0.0;   // 10 bits a character
    return std::max(SilenceFloorMs, static_cast<int>(std::ceil(SilenceChars * charMs)));
}

int SerialTransport::silenceMs() const { return silenceMsFor(device_.baudRate()); }

QString SerialTransport::exchangeText(int command, int replyBytes)
{
    return QStringLiteral("command:%1 bytes:%2").arg(command).arg(replyBytes);
}

void SerialTransport::MyDoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    clock_.sleepMs(1);
}

float SerialTransport::MilliTimer2(bool reset)
{
    const auto now = static_cast<quint32>(clock_.ticks());
    if (reset) {
        reference_ = static_cast<qint32>(now);
        return 0.0f;
    }
    // The tick count wraps at 32 bits; the difference stays right across it.
    const auto diff = static_cast<qint32>(now - static_cast<quint32>(reference_));
    return static_cast<float>(diff);
}
