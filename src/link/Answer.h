#pragma once
#include <optional>
#include <utility>

// Why an exchange gave no answer.
enum class LinkFailure {
    None,
    NotOpen,       // the port was not open, or closed during the exchange
    NoReply,       // the reply did not come whole within its time-out
    WrongReply,    // more came than the reply holds, or what came cannot be
    DeviceError,   // the device refused an operation (reported)
    NoSensor,      // a memory read answered "no sensor on this port"
};

// What the box answered to one call of the protocol: the decoded value, or
// why there is none.
//
//   const Answer<double> r = co_await protocol.iorReading(port);
//   if (!r) ... r.failure() ...; else use *r
template <class T>
class Answer {
public:
    Answer(T value) : value_(std::move(value)) {}
    Answer(LinkFailure failure) : failure_(failure) {}

    explicit operator bool() const { return value_.has_value(); }
    bool has_value() const { return value_.has_value(); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const T& value() const { return value_.value(); }
    LinkFailure failure() const { return failure_; }

private:
    std::optional<T> value_;
    LinkFailure failure_ = LinkFailure::None;
};
