/*
 * Keeps a mode byte per terminal and port, replaced from the link's port status arrays whenever
 * its read counter moves. It answers which other ports clash with a terminal or use it at all. Row
 * index 0 is unused. Lookups outside ports 1..4 and terminals 19 and 20 give None, and writes
 * there are dropped.
 */
#include "io/TerminalTable.h"
#include "link/LinkState.h"

namespace {
bool validPort(int port) { return port >= 1 && port <= 4; }
}

void TerminalTable::follow(const LinkState& link)
{
    // The check compares the counter rather than the bytes, so local edits survive until the next
    // read, even one that returns the same bytes.
    if (link.PortStatusReads == readsTaken_)
        return;
    // Whole rows are copied, which replaces every local edit on both terminals, port 0 included.
    modes_[size_t(Terminal::index(19))] = link.PortStatusA;
    modes_[size_t(Terminal::index(20))] = link.PortStatusB;
    readsTaken_ = link.PortStatusReads;
}

int TerminalTable::mode(int port, int terminal) const
{
    if (!validPort(port) || !Terminal::valid(terminal))
        return TerminalMode::None;
    return modes_[size_t(Terminal::index(terminal))][size_t(port)];
}

void TerminalTable::setMode(int port, int terminal, int mode)
{
    if (!validPort(port) || !Terminal::valid(terminal) || mode < 0 || mode > 255)
        return;
    modes_[size_t(Terminal::index(terminal))][size_t(port)] = uint8_t(mode);
}

std::vector<int> TerminalTable::conflicting(int terminal, TerminalKind wanted, int port) const
{
    const TerminalKind other = wanted == TerminalKind::Output ? TerminalKind::Input : TerminalKind::Output;
    std::vector<int> ports;
    // With wanted None, other was set to Output above, but nothing is reported.
    if (wanted == TerminalKind::None)
        return ports;
    for (int p = 1; p <= 4; ++p)
        if (p != port && kindOf(mode(p, terminal)) == other)
            ports.push_back(p);
    return ports;
}

std::vector<int> TerminalTable::users(int terminal, int port) const
{
    std::vector<int> ports;
    for (int p = 1; p <= 4; ++p)
        if (p != port && mode(p, terminal) != TerminalMode::None)
            ports.push_back(p);
    return ports;
}
