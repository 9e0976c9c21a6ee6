#pragma once
#include "core/Task.h"
#include <array>
#include <functional>

struct IDChip;
class MemoryStatusLog;

// The four coefficients the wizard hands back, 1-based as the main window
// keeps them: 1 FTCC1, 2 STCC1, 3 FTCC2, 4 FTCC3 (element 0 unused). A first
// element of 0 means "no change".
using NewTCCArray = std::array<double, 5>;

// Expert levels from this one tune all four coefficients; below it only FTCC1.
inline constexpr int TuneAllFromLevel = 2;

namespace NewTCCIndex {
inline constexpr int FTCC1 = 1;
inline constexpr int STCC1 = 2;
inline constexpr int FTCC2 = 3;
inline constexpr int FTCC3 = 4;
}

// Copies the hand-back into the sensor record. Expert levels above 1 tune
// all four coefficients and write them; levels 0 and 1 tune FTCC1 only, so
// only FTCC1 is written and STCC1, FTCC2, FTCC3 keep the record's values.
// Nothing is written (result false) when NewTCC(1) is 0 or any value to be
// written is not a finite number.
bool applyNewTCC(IDChip& record, const NewTCCArray& newTCC, int expertLevel);

// What the main window does around the automatic change after the wizard.
struct AutoChangeHooks {
    std::function<void()> showCalibrationTab;   // main tab strip to tab 3
    std::function<void()> stopPolling;          // stop live polling
    std::function<void()> refreshSettings;      // TabCalWindow to tab 0, settings grid refreshed
    std::function<Task<bool>()> saveInfo;       // SaveInfoSub: true when the sensor was written
};

// The main window's update after the wizard closed: when NewTCC(1) is not 0,
// log "Auto Changing TCCs...", copy the coefficients into the record, log
// "Changed All Temp Comp Coeffs", write the sensor (once more, polling
// stopped, when the first write fails) and log the outcome. True when the
// sensor was written; false at once when NewTCC(1) is 0. The record is
// changed before the first write begins; `record` and `status` must outlive
// the procedure.
Task<bool> autoChangeTCCs(IDChip& record, NewTCCArray newTCC, int expertLevel, MemoryStatusLog& status,
                          AutoChangeHooks hooks);
