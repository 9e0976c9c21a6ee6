// The analog-output override against the simulated box: "OK", another
// answer and silence, and the note that shows while an override is in force.
#include "Finish.h"
#include "PageFixture.h"
#include "core/RuntimeErrors.h"
#include "io/AnalogOutputOverride.h"
#include "link/Commands.h"
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// PageParts is built from SimLine's line and clock, which works because base classes are
// constructed in the order they are listed, SimLine first; ao, a member, is built after both.
struct OverrideFixture : ::testing::Test, SimLine, PageParts {
    OverrideFixture() : PageParts(line, clock) {}
    AnalogOutputOverride ao{services};

    void SetUp() override
    {
        // A box is attached and the port opened through the same click handler a user would press;
        // settle runs the pending procedures, so the open has finished before the assert.
        line.attach(1);
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        settle(procedures);
        ASSERT_TRUE(line.isOpen());
    }
    // The polling timer is stopped so nothing polls while the fixture is torn down.
    void TearDown() override { link.tmrGetMore().stop(); }
};

// The exact failure text, compared whole below.
const QString Unable =
    QStringLiteral("Unable to Override AOs.  Possible causes: Com Error, Incompatible (<V3.1.1) firmware");

TEST_F(OverrideFixture, TheNoteFollowsTheBoxesOK)
{
    // Each step presses one button and gives the box's override afterwards and whether the page's
    // note shows.
    struct Step {
        const char* what;
        void (AnalogOutputOverride::*press)();
        KxuBox::OutputOverride box;
        bool note;
    };
    // The order matters: high and low again start from normal operation and are confirmed, while
    // low straight from high and off ask nothing, so two questions in all.
    const Step steps[] = {
        {"high", &AnalogOutputOverride::OverrideAOsHigh, KxuBox::OutputOverride::High, true},
        {"low", &AnalogOutputOverride::OverrideAOsLow, KxuBox::OutputOverride::Low, true},
        {"off", &AnalogOutputOverride::OverrideAOsOff, KxuBox::OutputOverride::None, false},
        {"low again", &AnalogOutputOverride::OverrideAOsLow, KxuBox::OutputOverride::Low, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (ao.*s.press)();
        settle(procedures);
        EXPECT_EQ(kxu.outputOverride(), s.box);
        EXPECT_EQ(ao.noteShown(), s.note);
        EXPECT_FALSE(link.held());   // the link given back
    }
    // Leaving normal operation was confirmed (twice); switching while forced was not.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    for (const auto& q : dialogs.asked) {
        EXPECT_EQ(q.title, QStringLiteral("Force analog and digital outputs"));
        EXPECT_EQ(q.buttons, MsgButtons::OkCancel);
    }
    EXPECT_TRUE(dialogs.asked[0].text.startsWith(
        QStringLiteral("This forces every 4-20 mA analog output of the box to 20 mA and every digital output to 5 V")));
    EXPECT_TRUE(dialogs.asked[1].text.contains(QStringLiteral("to 4 mA and every digital output to 0 V")));
    // No failure was logged in any step.
    EXPECT_TRUE(errors.logText().isEmpty());
}

// Leaving normal operation is asked without the link held: polling goes on
// while the question is open and another action may take the link. The
// command goes only after the answer, to the line as it is then.
TEST_F(OverrideFixture, TheQuestionIsOpenWhilePollingGoesOn)
{
    using Out = KxuBox::OutputOverride;
    struct Case {
        const char* what;
        MsgAnswer answer;
        bool lostWhileOpen;
        Out box;
        bool note;
    };
    // In the third case the line is lost while the question is open, so OK finds no line: nothing
    // is sent and no failure box appears.
    const Case cases[] = {
        {"OK", MsgAnswer::Ok, false, Out::High, true},
        {"Cancel", MsgAnswer::Cancel, false, Out::None, false},
        {"OK after the line was lost", MsgAnswer::Ok, true, Out::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from normal operation so the high press is confirmed.
        ao.OverrideAOsOff();
        settle(procedures);
        ASSERT_EQ(kxu.outputOverride(), Out::None);
        dialogs.asked.clear();
        // answerLater holds the answer back so the event loop runs with the question open; onAsked
        // schedules a look at that moment.
        dialogs.answerLater = true;
        dialogs.answers = {c.answer};
        int looked = 0;
        dialogs.onAsked = [&](const ScriptedDialogs::Asked&) {
            // Inside: the link is free, polling runs, and the box is still unforced.
            QTimer::singleShot(0, [&] {   // the question is still open
                ++looked;
                EXPECT_FALSE(link.held());
                EXPECT_TRUE(link.tmrGetMore().isActive());
                EXPECT_EQ(kxu.outputOverride(), Out::None);
                {
                    // Another action can take the link meanwhile; its lease ends with this block,
                    // before the answer comes.
                    LinkLease other = finish(link.take());
                    EXPECT_TRUE(other.held());
                }
                if (c.lostWhileOpen) {
                    line.hangUp();
                    connection.LineLost(RuntimeError::DeviceIOError);
                }
            });
        };
        // Commands written before the press, to show the press alone writes nothing.
        const int sent = line.commandsWritten();
        ao.OverrideAOsHigh();
        EXPECT_EQ(line.commandsWritten(), sent);   // nothing goes before the answer
        settle(procedures);
        // Restored so later cases and presses are answered at once.
        dialogs.answerLater = false;
        dialogs.onAsked = nullptr;
        // One look per case: exactly one question was asked.
        EXPECT_EQ(looked, 1);
        EXPECT_EQ(kxu.outputOverride(), c.box);
        EXPECT_EQ(ao.noteShown(), c.note);
        EXPECT_EQ(dialogs.asked.size(), 1u);   // the question alone: a lost line shows no failure box
        EXPECT_FALSE(link.held());
    }
}

TEST_F(OverrideFixture, DecliningTheQuestionSendsNothing)
{
    // Commands written before the press; Cancel must leave the count as it is.
    const int sent = line.commandsWritten();
    dialogs.answers = {MsgAnswer::Cancel};
    ao.OverrideAOsHigh();
    settle(procedures);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::None);
    EXPECT_FALSE(ao.noteShown());
}

