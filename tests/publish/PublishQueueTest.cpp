// The queue between the logger and the broker: oldest first, a bounded
// window in flight, nothing lost when the connection drops, and what a full
// queue drops counted.
#include "publish/PublishQueue.h"
#include <gtest/gtest.h>

namespace {

PublishQueue::Message msg(int n) { return {QStringLiteral("t"), QByteArray::number(n), false}; }

// Hands over what may go now; returns the payloads in the order handed.
std::vector<int> handAll(PublishQueue& q, int& mid)
{
    std::vector<int> out;
    while (auto next = q.next()) {
        out.push_back(next->second.payload.toInt());
        q.handed(next->first, ++mid);
    }
    return out;
}

TEST(PublishQueue, GoesOutOldestFirstWithinTheWindowAndLeavesOnlyWhenAcknowledged)
{
    PublishQueue q(100);
    for (int n = 0; n < 20; ++n)
        q.push(msg(n));
    int mid = 0;
    const std::vector<int> first = handAll(q, mid);
    ASSERT_EQ(int(first.size()), PublishQueue::InFlightWindow);
    for (int n = 0; n < PublishQueue::InFlightWindow; ++n)
        EXPECT_EQ(first[size_t(n)], n);
    EXPECT_EQ(q.size(), 20);
    EXPECT_TRUE(q.acknowledged(3));   // mid 3 carried message 2
    EXPECT_FALSE(q.acknowledged(3));
    EXPECT_FALSE(q.acknowledged(999));
    EXPECT_EQ(handAll(q, mid), std::vector<int>{16});
    EXPECT_EQ(q.size(), 19);
    EXPECT_EQ(q.acknowledgedCount(), 1u);
}

TEST(PublishQueue, WhatWasInFlightWhenTheConnectionDroppedGoesAgainFirstInItsOrder)
{
    PublishQueue q(100);
    for (int n = 0; n < 5; ++n)
        q.push(msg(n));
    int mid = 0;
    handAll(q, mid);
    q.acknowledged(2);   // message 1 arrived
    q.connectionLost();
    q.push(msg(5));
    EXPECT_EQ(q.inFlight(), 0);
    EXPECT_EQ(handAll(q, mid), (std::vector<int>{0, 2, 3, 4, 5}));
    // An acknowledgement of the dropped connection names no message now.
    EXPECT_FALSE(q.acknowledged(1));
}

TEST(PublishQueue, AFullQueueDropsTheOldestWaitingAndCountsThem)
{
    PublishQueue q(3);
    q.push(msg(0));
    int mid = 0;
    handAll(q, mid);   // 0 in flight: not waiting, never dropped
    for (int n = 1; n <= 6; ++n)
        q.push(msg(n));
    EXPECT_EQ(q.dropped(), 3u);
    EXPECT_EQ(q.waiting(), 3);
    EXPECT_EQ(handAll(q, mid), (std::vector<int>{4, 5, 6}));
}

}
