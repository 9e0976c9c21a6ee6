#include "link/SerialTransport.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/ProtocolTrace.h"
#include "link/SerialDevice.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const QString ProcedureName = QStringLiteral("GetSerialData");
const QString UnknownFailure = QStringLiteral("Unexpected failure");

// Frees the line however an exchange ends (also when its procedure is ended
// while it waits).
struct Turn {
    bool& busy;
    ~Turn() { busy = false; }
};
}

ByteBuffer Reply::buffer() const
{
    ByteBuffer b;
    const int n = std::min<int>(static_cast<int>(bytes.size()), ByteBuffer::Size);
    if (n > 0)
        std::memcpy(b.data(), bytes.constData(), static_cast<size_t>(n));
    return b;
}

SerialTransport::SerialTransport(SerialDevice& device, Clock& clock, ErrorReporter& errors)
        : device_(device), clock_(clock), errors_(errors)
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

Task<bool> SerialTransport::drainUntilQuiet(qint64 limit)
{
    const int quietMs = silenceMs();
    qint64 lastByte = clock_.ticks();
    for (;;) {
        if (!device_.readAll().isEmpty())
            lastByte = clock_.ticks();
        check(true);
        if (clock_.ticks() - lastByte >= quietMs)
            co_return true;
        if (clock_.ticks() >= limit || !device_.isOpen())
            co_return false;
        co_await clock_.after(PassMs);
    }
}

Task<bool> SerialTransport::nothingFollows(int replyBytes, qint64 limit)
{
    const qint64 complete = clock_.ticks();
    while (clock_.ticks() - complete < silenceMs() && clock_.ticks() < limit) {
        co_await clock_.after(PassMs);
        if (waiting() != replyBytes)
            co_return false;
    }
    co_return waiting() == replyBytes;
}

Task<Reply> SerialTransport::GetSerialData(int command, int replyBytes, int timeout, int oneByteAnswer)
{
    // One exchange at a time: a second waits for the line.
    while (busy_)
        co_await clock_.after(PassMs);
    busy_ = true;
    Turn turn{busy_};

    const QDateTime when = clock_.now();
    const qint64 start = clock_.ticks();
    Reply reply = co_await runExchange(command, replyBytes, timeout, oneByteAnswer);
    // The trace as it is now: switched off during the wait, it records nothing.
    if (TraceSink* sink = trace_) {
        TraceEntry entry;
        entry.when = when;
        entry.command = command;
        entry.expected = replyBytes;
        entry.sent = QByteArray(1, static_cast<char>(command));
        entry.ok = reply.ok();
        entry.reply = reply.bytes;
        entry.received = static_cast<int>(reply.bytes.size());
        entry.durationMs = clock_.ticks() - start;
        sink->record(entry);
    }
    co_return reply;
}

bool SerialTransport::onlyAnswerWaiting(int oneByteAnswer)
{
    if (oneByteAnswer == NoOneByteAnswer || waiting() != 1)
        return false;
    const QByteArray first = device_.peek(1);
    check(true);
    return first.size() == 1 && static_cast<uint8_t>(first.at(0)) == oneByteAnswer;
}

Task<Reply> SerialTransport::runExchange(int command, int replyBytes, int timeout, int oneByteAnswer)
{
    lastPasses_ = 0;
    Reply reply;
    try {
        if (!device_.isOpen())
            co_return reply;
        const qint64 limitMs = qint64(timeout) * 10;

        // Input nobody asked for, or a line that may still carry the rest of
        // a failed exchange: wait until it is quiet.
        if (lineSuspect_ || waiting() > 0) {
            lineSuspect_ = true;
            if (!co_await drainUntilQuiet(clock_.ticks() + limitMs)) {
                reply.end = device_.isOpen() ? Reply::End::Garbled : Reply::End::NotOpen;
                co_return reply;
            }
        }

        device_.readAll();
        check(true);
        device_.clearInput();
        check(true);

        check(device_.writeCommand(command));
        const qint64 deadline = clock_.ticks() + limitMs;

        MilliTimer2(true);
        long elapsed = 0;
        int passes = 0;
        // Since when the bytes waiting have stayed as they are.
        int seen = 0;
        qint64 seenSince = clock_.ticks();
        bool answered = false;
        while (device_.isOpen() && waiting() < replyBytes && elapsed < timeout) {
            co_await clock_.after(PassMs);
            elapsed = std::lround(MilliTimer2(false) / 10.0f);
            lastPasses_ = ++passes;
            const int now = waiting();
            if (now != seen) {
                seen = now;
                seenSince = clock_.ticks();
            } else if (clock_.ticks() - seenSince >= silenceMs() && onlyAnswerWaiting(oneByteAnswer)) {
                answered = true;
                break;
            }
        }
        if (!device_.isOpen()) {
            lineSuspect_ = true;
            co_return reply;
        }
        if (answered) {
            // The line stays suspect: should a reply still come, the next
            // exchange drops it before it begins.
            reply.bytes = device_.readAll();
            check(true);
            reply.end = Reply::End::OneByteAnswer;
            lineSuspect_ = true;
            co_return reply;
        }
        // After a failure the reply counts only with nothing behind it.
        bool alone = true;
        if (lineSuspect_ && waiting() == replyBytes)
            alone = co_await nothingFollows(replyBytes, deadline);

        const int count = waiting();
        if (device_.isOpen()) {
            reply.bytes = device_.readAll();
            check(true);
            device_.clearInput();
            check(true);
        }
        if (!device_.isOpen())
            reply.end = Reply::End::NotOpen;
        else if (count < replyBytes)
            reply.end = Reply::End::Short;
        else if (count > replyBytes || !alone)
            reply.end = Reply::End::Garbled;
        else
            reply.end = Reply::End::Whole;
        lineSuspect_ = !reply.ok();
        co_return reply;
    } catch (const std::exception& e) {
        lineSuspect_ = true;
        const QString description = describeFailure(e);
        // A failure after which the device has closed the port is the loss
        // of the line: the owner of the line reports it, once.
        if (description != RuntimeError::PortNotOpen && device_.isOpen()) {
            errors_.report(ProcedureName, description, exchangeText(command, replyBytes));
            reply.end = Reply::End::DeviceError;
        }
    } catch (...) {
        lineSuspect_ = true;
        errors_.report(ProcedureName, UnknownFailure, exchangeText(command, replyBytes));
        reply.end = Reply::End::DeviceError;
    }
    co_return reply;
}

bool SerialTransport::writeBlock(const uint8_t* data, int length)
{
    const QDateTime when = clock_.now();
    const qint64 start = clock_.ticks();
    const bool ok = runWriteBlock(data, length);
    if (TraceSink* sink = trace_) {
        TraceEntry entry;
        entry.when = when;
        entry.command = TraceEntry::Block;
        entry.sent = QByteArray(reinterpret_cast<const char*>(data), length);
        entry.ok = ok;
        entry.durationMs = clock_.ticks() - start;
        sink->record(entry);
    }
    return ok;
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
