#pragma once
#include "KxuBox.h"
#include "ScriptedDialogs.h"
#include "ScriptedSerialDevice.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/Procedures.h"
#include "core/ShellEvents.h"
#include "link/BoxProtocol.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "link/SerialTransport.h"
#include "link/Services.h"

// The link without a window, on a given serial line: state, seams,
// transport, protocol, link control, the shell's events and the connection
// logic.
struct LinkParts {
    LinkParts(SerialDevice& device, Clock& clock) : device(device), clock_(clock) {}

    SerialDevice& device;
    Clock& clock_;
    AppState state;
    ErrorReporter errors{state.VersionText, clock_};
    ScriptedDialogs dialogs;
    SerialTransport transport{device, clock_, errors};
    LinkControl link;
    BoxProtocol protocol{transport, state, errors};
    Procedures procedures{errors};
    Services services{state, state, errors, dialogs, clock_, device, transport, link, protocol, procedures};
    ShellEvents events;
    MemoryStatusLog memoryStatus{state.CrLf};
    ConnectionManager connection{services, memoryStatus, events};
};

// The simulated box, reached over an in-process line.
struct SimLine {
    SettableClock clock;
    KxuBox kxu;
    SimSerialDevice line{kxu, clock};
};
struct LinkFixture : SimLine, LinkParts {
    LinkFixture() : LinkParts(line, clock) {}
};

// A line with scripted answers, for replies no box gives.
struct ScriptedLine {
    SettableClock clock;
    ScriptedSerialDevice box{clock};
};
struct ScriptedLinkFixture : ScriptedLine, LinkParts {
    ScriptedLinkFixture() : LinkParts(box, clock) {}
};
