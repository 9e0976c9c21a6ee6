// The multi-sensor batches on the simulated box (sensors on P1 to P3, a new
// head on P4): every port loaded, corrected and written through the sensor
// page's writer; progress, cancel between ports, and what each port got;
// the link held for the batch's exchanges and free under its question.
#include "Finish.h"
#include "CalibrationFixture.h"
#include "FaultPlan.h"
#include "calibration/CalibrationTables.h"
#include "link/ProtocolTrace.h"
#include "sensor/SensorHistory.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Outcome = CalibrationBatches::PortOutcome;

// The commands of the exchanges as they end.
struct CommandLog : TraceSink {
    std::vector<int> commands;
    void record(const TraceEntry& entry) override { commands.push_back(entry.command); }
};

class CalibrationBatchesTest : public ::testing::Test, public SimCalibration {
protected:
    void SetUp() override
    {
        kxu.plug(4);   // a new head: its memory is not a calibrated record
        open();
        ASSERT_TRUE(line.isOpen());
    }
    QStringList logLines() const { return memoryStatus.text().split(QStringLiteral("\r\n")); }
    bool logged(const QString& line) const { return logLines().contains(line); }
    int factoryPointsOf(int port) const
    {
        return int(CalTable::usedSlots(kxu.sensor(port)->record(), CalTable::Kind::Factory).size());
    }
    void expectTabsUsable()
    {
        for (bool on : tabs.enabled)
            EXPECT_TRUE(on);
        EXPECT_FALSE(batches().running());
        EXPECT_FALSE(memory->busy());
        EXPECT_FALSE(link.held());
    }
};

TEST_F(CalibrationBatchesTest, AReferenceOutsideTheBoundsRunsNothing)
{
    for (const char* typed : {"1.6", "1.0", "abc"}) {
        SCOPED_TRACE(typed);
        const int before = line.commandsWritten();
        batches().SuperCalIoR_Change(QString::fromLatin1(typed));
        batches().SuperCalAdd_Click();
        settle(procedures);
        EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("0 Sensors SuperCaled"));
        EXPECT_EQ(line.commandsWritten(), before);
        EXPECT_EQ(state.DataBad, QByteArray(typed) == "abc");
    }
}

TEST_F(CalibrationBatchesTest, SuperCalAddsOnePointToEverySensorAndSaysWhatEachGot)
{
    const int before[] = {0, factoryPointsOf(1), factoryPointsOf(2), factoryPointsOf(3)};
    const ByteBuffer newHead = kxu.sensor(4)->image();
    QSignalSpy running(&batches(), &CalibrationBatches::runningChanged);
    QSignalSpy progress(&batches(), &CalibrationBatches::progressed);
    QSignalSpy page(&batches(), &CalibrationBatches::calibrationPageRequested);
    std::vector<bool> tabsDuring;
    QObject::connect(&batches(), &CalibrationBatches::progressed, [&] { tabsDuring.push_back(tabs.enabled[MainTab::Graph]); });

    batches().SuperCalIoR_Change(QStringLiteral("1.33300"));
    batches().SuperCalAdd_Click();
    settle(procedures);

    for (int port = 1; port <= 3; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(batches().outcome(port), Outcome::Written);
        EXPECT_EQ(factoryPointsOf(port), before[port] + 1);
        EXPECT_DOUBLE_EQ(kxu.sensor(port)->record().FactoryIoR[before[port] + 1], 1.333);
        EXPECT_TRUE(logged(QStringLiteral("Verified Sensor #%1: memory reads back as written").arg(port)));
        EXPECT_TRUE(logged(QStringLiteral("Sensor #%1: written and verified").arg(port)));
    }
    EXPECT_EQ(batches().outcome(4), Outcome::NotLoaded);
    EXPECT_TRUE(kxu.sensor(4)->image() == newHead);
    EXPECT_TRUE(logged(QStringLiteral("Super Cal Beginning...")));
    EXPECT_TRUE(logged(QStringLiteral("Sensor #4: untouched (no sensor or its memory not read)")));
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("3 Sensors SuperCaled"));

    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    // The bar only moves forward, through every port, to the end.
    int last = 0;
    bool sawPort3 = false;
    for (const QList<QVariant>& p : progress) {
        EXPECT_GE(p.at(1).toInt(), last);
        last = p.at(1).toInt();
        sawPort3 |= p.at(0).toString() == QStringLiteral("SuperCal: Sensor #3 of 4, taking the calibration point");
    }
    EXPECT_TRUE(sawPort3);
    EXPECT_EQ(last, 1000);
    ASSERT_FALSE(tabsDuring.empty());
    EXPECT_FALSE(tabsDuring.front());   // the other tabs were off while it ran
    ASSERT_GE(page.count(), 1);
    EXPECT_EQ(page.last().at(0).toInt(), 4);
    // The last port processed is selected.
    EXPECT_EQ(memory->selectedPort(), 4);
    expectTabsUsable();
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

