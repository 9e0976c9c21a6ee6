// Work done on another thread while a procedure waits for it: the result
// comes back to the window's thread as a value, a failure as the
// procedure's failure, and ending the procedure stops the work.
#include "Finish.h"
#include "core/OffThread.h"
#include "core/Task.h"
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Records which threads the work and the resumption ran on, the result, and how the progress calls
// arrived.
struct Outcome {
    QThread* workThread = nullptr;
    QThread* resumedOn = nullptr;
    int value = 0;
    int progressSeen = 0;          // progress calls on the window's thread
    bool progressOffThread = false;
};

Task<Outcome> computeOffThread(int steps)
{
    Outcome out;
    // Captured before the await, so each progress callback can compare its own thread with the
    // caller's.
    const QThread* window = QThread::currentThread();
    out.value = co_await OffThread<int>(
        [steps](OffThreadWork& work) {
            int sum = 0;
            for (int k = 1; k <= steps; ++k) {
                sum += k;
                work.progress(k, steps);
                QThread::msleep(1);
            }
            return sum;
        },
        [&out, window] {
            ++out.progressSeen;
            out.progressOffThread |= QThread::currentThread() != window;
        });
    out.resumedOn = QThread::currentThread();
    co_return out;
}

Task<int> failOffThread()
{
    // The exception thrown inside the work is expected to come out of the co_await and so fail
    // this task.
    co_return co_await OffThread<int>([](OffThreadWork&) -> int { throw std::runtime_error("no such file"); });
}

TEST(OffThread, TheResultComesBackToTheWindowThreadAndTheProcedureWaitsMeanwhile)
{
    Task<Outcome> running = computeOffThread(40);
    EXPECT_FALSE(running.done());   // the caller goes on while the work runs
    const Outcome out = finish(std::move(running));
    // The work sums 1 to 40, which is 40 * 41 / 2 = 820.
    EXPECT_EQ(out.value, 40 * 41 / 2);
    // After the await, the code runs on the application's own thread, not on the thread that did
    // the work.
    EXPECT_EQ(out.resumedOn, QCoreApplication::instance()->thread());
    EXPECT_GE(out.progressSeen, 1);
    EXPECT_FALSE(out.progressOffThread);
}

TEST(OffThread, AFailureOfTheWorkIsTheProceduresFailure)
{
    try {
        finish(failOffThread());
        FAIL() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no such file");
    }
}

TEST(OffThread, EndingTheProcedureStopsTheWorkAtItsNextProgress)
{
    std::atomic<int> steps{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> resumed{false};
    auto waitForEndless = [&]() -> Task<> {
        (void)co_await OffThread<int>([&steps, &stopped](OffThreadWork& work) {
            try {
                for (;;) {
                    work.progress(++steps, 1000000);
                    QThread::msleep(1);
                }
            } catch (const OffThreadWork::Stopped&) {
                stopped = true;
                throw;
            }
            return 0;
        });
        resumed = true;
    };
    {
        Task<> waiting = waitForEndless();
        while (steps < 3)
            QThread::msleep(1);
        // Resetting the task while it waits ends the procedure; the loop above first waits for
        // three progress calls, so the work is known to be running.
        waiting.reset();
    }
    // Waits up to about 5,000 ms for the work's next progress call to throw Stopped.
    for (int k = 0; k < 5000 && !stopped; ++k)
        QThread::msleep(1);
    EXPECT_TRUE(stopped);
    // Pending events are delivered first, so a resumption that was queued would have run before
    // resumed is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}

}
