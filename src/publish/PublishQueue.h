#pragma once
#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>

// The messages on their way to the broker, oldest first, bounded. A message
// is waiting until it is handed to the client, then in flight until the
// broker acknowledges it (QoS 1); only then is it gone. When the connection
// drops, the messages in flight wait again and go out again first, so a
// broker that goes away loses nothing. When more than `limit` messages wait,
// the oldest waiting one is dropped, and counted.
class PublishQueue {
public:
    struct Message {
        QString topic;
        QByteArray payload;
        bool retain = false;
    };
    static constexpr int InFlightWindow = 16;

    explicit PublishQueue(int limit) : limit_(limit > 0 ? limit : 1) {}

    void push(Message m);
    // The oldest waiting message, while fewer than InFlightWindow are in
    // flight; nullopt when none may go now. `id` names it in handed().
    std::optional<std::pair<quint64, Message>> next() const;
    // The message `id` was handed to the client, which calls it `mid`.
    void handed(quint64 id, int mid);
    // The broker acknowledged `mid`; false when no message in flight had it.
    bool acknowledged(int mid);
    // The connection dropped: what was in flight waits again, in its order.
    void connectionLost();

    int waiting() const;
    int inFlight() const { return inFlight_; }
    int size() const { return int(entries_.size()); }
    quint64 dropped() const { return dropped_; }
    quint64 acknowledgedCount() const { return acked_; }

private:
    struct Entry {
        quint64 id;
        Message message;
        int mid = -1;   // -1: waiting
    };
    std::deque<Entry> entries_;
    int limit_;
    int inFlight_ = 0;
    quint64 nextId_ = 1;
    quint64 dropped_ = 0;
    quint64 acked_ = 0;
};
