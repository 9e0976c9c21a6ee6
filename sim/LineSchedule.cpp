/*
 * Queues the box's reply bytes in send order, each with its arrival time: push appends a reply
 * after whatever is still on the wire, countDue and takeDue read the prefix already due, and
 * nextEventMs gives the next byte or hang-up time.
 */
#include "LineSchedule.h"
#include <algorithm>

void LineSchedule::push(const BoxReply& reply, double nowMs)
{
    // A reply starts after its delay or when the line frees, whichever is later: with a byte time
    // of 1 ms, the line free at 105, now 100 and a delay of 2, three bytes arrive at 106, 107 and
    // 108.
    double t = std::max(nowMs + reply.delayMs, lineFreeAt_);
    for (char b : reply.bytes) {
        t += byteTimeMs_;
        items_.push_back({b, t});
    }
    lineFreeAt_ = t;
    // Of two pending hang-ups the earlier one is kept.
    if (reply.hangUpAfter && (!hangUpAt_ || t + HangUpLingerMs < *hangUpAt_))
        hangUpAt_ = t + HangUpLingerMs;
}

int LineSchedule::countDue(double nowMs) const
{
    int n = 0;
    for (const Item& item : items_) {
        if (item.at > nowMs)
            break;
        ++n;
    }
    return n;
}

QByteArray LineSchedule::takeDue(double nowMs)
{
    QByteArray out;
    while (!items_.empty() && items_.front().at <= nowMs) {
        out.append(items_.front().byte);
        items_.pop_front();
    }
    return out;
}

double LineSchedule::nextEventMs() const
{
    double next = std::numeric_limits<double>::infinity();
    if (!items_.empty())
        next = items_.front().at;
    if (hangUpAt_)
        next = std::min(next, *hangUpAt_);
    return next;
}

void LineSchedule::clear()
{
    items_.clear();
    hangUpAt_.reset();
    lineFreeAt_ = -std::numeric_limits<double>::infinity();
}
