/*
 * Checks the guard that asks before leaving the calibration tab while DataChanged is set. The
 * scripted link fixture supplies the state, services, events and queued dialog answers. Keeper
 * stands in for the record keeper: it counts saves and returns whatever result a case sets.
 * TabMainWindow_Click is a task, so finish runs it to completion and its result is the tab that
 * ends up selected.
 */
#include "Finish.h"
#include "LinkFixture.h"
#include "app/MainTabSwitch.h"
#include "core/MainTabs.h"
#include "core/RecordKeeper.h"
#include <gtest/gtest.h>

namespace {

// The save result is settable, so a case can make a Yes answer fail to save; loadPending reports
// false, so no load is ever pending.
struct Keeper : RecordKeeper {
    bool saveWorks = true;
    int saves = 0;
    Task<bool> SaveInfoSub() override
    {
        ++saves;
        co_return saveWorks;
    }
    bool loadPending() const override { return false; }
};

class MainTabSwitchTest : public ::testing::Test, public ScriptedLinkFixture {
protected:
    Keeper keeper;
    MainTabSwitch tabs{state, services, events};
    void SetUp() override { tabs.setRecordKeeper(&keeper); }
};

// (The port-status read of the calibration tab strip moved with the strip to
// the sensor page: tests/sensor.)
TEST_F(MainTabSwitchTest, LeavingTheCalibrationTabWithUnsavedChangesFollowsTheAnswerAndTheSave)
{
    struct Case {
        const char* what;
        MsgAnswer answer;
        bool saveWorks;
        int selected;
        int saves;
    };
    const Case cases[] = {
        {"Cancel stays", MsgAnswer::Cancel, true, MainTab::Calibration, 0},
        {"No leaves without saving", MsgAnswer::No, true, MainTab::Logging, 0},
        {"Yes saves and leaves", MsgAnswer::Yes, true, MainTab::Logging, 1},
        {"Yes with a save that does not complete stays", MsgAnswer::Yes, false, MainTab::Calibration, 1},
    };
    for (const Case& c : cases) {
        // Each case sets unsaved changes, zero saves, its save result and exactly one queued
        // answer, so it does not depend on what the previous case left behind.
        state.DataChanged = true;
        keeper.saves = 0;
        keeper.saveWorks = c.saveWorks;
        dialogs.answers.push_back(c.answer);
        EXPECT_EQ(finish(tabs.TabMainWindow_Click(MainTab::Calibration, MainTab::Logging)), c.selected) << c.what;
        EXPECT_EQ(keeper.saves, c.saves) << c.what;
    }
}

TEST_F(MainTabSwitchTest, NothingIsAskedWithoutUnsavedChangesOrFromAnotherTab)
{
    // Before DataChanged is set, leaving Calibration asks nothing. Once it is set, leaving Graph
    // still asks nothing, because only a departure from the calibration tab is guarded.
    EXPECT_EQ(finish(tabs.TabMainWindow_Click(MainTab::Calibration, MainTab::Graph)), MainTab::Graph);
    state.DataChanged = true;
    EXPECT_EQ(finish(tabs.TabMainWindow_Click(MainTab::Graph, MainTab::Logging)), MainTab::Logging);
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);
    EXPECT_EQ(keeper.saves, 0);
}
}
