/*
 * Declares the link objects without a window, in an order that matters: members are constructed in
 * declaration order, and each one here takes members declared above it. The error reporter reads
 * state.VersionText and uses clock, and the transport, services and connection take the seams
 * built before them. Reordering the members would hand a constructor an object that has not been
 * constructed yet.
 */
#pragma once
#include "ScriptedBox.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include "core/AppState.h"
#include "core/ErrorReporter.h"
#include "core/LinkControl.h"
#include "core/MemoryStatusLog.h"
#include "core/Services.h"
#include "link/ConnectionManager.h"
#include "link/SerialTransport.h"

// The link without a window: state, seams, transport, connection logic.
struct LinkFixture {
    SettableClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    ScriptedDialogs dialogs;
    ScriptedBox box;
    SerialTransport transport{state, box, clock, errors};
    LinkControl link{state};
    Services services{state, errors, dialogs, clock, box, transport, link};
    MemoryStatusLog memoryStatus{state.CrLf};
    ConnectionManager connection{services, memoryStatus};
};
