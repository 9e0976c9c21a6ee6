#pragma once
#include "io/TerminalTable.h"

// The Digital I/O page's part of the program state.
struct IOState {
    // What every port's sensor uses terminals 19 and 20 for, as the page
    // knows it: the box's last port status with the page's own changes since.
    TerminalTable Terminals;
};