// A batch holds the link from each port's load to its write: the image it
// loaded is the sensor's present memory, so the backup is that image and
// the memory is read twice per sensor (the load and the read-back), not a
// third time before the write. A save on its own reads again first.
TEST_F(CalibrationBatchesTest, ABatchBacksUpTheImageItLoadedWithoutReadingItAgain)
{
    std::array<ByteBuffer, 5> before;
    for (int port = 1; port <= 3; ++port)
        before[size_t(port)] = kxu.sensor(port)->image();
    CommandLog exchanges;
    transport.setTrace(&exchanges);
    batches().SuperCalIoR_Change(QStringLiteral("1.33300"));
    batches().SuperCalAdd_Click();
    settle(procedures);
    transport.setTrace(nullptr);
    auto reads = [&](int port) {
        return std::count(exchanges.commands.begin(), exchanges.commands.end(), Cmd::port(port, Cmd::SubReadMemory));
    };
    for (int port = 1; port <= 3; ++port) {
        SCOPED_TRACE(port);
        ASSERT_EQ(batches().outcome(port), Outcome::Written);
        EXPECT_EQ(reads(port), 2);
        const QStringList backups = QDir(dir.path() + QStringLiteral("/backups")).entryList({QStringLiteral("*_P%1.RX410").arg(port)});
        ASSERT_EQ(backups.size(), 1);
        QFile f(dir.path() + QStringLiteral("/backups/") + backups.first());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(reinterpret_cast<const char*>(before[size_t(port)].data()), ByteBuffer::Size));
    }

    exchanges.commands.clear();
    transport.setTrace(&exchanges);
    ASSERT_TRUE(load(2));
    state.Sensor.Comments = QStringLiteral("edited after the batch");
    state.DataChanged = true;
    EXPECT_TRUE(finish(memory->SaveInfoSub()));
    transport.setTrace(nullptr);
    EXPECT_EQ(reads(2), 3);   // the load, the present memory before the write, the read-back
}

TEST_F(CalibrationBatchesTest, ASensorThatFailsTwiceStopsSuperCal)
{
    const ByteBuffer p2 = kxu.sensor(2)->image();
    const ByteBuffer p3 = kxu.sensor(3)->image();
    Fault silent;
    silent.kind = FaultKind::NoReply;
    silent.count = 2;
    silent.command = Cmd::port(2, Cmd::SubFactoryReading);
    kxu.faults().add(silent);

    batches().SuperCalAdd_Click();

    settle(procedures);

    EXPECT_EQ(batches().outcome(1), Outcome::Written);
    EXPECT_EQ(batches().outcome(2), Outcome::NoChange);
    EXPECT_EQ(batches().outcome(3), Outcome::NotReached);
    EXPECT_TRUE(kxu.sensor(2)->image() == p2);
    EXPECT_TRUE(kxu.sensor(3)->image() == p3);
    EXPECT_TRUE(logged(QStringLiteral("SuperCal: Comm Problem?")));
    EXPECT_TRUE(logged(QStringLiteral("Sensor #2: untouched (no calibration point taken)")));
    EXPECT_TRUE(logged(QStringLiteral("Sensor #3: untouched (not reached)")));
    for (const QString& l : logLines())
        EXPECT_FALSE(l.endsWith(QStringLiteral("Sensors SuperCaled"))) << l.toStdString();
    expectTabsUsable();
}

TEST_F(CalibrationBatchesTest, ACancelEndsTheBatchAfterThePortUnderWay)
{
    const ByteBuffer p3 = kxu.sensor(3)->image();
    QObject::connect(&batches(), &CalibrationBatches::progressed, [this](const QString& step, int) {
        if (step.contains(QStringLiteral("Sensor #2 of 4")))
            batches().cancel();
    });
    batches().SuperReZero_Click();
    settle(procedures);

    EXPECT_EQ(batches().outcome(1), Outcome::Written);
    EXPECT_EQ(batches().outcome(2), Outcome::Written);   // finished and verified
    EXPECT_EQ(batches().outcome(3), Outcome::Cancelled);
    EXPECT_EQ(batches().outcome(4), Outcome::Cancelled);
    EXPECT_TRUE(kxu.sensor(3)->image() == p3);
    EXPECT_TRUE(logged(QStringLiteral("Super ReZero cancelled after Sensor #2")));
    EXPECT_TRUE(logged(QStringLiteral("Sensor #2: written and verified")));
    EXPECT_TRUE(logged(QStringLiteral("Sensor #3: untouched (cancelled)")));
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("2 Sensors ReZeroed"));
    expectTabsUsable();
}

