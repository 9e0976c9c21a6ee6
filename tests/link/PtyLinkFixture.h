#pragma once
#include "PtyPeer.h"
#include "Finish.h"
#include "TransportFixture.h"
#include "core/Clock.h"
#include "link/QtSerialDevice.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

// The real device on QSerialPort, COM1 mapped to a pseudo-terminal whose
// other end a PtyPeer plays.
class PtyLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        ASSERT_TRUE(device.open(1)) << device.takeError().toStdString();
    }

    // Runs events for `ms` of real time.
    static void runEvents(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Calls bytesWaiting (and nothing else: no event loop) until it reads `n`.
    bool waitingReaches(int n, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (device.bytesWaiting() >= n)
                return device.bytesWaiting() == n;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    Reply exchange(int command, int replyBytes, int timeout)
    {
        return finish(transport.GetSerialData(command, replyBytes, timeout));
    }

    PtyPeer peer;
    SystemClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    QtSerialDevice device{PortMap::build({}, {{1, peer.path()}})};
    SerialTransport transport{device, clock, errors};
};
