// Terminal modes from the tick boxes and back, which controls an output or
// an input excludes, the terminal table's conflicts and the conflict text.
#include "io/IOTexts.h"
#include "io/TerminalModes.h"
#include "io/TerminalTable.h"
#include "link/LinkState.h"
#include <gtest/gtest.h>

namespace {

TEST(TerminalModes, TheBoxesGiveTheModeAndTheModeTicksTheBoxes)
{
    struct Case {
        TerminalTicks ticks;
        int mode;
        TerminalKind kind;
    };
    const Case cases[] = {
        {{false, false, false, false}, 0, TerminalKind::None},
        {{true, false, false, false}, 2, TerminalKind::Output},
        {{false, true, false, false}, 3, TerminalKind::Output},
        {{true, true, false, false}, 4, TerminalKind::Output},
        {{false, false, true, false}, 5, TerminalKind::Input},
        {{false, false, false, true}, 6, TerminalKind::Input},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(modeOf(c.ticks), c.mode);
        EXPECT_TRUE(ticksOf(c.mode) == c.ticks);
        EXPECT_EQ(kindOf(c.mode), c.kind);
    }
    // An input takes precedence over outputs, rezero over retitrate.
    EXPECT_EQ(modeOf({true, true, true, false}), 5);
    EXPECT_EQ(modeOf({true, false, false, true}), 6);
    EXPECT_EQ(modeOf({false, false, true, true}), 5);
    // Modes of no known function tick nothing; 1 counts as an output, 7 on as inputs.
    for (int mode : {1, 7, 255}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(ticksOf(mode) == TerminalTicks{});
    }
    EXPECT_EQ(kindOf(1), TerminalKind::Output);
    EXPECT_EQ(kindOf(7), TerminalKind::Input);
}

TEST(TerminalModes, AnOutputExcludesTheInputsAndAnInputEverythingElse)
{
    struct Case {
        const char* what;
        TerminalTicks ticks;
        TerminalEnables want;   // range prob caption low high delayCaption delay rezero retitrate
    };
    const Case cases[] = {
        {"nothing", {}, {true, true, true, false, false, true, false, true, true}},
        {"range", {true, false, false, false}, {true, true, true, true, true, true, true, false, false}},
        {"problem", {false, true, false, false}, {true, true, true, false, false, true, true, false, false}},
        {"both", {true, true, false, false}, {true, true, true, true, true, true, true, false, false}},
        {"rezero", {false, false, true, false}, {false, false, false, false, false, false, false, true, false}},
        {"retitrate", {false, false, false, true}, {false, false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalEnables e = enablesOf(c.ticks, true);
        EXPECT_EQ(e.range, c.want.range);
        EXPECT_EQ(e.prob, c.want.prob);
        EXPECT_EQ(e.limitsCaption, c.want.limitsCaption);
        EXPECT_EQ(e.low, c.want.low);
        EXPECT_EQ(e.high, c.want.high);
        EXPECT_EQ(e.delayCaption, c.want.delayCaption);
        EXPECT_EQ(e.delay, c.want.delay);
        EXPECT_EQ(e.rezero, c.want.rezero);
        EXPECT_EQ(e.retitrate, c.want.retitrate);
        // Nothing takes input while the record may not be edited.
        const TerminalEnables off = enablesOf(c.ticks, false);
        EXPECT_FALSE(off.range || off.prob || off.low || off.high || off.delay || off.rezero || off.retitrate);
    }
}

TEST(TerminalTable, ConflictsAreTheOtherPortsThatUseTheTerminalTheOtherWay)
{
    LinkState link;
    // Terminal 19: P1 range alarm, P2 remote rezero, P3 retitrate, P4 a mode of no known function.
    // Terminal 20: P2 problem alarm only.
    link.PortStatusA = {0, 2, 5, 6, 9};
    link.PortStatusB = {0, 0, 3, 0, 0};
    link.PortStatusReads = 1;
    TerminalTable table;
    table.follow(link);
    using V = std::vector<int>;
    EXPECT_EQ(table.conflicting(19, TerminalKind::Output, 1), (V{2, 3, 4}));
    EXPECT_EQ(table.conflicting(19, TerminalKind::Input, 2), (V{1}));
    EXPECT_EQ(table.conflicting(19, TerminalKind::Input, 1), V{});   // its own entry never counts
    EXPECT_EQ(table.conflicting(20, TerminalKind::Input, 1), (V{2}));
    EXPECT_EQ(table.conflicting(20, TerminalKind::Output, 1), V{});
    EXPECT_EQ(table.users(19, 1), (V{2, 3, 4}));
    EXPECT_EQ(table.users(20, 2), V{});

    table.setMode(3, 20, 4);
    EXPECT_EQ(table.mode(3, 20), 4);
    // Out of range: nothing read or written.
    table.setMode(5, 19, 2);
    table.setMode(1, 21, 2);
    table.setMode(1, 19, 300);
    EXPECT_EQ(table.mode(0, 19), 0);
    EXPECT_EQ(table.mode(1, 18), 0);
    EXPECT_EQ(table.mode(1, 19), 2);
}

// The page's table is its own: its changes never reach the link's copy of
// the box's port status, they last until the link reads the box again, and
// then the box's word replaces them.
TEST(TerminalTable, ThePagesChangesLastUntilTheBoxIsReadAgain)
{
    LinkState link;
    link.PortStatusA = {0, 2, 5, 0, 0};
    link.PortStatusB = {0, 0, 3, 0, 0};
    link.PortStatusReads = 7;
    TerminalTable table;
    table.follow(link);
    table.setMode(1, 19, 0);   // cleared here
    table.setMode(3, 20, 4);   // the current port's edit
    EXPECT_EQ(link.PortStatusA[1], 2);
    EXPECT_EQ(link.PortStatusB[3], 0);

    // The link's copy changed without a new read (as no read of the box
    // does): the page keeps its own.
    link.PortStatusA[2] = 6;
    table.follow(link);
    EXPECT_EQ(table.mode(1, 19), 0);
    EXPECT_EQ(table.mode(3, 20), 4);
    EXPECT_EQ(table.mode(2, 19), 5);

    // A new read: the box's word, all of it.
    link.PortStatusReads = 8;
    table.follow(link);
    EXPECT_EQ(table.mode(1, 19), 2);
    EXPECT_EQ(table.mode(3, 20), 0);
    EXPECT_EQ(table.mode(2, 19), 6);
    EXPECT_EQ(table.mode(2, 20), 3);
}

TEST(TerminalTable, TheConflictMessageNamesTheSensorsThatUseThePinTheOtherWay)
{
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(IOText::conflict(19, true, 1, {2}, crlf),
              QStringLiteral("Digital IO Conflict: Cannot assign pin 19 as an output\r\n for sensor 1. Pin assigned as "
                             "input for sensor(s) 2"));
    EXPECT_EQ(IOText::conflict(20, false, 4, {1, 2, 3}, crlf),
              QStringLiteral("Digital IO Conflict: Cannot assign pin 20 as an input\r\n for sensor 4. Pin assigned as "
                             "output for sensor(s) 1 and 2 and 3"));
    EXPECT_EQ(IOText::clearQuestion(20), QStringLiteral("Would you like to clear all current IO Configurations for Pin 20?"));
    EXPECT_EQ(IOText::cleared(0), QStringLiteral("0 Sensor IO Config(s) Cleared"));
}

}
