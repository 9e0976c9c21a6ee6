#pragma once
#include "core/Task.h"

struct AppState;
struct Services;
class ConnectionManager;
class ForcedOutputs;

// Ending the program: Exit_Click (asks first when the sensor record has
// unsaved changes) and Form_QueryUnload (the window is being closed). Both
// ask whether to return outputs left forced to normal operation before the
// farewell.
class ProgramExit {
public:
    ProgramExit(AppState& state, Services& services, ConnectionManager& connection)
        : state_(state), s_(services), connection_(connection) {}

    // The output override (none without the Digital I/O page).
    void setForcedOutputs(ForcedOutputs* outputs) { outputs_ = outputs; }

    // True when the program is to end (the farewell has been sent and the
    // port closed); false when the user kept it running.
    Task<bool> Exit_Click();
    Task<> Form_QueryUnload();

private:
    AppState& state_;
    Services& s_;
    ConnectionManager& connection_;
    ForcedOutputs* outputs_ = nullptr;
};