TEST_F(CalibrationBatchesTest, SuperReZeroSavesASensorInAirAsItsRecordStands)
{
    kxu.setInAir(2, true);
    const double p2Offset = kxu.sensor(2)->record().ReZeroCoeff;
    batches().SuperReZero_Click();
    settle(procedures);
    EXPECT_TRUE(logged(QStringLiteral("Sensor 2 in air?")));
    EXPECT_EQ(batches().outcome(2), Outcome::Written);
    EXPECT_EQ(kxu.sensor(2)->record().ReZeroCoeff, p2Offset);
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("3 Sensors ReZeroed"));
    // The others now read their reference.
    for (int port : {1, 3}) {
        SCOPED_TRACE(port);
        clock.advance(5000);
        kxu.advanceTo(clock.ticks());
        EXPECT_NEAR(kxu.readings(port).averaged.ior20, kxu.sensor(port)->record().RezeroRef, 0.0003);
    }
    expectTabsUsable();
}

// Each sensor's history names the batch that wrote it.
TEST_F(CalibrationBatchesTest, EachSensorsHistoryNamesTheBatchThatWroteIt)
{
    batches().SuperReZero_Click();
    settle(procedures);
    for (int port = 1; port <= 3; ++port) {
        SCOPED_TRACE(port);
        ASSERT_EQ(batches().outcome(port), Outcome::Written);
        const SensorHistory::Read h = SensorHistory::read(
            SensorHistory::historyPath(dir.path(), state.PortIdent[size_t(port)][0].trimmed()));
        ASSERT_EQ(h.records.size(), 1) << h.error.toStdString();
        EXPECT_EQ(h.records[0][QStringLiteral("operation")].toString(), QStringLiteral("ReZero All Sensors"));
        EXPECT_EQ(h.records[0][QStringLiteral("port")].toInt(), port);
        EXPECT_EQ(h.records[0][QStringLiteral("outcome")].toString(), QStringLiteral("written"));
    }
}

// A batch that writes every sensor asks once, naming them, with Cancel as
// the answer Enter gives; Cancel writes nothing.
TEST_F(CalibrationBatchesTest, ABatchAsksOnceNamingTheSensorsItWillWrite)
{
    std::array<ByteBuffer, 5> before;
    for (int port = 1; port <= 4; ++port)
        before[size_t(port)] = kxu.sensor(port)->image();
    const int questions = int(dialogs.asked.size());
    dialogs.answers.push_back(MsgAnswer::Cancel);
    batches().SuperReZero_Click();
    settle(procedures);
    ASSERT_EQ(int(dialogs.asked.size()), questions + 1);
    const ScriptedDialogs::Asked& asked = *dialogs.last();
    EXPECT_EQ(asked.title, QStringLiteral("ReZero All Sensors"));
    EXPECT_EQ(asked.byDefault, MsgDefault::Safe);
    for (int port = 1; port <= 3; ++port) {
        const QString serial = state.PortIdent[size_t(port)][0].trimmed();
        ASSERT_FALSE(serial.isEmpty());
        EXPECT_TRUE(asked.text.contains(QStringLiteral("P%1 (%2)").arg(port).arg(serial))) << asked.text.toStdString();
    }
    for (int port = 1; port <= 4; ++port)
        EXPECT_TRUE(kxu.sensor(port)->image() == before[size_t(port)]) << port;
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("ReZero All Sensors not started: nothing written"));

    batches().SuperCalIoR_Change(QStringLiteral("1.33300"));
    batches().SuperCalAdd_Click();   // OK
    settle(procedures);
    ASSERT_EQ(int(dialogs.asked.size()), questions + 2);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Add Cal Point to All Sensors"));
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("3 Sensors SuperCaled"));
}

