// DefineIO's clearing against the simulated box: every other sensor that
// uses the terminal is loaded, changed and written through the sensor
// page's writer (backup before, verify after), nothing else starts
// meanwhile, and the requesting sensor is reloaded at the end.
#include "Finish.h"
#include "IOFixture.h"
#include "io/IOTexts.h"
#include "core/RuntimeErrors.h"
#include "sensor/IDChipLayout.h"
#include "sensor/MemoryProgress.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorTexts.h"
#include <QFile>
#include <QJsonArray>

namespace {

using Lines = QStringList;

// Adds a record of what held each time the shell announced a sensor change during a clearing, and
// readers for the backup files the clearing writes.
class TerminalClearingTest : public IOFixture {
protected:
    // What was true while the clearing selected each sensor.
    struct During {
        int port = 0;
        // Each default is the opposite of what a clearing must show, so a field the watcher never
        // sets fails its check rather than passing by accident.
        bool pageBusy = false, clearing = false, editable = true, linkHeld = false;
        bool otherTabsEnabled = true, calibrationTabEnabled = false;
        bool userLoadRefused = false, linkRefused = false, nestedAskedNothing = false;
    };
    // One entry per sensorPortChanged signal, in the order the clearing selected the sensors.
    std::vector<During> during;

    // Call this only after the requesting sensor is loaded, or that first selection would be
    // recorded as well and the count of entries would be off by one.
    void watchDuring()
    {
        // The controller is the connection's context object, so the watcher is dropped with it and
        // never runs against a destroyed page.
        QObject::connect(&events, &ShellEvents::sensorPortChanged, io.get(), [this](int port) {
            During d;
            d.port = port;
            d.pageBusy = memory->busy();
            d.clearing = io->clearing();
            d.editable = io->editable();
            d.linkHeld = link.held();
            // One enabled tab among the four is enough to make this true, so a single false proves
            // all four were disabled.
            d.otherTabsEnabled = tabs.enabled[MainTab::Graph] || tabs.enabled[MainTab::Logging]
                || tabs.enabled[MainTab::TIR] || tabs.enabled[MainTab::Connection];
            d.calibrationTabEnabled = tabs.enabled[MainTab::Calibration];
            // The count of commands written to the line before the load tells a refusal by the
            // page apart from a load that reached the box and failed there.
            const int sent = line.commandsWritten();
            d.userLoadRefused = !finish(memory->LoadInfoSub()) && line.commandsWritten() == sent;
            // The link is held by the clearing, so taking it must fail; finish runs the take to
            // its end before its result is read.
            d.linkRefused = !finish(link.take()).held();
            // A second DefineIO, on pin 20, started inside the clearing must return without asking
            // anything; the dialog counts before and after show that it did.
            const size_t asked = dialogs.asked.size();
            finish(io->DefineIO(20, TerminalKind::Output, 1));
            d.nestedAskedNothing = dialogs.asked.size() == asked;
            during.push_back(d);
        });
    }
    // A missing or unreadable file gives an empty array, so the comparison with the image fails
    // instead of the test stopping.
    QByteArray backupBytes(const QString& name) const
    {
        QFile f(dir.filePath(QStringLiteral("backups/") + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Exactly ByteBuffer::Size bytes are taken, the length a whole image backup is compared at.
    static QByteArray bytesOf(const ByteBuffer& image)
    {
        return QByteArray(reinterpret_cast<const char*>(image.data()), ByteBuffer::Size);
    }
};

TEST_F(TerminalClearingTest, ClearingWritesEachOtherSensorWithABackupAndAVerify)
{
    // P1 uses neither terminal, so ticking range on 19 asks for mode 2, an output; P2's mode 5 and
    // P3's mode 6 are inputs on 19 and so conflict with it.
    setTerminals(1, 0, 0);
    setTerminals(2, 5, 3);   // remote rezero on 19, problem alarm on 20 (kept)
    setTerminals(3, 6, 0);   // remote retitrate on 19
    // Taken before the clearing, to compare each backup with what the sensor held before it was
    // written.
    const ByteBuffer before2 = kxu.sensor(2)->image();
    const ByteBuffer before3 = kxu.sensor(3)->image();
    const IDChip record2 = sensorRecord(2);
    load(1);
    watchDuring();
    const QString before = log();
    // One Ok for each of the two messages the clearing asks before it starts.
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};

    // settle runs every queued procedure, so the whole clearing and the reload of P1 are over
    // before anything below is checked.
    io->chkDoutRange_Click(19, true);
    settle(procedures);

    // The sensors' memories changed on terminal 19 only.
    const IDChip after2 = sensorRecord(2);
    EXPECT_EQ(after2.DIOMode19, 0);
    EXPECT_EQ(after2.DIOMode20, 3);
    // The serial number, comments, coefficients and Clow20 must come back unchanged, so a write
    // that rebuilt the record from defaults would fail here.
    EXPECT_EQ(after2.SerialNumber, record2.SerialNumber);
    EXPECT_EQ(after2.Comments, record2.Comments);
    EXPECT_EQ(after2.FactoryCoeff, record2.FactoryCoeff);
    EXPECT_EQ(after2.Clow20, record2.Clow20);
    EXPECT_EQ(sensorRecord(3).DIOMode19, 0);

    // Each was backed up as it was before the write.
    const QStringList files = backups();
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    // The listing's order is not fixed, so P2's file may be either of the two.
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("_P2.RX410")) || files[1].endsWith(QStringLiteral("_P2.RX410")));
    for (const QString& f : files)
        EXPECT_EQ(backupBytes(f), bytesOf(f.endsWith(QStringLiteral("_P2.RX410")) ? before2 : before3)) << f.toStdString();

