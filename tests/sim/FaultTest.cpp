// Fault injection: what each fault does to a reply, how long it lasts, and
// box-level faults (identification, sensors unplugged).
#include "ControlCommands.h"
#include "SimTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace simtest;

namespace {
// Drives the box's fault plan through control lines given to runControl(). The parameterised cases
// check that each fault kind alters only the next Identify reply, and that the reply after it is
// normal again, with no delay and no hang-up. The other tests cover counts, "always", the cmd=
// filter and "clear". They also cover faults of the whole box: wrong identification, an unplugged
// sensor, air and liquid, fluid values and firmware. Every test starts from a fresh KxuBox. A
// control line that is refused must leave the fault list empty and request no hang-up.
constexpr qint64 T0 = 100000;

// A control line, and a check comparing the faulted reply with the normal Identify reply taken
// before that line was run.
struct FaultCase {
    const char* line;
    std::function<void(const QByteArray& normal, const BoxReply& got)> check;
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.line; }

class FaultKinds : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultKinds, ChangeTheNextReplyOnly)
{
    KxuBox box;
    // The normal reply is taken before the fault is set, so each check compares against the exact
    // bytes the box would send.
    const QByteArray normal = ask(box, Cmd::Identify, T0);
    ASSERT_TRUE(runControl(box, QString::fromLatin1(GetParam().line)).ok);
    // receive() is used here rather than ask() to see delayMs and hangUpAfter on the reply.
    const std::vector<BoxReply> replies = box.receive(QByteArray(1, char(Cmd::Identify)), T0);
    ASSERT_EQ(replies.size(), 1u);
    GetParam().check(normal, replies[0]);
    // The fault was for one reply.
    const std::vector<BoxReply> next = box.receive(QByteArray(1, char(Cmd::Identify)), T0);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].bytes, normal);
    EXPECT_EQ(next[0].delayMs, 0);
    EXPECT_FALSE(next[0].hangUpAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, FaultKinds,
    ::testing::Values(
        FaultCase{"noreply", [](const QByteArray&, const BoxReply& r) { EXPECT_TRUE(r.bytes.isEmpty()); }},
        FaultCase{"short",
                  [](const QByteArray& n, const BoxReply& r) { EXPECT_EQ(r.bytes, n.left(n.size() - 1)); }},
        FaultCase{"extra",
                  [](const QByteArray& n, const BoxReply& r) {
                      // "extra" keeps the whole normal reply and adds one byte after it.
                      EXPECT_EQ(r.bytes.size(), n.size() + 1);
                      EXPECT_TRUE(r.bytes.startsWith(n));
                  }},
        FaultCase{"late",
                  [](const QByteArray& n, const BoxReply& r) {
                      EXPECT_EQ(r.bytes, n);
                      EXPECT_EQ(r.delayMs, FaultPlan::DefaultLateMs);
                  }},
        FaultCase{"late 700",
                  [](const QByteArray& n, const BoxReply& r) {
                      EXPECT_EQ(r.bytes, n);
                      EXPECT_EQ(r.delayMs, 700);
                  }},
        FaultCase{"corrupt",
                  [](const QByteArray& n, const BoxReply& r) {
                      EXPECT_EQ(r.bytes.size(), n.size());
                      EXPECT_NE(r.bytes, n);
                  }},
        FaultCase{"hangup-mid",
                  [](const QByteArray& n, const BoxReply& r) {
                      // "hangup-mid" sends the first half, e.g. 5 of the 10 Identify bytes, and
                      // then asks for a hang-up.
                      EXPECT_EQ(r.bytes, n.left(n.size() / 2));
                      EXPECT_TRUE(r.hangUpAfter);
                  }}));

