#pragma once
#include "core/ProgramState.h"
#include "io/IOState.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "logging/LoggingState.h"
#include "plot/GraphLimitTexts.h"
#include "sensor/SensorState.h"

// Program-wide state of one run, built from the parts each subsystem
// declares. The shell owns it and hands each subsystem the parts it uses.
struct AppState : ProgramState, LinkState, SensorState, LiveState, LoggingState, IOState {
    // The parts data logging works on.
    LoggingParts loggingParts() { return {*this, *this, *this, *this}; }

    // The graph limit fields as start-up writes them; the page that shows
    // them (TIR diagnostics) is handed these by its row in the page table.
    GraphLimitTexts GraphLimits;
};
