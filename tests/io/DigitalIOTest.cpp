// The terminal settings and the mixing system of the current record against
// the simulated box: the modes the tick boxes give, the conflicts with the
// other sensors, the hardware question, the text boxes, and the record
// reaching the sensor.
#include "IOFixture.h"
#include "core/RuntimeErrors.h"
#include "io/IOTexts.h"
#include "sensor/SensorTexts.h"
#include <QTimer>

namespace {

using Lines = QStringList;

// An empty subclass: the helpers used below, such as setTerminals, load, log, tableMode,
// sensorRecord, askedSince and linesSince, come from IOFixture.
class DigitalIOTest : public IOFixture {};

TEST_F(DigitalIOTest, AnOutputWhereAnotherSensorTakesRemoteRezeroIsRefusedWithTheConflict)
{
    setTerminals(1, 0, 0);
    // Mode 5 is remote rezero and mode 3 the problem alarm, as the comment says.
    setTerminals(2, 5, 3);   // P2: remote rezero on 19, problem alarm on 20
    load(1);
    // With the kept table zeroed, the conflict check must ask the box for port status again;
    // tableMode(2, 19) still reading 5 below shows it did.
    state.PortStatusA.fill(0);   // the kept table knows nothing: the box is asked again
    const QString before = log();
    const size_t asked = dialogs.asked.size();
    // OK for the conflict message, then Cancel when asked to clear pin 19.
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};

    io->chkDoutRange_Click(19, true);
    settle(procedures);

    // Refused: the tick box is unticked again, the mode stays 0 and the record is not marked
    // changed.
    EXPECT_FALSE(io->terminal(19).ticks.range);
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
    EXPECT_FALSE(state.DataChanged);
    EXPECT_EQ(tableMode(2, 19), 5);
    const auto q = askedSince(asked);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].title, QStringLiteral("I/O Conflict"));
    EXPECT_EQ(q[0].text, QStringLiteral("Digital IO Conflict: Cannot assign pin 19 as an output\r\n for sensor 1. "
                                        "Pin assigned as input for sensor(s) 2"));
    EXPECT_EQ(q[1].text, QStringLiteral("Would you like to clear all current IO Configurations for Pin 19?"));
    EXPECT_EQ(q[1].buttons, MsgButtons::OkCancel);
    // The page switches to the Digital IO tab to show the conflict.
    EXPECT_EQ(calTabs.current, CalibrationTabs::DigitalIO);
    EXPECT_EQ(linesSince(before), Lines{});   // declined: nothing cleared, nothing logged
    EXPECT_EQ(sensorRecord(2).DIOMode19, 5);
    // The inputs of 19 stay open to this sensor, and terminal 20 is free for an output.
    EXPECT_TRUE(io->enables(19).rezero);
    // No answers left, so the next tick must ask nothing; P2 drives 20 as an output, which does
    // not conflict with another output.
    dialogs.answers.clear();
    io->chkDoutRange_Click(20, true);
    settle(procedures);
    EXPECT_EQ(state.Sensor.DIOMode20, 2);
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

