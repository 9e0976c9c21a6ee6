/*
 * Manages the 1-based ring buffer of live readings. reset sizes every per-port series and the time
 * and date texts to bufferSize + 1 entries, with index 0 unused. advance moves Head to the slot
 * for the next reading, and orderedIndexes lists the filled slots from oldest to newest.
 */
#include "live/LiveBuffers.h"

std::vector<double>* PortSeries::quantity(int q)
{
    switch (q) {
    case 0: return &Conc;
    case 1: return &IoR20C;
    case 2: return &FTemp;
    case 3: return &STemp;
    case 4: return &PP;
    case 5: return &IoR;
    default: return nullptr;
    }
}

const std::vector<double>* PortSeries::quantity(int q) const
{
    // The const overload reuses the non-const switch; any index outside 0 to 5 gives null.
    return const_cast<PortSeries*>(this)->quantity(q);
}

void RingBuffer::reset(int bufferSize, bool withUnaveraged)
{
    const size_t n = static_cast<size_t>(bufferSize) + 1;
    for (int p = 1; p <= 4; ++p) {
        PortSeries& s = Ports[p];
        for (auto* v : {&s.Conc, &s.IoR20C, &s.FTemp, &s.STemp, &s.PP, &s.IoR})
            v->assign(n, 0.0);
        // The unaveraged series are allocated only on request; otherwise a swap with an empty
        // vector releases their memory.
        for (auto* v : {&s.ConcU, &s.IoR20CU, &s.FTempU, &s.PPU, &s.IoRU}) {
            if (withUnaveraged)
                v->assign(n, 0.0);
            else
                std::vector<double>().swap(*v);
        }
    }
    Time.assign(n, 0);
    TimeStr.assign(n, QString());
    DateStr.assign(n, QString());
    Head = 0;
    Tail = 1;
    Wrapped = false;
}

// Tail stays 1 until the buffer fills; after that it runs one slot ahead of Head and wraps past
// bufferSize to 1. With bufferSize 3, Head goes 1, 2, 3, then Head 1 with Tail 2, Head 2 with Tail
// 3, and Head 3 with Tail 1. The result is true only for the advance out of an empty buffer.
bool RingBuffer::advance(int bufferSize)
{
    const bool wasEmpty = Head == 0;
    if (Head < bufferSize) {
        Head += 1;
        if (Tail != 1) {
            Tail += 1;
            if (Tail == bufferSize + 1)
                Tail = 1;
        }
    } else {
        Wrapped = true;
        Head = 1;
        Tail = 2;
    }
    return wasEmpty;
}

std::vector<int> RingBuffer::orderedIndexes() const
{
    std::vector<int> idx;
    if (Head == 0)
        return idx;
    const int n = size();
    // Tail 1 means the oldest reading is in slot 1; otherwise the order is slots Tail to n, then 1
    // to Head.
    if (Tail == 1) {
        idx.reserve(Head);
        for (int i = 1; i <= Head; ++i)
            idx.push_back(i);
    } else {
        idx.reserve(n);
        for (int i = Tail; i <= n; ++i)
            idx.push_back(i);
        for (int i = 1; i <= Head; ++i)
            idx.push_back(i);
    }
    return idx;
}
