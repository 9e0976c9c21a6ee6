#include "link/SerialTransport.h"
#include "link/LinkState.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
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

bool SerialTransport::GetSerialData(int command, int replyBytes, int timeout)
{
    AbortWaitReset reset{link_.AbortWait};
    lastPasses_ = 0;
    try {
        if (!device_.isOpen())
            return false;

        // An interrupted polling exchange may still be arriving: let it
        // finish so that it is flushed whole.
        if (waiting() > 0 && link_.OverrideActive) {
            for (int i = 0; i < LateReplyPasses; ++i) {
                clock_.sleepMs(PassSleepMs);
                MyDoEvents();
            }
        }

        device_.readAll();
        check(true);
        device_.clearInput();
        check(true);

        check(device_.writeCommand(command));

        MilliTimer2(true);
        long elapsed = 0;
        int passes = 0;
        while (waiting() < replyBytes && elapsed < timeout && !link_.AbortWait) {
            clock_.sleepMs(PassSleepMs);
            MyDoEvents();
            elapsed = std::lround(MilliTimer2(false) / 10.0f);
            // Kept per pass: an exchange run from the events above has its own count.
            lastPasses_ = ++passes;
        }

        const int count = waiting();

        if (device_.isOpen()) {
            const QByteArray reply = device_.readAll();
            check(true);
            const int n = std::min<int>(reply.size(), ByteBuffer::Size);
            if (n > 0)
                std::memcpy(link_.ReplyBuffer.data(), reply.constData(), static_cast<size_t>(n));
            device_.clearInput();
            check(true);
        }
        return count == replyBytes;
    } catch (const std::exception& e) {
        const QString description = describeFailure(e);
        if (description != RuntimeError::PortNotOpen)
            errors_.report(ProcedureName, description, exchangeText(command, replyBytes));
    } catch (...) {
        errors_.report(ProcedureName, UnknownFailure, exchangeText(command, replyBytes));
    }
    return false;
}

bool SerialTransport::writeBlock(const uint8_t* data, int length)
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
