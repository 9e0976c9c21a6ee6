#pragma once
#include "KxuBox.h"
#include "ScriptedBox.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include "SimSerialDevice.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "link/LinkControl.h"
#include "core/MemoryStatusLog.h"
#include "core/Services.h"
#include "link/ConnectionManager.h"
#include "link/SerialTransport.h"

// The link without a window, on a given serial line: state, seams,
// transport, connection logic.
struct LinkParts {
    LinkParts(SerialDevice& device, Clock& clock) : device(device), clock_(clock) {}

    SerialDevice& device;
    Clock& clock_;
    AppState state;
    ErrorReporter errors{state.VersionText, clock_};
    ScriptedDialogs dialogs;
    SerialTransport transport{state, device, clock_, errors};
    LinkControl link{state};
    Services services{state, errors, dialogs, clock_, device, transport, link};
    MemoryStatusLog memoryStatus{state.CrLf};
    ConnectionManager connection{services, memoryStatus};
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
    ScriptedBox box;
};
struct ScriptedLinkFixture : ScriptedLine, LinkParts {
    ScriptedLinkFixture() : LinkParts(box, clock) {}
};