TEST_F(CalibrationBatchesTest, UnsavedEditsAreSettledBeforeABatch)
{
    ASSERT_TRUE(load(1));
    chemical().ChemName_Change(QStringLiteral("edited"));
    ASSERT_TRUE(state.DataChanged);
    const int before = line.commandsWritten();
    dialogs.answers.push_back(MsgAnswer::Cancel);
    batches().SuperReZero_Click();
    settle(procedures);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Warning: unsaved changes"));
    EXPECT_EQ(line.commandsWritten(), before);
    EXPECT_EQ(state.Sensor.ChemName, QStringLiteral("edited"));
    EXPECT_TRUE(state.DataChanged);

    dialogs.answers.push_back(MsgAnswer::Yes);   // saved to port 1 first
    batches().SuperReZero_Click();
    settle(procedures);
    EXPECT_EQ(kxu.sensor(1)->record().ChemName.trimmed(), QStringLiteral("edited"));
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("3 Sensors ReZeroed"));
}

// The unsaved-edits question is asked without the link: polling goes on
// while it is open (a cycle exchanges with the box under it), and the batch
// begins only after the answer, then holds the link to its end.
TEST_F(CalibrationBatchesTest, TheUnsavedEditsQuestionIsOpenWhilePollingGoesOn)
{
    ASSERT_TRUE(load(1));
    chemical().ChemName_Change(QStringLiteral("edited"));
    line.setReplyDelayMs(20);   // every exchange waits for its reply
    dialogs.answerLater = true;
    dialogs.answers.push_back(MsgAnswer::Yes);
    int looked = 0;
    dialogs.onAsked = [&](const ScriptedDialogs::Asked& asked) {
        if (asked.title != QStringLiteral("Warning: unsaved changes"))
            return;   // the batch's own question follows
        QTimer::singleShot(0, [&] {   // the question is still open
            ++looked;
            EXPECT_FALSE(link.held());
            EXPECT_TRUE(link.tmrGetMore().isActive());
            EXPECT_FALSE(batches().running());
            EXPECT_TRUE(tabs.enabled[MainTab::Graph]);
            EXPECT_TRUE(state.DataChanged);
            ASSERT_TRUE(link.pollBegin());
            EXPECT_TRUE(finish(protocol.liveData(Exchanges::LiveLong)));
            link.pollEnd();
        });
    };
    int steps = 0;
    bool heldThroughout = true;
    QObject::connect(&batches(), &CalibrationBatches::progressed, [&] {
        ++steps;
        heldThroughout &= link.held() && !link.tmrGetMore().isActive();
    });
    batches().SuperReZero_Click();
    EXPECT_FALSE(batches().running());
    settle(procedures);

    EXPECT_EQ(looked, 1);
    EXPECT_EQ(kxu.sensor(1)->record().ChemName.trimmed(), QStringLiteral("edited"));
    EXPECT_GT(steps, 4);
    EXPECT_TRUE(heldThroughout);
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("3 Sensors ReZeroed"));
    EXPECT_TRUE(link.tmrGetMore().isActive());   // polling again
    expectTabsUsable();
}