TEST_F(DigitalIOTest, BothAlarmsGiveMode4AndDroppingTheRangeAlarmLeaves3)
{
    // Port 3 shows IoR, hence the IoR@20 caption on the range alarm.
    load(3);   // neither terminal used; shows IoR
    EXPECT_EQ(io->rangeCaption(), QStringLiteral("Alarm outside IoR@20 range"));
    // Each step gives the handler, the tick state, the mode of terminal 20 afterwards, the lines
    // logged, and which controls are enabled.
    struct Step {
        const char* what;
        void (DigitalIOController::*click)(int, bool);
        bool ticked;
        int mode;
        Lines lines;
        bool windowOpen, delayOpen, inputsOpen;
    };
    // Modes combine: range alone 2, problem alone 3, both 4. The limits window is open only while
    // the range alarm is on, the delay while any alarm is on, and the inputs only when no output
    // is ticked.
    const Step steps[] = {
        {"range", &DigitalIOController::chkDoutRange_Click, true, 2,
         {QStringLiteral("Enabled Range Alarm on "), QStringLiteral("Pin 20")}, true, true, false},
        {"problem", &DigitalIOController::chkDoutProb_Click, true, 4,
         {QStringLiteral("Enabled Problem Alarm on "), QStringLiteral("Pin 20")}, true, true, false},
        {"range off", &DigitalIOController::chkDoutRange_Click, false, 3, {QStringLiteral("Disabled Range Alarm")},
         false, true, false},
        {"problem off", &DigitalIOController::chkDoutProb_Click, false, 0, {QStringLiteral("Disabled Problem Alarm")},
         false, false, true},
    };
    // P2 drives terminal 20 as an output too: no conflict.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QString before = log();
        // Cleared before each step so each step shows its own change.
        state.DataChanged = false;
        (io.get()->*s.click)(20, s.ticked);
        settle(procedures);
        EXPECT_EQ(state.Sensor.DIOMode20, s.mode);
        // The kept port status table follows the edit at once, before any save.
        EXPECT_EQ(tableMode(3, 20), s.mode);
        EXPECT_EQ(linesSince(before), s.lines);
        EXPECT_TRUE(state.DataChanged);
        const TerminalEnables e = io->enables(20);
        EXPECT_EQ(e.low && e.high, s.windowOpen);
        EXPECT_EQ(e.delay, s.delayOpen);
        EXPECT_EQ(e.rezero && e.retitrate, s.inputsOpen);
        // Edits of terminal 20 leave 19 alone.
        EXPECT_EQ(state.Sensor.DIOMode19, 0);
    }
    // No question in any step: an output needs no hardware question, and P2's output on 20 is no
    // conflict.
    EXPECT_TRUE(dialogs.asked.empty());

    // What was ticked reaches the sensor, and the box's port status follows.
    io->chkDoutRange_Click(20, true);
    settle(procedures);
    io->chkDoutProb_Click(20, true);
    settle(procedures);
    ASSERT_TRUE(finish(memory->SaveInfoSub()));
    EXPECT_EQ(sensorRecord(3).DIOMode20, 4);
    // The table zeroed, so the read below must refill it from the box, which now reports the saved
    // mode 4.
    state.PortStatusB.fill(0);
    ASSERT_TRUE(finish(protocol.readPortStatus()));
    EXPECT_EQ(tableMode(3, 20), 4);
}

TEST_F(DigitalIOTest, RemoteRezeroAndRetitrateExcludeEachOtherAndTheOutputs)
{
    setTerminals(1, 0, 3);   // terminal 19 free on every sensor
    load(3);
    // One OK, for the hardware question an input tick asks.
    dialogs.answers = {MsgAnswer::Ok};
    QString before = log();
    io->Autorezero_Click(19, true);
    settle(procedures);
    EXPECT_EQ(state.Sensor.DIOMode19, 5);
    EXPECT_EQ(linesSince(before), (Lines{QStringLiteral("Enabled Remote-Rezero on "), QStringLiteral("Pin 19")}));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Has the KXU hardware been configured to accept digital inputs?"));
    EXPECT_EQ(dialogs.asked[0].buttons, MsgButtons::OkCancel);
    // While remote rezero is on, retitrate and every output control of 19 are disabled; rezero
    // stays enabled so it can be unticked.
    TerminalEnables e = io->enables(19);
    EXPECT_FALSE(e.retitrate);
    EXPECT_FALSE(e.range || e.prob || e.limitsCaption || e.low || e.high || e.delayCaption || e.delay);
    EXPECT_TRUE(e.rezero);

    // The other input cannot be ticked meanwhile: nothing asked, nothing changed.
    io->AutoTitrate_Click(19, true);
    settle(procedures);
    io->chkDoutProb_Click(19, true);
    settle(procedures);
    // Both clicks were ignored: the mode is still 5 and no new question came.
    EXPECT_EQ(state.Sensor.DIOMode19, 5);
    EXPECT_EQ(dialogs.asked.size(), 1u);

    before = log();
    io->Autorezero_Click(19, false);   // no question to untick
    settle(procedures);
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
    EXPECT_EQ(linesSince(before), Lines{QStringLiteral("Disabled Remote-Rezero")});
    e = io->enables(19);
    // All four choices are open again once nothing is ticked.
    EXPECT_TRUE(e.range && e.prob && e.rezero && e.retitrate);

    dialogs.answers = {MsgAnswer::Ok};
    // Retitrate gives mode 6 and in turn disables rezero.
    io->AutoTitrate_Click(19, true);
    settle(procedures);
    EXPECT_EQ(state.Sensor.DIOMode19, 6);
    EXPECT_FALSE(io->enables(19).rezero);
    before = log();
    io->AutoTitrate_Click(19, false);
    settle(procedures);
    EXPECT_EQ(linesSince(before), Lines{QStringLiteral("Disabled Remote-Retitrate")});
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
}

