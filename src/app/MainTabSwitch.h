#pragma once

struct AppState;
struct Services;
class RecordKeeper;
class ShellEvents;

// The handlers of the main tab strip TabMainWindow and of the calibration
// tab strip TabCalWindow.
class MainTabSwitch {
public:
    MainTabSwitch(AppState& state, Services& services, ShellEvents& events)
        : state_(state), s_(services), events_(events) {}
    // The sensor-memory page, once it is there (nullptr: none).
    void setRecordKeeper(RecordKeeper* keeper) { keeper_ = keeper; }

    // `leftTab` was left for `newTab`. Returns the tab that must be selected
    // afterwards: newTab, or the calibration tab when the user cancelled
    // leaving it with unsaved changes.
    int TabMainWindow_Click(int leftTab, int newTab);

    // Reads the port status block when the calibration page's tab 3 is chosen.
    void TabCalWindow_Click(int newTab);

private:
    AppState& state_;
    Services& s_;
    ShellEvents& events_;
    RecordKeeper* keeper_ = nullptr;
};
