// Handing the link between polling and user actions: a lease gives it back
// however the action ends, a second action skips, and an action that
// arrives during a polling cycle waits for the cycle to end.
#include "Finish.h"
#include "link/LinkControl.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Link {
    LinkControl control;
    Link() { control.setTalking(true); }
    bool polling() const { return const_cast<LinkControl&>(control).tmrGetMore().isActive(); }
    LinkLease take() { return finish(control.take()); }
};

// An action that holds the link and fails in the middle.
Task<> failingAction(LinkControl& control)
{
    LinkLease lease = co_await control.take();
    throw std::runtime_error("the box said something unexpected");
}

TEST(LinkLease, GivesTheLinkBackHoweverTheActionEnds)
{
    Link link;
    {
        LinkLease lease = link.take();
        EXPECT_TRUE(lease.held());
        EXPECT_TRUE(link.control.held());
        EXPECT_FALSE(link.polling());
    }
    EXPECT_FALSE(link.control.held());
    EXPECT_TRUE(link.polling());

    EXPECT_THROW(finish(failingAction(link.control)), std::runtime_error);
    EXPECT_FALSE(link.control.held());
    EXPECT_TRUE(link.polling());

    LinkLease early = link.take();
    early.release();
    EXPECT_TRUE(link.polling());
    link.control.tmrGetMore().stop();
    early.release();   // once only
    EXPECT_FALSE(link.polling());
}

TEST(LinkLease, ASecondActionWhileTheLinkIsHeldLeavesItToTheHolder)
{
    Link link;
    LinkLease outer = link.take();
    {
        LinkLease inner = link.take();
        EXPECT_FALSE(inner.held());
    }
    EXPECT_TRUE(link.control.held());   // still the outer action's
    EXPECT_FALSE(link.polling());
    outer.release();
    EXPECT_FALSE(link.control.held());
    EXPECT_TRUE(link.polling());
}

TEST(LinkLease, PollingRestartsOnlyWhileABoxIsTalking)
{
    Link link;
    link.control.setTalking(false);
    link.take().release();
    EXPECT_FALSE(link.polling());
    EXPECT_FALSE(link.control.held());

    // The link closed while an action held it: the action's end does not
    // start polling on the closed port.
    link.control.setTalking(true);
    LinkLease lease = link.take();
    link.control.setTalking(false);
    lease.release();
    EXPECT_FALSE(link.polling());
}

// A cycle holds the link from its start to its end; the timer does not run
// meanwhile and starts again for the next cycle.
TEST(LinkLease, APollingCycleHoldsTheLinkUntilItEnds)
{
    Link link;
    ASSERT_TRUE(link.control.pollBegin());
    EXPECT_FALSE(link.polling());
    EXPECT_FALSE(link.control.pollBegin());   // one cycle at a time
    link.control.pollEnd();
    EXPECT_TRUE(link.polling());

    LinkLease lease = link.take();
    EXPECT_FALSE(link.control.pollBegin());   // no cycle while an action holds the link
}

// An action arriving during a cycle waits for its end: it never starts an
// exchange of its own while the cycle's reply is on the line.
TEST(LinkLease, AnActionDuringACycleWaitsForItsEnd)
{
    Link link;
    int linkTaken = 0;
    QObject::connect(&link.control, &LinkControl::linkTaken, [&] { ++linkTaken; });
    ASSERT_TRUE(link.control.pollBegin());

    Task<LinkLease> take = link.control.take();
    QCoreApplication::processEvents();
    EXPECT_FALSE(take.done());
    EXPECT_TRUE(link.control.actionWaiting());
    EXPECT_FALSE(link.take().held());   // a second action meanwhile skips

    link.control.pollEnd();
    EXPECT_FALSE(link.polling());   // the link goes to the action, not to the next cycle
    LinkLease lease = finish(std::move(take));
    EXPECT_TRUE(lease.held());
    EXPECT_TRUE(link.control.held());
    EXPECT_EQ(linkTaken, 1);
    lease.release();
    EXPECT_TRUE(link.polling());
}

// An action that is ended while it waits for the cycle (its window closed)
// leaves the link to polling, also when it was granted the link already.
TEST(LinkLease, AnActionEndedWhileWaitingLeavesTheLinkFree)
{
    Link link;
    ASSERT_TRUE(link.control.pollBegin());
    {
        Task<LinkLease> take = link.control.take();
        EXPECT_TRUE(link.control.actionWaiting());
    }
    EXPECT_FALSE(link.control.actionWaiting());
    link.control.pollEnd();
    EXPECT_TRUE(link.polling());

    ASSERT_TRUE(link.control.pollBegin());
    {
        Task<LinkLease> take = link.control.take();
        link.control.pollEnd();   // granted; it would resume at the next turn
        EXPECT_TRUE(link.control.held());
    }
    EXPECT_FALSE(link.control.held());
    QCoreApplication::processEvents();
    EXPECT_TRUE(link.polling());
}

}