    // The report: both cleared and verified.
    ASSERT_TRUE(io->lastClearing().has_value());
    const ClearingReport& r = *io->lastClearing();
    EXPECT_EQ(r.cleared, 2);
    EXPECT_TRUE(r.tableRefreshed);
    ASSERT_EQ(r.sensors.size(), 2u);
    for (const ClearedSensor& c : r.sensors) {
        EXPECT_EQ(c.outcome, ClearedSensor::Outcome::Cleared) << c.port;
        EXPECT_TRUE(QFile::exists(c.backupPath)) << c.port;
    }
    const QStringList report = io->clearingLines();
    // Five lines: the header, one line per cleared sensor, the count, and the note that the pin is
    // now free.
    ASSERT_EQ(report.size(), 5);
    EXPECT_EQ(report[0], QStringLiteral("Last clearing of pin 19 (asked for by Sensor #1):"));
    EXPECT_TRUE(report[1].startsWith(QStringLiteral("Sensor #2: cleared and verified; backup backups"))) << report[1].toStdString();
    EXPECT_EQ(report[3], QStringLiteral("2 Sensor IO Config(s) Cleared"));
    EXPECT_EQ(report[4], QStringLiteral("Pin 19 is now used by no other sensor: tick its box again to use it for Sensor #1."));

