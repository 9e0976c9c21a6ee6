#pragma once
#include "io/TerminalModes.h"
#include <vector>

struct LinkState;

// The terminal table: what every port's sensor uses terminals 19 and 20 for,
// as the box's port status (command 10) reports it, kept in
// LinkState::PortStatusA (terminal 19) and PortStatusB (terminal 20).
namespace TerminalTable {

int mode(const LinkState& link, int port, int terminal);
void setMode(LinkState& link, int port, int terminal, int mode);

// The ports other than `port` that use `terminal` the other way than
// `wanted`: inputs (mode 5 and above) when an output is wanted, outputs
// (modes 1 to 4) when an input is wanted. In port order.
std::vector<int> conflicting(const LinkState& link, int terminal, TerminalKind wanted, int port);

// The ports other than `port` that use `terminal` at all: the sensors a
// clearing of the terminal rewrites. In port order.
std::vector<int> users(const LinkState& link, int terminal, int port);

}
