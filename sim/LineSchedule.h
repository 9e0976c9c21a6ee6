#pragma once
#include "BoxReply.h"
#include <QByteArray>
#include <deque>
#include <limits>
#include <optional>

// The box's side of the line: the bytes it has sent and the time each one
// arrives at the other end. Replies follow each other on the wire; at a byte
// time of 0 a reply arrives whole at the moment it is sent.
class LineSchedule {
public:
    // A line that goes down after a reply does so this long after its last byte.
    static constexpr double HangUpLingerMs = 20;

    // Milliseconds one byte takes on the wire (10 bits at the line speed).
    void setByteTimeMs(double ms) { byteTimeMs_ = ms > 0 ? ms : 0; }
    double byteTimeMs() const { return byteTimeMs_; }
    static double byteTimeForBaud(int baud) { return baud > 0 ? 10000.0 / baud : 0.0; }

    void push(const BoxReply& reply, double nowMs);

    int countDue(double nowMs) const;
    QByteArray takeDue(double nowMs);
    // The line went down at or before nowMs (a reply asked for a hang-up).
    bool hangUpDue(double nowMs) const { return hangUpAt_ && *hangUpAt_ <= nowMs; }
    // When the next byte arrives or the line goes down; infinity when idle.
    double nextEventMs() const;
    bool idle() const { return items_.empty() && !hangUpAt_; }
    void clear();

private:
    struct Item {
        char byte;
        double at;
    };
    std::deque<Item> items_;
    std::optional<double> hangUpAt_;
    double lineFreeAt_ = -std::numeric_limits<double>::infinity();
    double byteTimeMs_ = 0;
};
