#pragma once
#include "core/Coroutine.h"
#ifdef Q_MOC_RUN
template <class T = void>
class Task;
#else
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// A procedure that waits for the box, a timer or the user without holding
// the event loop: a coroutine that returns Task<T>.
//
// - It starts at once and runs until its first wait (co_await), then hands
//   control back to whoever called it; the event loop resumes it when what
//   it waits for has happened.
// - `co_await task` in another procedure waits for its end and gives its
//   result (or rethrows the failure that left it).
// - A Task owns its procedure: destroying a Task whose procedure still waits
//   ends that procedure where it waits (the destructors of its locals run,
//   and those of every procedure it awaits). A procedure that nobody awaits
//   is handed to Procedures::start, which keeps it until it ends.
template <class T = void>
class [[nodiscard]] Task;

namespace TaskDetail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    // Told when a procedure that nobody awaits ends (Procedures).
    void (*onEnded)(void*) = nullptr;
    void* onEndedContext = nullptr;

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalWait {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept
        {
            PromiseBase& p = h.promise();
            if (p.continuation)
                return p.continuation;
            if (p.onEnded)
                p.onEnded(p.onEndedContext);
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalWait final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void rethrowIfFailed() const
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U = T>
    void return_value(U&& v)
    {
        value.emplace(std::forward<U>(v));
    }
    T take()
    {
        rethrowIfFailed();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() const { rethrowIfFailed(); }
};

}  // namespace TaskDetail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = TaskDetail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // The procedure has ended (or there is none).
    bool done() const noexcept { return !h_ || h_.done(); }
    // The result of an ended procedure; rethrows the failure that ended it.
    T result() { return h_.promise().take(); }
    // Ends a waiting procedure where it waits (see above).
    void reset() noexcept
    {
        if (h_)
            std::exchange(h_, {}).destroy();
    }

    // For Procedures: a call when a procedure nobody awaits ends.
    void whenEnded(void (*f)(void*), void* context) noexcept
    {
        h_.promise().onEnded = f;
        h_.promise().onEndedContext = context;
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) const noexcept { h.promise().continuation = awaiting; }
        T await_resume() const { return h.promise().take(); }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

private:
    Handle h_;
};

namespace TaskDetail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace TaskDetail

#endif
