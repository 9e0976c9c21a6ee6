#pragma once
#include "io/TerminalModes.h"
#include <array>
#include <cstdint>
#include <vector>

struct LinkState;

// The terminal table: what every port's sensor uses terminals 19 and 20 for.
// The Digital I/O page keeps its own. It follows the box: whenever the link
// has read the port status block anew (command 10, kept by the link in
// LinkState::PortStatusA for terminal 19 and PortStatusB for terminal 20),
// follow() takes it; between reads the page changes its own entries, for the
// current port as its modes are edited and for each sensor a clearing has
// written. The link's copy is never written here.
class TerminalTable {
public:
    // Takes the box's port status when the link has read it since the last
    // time; otherwise keeps the table as it is.
    void follow(const LinkState& link);

    // The mode of `terminal` (19 or 20) for the sensor on `port` (1..4); no
    // function for any other port or terminal.
    int mode(int port, int terminal) const;
    // Ignored outside ports 1..4, terminals 19 and 20 and modes 0..255.
    void setMode(int port, int terminal, int mode);

    // The ports other than `port` that use `terminal` the other way than
    // `wanted`: inputs (mode 5 and above) when an output is wanted, outputs
    // (modes 1 to 4) when an input is wanted. In port order.
    std::vector<int> conflicting(int terminal, TerminalKind wanted, int port) const;
    // The ports other than `port` that use `terminal` at all: the sensors a
    // clearing of the terminal rewrites. In port order.
    std::vector<int> users(int terminal, int port) const;

private:
    std::array<std::array<uint8_t, 5>, 2> modes_{};   // [terminal index][port]; port 0 unused
    uint64_t readsTaken_ = 0;                          // LinkState::PortStatusReads when last taken
};