TEST(Faults, CountAlwaysAndCommandFilter)
{
    KxuBox box;
    // A count of 2 with a cmd=20 filter: only the next two LiveExtended replies lose a byte (303
    // of 304), and the third is whole again.
    ASSERT_TRUE(runControl(box, QStringLiteral("short 2 cmd=20")).ok);
    // Other commands are untouched.
    EXPECT_EQ(ask(box, Cmd::Identify, T0).size(), 10);
    EXPECT_EQ(ask(box, Cmd::LiveExtended, T0).size(), 303);
    EXPECT_EQ(ask(box, Cmd::LiveExtended, T0).size(), 303);
    EXPECT_EQ(ask(box, Cmd::LiveExtended, T0).size(), 304);

    // "always" keeps the fault for every reply until "clear" empties faults().
    ASSERT_TRUE(runControl(box, QStringLiteral("noreply always")).ok);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(ask(box, Cmd::Identify, T0).isEmpty());
    ASSERT_TRUE(runControl(box, QStringLiteral("clear")).ok);
    EXPECT_TRUE(box.faults().empty());
    EXPECT_EQ(ask(box, Cmd::Identify, T0).size(), 10);
}

TEST(Faults, CorruptionOfAMemoryReadLeavesTheMemoryAlone)
{
    KxuBox box;
    const QByteArray normal = ask(box, Cmd::port(1, Cmd::SubReadMemory), T0);
    // The result of runControl is not checked here; the size and difference checks below show that
    // the fault took hold.
    runControl(box, QStringLiteral("corrupt"));
    const QByteArray bad = ask(box, Cmd::port(1, Cmd::SubReadMemory), T0);
    EXPECT_EQ(bad.size(), normal.size());
    EXPECT_NE(bad, normal);
    // Only the sent bytes were altered: the next read returns the normal image, so the stored
    // memory is unchanged.
    EXPECT_EQ(ask(box, Cmd::port(1, Cmd::SubReadMemory), T0), normal);
}

TEST(Faults, WrongIdentification)
{
    KxuBox box;
    // "on" and "off" switch the wrong identification for as long as it is set, not for a single
    // reply.
    ASSERT_TRUE(runControl(box, QStringLiteral("wrongid on")).ok);
    const QByteArray r = ask(box, Cmd::Identify, T0);
    EXPECT_EQ(r.size(), 10);
    EXPECT_NE(r, QByteArray("ZuviRizad!"));
    ASSERT_TRUE(runControl(box, QStringLiteral("wrongid off")).ok);
    EXPECT_EQ(ask(box, Cmd::Identify, T0), QByteArray("ZuviRizad!"));
}

TEST(Faults, UnpluggedSensorComesBackWithItsMemory)
{
    KxuBox box;
    const QByteArray mem = ask(box, Cmd::port(2, Cmd::SubReadMemory), T0);
    // "unplug" takes a bare port number, while "plug" below accepts the "P2" form.
    ASSERT_TRUE(runControl(box, QStringLiteral("unplug 2")).ok);
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubReadMemory), T0), QByteArray(1, char(254)));
    const QByteArray sn = ask(box, Cmd::SerialNumbers, T0);
    // Port 2's 40-byte serial block, bytes 40 to 79, is all spaces while its sensor is out.
    EXPECT_EQ(sn.mid(40, 40), QByteArray(40, ' '));
    const QByteArray live = ask(box, Cmd::LiveExtended, T0);
    EXPECT_EQ(f8At(live, 76 + 1), 0.0);   // PP of P2
    EXPECT_EQ(f4At(live, 76 + 17), 0.0);        // FTemp of P2
    ASSERT_TRUE(runControl(box, QStringLiteral("plug P2")).ok);
    // The memory read after plugging back returns the same image as before the unplug.
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubReadMemory), T0 + 10), mem);
}

struct ControlLine {
    const char* line;
    bool ok;
};