// Cancel pressed while the batch waits for the box ends it at the next
// port: the port under way is written and verified only when its work came
// through, and no exchange with a later port follows.
TEST_F(CalibrationBatchesTest, ACancelWhileTheBatchWaitsForAReplyEndsItBeforeTheNextPort)
{
    struct Case {
        const char* what;
        QString stepText;     // the step under way when Cancel is pressed
        int awaited;          // the command whose reply the batch then waits for
        bool silent;          // that reply never comes
        Outcome port2;
        QString count;
    };
    const Case cases[] = {
        {"the factory reading of Sensor #2", QStringLiteral("SuperCal: Sensor #2 of 4, taking the calibration point"),
         Cmd::port(2, Cmd::SubFactoryReading), false, Outcome::Written, QStringLiteral("2 Sensors SuperCaled")},
        {"the memory of Sensor #2, which never comes", QStringLiteral("SuperCal: Sensor #2 of 4, loading its memory"),
         Cmd::port(2, Cmd::SubReadMemory), true, Outcome::NotLoaded, QStringLiteral("1 Sensors SuperCaled")},
    };
    line.setReplyDelayMs(20);   // every exchange waits for its reply
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ByteBuffer images[] = {{}, kxu.sensor(1)->image(), kxu.sensor(2)->image(), kxu.sensor(3)->image(),
                                     kxu.sensor(4)->image()};
        if (c.silent) {
            Fault silent;
            silent.kind = FaultKind::NoReply;
            silent.count = 0;
            silent.command = c.awaited;
            kxu.faults().add(silent);
        }
        CommandLog exchanges;
        transport.setTrace(&exchanges);
        size_t endedBeforeCancel = 0;
        bool pressed = false;
        const QMetaObject::Connection press =
            QObject::connect(&batches(), &CalibrationBatches::progressed, [&](const QString& step, int) {
                if (pressed || step != c.stepText)
                    return;
                pressed = true;
                QTimer::singleShot(0, [&] {
                    EXPECT_TRUE(transport.busy());   // waiting for the reply
                    endedBeforeCancel = exchanges.commands.size();
                    batches().cancel();
                });
            });
        batches().SuperCalAdd_Click();
        settle(procedures);
        QObject::disconnect(press);
        transport.setTrace(nullptr);
        kxu.faults().clear();

        ASSERT_TRUE(pressed);
        ASSERT_GT(exchanges.commands.size(), endedBeforeCancel);
        EXPECT_EQ(exchanges.commands[endedBeforeCancel], c.awaited);   // the exchange under way
        for (size_t k = endedBeforeCancel; k < exchanges.commands.size(); ++k)
            EXPECT_LT(exchanges.commands[k], Cmd::port(3, 0)) << exchanges.commands[k];
        EXPECT_EQ(batches().outcome(1), Outcome::Written);
        EXPECT_EQ(batches().outcome(2), c.port2);
        EXPECT_EQ(kxu.sensor(2)->image() == images[2], c.port2 != Outcome::Written);
        for (int port : {3, 4}) {
            EXPECT_EQ(batches().outcome(port), Outcome::Cancelled);
            EXPECT_TRUE(kxu.sensor(port)->image() == images[port]);
        }
        EXPECT_TRUE(logged(QStringLiteral("SuperCal cancelled after Sensor #2")));
        EXPECT_EQ(lastLine(memoryStatus.text()), c.count);
        expectTabsUsable();
    }
}

// ------------------------------------------------ the curves of a write

TEST_F(CalibrationBatchesTest, AWriteRefitsTheCurvesAndAFailedFitRefusesIt)
{
    ASSERT_TRUE(load(1));
    const ByteBuffer stored = kxu.sensor(1)->image();
    for (int i = 2; i <= IDChip::ChemPoints; ++i)   // every pair at one IoR@20
        if (state.Sensor.ChemIoR20[i] != 0)
            state.Sensor.ChemIoR20[i] = state.Sensor.ChemIoR20[1];
    memory->markChanged();
    EXPECT_FALSE(finish(memory->SaveInfoSub()));
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("Unable to Save: the chemical calibration fit failed"));
    EXPECT_TRUE(kxu.sensor(1)->image() == stored);
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("GetConcCalCoeff")));

    // Too few pairs on a sensor that shows concentration: warned, saved with
    // the default chemical curve.
    chemical().DeleteAllConcCal_Click();
    EXPECT_TRUE(finish(memory->SaveInfoSub()));
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("410-link Chemical Calibration Warning"));
    for (size_t k = 0; k < 4; ++k)   // seven digits in the memory
        EXPECT_NEAR(kxu.sensor(1)->record().ChemCoeff[k], CalConst::DefaultChemCurve[k], 1e-3);
}

// The default-curve warning of a write is open while the save holds the
// link; a line lost meanwhile refuses the write before anything is sent or
// backed up.
TEST_F(CalibrationBatchesTest, ALineLostUnderTheChemicalWarningRefusesTheWrite)
{
    ASSERT_TRUE(load(1));
    const ByteBuffer stored = kxu.sensor(1)->image();
    chemical().DeleteAllConcCal_Click();
    dialogs.answerLater = true;
    int looked = 0;
    dialogs.onAsked = [&](const ScriptedDialogs::Asked& asked) {
        EXPECT_EQ(asked.title, QStringLiteral("410-link Chemical Calibration Warning"));
        QTimer::singleShot(0, [&] {   // the warning is still open
            ++looked;
            EXPECT_TRUE(link.held());
            line.hangUp();
            connection.LineLost();
        });
    };
    const int sent = line.commandsWritten();
    EXPECT_FALSE(finish(memory->SaveInfoSub()));
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(line.commandsWritten(), sent);
    EXPECT_EQ(lastLine(memoryStatus.text()), QStringLiteral("Unable to Save: the link to the box is not open"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("backups"))).exists());
    EXPECT_TRUE(kxu.sensor(1)->image() == stored);
}

}
