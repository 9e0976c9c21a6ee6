#include "link/LinkControl.h"
#include "link/LinkState.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Link {
    LinkState state;
    LinkControl control{state};
    Link() { control.setTalking(true); }
    bool polling() const { return const_cast<LinkControl&>(control).tmrGetMore().isActive(); }
};

// An action that holds the link and fails in the middle.
void failingAction(LinkControl& control)
{
    LinkLease lease = control.take();
    throw std::runtime_error("the box said something unexpected");
}

TEST(LinkLease, GivesTheLinkBackHoweverTheActionEnds)
{
    Link link;
    {
        LinkLease lease = link.control.take();
        EXPECT_TRUE(lease.held());
        EXPECT_TRUE(link.state.OverrideActive);
        EXPECT_FALSE(link.polling());
    }
    EXPECT_FALSE(link.state.OverrideActive);
    EXPECT_TRUE(link.state.AbortWait);   // a suspended polling wait ends at once
    EXPECT_TRUE(link.polling());

    EXPECT_THROW(failingAction(link.control), std::runtime_error);
    EXPECT_FALSE(link.state.OverrideActive);
    EXPECT_TRUE(link.polling());

    LinkLease early = link.control.take();
    early.release();
    EXPECT_TRUE(link.polling());
    link.control.tmrGetMore().stop();
    early.release();   // once only
    EXPECT_FALSE(link.polling());
}

TEST(LinkLease, ASecondActionWhileTheLinkIsHeldLeavesItToTheHolder)
{
    Link link;
    LinkLease outer = link.control.take();
    {
        LinkLease inner = link.control.take();
        EXPECT_FALSE(inner.held());
    }
    EXPECT_TRUE(link.state.OverrideActive);   // still the outer action's
    EXPECT_FALSE(link.polling());
    outer.release();
    EXPECT_FALSE(link.state.OverrideActive);
    EXPECT_TRUE(link.polling());
}

TEST(LinkLease, PollingRestartsOnlyWhileABoxIsTalking)
{
    Link link;
    link.control.setTalking(false);
    link.control.take().release();
    EXPECT_FALSE(link.polling());
    EXPECT_FALSE(link.state.OverrideActive);

    // The link closed while an action held it: the action's end does not
    // start polling on the closed port.
    link.control.setTalking(true);
    LinkLease lease = link.control.take();
    link.control.setTalking(false);
    lease.release();
    EXPECT_FALSE(link.polling());
}

}
