// Used by the live-data tests only while the tree has no serial transport of
// its own: the request/reply exchange as the transport performs it.
#include "link/SerialTransport.h"
#include "core/AppState.h"
#include "core/Clock.h"
#include "link/SerialDevice.h"
#include <QCoreApplication>
#include <cmath>
#include <cstring>

SerialTransport::SerialTransport(AppState& state, SerialDevice& device, Clock& clock, ErrorReporter& errors)
    : state_(state), device_(device), clock_(clock), errors_(errors)
{
}

void SerialTransport::MyDoEvents()
{
    QCoreApplication::processEvents();
    clock_.sleepMs(1);
}

// A reset stores the clock's ticks as the reference and returns 0; later calls return ticks minus
// that reference, both taken as 32-bit values.
float SerialTransport::MilliTimer2(bool reset)
{
    if (reset) {
        reference_ = static_cast<qint32>(clock_.ticks());
        return 0;
    }
    return static_cast<float>(static_cast<qint32>(clock_.ticks()) - reference_);
}

bool SerialTransport::GetSerialData(int command, int replyBytes, int timeout)
{
    if (!device_.isOpen())
        return false;
    // During a user override, bytes already waiting get LateReplyPasses extra passes to finish
    // arriving before they are thrown away.
    if (device_.bytesWaiting() > 0 && state_.OverrideActive) {
        for (int k = 0; k < LateReplyPasses; ++k) {
            clock_.sleepMs(PassSleepMs);
            MyDoEvents();
        }
    }
    // Stale input is dropped before the write so only the new reply is counted.
    device_.readAll();
    device_.clearInput();
    device_.writeCommand(command);
    MilliTimer2(true);
    int elapsed = 0;
    lastPasses_ = 0;
    while (device_.bytesWaiting() < replyBytes && elapsed < timeout && !state_.AbortWait) {
        clock_.sleepMs(PassSleepMs);
        MyDoEvents();
        // Elapsed is the timer value divided by 10 and rounded, e.g. 1234 gives 123, so timeout is
        // counted in those units.
        elapsed = static_cast<int>(std::lround(MilliTimer2(false) / 10));
        ++lastPasses_;
    }
    const int count = device_.bytesWaiting();
    if (device_.isOpen()) {
        const QByteArray b = device_.readAll();
        // At most 2048 bytes of the reply are copied into ReplyBuffer.
        std::memcpy(state_.ReplyBuffer.data(), b.constData(), static_cast<size_t>(std::min<qsizetype>(b.size(), 2048)));
        device_.clearInput();
    }
    // AbortWait is cleared however the loop ended, so one abort ends only this wait.
    state_.AbortWait = false;
    // Only an exact byte count succeeds; a longer reply fails as well as a short one.
    return count == replyBytes;
}