// Each line runs on its own fresh box. A zero count, a negative delay, a cmd= of 300, an unknown
// word, a non-numeric port or fluid value out of range, or an unknown fluid key is refused.
// Comments and empty lines are accepted.
TEST(Faults, ControlLinesAreCheckedBeforeTheyAct)
{
    const ControlLine lines[] = {
        {"noreply", true},         {"short 3", true},           {"extra always cmd=4", true},
        {"late 200 2 cmd=137", true}, {"corrupt cmd=5", true},  {"hangup-mid", true},
        {"# a comment", true},     {"", true},                  {"short 0", false},
        {"late -5", false},        {"noreply cmd=300", false},  {"noreply sometimes", false},
        {"air 5", false},          {"air", false},              {"unplug X", false},
        {"wrongid maybe", false},  {"firmware 342", false},     {"firmware short", true},
        {"fluid 1 conc=31.5 temp=24", true}, {"fluid 1 conc=150", false}, {"fluid 1 colour=blue", false},
        {"hangup 200", true},      {"hangup soon", false},      {"frobnicate", false},
        {"status", true},          {"help", true},
    };
    for (const ControlLine& c : lines) {
        SCOPED_TRACE(c.line);
        KxuBox box;
        const ControlResult r = runControl(box, QString::fromLatin1(c.line));
        EXPECT_EQ(r.ok, c.ok) << r.text.toStdString();
        // A refused line must have changed nothing: no fault is stored and no hang-up is
        // requested.
        if (!c.ok) {
            EXPECT_TRUE(box.faults().empty());
            EXPECT_FALSE(r.hangUpNow);
        }
    }
}

TEST(Faults, LinkUnplugAndPlugLines)
{
    struct Case {
        const char* line;
        bool ok, unplug, plug;
        int downMs;
    };
    // "link-unplug" without a number gives lineDownMs -1, and 0 is accepted. A negative or
    // non-numeric time is refused, and "link-plug" takes no argument.
    const Case cases[] = {
        {"link-unplug", true, true, false, -1},   {"link-unplug 300", true, true, false, 300},
        {"link-unplug 0", true, true, false, 0},  {"link-unplug soon", false, false, false, 0},
        {"link-unplug -5", false, false, false, 0}, {"link-plug", true, false, true, 0},
        {"link-plug 3", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        KxuBox box;
        const ControlResult r = runControl(box, QString::fromLatin1(c.line));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.linkUnplug, c.unplug);
        EXPECT_EQ(r.linkPlug, c.plug);
        EXPECT_FALSE(r.hangUpNow);
        // lineDownMs is only checked when the line asked for an unplug.
        if (c.unplug) {
            EXPECT_EQ(r.lineDownMs, c.downMs);
        }
    }
}

TEST(Faults, ControlLinesAct)
{
    KxuBox box;
    // "drift=off" turns drift off for this port's fluid, alongside the concentration and
    // temperature set on the same line.
    EXPECT_TRUE(runControl(box, QStringLiteral("fluid 2 conc=14 temp=31 drift=off")).ok);
    EXPECT_EQ(box.fluid(2).concentration(), 14.0);
    EXPECT_EQ(box.fluid(2).temperature(), 31.0);
    EXPECT_FALSE(box.fluid(2).drift());
    EXPECT_TRUE(runControl(box, QStringLiteral("firmware 330")).ok);
    EXPECT_EQ(box.firmware().version, 330);
    EXPECT_TRUE(runControl(box, QStringLiteral("air 1")).ok);
    EXPECT_TRUE(box.sensor(1)->inAir());
    EXPECT_TRUE(runControl(box, QStringLiteral("liquid 1")).ok);
    EXPECT_FALSE(box.sensor(1)->inAir());
    // "hangup 250" changes no box state here: it returns hangUpNow together with the time the line
    // stays down, for the caller to act on.
    const ControlResult h = runControl(box, QStringLiteral("hangup 250"));
    EXPECT_TRUE(h.hangUpNow);
    EXPECT_EQ(h.lineDownMs, 250);
    EXPECT_TRUE(runControl(box, QStringLiteral("quit")).quit);
    // The status text reports the empty port 4 as "P4: no sensor".
    EXPECT_TRUE(runControl(box, QStringLiteral("status")).text.contains(QStringLiteral("P4: no sensor")));
}
}
