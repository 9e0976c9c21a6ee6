/*
 * Keeps messages in arrival order in a deque, each marked waiting (mid -1) or in flight under the
 * client's mid. Ids from nextId_ tie a message returned by next() to its handed() call. inFlight_
 * must equal the number of entries that hold a mid, and handed(), acknowledged() and
 * connectionLost() keep the two in step.
 */
#include "publish/PublishQueue.h"
#include <algorithm>

void PublishQueue::push(Message m)
{
    entries_.push_back({nextId_++, std::move(m), -1});
    // Only waiting messages count toward the limit, so an in-flight one is never dropped. With
    // limit 2 and nothing in flight, a third push erases the first entry.
    while (waiting() > limit_) {
        const auto oldest = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.mid < 0; });
        entries_.erase(oldest);
        ++dropped_;
    }
}

std::optional<std::pair<quint64, PublishQueue::Message>> PublishQueue::next() const
{
    if (inFlight_ >= InFlightWindow)
        return std::nullopt;
    for (const Entry& e : entries_)
        if (e.mid < 0)
            return std::make_pair(e.id, e.message);
    return std::nullopt;
}

void PublishQueue::handed(quint64 id, int mid)
{
    for (Entry& e : entries_)
        if (e.id == id && e.mid < 0) {
            e.mid = mid;
            ++inFlight_;
            return;
        }
}

bool PublishQueue::acknowledged(int mid)
{
    // A mid no entry holds, such as one from before connectionLost() reset every mid, finds
    // nothing and leaves the counters alone.
    const auto it = std::find_if(entries_.begin(), entries_.end(), [mid](const Entry& e) { return e.mid == mid; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    --inFlight_;
    ++acked_;
    return true;
}

void PublishQueue::connectionLost()
{
    for (Entry& e : entries_)
        e.mid = -1;
    inFlight_ = 0;
}

int PublishQueue::waiting() const { return size() - inFlight_; }
