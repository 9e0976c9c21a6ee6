#include "core/Clock.h"
#include <QElapsedTimer>
#include <QThread>

namespace {
QElapsedTimer& monotonic()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}
}

SystemClock::SystemClock() { monotonic(); }

// Ticks start well above zero so that 0 can mean "no tick taken yet".
qint64 SystemClock::ticks() const { return monotonic().elapsed() + 1000; }

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