    // The log: the clearing, each sensor loaded, written and verified, the
    // requesting sensor reloaded, and the count last.
    const QStringList lines = linesSince(before);
    // indexOf gives -1 for a missing line, and sel2 > 0 below rules that out for P2's selection
    // and also the first line.
    ASSERT_GE(lines.size(), 8) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("Clearing IO Configs"));
    const int sel2 = int(lines.indexOf(QStringLiteral("Selected Sensor #2")));
    const int ver2 = int(lines.indexOf(QStringLiteral("Verified Sensor #2: memory reads back as written")));
    const int clr2 = int(lines.indexOf(QStringLiteral("Pin 19 cleared on Sensor #2")));
    const int clr3 = int(lines.indexOf(QStringLiteral("Pin 19 cleared on Sensor #3")));
    // lastIndexOf finds the reselection of P1 at the end of the clearing.
    const int sel1 = int(lines.lastIndexOf(QStringLiteral("Selected Sensor #1")));
    // Each sensor is logged as cleared only after its verify, P2 before P3, and P1 is selected
    // again last of all.
    EXPECT_TRUE(sel2 > 0 && sel2 < ver2 && ver2 < clr2 && clr2 < clr3 && clr3 < sel1)
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (Lines{QStringLiteral("Loaded Sensor #1"), QStringLiteral("2 Sensor IO Config(s) Cleared")}));

    // The table as the box now reports it; the requesting sensor reloaded,
    // its box not ticked (the user ticks it again, now free of conflict).
    EXPECT_EQ(tableMode(2, 19), 0);
    EXPECT_EQ(tableMode(3, 19), 0);
    // P2's problem alarm on 20 (mode 3) outlasts the refresh because only pin 19 was written.
    EXPECT_EQ(tableMode(2, 20), 3);
    EXPECT_EQ(state.RecordPort, 1);
    EXPECT_EQ(memory->selectedPort(), 1);
    // The reload of P1 leaves no unsaved edit behind it.
    EXPECT_FALSE(state.DataChanged);
    EXPECT_FALSE(io->terminal(19).ticks.range);
    // With no answers queued, any message at all would be noticed; none comes because no other
    // sensor uses 19 any more, and P1 gets mode 2.
    dialogs.answers.clear();
    const size_t asked = dialogs.asked.size();
    io->chkDoutRange_Click(19, true);
    settle(procedures);
    EXPECT_EQ(state.Sensor.DIOMode19, 2);
    EXPECT_EQ(dialogs.asked.size(), asked);

    // Meanwhile nothing else could start, and afterwards all is given back.
    ASSERT_EQ(during.size(), 3u);   // P2, P3, then P1 again
    for (const During& d : during) {
        SCOPED_TRACE(d.port);
        EXPECT_TRUE(d.pageBusy);
        EXPECT_TRUE(d.clearing);
        EXPECT_FALSE(d.editable);
        EXPECT_TRUE(d.linkHeld);
        EXPECT_FALSE(d.otherTabsEnabled);
        // The calibration tab stays enabled while the four others are shut, the page itself being
        // on it.
        EXPECT_TRUE(d.calibrationTabEnabled);
        EXPECT_TRUE(d.userLoadRefused);
        EXPECT_TRUE(d.linkRefused);
        EXPECT_TRUE(d.nestedAskedNothing);
    }
    EXPECT_FALSE(memory->busy());
    EXPECT_FALSE(io->clearing());
    EXPECT_FALSE(link.held());
    // Every main tab is enabled again once the clearing is over.
    for (bool enabled : tabs.enabled)
        EXPECT_TRUE(enabled);
    // The tab strip is left on the Digital I/O page.
    EXPECT_EQ(calTabs.current, CalibrationTabs::DigitalIO);
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

TEST_F(TerminalClearingTest, EachClearedSensorsHistoryNamesTheClearingAndWhatItChanged)
{
    setTerminals(1, 0, 0);
    setTerminals(2, 5, 3);
    load(1);
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    io->chkDoutRange_Click(19, true);
    settle(procedures);
    ASSERT_TRUE(io->lastClearing().has_value());
    // The history file is found from the fixture's folder and P2's serial number as the box
    // reported it, trimmed.
    const SensorHistory::Read h = SensorHistory::read(
        SensorHistory::historyPath(dir.path(), state.PortIdent[2][0].trimmed()));
    // P2 alone was written, so its history gains exactly one record.
    ASSERT_EQ(h.records.size(), 1) << h.error.toStdString();
    EXPECT_EQ(h.records[0][QStringLiteral("operation")].toString(), QStringLiteral("Terminal clearing"));
    QStringList changes;
    for (const QJsonValue& v : h.records[0][QStringLiteral("changes")].toArray())
        changes << v.toString();
    // Only the field that changed is listed: DIOMode20 kept its 3, so it does not appear.
    EXPECT_EQ(changes, QStringList{QStringLiteral("DIOMode19 5 -> 0")});
}

TEST_F(TerminalClearingTest, AClearingKeepsTheCalibrationCurvesTheClearedSensorHolds)
{
    // P2 uses pin 19 for remote rezero; its stored curves are not exactly
    // the fit of its points. A pin change must not move its readings.
    IDChip chip = sensorRecord(2);
    // Moving the first factory and chemical coefficients takes them off any fit of the stored
    // points, so a write that refitted would change these bytes.
    chip.DIOMode19 = 5;
    chip.FactoryCoeff[0] += 0.0234;
    chip.ChemCoeff[0] += 1.5;
    ByteBuffer image;
    ASSERT_TRUE(IDChipEncode(chip, image, errors, clock.now()));
    ASSERT_TRUE(kxu.storeImage(2, image));
    setTerminals(1, 0, 0);
    load(1);
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};

    io->chkDoutRange_Click(19, true);
    settle(procedures);

    ASSERT_TRUE(io->lastClearing().has_value());
    ASSERT_EQ(io->lastClearing()->cleared, 1);
    const ByteBuffer after = kxu.sensor(2)->image();
    EXPECT_EQ(sensorRecord(2).DIOMode19, 0);
    // The span runs from the first factory coefficient byte to 16 bytes past the start of the
    // chemical coefficients.
    const int from = IDChipLayout::PosFactoryCoeff, to = IDChipLayout::PosChemCoeff + 16;
    // after is P2's image once cleared, image the one stored before, so any moved coefficient byte
    // stops the test at its first difference.
    for (int i = from; i < to; ++i)
        ASSERT_EQ(after(i), image(i)) << "coefficient byte " << i;
}

