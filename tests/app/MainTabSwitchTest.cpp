#include "LinkFixture.h"
#include "app/MainTabSwitch.h"
#include "core/ShellHooks.h"
#include <gtest/gtest.h>

namespace {

struct LoadHooks : ShellHooks {
    bool pending = false;
    bool calibrationLoadPending() const override { return pending; }
};

class MainTabSwitchTest : public ::testing::Test, public ScriptedLinkFixture {
protected:
    LoadHooks hooks;
    MainTabSwitch tabs{services, hooks};

    void SetUp() override
    {
        box.ports[1] = kxuResponder(firmwareReply(341));
        box.open(1);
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
