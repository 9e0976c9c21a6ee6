// GetSerialData, MyDoEvents and MilliTimer2 for builds that do not have the
// transport's own src/link/SerialTransport.cpp yet (src/core/CMakeLists.txt
// compiles this file only then). Same steps, same results.
#include "link/SerialTransport.h"
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/SerialDevice.h"
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>

SerialTransport::SerialTransport(AppState& state, SerialDevice& device, Clock& clock,
                                 ErrorReporter& errors)
    : state_(state), device_(device), clock_(clock), errors_(errors)
{
}

bool SerialTransport::GetSerialData(int command, int replyBytes, int timeout)
{
    lastPasses_ = 0;
    try {
        if (!device_.isOpen())
            return false;
        // While the override is active, bytes already waiting get LateReplyPasses pauses with
        // event processing before they are read away with the rest.
        if (device_.bytesWaiting() > 0 && state_.OverrideActive) {
            for (int k = 0; k < LateReplyPasses; ++k) {
                clock_.sleepMs(PassSleepMs);
                MyDoEvents();
            }
        }
        // Stale input is discarded so that the bytes counted and copied below answer only this
        // command.
        device_.readAll();
        device_.clearInput();
        if (!device_.writeCommand(command))
            throw RuntimeFailure(device_.takeError());

        MilliTimer2(true);
        long elapsed = 0;
        // The loop ends on enough bytes, on timeout, or on AbortWait, which can be set by events
        // handled in MyDoEvents.
        while (device_.bytesWaiting() < replyBytes && elapsed < timeout && !state_.AbortWait) {
            clock_.sleepMs(PassSleepMs);
            MyDoEvents();
            // MilliTimer2 gives milliseconds and is divided by 10, so timeout is in tens of
            // milliseconds: a timeout of 100 waits about 1000 ms.
            elapsed = std::lround(MilliTimer2(false) / 10.0f);
            ++lastPasses_;
        }
        // The count is taken before reading; a reply with more or fewer bytes than replyBytes
        // returns false, though its bytes are still copied.
        const int count = device_.bytesWaiting();
        if (device_.isOpen()) {
            const QByteArray bytes = device_.readAll();
            // At most ByteBuffer::Size bytes are copied, and the rest are dropped.
            const int n = std::min<int>(static_cast<int>(bytes.size()), ByteBuffer::Size);
            if (n > 0)
                std::memcpy(state_.ReplyBuffer.data(), bytes.constData(), static_cast<size_t>(n));
            device_.clearInput();
        }
        state_.AbortWait = false;
        return count == replyBytes;
    } catch (const std::exception& e) {
        const QString description = describeFailure(e);
        // A port that is not open fails quietly, with no report.
        if (description != RuntimeError::PortNotOpen)
            errors_.report(QStringLiteral("GetSerialData"), description,
                           QStringLiteral("command:%1 bytes:%2").arg(command).arg(replyBytes));
        // AbortWait is cleared on both ends after the port check, so one abort stops only one
        // wait.
        state_.AbortWait = false;
        return false;
    }
}

void SerialTransport::MyDoEvents()
{
    QCoreApplication::processEvents();
    clock_.sleepMs(1);
}

float SerialTransport::MilliTimer2(bool reset)
{
    // Ticks are cut to 32 bits. The unsigned subtraction wraps, so the difference stays right
    // across the wrap: reference 0x7FFFFFFF and now -0x80000000 give 1.
    const qint32 now = static_cast<qint32>(clock_.ticks());
    if (reset) {
        reference_ = now;
        return 0.0f;
    }
    return static_cast<float>(static_cast<qint32>(static_cast<quint32>(now) - static_cast<quint32>(reference_)));
}
