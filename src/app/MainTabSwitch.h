#pragma once

struct Services;
class ShellHooks;

// The handlers of the main tab strip TabMainWindow and of the calibration
// tab strip TabCalWindow.
class MainTabSwitch {
public:
    MainTabSwitch(Services& services, ShellHooks& hooks) : s_(services), hooks_(&hooks) {}
    void setHooks(ShellHooks& hooks) { hooks_ = &hooks; }

    // `leftTab` was left for `newTab`. Returns the tab that must be selected
    // afterwards: newTab, or the calibration tab when the user cancelled
    // leaving it with unsaved changes.
    int TabMainWindow_Click(int leftTab, int newTab);

    // Reads the port status block when the calibration page's tab 3 is chosen.
    void TabCalWindow_Click(int newTab);

private:
    Services& s_;
    ShellHooks* hooks_;
};
