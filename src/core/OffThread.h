#pragma once
#include "core/Coroutine.h"
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

// Work that would hold the window's thread too long (reading a large file)
// done on a thread of the global pool, while the procedure that needs its
// result waits without holding the event loop:
//
//   const Result r = co_await OffThread<Result>([path](OffThreadWork& work) {
//       return readTheFile(path, [&](qint64 done, qint64 total) { work.progress(done, total); });
//   });
//
// The work gets only copies of what it needs and hands back its result (or
// the failure that left it) as a value: nothing else is shared between the
// threads. The waiting procedure is resumed from the window's event loop.
// Ending the procedure while the work runs tells the work to stop (its next
// progress() leaves it) and drops its result.

// What the work sees of the wait, on its own thread.
class OffThreadWork {
public:
    static constexpr int ProgressSteps = 1000;
    // Thrown by progress() once the wait has ended: the work stops there.
    struct Stopped {};

    virtual ~OffThreadWork() = default;
    // How far the work is (`done` of `total`); leaves the work by throwing
    // Stopped when nobody waits for it any more.
    virtual void progress(qint64 done, qint64 total) = 0;
};

namespace OffThreadDetail {
template <class T>
class Runner : public QRunnable, public OffThreadWork {
public:
    Runner(QPromise<T> promise, std::function<T(OffThreadWork&)> work)
        : promise_(std::move(promise)), work_(std::move(work))
    {
    }
    void run() override
    {
        promise_.start();
        try {
            promise_.addResult(work_(*this));
        } catch (const Stopped&) {
        } catch (...) {
            promise_.setException(std::current_exception());
        }
        promise_.finish();
    }
    void progress(qint64 done, qint64 total) override
    {
        if (promise_.isCanceled())
            throw Stopped{};
        if (total > 0)
            promise_.setProgressValue(static_cast<int>(std::clamp<qint64>(done * ProgressSteps / total, 0, ProgressSteps)));
    }

private:
    QPromise<T> promise_;
    std::function<T(OffThreadWork&)> work_;
};
}

template <class T>
class OffThread {
public:
    using Work = std::function<T(OffThreadWork&)>;

    // Starts `work` at once. `progressed` is told on the window's thread
    // when the work reports progress.
    explicit OffThread(Work work, std::function<void()> progressed = {})
    {
        QPromise<T> promise;
        future_ = promise.future();
        promise.setProgressRange(0, OffThreadWork::ProgressSteps);
        if (progressed)
            QObject::connect(&watcher_, &QFutureWatcher<T>::progressValueChanged, &guard_,
                             [p = std::move(progressed)](int) { p(); });
        watcher_.setFuture(future_);
        QThreadPool::globalInstance()->start(new OffThreadDetail::Runner<T>(std::move(promise), std::move(work)));
    }
    OffThread(const OffThread&) = delete;
    OffThread& operator=(const OffThread&) = delete;
    ~OffThread()
    {
        QObject::disconnect(&watcher_, nullptr, &guard_, nullptr);
        if (!future_.isFinished())
            future_.cancel();
    }

    // Always a wait: the procedure goes on from the event loop once the
    // watcher has told of the end (also of work that has ended already),
    // never inside the watcher's own event, and not at all once the wait
    // has ended.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto resume = [this, h] { QTimer::singleShot(0, &guard_, [h] { h.resume(); }); };
        if (watcher_.isFinished())
            resume();   // told before this wait began
        else
            QObject::connect(&watcher_, &QFutureWatcher<T>::finished, &guard_, resume);
    }
    // The work's result; rethrows the failure that left it.
    T await_resume() { return future_.takeResult(); }

private:
    QFuture<T> future_;
    QFutureWatcher<T> watcher_;
    QObject guard_;
};