TEST_F(OverrideFixture, AnotherAnswerSaysSoAndSilenceSaysNothing)
{
    // fault is how the simulated box misbehaves on the command, noteBefore whether the box starts
    // forced, and message whether a failure box is expected.
    struct Case {
        const char* what;
        FaultKind fault;
        bool noteBefore;
        void (AnalogOutputOverride::*press)();
        int command;
        bool message;
    };
    // Only a corrupt answer brings the failure box; no reply and a short reply bring nothing. In
    // every case the note keeps its earlier state.
    const Case cases[] = {
        {"high, other answer", FaultKind::Corrupt, false, &AnalogOutputOverride::OverrideAOsHigh, Cmd::AOHigh, true},
        {"high, silence", FaultKind::NoReply, false, &AnalogOutputOverride::OverrideAOsHigh, Cmd::AOHigh, false},
        {"high, short answer", FaultKind::ShortReply, false, &AnalogOutputOverride::OverrideAOsHigh, Cmd::AOHigh,
         false},
        {"off, other answer", FaultKind::Corrupt, true, &AnalogOutputOverride::OverrideAOsOff, Cmd::AOOff, true},
        {"off, silence", FaultKind::NoReply, true, &AnalogOutputOverride::OverrideAOsOff, Cmd::AOOff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults from the previous case are cleared first, so the presses that set up the start
        // state run clean.
        kxu.faults().clear();
        // Low reaches the forced state, off reaches normal operation.
        if (c.noteBefore)
            ao.OverrideAOsLow();
        else
            ao.OverrideAOsOff();
        settle(procedures);
        ASSERT_EQ(ao.noteShown(), c.noteBefore);
        dialogs.asked.clear();
        // A fault for the command the press sends: AOHigh for the high press, AOOff for the off
        // press.
        Fault f;
        f.kind = c.fault;
        f.command = c.command;
        kxu.faults().add(f);
        (ao.*c.press)();
        settle(procedures);
        EXPECT_EQ(ao.noteShown(), c.noteBefore);   // unchanged
        std::vector<ScriptedDialogs::Asked> messages;
        // Only OK-only boxes count as messages; the high cases also asked their confirmation, with
        // OK and Cancel.
        for (const auto& q : dialogs.asked)
            if (q.buttons == MsgButtons::Ok)
                messages.push_back(q);
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages[0].text, Unable);
        }
        EXPECT_FALSE(link.held());
    }
}

// "Return AOs and DOs to normal operation" pressed while another action
// holds the link goes right after that action; when the link goes instead,
// it says it was not sent.
TEST_F(OverrideFixture, TheReturnPressedWhileTheLinkIsHeldGoesWhenTheHolderEnds)
{
    struct Case {
        const char* what;
        bool lineLost;
        KxuBox::OutputOverride box;
        bool note;
        bool notSent;
    };
    // When the line is lost before the holder ends, the queued return is not sent: the box stays
    // High, the note stays and a not-sent message appears.
    const Case cases[] = {
        {"the holder ends", false, KxuBox::OutputOverride::None, false, false},
        {"the line is lost meanwhile", true, KxuBox::OutputOverride::High, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopens the line if an earlier case lost it, so each case starts connected.
        if (!line.isOpen()) {
            connection.cmdOpen_Click();
            settle(procedures);
        }
        ao.OverrideAOsHigh();
        settle(procedures);
        ASSERT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::High);
        dialogs.asked.clear();
        // Another action holds the link before the return is pressed.
        LinkLease held = finish(link.take());
        ASSERT_TRUE(held.held());
        // Pressed while the link is held: neither sent nor refused, but waiting for the holder.
        ao.OverrideAOsOff();
        bool looked = false;
        QTimer::singleShot(0, [&] {
            looked = true;
            EXPECT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::High);   // not before the holder ends
            if (c.lineLost) {
                line.hangUp();
                connection.LineLost(RuntimeError::DeviceIOError);
            }
            // Releasing the lease lets the waiting return go, or say it was not sent when the line
            // is gone.
            held.release();
        });
        settle(procedures);
        EXPECT_TRUE(looked);
        EXPECT_EQ(kxu.outputOverride(), c.box);
        EXPECT_EQ(ao.noteShown(), c.note);
        // The not-sent message is recognised by its start alone.
        const bool said = std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [](const auto& q) {
            return q.text.startsWith(QStringLiteral("\"Return AOs and DOs to normal operation\" was not sent"));
        });
        EXPECT_EQ(said, c.notSent);
        EXPECT_FALSE(link.held());
    }
}

TEST_F(OverrideFixture, NothingIsSentWhileAnotherActionHoldsTheLink)
{
    // A lease held for the whole case and never released here.
    LinkLease held = finish(link.take());
    ASSERT_TRUE(held.held());
    const int sent = line.commandsWritten();
    ao.OverrideAOsHigh();   // confirmed, then refused by the link
    settle(procedures);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_EQ(kxu.outputOverride(), KxuBox::OutputOverride::None);
    EXPECT_FALSE(ao.noteShown());
    // The refused press neither took nor released the other action's lease.
    EXPECT_TRUE(link.held());   // still the other action's
}

}
