#pragma once

// The pages of the main tab strip TabMainWindow.
namespace MainTab {
constexpr int Connection = 0;
constexpr int Graph = 1;
constexpr int Logging = 2;
constexpr int Calibration = 3;
constexpr int TIR = 4;
constexpr int Count = 5;
}

// What a page may do to the main tab strip.
class TabControl {
public:
    virtual ~TabControl() = default;
    virtual void setTabVisible(int tab, bool visible) = 0;
    virtual void setTabEnabled(int tab, bool enabled) = 0;
    virtual void selectTab(int tab) = 0;
    virtual int currentTab() const = 0;
};