TEST_F(TerminalClearingTest, AClearingThatFindsNoOtherSensorLogsNoneAfterTheRefresh)
{
    // Terminal 19: only P1 (range alarm). The kept table says otherwise until the refresh.
    load(1);
    // Writing these directly does not count as a read of the box, so the clearing's refresh at the
    // end reads the box again and replaces them.
    state.PortStatusA = {0, 2, 0, 0, 0};
    state.PortStatusB = {0, 0, 0, 0, 0};
    const QString before = log();
    dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    finish(io->DefineIO(19, TerminalKind::Output, 1));

    ASSERT_EQ(dialogs.asked.size(), 2u);
    // The list after "sensor(s)" is empty, no other sensor using pin 19 as an input.
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Digital IO Conflict: Cannot assign pin 19 as an output\r\n for "
                                                    "sensor 1. Pin assigned as input for sensor(s)"));
    // No sensor is selected between the start and the count except P1, which is reloaded.
    EXPECT_EQ(linesSince(before), (Lines{QStringLiteral("Clearing IO Configs"), QStringLiteral("Selected Sensor #1"),
                                         QStringLiteral("Loaded Sensor #1"),
                                         QStringLiteral("0 Sensor IO Config(s) Cleared")}));
    // The 0 written at the start of the test is gone: the refresh took P2's 3 from the box again.
    EXPECT_EQ(tableMode(2, 20), 3);   // read again from the box
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(io->lastClearing()->cleared, 0);
    // value(1) gives an empty string rather than failing if the report is shorter.
    EXPECT_EQ(io->clearingLines().value(1), QStringLiteral("no other sensor used the pin"));
    EXPECT_EQ(state.RecordPort, 1);
}

