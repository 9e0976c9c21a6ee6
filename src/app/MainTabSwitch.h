#pragma once
#include "core/Task.h"

struct AppState;
struct Services;
class RecordKeeper;
class ShellEvents;

// The handler of the main tab strip TabMainWindow. (The calibration tab
// strip TabCalWindow belongs to the sensor page.)
class MainTabSwitch {
public:
    MainTabSwitch(AppState& state, Services& services, ShellEvents& events)
        : state_(state), s_(services), events_(events) {}
    // The sensor-memory page, once it is there (nullptr: none).
    void setRecordKeeper(RecordKeeper* keeper) { keeper_ = keeper; }

    // Leaving `leftTab` asks first: the calibration tab with unsaved changes.
    bool asksBeforeLeaving(int leftTab) const;
    // A sensor memory load or save (or a batch of them) is running: the
    // calibration tab holds the user until it ends, and nothing is asked.
    bool memoryBusy() const;
    // Something other than the user (a failure shown in the error panel) may
    // turn the strip away from `currentTab` now: it would ask nothing and
    // interrupt no memory work.
    bool mayTurnAwayFrom(int currentTab) const;
    // `leftTab` is left for `newTab`. Gives the tab that must be selected
    // afterwards: newTab, or the calibration tab when the user cancelled
    // leaving it with unsaved changes, or chose to save them and the save
    // did not complete (its reason is in the memory status log there).
    Task<int> TabMainWindow_Click(int leftTab, int newTab);
    // The calibration tab may be left (or hidden): true without unsaved
    // changes, else as the user answers the question: Yes saves them (true
    // when the save completed), No leaves them in the record, Cancel stays.
    Task<bool> mayLeaveCalibration();
    // `newTab` is shown without a question (the tab left was hidden, or the
    // question was asked before by the procedure that turned the strip).
    void enterTab(int leftTab, int newTab);

private:
    AppState& state_;
    Services& s_;
    ShellEvents& events_;
    RecordKeeper* keeper_ = nullptr;
};
