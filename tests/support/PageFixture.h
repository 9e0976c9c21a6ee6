#pragma once
#include "LinkFixture.h"
#include "ScriptedMessageDialog.h"
#include "core/MainTabs.h"
#include "core/PageContext.h"
#include <array>

// The main tab strip as a page sees it, recorded.
struct RecordingTabs : TabControl {
    std::array<bool, MainTab::Count> visible{true, false, false, false, false};
    std::array<bool, MainTab::Count> enabled{true, true, true, true, true};
    int current = 0;
    void setTabVisible(int tab, bool on) override { visible.at(size_t(tab)) = on; }
    void setTabEnabled(int tab, bool on) override { enabled.at(size_t(tab)) = on; }
    void selectTab(int tab) override { current = tab; }
    int currentTab() const override { return current; }
};

// What a page is given, without a window: the link parts, a recorded tab
// strip and the scripted message dialog (tests and benchmarks build pages'
// logic on it).
struct PageParts : LinkParts {
    PageParts(SerialDevice& device, Clock& clock) : LinkParts(device, clock) {}

    RecordingTabs tabs;
    ScriptedMessageDialog messages;
    PageContext context{services, connection, [this]() -> MessageDialog& { return messages; }, memoryStatus, tabs,
                        events};
};