TEST_F(TerminalClearingTest, ASensorNotLoadedOrNotWrittenIsNotCounted)
{
    // One fault of the box per case, with what it must do to P2's outcome, the count, the backups
    // and the sensor's memory.
    struct Case {
        const char* what;
        std::function<void(KxuBox&)> fault;
        ClearedSensor::Outcome outcome;
        int cleared;
        int backups;
        int sensorMode;   // terminal 19 of P2 afterwards (-1: no sensor)
        QString why;      // part of the report's reason
    };
    const Case cases[] = {
        {"unplugged", [](KxuBox& k) { k.unplug(2); }, ClearedSensor::Outcome::NotLoaded, 0, 0, -1,
         QStringLiteral("No Sensor #2")},
        {"verify fails twice",
         [](KxuBox& k) {
             // A WriteAlter fault with count 2 alters byte 200 after two writes to P2, so both
             // verifies fail and P2 is not counted, though each attempt left a backup.
             Fault f;
             f.kind = FaultKind::WriteAlter;
             f.count = 2;
             f.port = 2;
             f.alterAt = 200;
             k.faults().add(f);
         },
         ClearedSensor::Outcome::NotWritten, 0, 2, 0, QStringLiteral("Verify failed: memory differs at byte 200")},
        {"verify fails once",
         [](KxuBox& k) {
             // With count 1 only the first write is altered: the second verifies, so P2 is counted
             // once and both attempts left a backup.
             Fault f;
             f.kind = FaultKind::WriteAlter;
             f.count = 1;
             f.port = 2;
             f.alterAt = 200;
             k.faults().add(f);
         },
         ClearedSensor::Outcome::Cleared, 1, 2, 0, {}},
        {"begin-write unanswered twice", [](KxuBox& k) { k.faults().add({FaultKind::NoReply, 2, Cmd::port(2, Cmd::SubBeginWrite)}); },
         ClearedSensor::Outcome::NotWritten, 0, 2, 5, QStringLiteral("Firmware: no sensor #2")},
        // Last: the memory stays unreadable.
        {"a memory this program cannot read", [](KxuBox& k) { k.setFormatCode(2, 201); },
         ClearedSensor::Outcome::NotLoaded, 0, 0, -1, QStringLiteral("not readable by this program")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults and backups are reset each round, so every case's counts are its own.
        kxu.faults().clear();
        QDir(dir.filePath(QStringLiteral("backups"))).removeRecursively();
        setTerminals(1, 0, 0);
        setTerminals(2, 5, 0);
        load(1);
        // The fault is added only after load(1), so the load of P1 is never affected by it.
        c.fault(kxu);
        dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        finish(io->DefineIO(19, TerminalKind::Output, 1));

        ASSERT_TRUE(io->lastClearing().has_value());
        const ClearingReport& r = *io->lastClearing();
        ASSERT_EQ(r.sensors.size(), 1u);
        EXPECT_EQ(r.sensors[0].outcome, c.outcome);
        EXPECT_EQ(r.cleared, c.cleared);
        EXPECT_TRUE(r.sensors[0].why.contains(c.why)) << r.sensors[0].why.toStdString();
        EXPECT_EQ(backups().size(), c.backups);
        // The count is always the last line of the log, zero included.
        EXPECT_EQ(lastLines(log(), 1), Lines{IOText::cleared(c.cleared)});
        // A sensorMode of -1 skips this check where P2 is unplugged or cannot be read.
        if (c.sensorMode >= 0) {
            EXPECT_EQ(sensorRecord(2).DIOMode19, c.sensorMode);
        }
        EXPECT_EQ(state.RecordPort, 1);
        EXPECT_FALSE(memory->busy());
        // Plugging P2 back in lets the next case's setTerminals find it.
        kxu.plug(2);
    }
}

// The line lost in the middle of a clearing: the sensor being written is
// not counted, whatever it holds now (its write was not verified), it is not
// written a second time on a line that is gone, the sensors after it are not
// loaded, the table is not read again, and everything is given back.
TEST_F(TerminalClearingTest, ALineLostInTheMiddleCountsNothingThatWasNotVerified)
{
    struct Case {
        QString phase;    // the phase of P2's write the line goes in
        int sensorMode;   // P2's terminal 19 afterwards, as the sensor holds it
    };
    const Case cases[] = {
        {SensorText::Phase::Writing, 5},     // the block never went
        {SensorText::Phase::Verifying, 0},   // written and confirmed; the read-back never came
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase.toStdString());
        // The previous case hung the line up, so it is opened again first.
        if (!line.isOpen()) {
            connection.cmdOpen_Click();
            settle(procedures);
            ASSERT_TRUE(line.isOpen());
        }
        QDir(dir.filePath(QStringLiteral("backups"))).removeRecursively();
        setTerminals(1, 0, 0);
        setTerminals(2, 5, 0);
        setTerminals(3, 6, 0);
        load(1);
        bool lost = false;
        // Hangs up the line the first time P2's write reaches the case's phase, then reports the
        // loss as a device I/O error, as the transport would.
        const QMetaObject::Connection hook = QObject::connect(
            &memory->progress(), &MemoryProgress::changed, io.get(), [&](int, int, const QString& phase) {
                // lost makes this fire once, and the port check keeps it off the loads of P1 and
                // P3.
                if (!lost && phase == c.phase && memory->selectedPort() == 2) {
                    lost = true;
                    line.hangUp();
                    connection.LineLost(RuntimeError::DeviceIOError);
                }
            });
        const QString before = log();
        dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        io->chkDoutRange_Click(19, true);
        settle(procedures);
        // The lambda holds references to this round's locals, so it must not outlive the round.
        QObject::disconnect(hook);
        ASSERT_TRUE(lost);

        ASSERT_TRUE(io->lastClearing().has_value());
        const ClearingReport& r = *io->lastClearing();
        EXPECT_EQ(r.cleared, 0);
        // The line is gone, so the table cannot be read again.
        EXPECT_FALSE(r.tableRefreshed);
        ASSERT_EQ(r.sensors.size(), 2u);
        EXPECT_EQ(r.sensors[0].port, 2);
        EXPECT_EQ(r.sensors[0].outcome, ClearedSensor::Outcome::NotWritten);
        EXPECT_TRUE(r.sensors[0].why.contains(SensorText::LineLostInWrite)) << r.sensors[0].why.toStdString();
        EXPECT_EQ(r.sensors[1].port, 3);
        EXPECT_EQ(r.sensors[1].outcome, ClearedSensor::Outcome::NotLoaded);
        EXPECT_EQ(backups().size(), 1);   // one write of P2, not two
        // In the Verifying case the sensor already holds 0, yet P2 is still not counted, its write
        // having not been verified.
        EXPECT_EQ(sensorRecord(2).DIOMode19, c.sensorMode);
        EXPECT_EQ(sensorRecord(3).DIOMode19, 6);

        const QStringList lines = linesSince(before);
        EXPECT_TRUE(lines.contains(IOText::notClearedOn(19, 2))) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.contains(IOText::skipped(3)));
        EXPECT_FALSE(lines.contains(IOText::clearedOn(19, 2)));
        EXPECT_EQ(lines.last(), IOText::cleared(0));
        const QStringList report = io->clearingLines();
        // Four lines: header, P2, P3, and the count; the free-pin note is left out.
        ASSERT_EQ(report.size(), 4) << report.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(report[1].startsWith(QStringLiteral("Sensor #2: NOT cleared: "))) << report[1].toStdString();
        EXPECT_EQ(report[3], IOText::cleared(0));   // and no word of the pin being free

        // The page's table still has both sensors on the pin.
        EXPECT_EQ(tableMode(2, 19), 5);
        EXPECT_EQ(tableMode(3, 19), 6);
        EXPECT_FALSE(io->terminal(19).ticks.range);
        EXPECT_EQ(memory->selectedPort(), 1);
        EXPECT_FALSE(state.DataChanged);
        EXPECT_FALSE(memory->busy());
        EXPECT_FALSE(io->clearing());
        EXPECT_FALSE(link.held());
        for (bool enabled : tabs.enabled)
            EXPECT_TRUE(enabled);
    }
}

