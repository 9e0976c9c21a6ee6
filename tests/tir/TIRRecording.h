#pragma once
#include "Finish.h"
#include "tir/TIRLogger.h"
#include <stdexcept>

namespace tirtest {
// Runs the event loop until the recording that the last tick of tmr_LogTIR
// started has ended; a recording still waiting after `limitMs` of real time
// fails the test.
inline void finishRecording(TIRLogger& logger, int limitMs = 60000)
{
    if (!FinishDetail::runUntil([&logger] { return !logger.recording(); }, limitMs))
        throw std::runtime_error("the recording did not end");
}
}
