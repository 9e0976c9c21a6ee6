#include "io/TerminalTable.h"
#include "link/LinkState.h"

namespace TerminalTable {

namespace {
bool validPort(int port) { return port >= 1 && port <= 4; }
}

int mode(const LinkState& link, int port, int terminal)
{
    if (!validPort(port) || !Terminal::valid(terminal))
        return TerminalMode::None;
    return terminal == 19 ? link.PortStatusA[size_t(port)] : link.PortStatusB[size_t(port)];
}

void setMode(LinkState& link, int port, int terminal, int mode)
{
    if (!validPort(port) || !Terminal::valid(terminal) || mode < 0 || mode > 255)
        return;
    (terminal == 19 ? link.PortStatusA : link.PortStatusB)[size_t(port)] = uint8_t(mode);
}

std::vector<int> conflicting(const LinkState& link, int terminal, TerminalKind wanted, int port)
{
    const TerminalKind other = wanted == TerminalKind::Output ? TerminalKind::Input : TerminalKind::Output;
    std::vector<int> ports;
    if (wanted == TerminalKind::None)
        return ports;
    for (int p = 1; p <= 4; ++p)
        if (p != port && kindOf(mode(link, p, terminal)) == other)
            ports.push_back(p);
    return ports;
}

std::vector<int> users(const LinkState& link, int terminal, int port)
{
    std::vector<int> ports;
    for (int p = 1; p <= 4; ++p)
        if (p != port && mode(link, p, terminal) != TerminalMode::None)
            ports.push_back(p);
    return ports;
}

}