TEST_F(TerminalClearingTest, UnsavedEditsOfTheRequestingSensorAreAskedAboutFirst)
{
    struct Case {
        MsgAnswer answer;
        bool cleared;
        QString comment;        // P1's record afterwards
        QString sensorComment;  // P1's sensor afterwards
    };
    const QString edited = QStringLiteral("edited before");
    const QString original = sensorRecord(1).Comments.trimmed();
    // Cancel leaves P2 untouched and the edit unsaved; No drops the edit and clears; Yes saves the
    // edit to P1's sensor first and then clears.
    const Case cases[] = {
        {MsgAnswer::Cancel, false, edited, original},
        {MsgAnswer::No, true, original, original},
        {MsgAnswer::Yes, true, edited, edited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // P1 is reset each round, comment back to the original and pin 19 free, because the Yes
        // case writes the edit to the sensor.
        IDChip first = sensorRecord(1);
        first.Comments = original;
        first.DIOMode19 = 0;
        ByteBuffer image;
        ASSERT_TRUE(IDChipEncode(first, image, errors, clock.now()));
        ASSERT_TRUE(kxu.storeImage(1, image));
        setTerminals(2, 5, 0);
        load(1);
        // Clicking the value cell of the comments row takes the queued input, leaving an unsaved
        // edit in P1's record.
        dialogs.inputs.push_back(edited);
        memory->grdGrid_MouseDown(SensorText::Grid::Comments, SettingsGrid::ValueColumn);
        ASSERT_TRUE(state.DataChanged);

        const size_t asked = dialogs.asked.size();
        // The third answer is for the question about the unsaved changes.
        dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Ok, c.answer};
        io->chkDoutRange_Click(19, true);
        settle(procedures);
        const auto q = askedSince(asked);
        // The conflict, the clear question, and then the unsaved-changes question, with three
        // buttons.
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[2].buttons, MsgButtons::YesNoCancel);
        EXPECT_TRUE(q[2].text.startsWith(QStringLiteral("The record of Sensor #1 holds changes that are not saved!")));
        EXPECT_EQ(sensorRecord(2).DIOMode19, c.cleared ? 0 : 5);
        EXPECT_EQ(state.Sensor.Comments.trimmed(), c.comment);
        EXPECT_EQ(sensorRecord(1).Comments.trimmed(), c.sensorComment);
        // Only a cancel leaves the edit unsaved.
        EXPECT_EQ(state.DataChanged, !c.cleared);
    }
}

}
