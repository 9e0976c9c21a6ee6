#include "LinkFixture.h"
#include "app/MainTabSwitch.h"
#include "core/RecordKeeper.h"
#include <gtest/gtest.h>

namespace {

struct Keeper : RecordKeeper {
    bool pending = false;
    int saves = 0;
    bool SaveInfoSub() override { return ++saves > 0; }
    bool loadPending() const override { return pending; }
};

class MainTabSwitchTest : public ::testing::Test, public ScriptedLinkFixture {
protected:
    Keeper hooks;
    MainTabSwitch tabs{state, services, events};

    void SetUp() override
    {
        tabs.setRecordKeeper(&hooks);
        box.ports[1] = kxuResponder(firmwareReply(341));
        box.open(1);
        link.setTalking(true);
        state.Live.InitYet = true;
    }
};

TEST_F(MainTabSwitchTest, CalibrationTabThreeReadsThePortStatusBlock)
{
    tabs.TabCalWindow_Click(3);
    EXPECT_EQ(box.count(Cmd::PortStatus), 1);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(state.PortStatusA[p], 2 * p - 1) << p;
        EXPECT_EQ(state.PortStatusB[p], 2 * p) << p;
    }
    EXPECT_FALSE(state.OverrideActive);
    EXPECT_TRUE(link.tmrGetMore().isActive());
}

TEST_F(MainTabSwitchTest, PortStatusIsNotReadWhenItCannotOrMustNotBe)
{
    struct Case {
        const char* why;
        int tab;
        bool initYet;
        bool pending;
        bool linkHeld;
    };
    const Case cases[] = {
        {"another tab", 2, true, false, false},
        {"nothing acquired yet", 3, false, false, false},
        {"a memory load is pending", 3, true, true, false},
        {"another action holds the link", 3, true, false, true},
    };
    for (const Case& c : cases) {
        state.Live.InitYet = c.initYet;
        hooks.pending = c.pending;
        state.OverrideActive = c.linkHeld;
        tabs.TabCalWindow_Click(c.tab);
        EXPECT_EQ(box.count(Cmd::PortStatus), 0) << c.why;
        EXPECT_EQ(state.OverrideActive, c.linkHeld) << c.why;
        EXPECT_FALSE(link.tmrGetMore().isActive()) << c.why;   // only the holder restarts polling
        state.OverrideActive = false;
    }
}
}