TEST_F(DigitalIOTest, DecliningTheHardwareQuestionLeavesTheInputUnticked)
{
    setTerminals(1, 0, 0);
    load(3);
    const QString before = log();
    // Commands written before the tick, to show a declined tick sends nothing.
    const int sent = line.commandsWritten();
    // Cancel on the hardware question; an OK-only notice to configure the hardware follows.
    dialogs.answers = {MsgAnswer::Cancel};
    io->Autorezero_Click(19, true);
    settle(procedures);

    EXPECT_FALSE(io->terminal(19).ticks.rezero);
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
    EXPECT_FALSE(state.DataChanged);
    EXPECT_EQ(linesSince(before), Lines{});
    EXPECT_EQ(line.commandsWritten(), sent);
    // Two boxes: the declined question and the notice.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, QStringLiteral("Please configure hardware before using this feature."));
    EXPECT_EQ(dialogs.asked[1].buttons, MsgButtons::Ok);
}

// The questions of a tick are asked without the link held: polling goes on
// while they are open and the page takes no other edit. What happened
// meanwhile decides whether the tick is taken: with the record as it was it
// is; with the record loaded again, or the line lost, it is not.
TEST_F(DigitalIOTest, TheQuestionsOfATickAreOpenWhilePollingGoesOn)
{
    // questions is how many boxes are asked, and so how many looks run; taken is whether the tick
    // stands at the end.
    struct Case {
        const char* what;
        int p1Mode19;                      // 2: P1's range alarm, a conflict
        std::function<void()> meanwhile;   // while the first question is open
        std::deque<MsgAnswer> answers;
        int questions;
        bool taken;
    };
    // With a conflict there are three questions and Cancel on the last leaves the tick not taken.
    // Loading the record again or losing the line meanwhile also drops a tick answered with OK.
    const Case cases[] = {
        {"the record as it was", 0, {}, {MsgAnswer::Ok}, 1, true},
        {"a conflict: DefineIO asks too", 2, {}, {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Cancel}, 3, false},
        {"the record loaded again", 0, [this] { memory->LoadInfo_Click(); }, {MsgAnswer::Ok}, 1, false},
        // Last: the line stays lost.
        {"the line lost", 0,
         [this] {
             line.hangUp();
             connection.LineLost(RuntimeError::DeviceIOError);
         },
         {MsgAnswer::Ok}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the conflict case P1 has mode 2 on 19, a range-alarm output against the input being
        // ticked.
        setTerminals(1, c.p1Mode19, 0);
        state.DataChanged = false;
        // Loaded fresh each case so an earlier case's tick does not carry over.
        load(3);   // neither terminal used
        dialogs.asked.clear();
        dialogs.answers = c.answers;
        dialogs.answerLater = true;
        int looked = 0;
        // Runs for every question; the meanwhile action only on the first.
        dialogs.onAsked = [&](const ScriptedDialogs::Asked&) {
            QTimer::singleShot(0, [&] {   // the question is still open
                ++looked;
                EXPECT_FALSE(link.held());
                EXPECT_TRUE(link.tmrGetMore().isActive());
                // The page takes no edits while a question is open.
                EXPECT_FALSE(io->editable());
                // meanwhile is an empty std::function in the first two cases, and its bool test
                // skips it.
                if (looked == 1 && c.meanwhile)
                    c.meanwhile();
            });
        };
        const QString before = log();
        io->Autorezero_Click(19, true);
        settle(procedures);
        dialogs.answerLater = false;
        dialogs.onAsked = nullptr;

        // One look per question shows each was asked with the link free and polling on.
        EXPECT_EQ(looked, c.questions);
        EXPECT_EQ(int(dialogs.asked.size()), c.questions);
        EXPECT_EQ(io->terminal(19).ticks.rezero, c.taken);
        EXPECT_EQ(state.Sensor.DIOMode19, c.taken ? 5 : 0);
        EXPECT_EQ(state.DataChanged, c.taken);
        // The enabled line is logged only when the tick is taken.
        EXPECT_EQ(linesSince(before).contains(IOText::EnabledRezero), c.taken);
        EXPECT_FALSE(link.held());
    }
}

TEST_F(DigitalIOTest, AnInputWhereOtherSensorsDriveAlarmsNamesThemAll)
{
    setTerminals(2, 3, 0);   // P1 (range alarm) and P2 (problem alarm) on 19
    load(3);
    // OK for the hardware question, OK for the conflict message, then Cancel.
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Cancel};
    io->Autorezero_Click(19, true);
    settle(procedures);
    EXPECT_FALSE(io->terminal(19).ticks.rezero);
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
    ASSERT_EQ(dialogs.asked.size(), 3u);
    // The conflict text names every sensor driving 19, joined with "and".
    EXPECT_EQ(dialogs.asked[1].text, QStringLiteral("Digital IO Conflict: Cannot assign pin 19 as an input\r\n for "
                                                    "sensor 3. Pin assigned as output for sensor(s) 1 and 2"));
    // With the tick refused, the output controls of 19 stay enabled.
    EXPECT_TRUE(io->enables(19).range);
}

TEST_F(DigitalIOTest, AnEditOfOneTerminalKeepsAModeOfNoKnownFunctionOnTheOther)
{
    setTerminals(3, 0, 1);
    load(3);
    EXPECT_TRUE(io->terminal(20).ticks == TerminalTicks{});
    // Mode 1 matches no tick box, so none shows ticked, yet the record keeps 1.
    EXPECT_EQ(io->recordMode(20), 1);
    setTerminals(1, 0, 0);
    io->chkDoutRange_Click(19, true);
    settle(procedures);
    // The edit of 19 writes its own mode and leaves 20 at 1 instead of rebuilding it from its
    // empty ticks as 0.
    EXPECT_EQ(state.Sensor.DIOMode19, 2);
    EXPECT_EQ(state.Sensor.DIOMode20, 1);
}

TEST_F(DigitalIOTest, TheTextBoxesStoreNumbersAndMarkOthers)
{
    load(1);   // P1: range alarm on 19, window 27 .. 
    ASSERT_TRUE(io->enables(19).low);
    // want is the stored field after the change, bad whether the text is marked not a number,
    // reported the error log's procedure; an empty reported means nothing may be logged.
    struct Case {
        const char* what;
        void (DigitalIOController::*change)(int, const QString&);
        QString text;
        std::function<double(const IDChip&)> field;
        double want;
        bool bad;
        QString reported;   // the error log's procedure, if any
    };
    auto clow = [](const IDChip& c) { return c.Clow19; };
    auto chigh = [](const IDChip& c) { return c.Chigh19; };
    auto delay = [](const IDChip& c) { return double(c.DoutDelay19); };
    // Cases build on each other: a refused text leaves the last accepted value, so "abc" still
    // expects 12.5 and later delay failures expect 3. A delay of 2.5 is stored as 3; numbers
    // outside 0 to 255 are logged as Overflow, non-numbers as Type mismatch; empty text is only
    // marked bad.
    const Case cases[] = {
        {"low", &DigitalIOController::txtClow_Change, QStringLiteral("12.5"), clow, 12.5, false, {}},
        {"low words", &DigitalIOController::txtClow_Change, QStringLiteral("abc"), clow, 12.5, true, {}},
        {"high", &DigitalIOController::txtChigh_Change, QStringLiteral(" 45 "), chigh, 45, false, {}},
        {"high nan", &DigitalIOController::txtChigh_Change, QStringLiteral("nan"), chigh, 45, true, {}},
        {"delay", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("7"), delay, 7, false, {}},
        {"delay half", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("2.5"), delay, 3, false, {}},
        {"delay emptied", &DigitalIOController::txtDoutDelay_Change, QString(), delay, 3, true, {}},
        {"delay words", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("x"), delay, 3, true,
         QStringLiteral("txtDoutDelay19_Change(), ") + QStringLiteral("  (Type mismatch)")},
        {"delay too big", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("40000"), delay, 3, true,
         QStringLiteral("txtDoutDelay19_Change(), ") + QStringLiteral("  (Overflow)")},
        {"delay beyond the sensor's byte", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("256"), delay, 3,
         true, QStringLiteral("txtDoutDelay19_Change(), ") + QStringLiteral("  (Overflow)")},
        {"delay negative", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("-1"), delay, 3, true,
         QStringLiteral("txtDoutDelay19_Change(), ") + QStringLiteral("  (Overflow)")},
        {"delay largest", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("255"), delay, 255, false, {}},
        {"delay again", &DigitalIOController::txtDoutDelay_Change, QStringLiteral("3"), delay, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The error log cleared so each case sees only its own report.
        errors.setLogText(QString());
        state.DataChanged = false;
        (io.get()->*c.change)(19, c.text);
        EXPECT_EQ(c.field(state.Sensor), c.want);
        EXPECT_EQ(state.DataBad, c.bad);
        // A good text marks the record changed, a bad one never does.
        EXPECT_EQ(state.DataChanged, !c.bad);
        if (c.reported.isEmpty())
            EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
        else
            EXPECT_TRUE(errors.logText().contains(c.reported)) << errors.logText().toStdString();
    }
    // The window of terminal 20 takes nothing while its range alarm is off.
    state.DataChanged = false;
    io->txtClow_Change(20, QStringLiteral("5"));
    // Compared with the sensor's stored value: the field did not change.
    EXPECT_EQ(state.Sensor.Clow20, sensorRecord(1).Clow20);
    EXPECT_FALSE(state.DataChanged);

    // Saved, the values are the sensor's.
    ASSERT_TRUE(finish(memory->SaveInfoSub()));
    // After saving, the sensor holds the last accepted values: 12.5, 45 and a delay of 3.
    EXPECT_DOUBLE_EQ(sensorRecord(1).Clow19, 12.5);
    EXPECT_DOUBLE_EQ(sensorRecord(1).Chigh19, 45);
    EXPECT_EQ(sensorRecord(1).DoutDelay19, 3);
}

TEST_F(DigitalIOTest, NothingIsEditedWithoutALoadedRecordOfThePort)
{
    // Start-up defaults: nothing loaded.
    io->chkDoutRange_Click(19, true);
    settle(procedures);
    // Each kind of edit is tried: a tick, the mixing switch and a text box.
    io->chkMixingBack_Click(true);
    io->txtClow_Change(19, QStringLiteral("3"));
    EXPECT_EQ(state.Sensor.DIOMode19, 0);
    EXPECT_EQ(state.Sensor.MixingMode, 0);
    EXPECT_FALSE(state.DataChanged);
    EXPECT_FALSE(io->editable());
    // No "Enabled" line reached the status text.
    EXPECT_TRUE(memoryStatus.text().indexOf(QStringLiteral("Enabled")) < 0);

    // A new head is initialised first.
    kxu.plug(4);
    // A newly plugged head on port 4 is selected and loaded, and still gives no editable record.
    select(4);
    finish(memory->LoadInfoSub());
    EXPECT_FALSE(io->editable());
    // Loaded, then the link closed: no edits either.
    load(1);
    EXPECT_TRUE(io->editable());
    // Closing the link takes editing away again even with the record loaded.
    connection.cmdClose_Click();
    EXPECT_FALSE(io->editable());
}

TEST_F(DigitalIOTest, TheMixingSystemIsSwitchedAndItsSpikeChosen)
{
    load(3);
    ASSERT_EQ(state.Sensor.MixingMode, 0);
    // Mixing is off, so its options are disabled.
    EXPECT_FALSE(io->mixingEnables().options);
    struct Step {
        const char* what;
        std::function<void(DigitalIOController&)> act;
        int mode;
        Lines lines;
        bool options, values;
        QString ior, conc;
    };
    // Option 2 enables the spike values and shows what is typed; back on option 1 the shown texts
    // return to 1.35356 and 31.00, while the typed values stay in the record, as checked after the
    // loop.
    const Step steps[] = {
        {"on", [](DigitalIOController& c) { c.chkMixingBack_Click(true); }, 1,
         {QStringLiteral("Enabled Mixing System")}, true, false, QStringLiteral("1.35356"), QStringLiteral("31.00")},
        {"option 2", [](DigitalIOController& c) { c.optMixingSpike_Click(2); }, 2,
         {QStringLiteral("Don't use P2 for Mixing")}, true, true, QStringLiteral("1.35356"), QStringLiteral("31.00")},
        {"ior", [](DigitalIOController& c) { c.txtMixingIOR_Change(QStringLiteral("1.3612")); }, 2, {}, true, true,
         QStringLiteral("1.3612"), QStringLiteral("31.00")},
        {"conc", [](DigitalIOController& c) { c.txtMixingConc_Change(QStringLiteral("12.5")); }, 2, {}, true, true,
         QStringLiteral("1.3612"), QStringLiteral("12.5")},
        {"option 1", [](DigitalIOController& c) { c.optMixingSpike_Click(1); }, 1,
         {QStringLiteral("Use P2 for Mixing")}, true, false, QStringLiteral("1.35356"), QStringLiteral("31.00")},
        {"off", [](DigitalIOController& c) { c.chkMixingBack_Click(false); }, 0,
         {QStringLiteral("Disabled Mixing System")}, false, false, QStringLiteral("1.35356"),
         QStringLiteral("31.00")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QString before = log();
        state.DataChanged = false;
        s.act(*io);
        EXPECT_EQ(state.Sensor.MixingMode, s.mode);
        EXPECT_EQ(linesSince(before), s.lines);
        // Every step marks the record changed, a typed value as much as a switch.
        EXPECT_TRUE(state.DataChanged);
        EXPECT_EQ(io->mixingEnables().options, s.options);
        EXPECT_EQ(io->mixingEnables().values, s.values);
        EXPECT_EQ(io->mixing().ior, s.ior);
        EXPECT_EQ(io->mixing().conc, s.conc);
    }
    // The record kept the typed values through option 1 and off.
    EXPECT_DOUBLE_EQ(state.Sensor.MixingIoR, 1.3612);
    EXPECT_DOUBLE_EQ(state.Sensor.MixingConc, 12.5);

    // Option 2 saved and loaded again shows the stored spike chemical.
    io->chkMixingBack_Click(true);
    io->optMixingSpike_Click(2);
    // Saved and loaded back, the texts come from the stored values, 1.36120 with five decimals and
    // 12.50 with two, and the load leaves nothing marked changed.
    ASSERT_TRUE(finish(memory->SaveInfoSub()));
    ASSERT_TRUE(finish(memory->LoadInfoSub()));
    EXPECT_EQ(state.Sensor.MixingMode, 2);
    EXPECT_TRUE(io->mixing().back);
    EXPECT_EQ(io->mixing().option, 2);
    EXPECT_EQ(io->mixing().ior, QStringLiteral("1.36120"));
    EXPECT_EQ(io->mixing().conc, QStringLiteral("12.50"));
    EXPECT_FALSE(state.DataChanged);
}

TEST_F(DigitalIOTest, ARecordIsShownWithItsModesWindowsAndCaptions)
{
    load(1);
    struct Case {
        int mode;
        TerminalTicks ticks;
    };
    // Ticks per mode, in the order range, problem, rezero, retitrate; mode 4 ticks both alarms,
    // and only the input modes 5 and 6 disable the range alarm.
    const Case cases[] = {
        {0, {}}, {2, {true, false, false, false}}, {3, {false, true, false, false}},
        {4, {true, true, false, false}}, {5, {false, false, true, false}}, {6, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The record is set directly, so SetUpIOInfo redraws the page from it.
        state.Sensor.DIOMode20 = int16_t(c.mode);
        io->SetUpIOInfo();
        EXPECT_TRUE(io->terminal(20).ticks == c.ticks);
        const bool input = c.mode >= 5;
        EXPECT_EQ(io->enables(20).range, !input);
    }
    // Concentration windows show two decimals: 12.345 shows as 12.35 and 99.994 as 99.99.
    state.Sensor.Clow19 = 12.345;
    state.Sensor.Chigh19 = 99.994;
    state.Sensor.DoutDelay19 = 12;
    state.Sensor.ShowIoR = 0;
    io->SetUpIOInfo();
    EXPECT_EQ(io->terminal(19).low, QStringLiteral("12.35"));
    EXPECT_EQ(io->terminal(19).high, QStringLiteral("99.99"));
    EXPECT_EQ(io->terminal(19).delay, QStringLiteral("12"));
    EXPECT_EQ(io->limitsCaption(), SensorText::DoutConcCaption);
    EXPECT_EQ(io->rangeCaption(), QStringLiteral("Alarm outside concentration range"));

    // An IoR@20 window is shown to its own resolution, not rounded to 1.33.
    state.Sensor.ShowIoR = 1;
    // IoR windows show five decimals: 1.345 shows as 1.34500.
    state.Sensor.Clow19 = 1.33312;
    state.Sensor.Chigh19 = 1.345;
    io->SetUpIOInfo();
    EXPECT_EQ(io->terminal(19).low, QStringLiteral("1.33312"));
    EXPECT_EQ(io->terminal(19).high, QStringLiteral("1.34500"));
    EXPECT_EQ(io->limitsCaption(), SensorText::DoutIoRCaption);
    EXPECT_EQ(io->rangeCaption(), QStringLiteral("Alarm outside IoR@20 range"));

    // The show-IoR switch of the sensor page renames the alarm at once.
    memory->chkShowIoR_Click(false);
    // Caption and window follow at once, without SetUpIOInfo: 1.33312 now shows as 1.33.
    EXPECT_EQ(io->rangeCaption(), QStringLiteral("Alarm outside concentration range"));
    EXPECT_EQ(io->terminal(19).low, QStringLiteral("1.33"));
}

}
