// The handlers of the factory and chemical tables and of the rezero and
// titration corrections, on a scripted box that gives exact readings.
#include "Finish.h"
#include "CalibrationFixture.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationTables.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

namespace {

// Each test compares box.written.back().command with one of these four commands to show which
// reading a handler asked the scripted box for.
constexpr int P1FactoryReading = 128 + 14;   // pixel position and temperature
constexpr int P1IoRReading = 128 + 3;
constexpr int P1ConcReading = 128 + 2;
constexpr int P1SlopeReading = 128 + 16;

// Fixture joining gtest with the scripted calibration environment: each test starts from an opened
// record and reaches the sensor image, the status log and the scripted box through the helpers
// below.
class CalibrationPages : public ::testing::Test, public ScriptedCalibration {
protected:
    // Each test begins with a record open, so the pages have a sensor image to edit.
    void SetUp() override { openWithRecord(); }
    // Edits go straight into the sensor image held in the shared state; the pages show it again
    // when a record is shown.
    IDChip& chip() { return state.Sensor; }
    // Handlers append to the memory status text, and the newest line is the one the last step
    // logged.
    QString log() const { return lastLine(memoryStatus.text()); }
    // Fills slots 1..n through CalTable, not through the page and its checks; point i gets IoR
    // 1.33 + 0.005·i, pixel position 100 − 3·i and temperature 21, so point 1 is 1.335, 97, 21 and
    // point 3 is 1.345, 91, 21.
    void factoryPoints(int n)
    {
        for (int i = 1; i <= n; ++i)
            CalTable::addFactoryPoint(chip(), 1.33 + 0.005 * i, 100 - 3 * i, 21);
        // The page lists are rebuilt when a record is shown, so this signal is needed before
        // rows() reflects the new points.
        emit events.recordShown();
    }
    // Point i gets IoR 1.333 + 0.002·i and concentration 5·i, so ten points end with concentration
    // 50 in slot 10, and pair 5 holds 25.
    void chemPoints(int n)
    {
        for (int i = 1; i <= n; ++i)
            CalTable::addChemPoint(chip(), 1.333 + 0.002 * i, 5.0 * i);
        emit events.recordShown();
    }
    // Writes raw bytes into the fixture's folder and returns the path for the file dialog to hand
    // out; a failed open is reported, but the path is still returned.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

// ----------------------------------------------------------- factory table

TEST_F(CalibrationPages, AFactoryPointIsTheSensorsReadingOfTheReferenceFluid)
{
    // The reply scripts pixel position 80.5234 and temperature 21.37, which must land unrounded in
    // slot 1.
    box.reply(P1FactoryReading, f4(80.5234) + f4(21.37));
    factory().newIRtemp_Change(QStringLiteral("1.35000"));
    // finish runs the procedure to its end and gives its result; true here means the point was
    // stored.
    EXPECT_TRUE(finish(factory().AddFactoryCalSub()));

    EXPECT_EQ(box.written.back().command, P1FactoryReading);
    // Slots in the sensor table count from 1, so slot 1 is the first point, while rows() and
    // selectedRow() count from 0.
    EXPECT_DOUBLE_EQ(chip().FactoryIoR[1], 1.35);
    EXPECT_NEAR(chip().FactoryPP[1], 80.5234, 1e-9);
    EXPECT_NEAR(chip().FactoryTemp[1], 21.37, 1e-9);
    EXPECT_EQ(factory().rows().ior, QStringList{QStringLiteral("1.35")});
    EXPECT_EQ(factory().rows().pp, QStringList{QStringLiteral("80.5234")});
    // The new point becomes the selected row, which is what turns deleting on.
    EXPECT_EQ(factory().selectedRow(), 0);
    EXPECT_TRUE(factory().deleteEnabled());
    EXPECT_EQ(log(), QStringLiteral("Added FactoryCal Point"));
    EXPECT_TRUE(state.DataChanged);
    EXPECT_FALSE(link.held());   // polling resumed
}

TEST_F(CalibrationPages, AFactoryPointThatCannotBeTakenLeavesTheTable)
{
    // One row per way a point can fail; every case expects no stored point, no DataChanged and the
    // link given back.
    struct Case {
        const char* name;
        const char* typed;
        QByteArray reply;         // empty: the sensor is silent
        bool asked;               // the sensor was asked
        const char* box;          // newIRtemp afterwards
        const char* logLine;
        // Only a typed IoR that is not a number sets DataBad; range and sensor failures are logged
        // instead.
        bool dataBad;
    };
    // The IoR bounds are exclusive, so 1.0 and 1.6 are refused before the sensor is asked; a read
    // pixel position of 1.0 is logged as "sensor in air?", and a silent sensor puts Comm Error! in
    // the IoR box in place of the typed value.
    const Case cases[] = {
        {"IoR@20 1.0", "1.0", {}, false, "1.0", "Factory point not added: IoR@20 must be above 1.0 and below 1.6", false},
        {"IoR@20 1.6", "1.6", {}, false, "1.6", "Factory point not added: IoR@20 must be above 1.0 and below 1.6", false},
        {"not a number", "1.3x", {}, false, "1.3x", "", true},
        {"sensor in air", "1.35", f4(1.0) + f4(22.1), true, "1.35", "Bad FactoryCal Point: sensor in air?", false},
        {"silent sensor", "1.35", {}, true, "Comm Error!", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each case, so an empty status really means this case logged nothing rather
        // than leaving an earlier message as the last line.
        memoryStatus.setText(QString());
        // sent() is read before the attempt; a larger count afterwards means the sensor was asked.
        const int before = sent();
        // With no scripted reply, the box stays silent.
        if (!c.reply.isEmpty())
            box.reply(P1FactoryReading, c.reply);
        factory().newIRtemp_Change(QString::fromLatin1(c.typed));
        EXPECT_FALSE(finish(factory().AddFactoryCalSub()));
        EXPECT_EQ(sent() > before, c.asked);
        EXPECT_EQ(factory().fields().newIRtemp, QString::fromLatin1(c.box));
        EXPECT_EQ(memoryStatus.text().isEmpty() ? QString() : log(), QString::fromLatin1(c.logLine));
        EXPECT_EQ(state.DataBad, c.dataBad);
        // Slot 1 staying at 0 shows the table is untouched, since 0 marks an empty slot.
        EXPECT_EQ(chip().FactoryIoR[1], 0);
        EXPECT_FALSE(state.DataChanged);
        EXPECT_FALSE(link.held());
    }
}

// The sensor memory keeps a factory point only with a pixel position above 0
// (0 marks an empty slot there) and each value inside what its bytes hold: a
// point outside is refused when it is read from the sensor or typed.
TEST_F(CalibrationPages, AFactoryPointTheMemoryCannotHoldIsRefusedWhenReadOrTyped)
{
    // The pixel range is open at 0 and closed at 4294.967295; the temperature range is closed at
    // both ends.
    const QString ppRange = QStringLiteral(" is outside what the sensor memory holds (above 0, up to 4294.967295)");
    const QString tempRange = QStringLiteral(" is outside what the sensor memory holds (0 .. 655.35)");
    struct Read {
        const char* name;
        QByteArray reply;
        QString logLine;
    };
    // Readings from the sensor: a pixel position of exactly 0 and a negative temperature both fall
    // outside what the memory holds.
    const Read reads[] = {
        {"pixel position 0", f4(0) + f4(21), QStringLiteral("Factory point not added: the pixel position 0") + ppRange},
        {"temperature -2.5", f4(72.5) + f4(-2.5),
         QStringLiteral("Factory point not added: the temperature -2.5") + tempRange},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        box.reply(P1FactoryReading, r.reply);
        factory().newIRtemp_Change(QStringLiteral("1.35"));
        EXPECT_FALSE(finish(factory().AddFactoryCalSub()));
        EXPECT_EQ(log(), r.logLine);
        EXPECT_EQ(chip().FactoryIoR[1], 0);
        EXPECT_EQ(chip().FactoryPP[1], 0);
        EXPECT_FALSE(state.DataChanged);
        EXPECT_FALSE(link.held());
    }

    // Two valid points give a row to edit; DataChanged is cleared so that only a stored edit could
    // set it again.
    factoryPoints(2);
    state.DataChanged = false;
    const IDChip before = chip();
    struct Typed {
        const char* name;
        // The list double-click handler the edit goes through, called through a member pointer.
        void (FactoryCalibration::*dblClick)();
        const char* typed;
        QString message;
    };
    // Values just past each edge: 4294.9673 is above 4294.967295 and 655.36 is above 655.35, while
    // 0 and -2.5 fall at or below the low edges.
    const Typed edits[] = {
        {"pixel position 0", &FactoryCalibration::lstPPtemp_DblClick, "0", QStringLiteral("the pixel position 0") + ppRange},
        {"pixel position beyond the memory", &FactoryCalibration::lstPPtemp_DblClick, "4294.9673",
         QStringLiteral("the pixel position 4294.9673") + ppRange},
        {"temperature -2.5", &FactoryCalibration::lstTemp_DblClick, "-2.5",
         QStringLiteral("the temperature -2.5") + tempRange},
        {"temperature 655.36", &FactoryCalibration::lstTemp_DblClick, "655.36",
         QStringLiteral("the temperature 655.36") + tempRange},
    };
    for (const Typed& e : edits) {
        SCOPED_TRACE(e.name);
        // Row 1 is selected through the temperature list even for pixel edits, because a click in
        // any list chooses the point.
        factory().lstTemp_Click(1);
        // The queued text is what the input box returns when the handler asks.
        dialogs.inputs.push_back(QString::fromLatin1(e.typed));
        (factory().*e.dblClick)();
        // The double-click starts a procedure, and settle lets it run through the dialog before
        // the checks.
        settle(procedures);
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->kind, QStringLiteral("message"));
        // The refusal message is the same reason logged for a read, followed by a fixed suffix.
        EXPECT_EQ(dialogs.last()->text, e.message + QStringLiteral("; the point is unchanged."));
        EXPECT_EQ(chip().FactoryPP, before.FactoryPP);
        EXPECT_EQ(chip().FactoryTemp, before.FactoryTemp);
        EXPECT_FALSE(state.DataChanged);
    }
}

TEST_F(CalibrationPages, AFullFactoryTableRefusesAPointWithAMessage)
{
    // IDChip::FactoryPoints fills every slot, and the logged message below puts that number at 50.
    factoryPoints(IDChip::FactoryPoints);
    const IDChip before = chip();
    factory().newIRtemp_Change(QStringLiteral("1.35"));
    EXPECT_FALSE(finish(factory().AddFactoryCalSub()));
    EXPECT_EQ(sent(), 0);   // the sensor is not asked
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Calibration table full"));
    EXPECT_EQ(log(), QStringLiteral("Point not added: the factory calibration table is full (50 points)"));
    EXPECT_EQ(factory().rows().ior.size(), 50);
    EXPECT_EQ(chip().FactoryPP, before.FactoryPP);
    EXPECT_FALSE(state.DataChanged);
}

// The point's procedure holds the link from its start; the full table is
// said with the link given back, so polling goes on while the box is open.
TEST_F(CalibrationPages, AFullFactoryTableIsSaidWithTheLinkGivenBack)
{
    // The table is already full when the procedure starts, so it fails on the size check after
    // taking the link.
    factoryPoints(IDChip::FactoryPoints);
    factory().newIRtemp_Change(QStringLiteral("1.35"));
    // answerLater keeps the message box open instead of answering at once, so the timer below runs
    // while the message is still shown.
    dialogs.answerLater = true;
    int looked = 0;
    // onAsked fires when the message is put up; the zero-delay timer then runs from the event loop
    // while the message waits.
    dialogs.onAsked = [&](const ScriptedDialogs::Asked&) {
        QTimer::singleShot(0, [&] {   // the message is still open
            ++looked;
            EXPECT_FALSE(link.held());
            // A poll must be able to begin and end while the message is open, which shows polling
            // is not blocked.
            EXPECT_TRUE(link.pollBegin());
            link.pollEnd();
        });
    };
    QSignalSpy taken(&link, &LinkControl::linkTaken);
    factory().AddFactoryCal_Click();
    settle(procedures);
    // The link is taken once, at the start of the procedure, and not again.
    EXPECT_EQ(taken.count(), 1);
    // looked == 1 proves the checks inside the timer really ran.
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Calibration table full"));
    EXPECT_FALSE(link.held());
}

TEST_F(CalibrationPages, DeletingFactoryPoints)
{
    // With five points, slot k holds pixel position 100 − 3·k; deleting slot 3 moves the 88 of
    // slot 4 and the 85 of slot 5 up into slots 3 and 4.
    factoryPoints(5);
    const IDChip before = chip();
    factory().lstPPtemp_Click(2);   // point 3, chosen in any of the lists
    EXPECT_EQ(factory().selectedRow(), 2);
    factory().DelFactoryCal_Click();
    EXPECT_EQ(chip().FactoryPP[3], before.FactoryPP[4]);
    EXPECT_EQ(chip().FactoryPP[4], before.FactoryPP[5]);
    // The freed last slot is cleared to 0.
    EXPECT_EQ(chip().FactoryIoR[5], 0);
    EXPECT_EQ(factory().rows().pp.size(), 4);
    // The selection is dropped after a delete, so a second delete needs a fresh choice.
    EXPECT_EQ(factory().selectedRow(), -1);
    EXPECT_EQ(log(), QStringLiteral("Removed FactoryCal Point"));
    EXPECT_TRUE(state.DataChanged);

    // Corrections that differ from their defaults are set first, to show that deleting the whole
    // table resets the rezero offset to 0 and the slope factor to 1.
    chip().ReZeroCoeff = 0.0004;
    chip().SlopeOffset = 0.98;
    factory().DeleteAllFactoryCal_Click();
    EXPECT_TRUE(CalTable::usedSlots(chip(), CalTable::Kind::Factory).empty());
    EXPECT_EQ(chip().ReZeroCoeff, 0);
    // The corrections page field is updated too, not only the sensor image.
    EXPECT_EQ(corrections().fields().ReZeroCoeff, QStringLiteral("0"));
    EXPECT_EQ(chip().SlopeOffset, 1.0);
    EXPECT_EQ(factory().fields().txt_SlopeOffset, QStringLiteral("1.00000"));
    EXPECT_EQ(log(), QStringLiteral("Removed All FactoryCal Points"));
    EXPECT_FALSE(factory().deleteEnabled());

    // A single point, chosen through the IoR list and then deleted, leaves an empty table.
    factoryPoints(1);
    factory().lstIRFactory_Click(0);
    factory().DelFactoryCal_Click();
    EXPECT_FALSE(factory().deleteEnabled());   // the only point gone: both delete buttons off
}

TEST_F(CalibrationPages, ARowEditStoresANumberAndMarksTheRecord)
{
    factoryPoints(3);
    state.DataChanged = false;
    // Row 1 is slot 2, so the typed 23.5 lands in FactoryTemp[2] and in rows().temp[1].
    factory().lstTemp_Click(1);
    dialogs.inputs.push_back(QStringLiteral("23.5"));
    factory().lstTemp_DblClick();
    settle(procedures);
    EXPECT_EQ(chip().FactoryTemp[2], 23.5);
    EXPECT_EQ(factory().rows().temp[1], QStringLiteral("23.5"));
    EXPECT_TRUE(state.DataChanged);
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Change Temp"));
    // The text after the '|' is the current temperature of 21.
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Enter new Temperature\r\n\r\n|21"));

    // The three edits that follow must leave the IoR and pixel tables as this copy holds them.
    const IDChip before = chip();
    dialogs.inputs.push_back(QStringLiteral("abc"));
    // Typing that is not a number sets DataBad instead of storing anything.
    factory().lstPPtemp_DblClick();
    settle(procedures);
    EXPECT_TRUE(state.DataBad);
    dialogs.inputs.push_back(std::nullopt);   // cancelled: keeps the value
    factory().lstPPtemp_DblClick();
    settle(procedures);
    dialogs.inputs.push_back(QStringLiteral("0"));   // would empty the slot
    // An IoR of 0 is refused with a message, since 0 would mark the slot as empty.
    factory().lstIRFactory_DblClick();
    settle(procedures);
    EXPECT_EQ(dialogs.last()->kind, QStringLiteral("message"));
    EXPECT_EQ(chip().FactoryIoR, before.FactoryIoR);
    EXPECT_EQ(chip().FactoryPP, before.FactoryPP);
}

TEST_F(CalibrationPages, AnFcalFileIsTakenWholeOrNotAtAll)
{
    // A table and a non-zero rezero offset, to show that a refused file changes neither.
    factoryPoints(2);
    chip().ReZeroCoeff = 0.0003;
    corrections().showRecord();
    state.DataChanged = false;
    const IDChip before = chip();

    // formatFCal of an empty IDChip starts with "0,0,0"; replacing those five bytes puts a
    // non-numeric pixel position on the first line.
    QByteArray bad = CalFiles::formatFCal(IDChip());
    bad.replace(0, 5, "1.4,abc,21");   // line 1 unreadable
    QByteArray shortFile;
    // 49 valid lines, one short of the 50 a table needs.
    for (int i = 0; i < 49; ++i)
        shortFile += "1.34,70,21\r\n";
    for (const QByteArray& text : {bad, shortFile}) {
        dialogs.files.push_back(writeFile(QStringLiteral("bad.fcal"), text));
        factory().LoadFCal_Click();
        settle(procedures);
        EXPECT_EQ(chip().FactoryIoR, before.FactoryIoR);
        EXPECT_EQ(chip().FactoryPP, before.FactoryPP);
        EXPECT_EQ(chip().ReZeroCoeff, 0.0003);   // the rezero offset too
        // The refusal names the file after a fixed prefix; the reason that follows differs by
        // case.
        EXPECT_TRUE(log().startsWith(QStringLiteral("Table not loaded from bad.fcal: ")));
        EXPECT_FALSE(state.DataChanged);
    }
    // Refusals are also written to the error log under the handler's name.
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("LoadFCal_Click")));

    // A valid file holding one point, 1.36 / 77.5 / 20.5, replaces the whole table.
    IDChip other;
    CalTable::addFactoryPoint(other, 1.36, 77.5, 20.5);
    dialogs.files.push_back(writeFile(QStringLiteral("good.fcal"), CalFiles::formatFCal(other)));
    factory().LoadFCal_Click();
    settle(procedures);
    EXPECT_EQ(chip().FactoryIoR, other.FactoryIoR);
    EXPECT_EQ(chip().FactoryPP, other.FactoryPP);
    // Loading a table resets the rezero offset to 0, as deleting all points does.
    EXPECT_EQ(chip().ReZeroCoeff, 0);
    EXPECT_EQ(corrections().fields().ReZeroCoeff, QStringLiteral("0"));
    EXPECT_EQ(factory().rows().pp, QStringList{QStringLiteral("77.5")});
    EXPECT_TRUE(state.DataChanged);
}

// A picked table file that is no regular file, or far larger than a table,
// is refused at once with the reason; the table stays as it was.
TEST_F(CalibrationPages, APickedTableFileThatIsNoTableFileIsRefusedAndChangesNothing)
{
    // Both tables hold points, so either loader has something that must stay unchanged.
    factoryPoints(2);
    chemPoints(2);
    state.DataChanged = false;
    const IDChip before = chip();
    struct Case {
        QString name;
        std::function<bool(const QString&)> make;
        QString why;
    };
    const QString notAFile = QStringLiteral("not a file this program can read");
    // Three kinds of path: a named pipe and a folder, which are not regular files, and a sparse
    // file resized to 1 GiB (1 << 30 bytes) without data, which is only too large.
    const Case cases[] = {
        {QStringLiteral("fifo"), [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         notAFile},
        {QStringLiteral("folder"), [](const QString& p) { return QDir().mkdir(p); }, notAFile},
        {QStringLiteral("sparse"),
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30);
         },
         QStringLiteral("the file is far too large for a table")},
    };
    for (const Case& c : cases) {
        // Each bad path is tried through both loaders: the factory one for .fcal and the chemical
        // one for .chem.
        for (const char* extension : {".fcal", ".chem"}) {
            const QString name = c.name + QLatin1String(extension);
            SCOPED_TRACE(name.toStdString());
            const QString path = dir.filePath(name);
            // Each name is made only once, and ASSERT stops the test if the path cannot be
            // created.
            ASSERT_TRUE(c.make(path));
            dialogs.files.push_back(path);
            if (QByteArray(extension) == ".fcal")
                factory().LoadFCal_Click();
            else
                chemical().ChooseNewChem_Click();
            settle(procedures);
            EXPECT_EQ(log(), QStringLiteral("Table not loaded from ") + name + QStringLiteral(": ") + c.why
                                 + QStringLiteral("; the record is unchanged"));
            EXPECT_EQ(chip().FactoryIoR, before.FactoryIoR);
            EXPECT_EQ(chip().FactoryPP, before.FactoryPP);
            EXPECT_EQ(chip().ChemIoR20, before.ChemIoR20);
            EXPECT_EQ(chip().ChemConc, before.ChemConc);
            EXPECT_FALSE(state.DataChanged);
        }
    }
}

TEST_F(CalibrationPages, SavingAnFcalFileAsksBeforeReplacingOne)
{
    // The dialog returns the path without an extension; the handler adds .fcal, so the file is
    // checked under this name.
    const QString path = dir.filePath(QStringLiteral("table.fcal"));
    dialogs.files.push_back(dir.filePath(QStringLiteral("table")));   // the extension is added
    factory().SaveFCal_Click();
    settle(procedures);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), CalFiles::formatFCal(IDChip()));   // 50 lines of "0,0,0"
    f.close();

    // With one point, the table now differs from the saved file, so an overwrite would show.
    factoryPoints(1);
    dialogs.files.push_back(path);
    // Answering Cancel to the overwrite question must leave the file as it was first written.
    dialogs.answers.push_back(MsgAnswer::Cancel);
    factory().SaveFCal_Click();
    settle(procedures);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("SaveAs Warning"));
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("File already exists!\r\nOverwrite file?"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), CalFiles::formatFCal(IDChip()));
}

TEST_F(CalibrationPages, TheSlopeFactorComesOnlyFromAUsableReading)
{
    struct Case {
        const char* name;
        QByteArray reply;
        double slope;      // SlopeOffset afterwards
        const char* box;
        bool changed;
    };
    // Expected factor (1.41 − 1.333)/(1.4105 − 1.333) = 0.077/0.0775 ≈ 0.993548, shown to five
    // places as 0.99355.
    const double factor = (1.41 - 1.333) / (1.4105 - 1.333);
    // A reading of 1.013 leaves both the factor and the box at 1; a reading of exactly 1.333 makes
    // the denominator zero and shows Bad Reading!; only the fluid reading changes the record.
    const Case cases[] = {
        {"sensor in air", f4(1.013), 1.0, "1.00000", false},
        {"reading at the pivot", f4(1.333), 1.0, "Bad Reading!", false},
        {"silent sensor", {}, 1.0, "Comm Error!", false},
        {"fluid above water", f4(1.4105), factor, "0.99355", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reply.isEmpty())
            box.reply(P1SlopeReading, c.reply);
        factory().btn_GetNewSlopeOffset_Click();
        settle(procedures);
        EXPECT_EQ(box.written.back().command, P1SlopeReading);
        EXPECT_NEAR(chip().SlopeOffset, c.slope, 1e-6);
        // The factor must stay finite in every case, including the reading at the pivot.
        EXPECT_TRUE(std::isfinite(chip().SlopeOffset));
        EXPECT_EQ(factory().fields().txt_SlopeOffset, QString::fromLatin1(c.box));
        EXPECT_EQ(state.DataChanged, c.changed);
    }
    // After the loop, the last logged line is the adjustment from the usable reading.
    EXPECT_EQ(log(), QStringLiteral("Adjusted IoR@20 Slope Offset"));
}

// ----------------------------------------------------------- chemical table

TEST_F(CalibrationPages, AChemicalPairOutsideTheBoundsIsMarkedAndNotStored)
{
    struct Case {
        const char* ior;
        const char* conc;
        const char* iorBox;
        const char* concBox;
    };
    // Concentrations -10, 150 and -5, and IoRs 1.0 and 1.7, are all refused.
    const Case cases[] = {
        {"1.35", "-10", "1.35", "???"},
        {"1.35", "150", "1.35", "???"},
        {"1.35", "-5", "1.35", "???"},   // the memory holds no negative concentration
        {"1.0", "20", "???", "20"},
        {"1.7", "20", "???", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ior) + " " + c.conc);
        chemical().newIR20C_Change(QString::fromLatin1(c.ior));
        chemical().newConc_Change(QString::fromLatin1(c.conc));
        chemical().AddConcCal_Click();
        settle(procedures);
        EXPECT_EQ(chemical().fields().newIR20C, QString::fromLatin1(c.iorBox));
        EXPECT_EQ(chemical().fields().newConc, QString::fromLatin1(c.concBox));
        EXPECT_EQ(chip().ChemIoR20[1], 0);
        EXPECT_FALSE(state.DataChanged);
    }
    // A pair inside the bounds is stored in slot 1 from typed values alone.
    chemical().newIR20C_Change(QStringLiteral("1.3478"));
    chemical().newConc_Change(QStringLiteral("20"));
    chemical().AddConcCal_Click();
    settle(procedures);
    EXPECT_EQ(chip().ChemIoR20[1], 1.3478);
    EXPECT_EQ(chip().ChemConc[1], 20);
    EXPECT_EQ(log(), QStringLiteral("Added ChemCal Point"));
    EXPECT_TRUE(state.DataChanged);
    EXPECT_EQ(sent(), 0);   // typed: the sensor is not asked
}

TEST_F(CalibrationPages, TheChemicalIoRFromTheSensor)
{
    // The IoR source is switched to the sensor, so the typed flag goes off.
    chemical().GetFromSensor_Click(true);
    EXPECT_FALSE(chemical().newIR20CTyped());
    chemical().newConc_Change(QStringLiteral("12.5"));
    chemical().AddConcCal_Click();   // silent sensor
    settle(procedures);
    // Even with no answer, the box was sent the IoR reading command.
    EXPECT_EQ(box.written.back().command, P1IoRReading);
    EXPECT_EQ(chemical().fields().newIR20C, QStringLiteral("Comm Error!"));
    EXPECT_EQ(chip().ChemIoR20[1], 0);
    EXPECT_FALSE(link.held());

    box.reply(P1IoRReading, f4(1.351234));
    chemical().AddConcCal_Click();
    settle(procedures);
    // The reading is shown with six decimals and stored as it was read.
    EXPECT_EQ(chemical().fields().newIR20C, QStringLiteral("1.351234"));
    EXPECT_NEAR(chip().ChemIoR20[1], 1.351234, 1e-12);
    EXPECT_EQ(chip().ChemConc[1], 12.5);
}

TEST_F(CalibrationPages, AFullChemicalTable)
{
    // Ten pairs with concentrations 5 to 50 fill the table, so an eleventh pair, 1.40 / 60, is
    // refused with the full-table dialog.
    chemPoints(IDChip::ChemPoints);
    chemical().newIR20C_Change(QStringLiteral("1.40"));
    chemical().newConc_Change(QStringLiteral("60"));
    chemical().AddConcCal_Click();
    settle(procedures);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Calibration table full"));
    EXPECT_EQ(chemical().rows().ior.size(), 10);
    EXPECT_EQ(chip().ChemConc[10], 50);

    // Deleting pair 4 of the ten moves the later ones up and clears slot 10.
    chemical().lstConc_Click(3);
    // Row 3 is pair 4; pair 5's concentration of 25 moves into slot 4, and pair 10's 50 moves into
    // slot 9.
    chemical().DeleteConcCal_Click();
    EXPECT_EQ(chip().ChemConc[4], 25);
    EXPECT_EQ(chip().ChemConc[9], 50);
    EXPECT_EQ(chip().ChemIoR20[10], 0);
    EXPECT_EQ(chip().ChemConc[10], 0);
    EXPECT_EQ(log(), QStringLiteral("Removed ChemCal Point"));

    // A non-zero titration adjustment, to show that deleting every pair resets it to 0.
    chip().TitrationAdjust = 0.7;
    chemical().DeleteAllConcCal_Click();
    EXPECT_EQ(chip().TitrationAdjust, 0);
    EXPECT_EQ(corrections().fields().TitrationAdjust, QStringLiteral("0"));
    EXPECT_FALSE(chemical().deleteEnabled());
    EXPECT_EQ(log(), QStringLiteral("Removed All ChemCal Points"));
}

TEST_F(CalibrationPages, AChemFileSavedAndChosenAgainGivesTheSameTable)
{
    // Saving three named pairs, then clearing the table and renaming, shows that choosing the file
    // brings back both the table and the name.
    chemPoints(3);
    chemical().ChemName_Change(QStringLiteral("Nitric acid"));
    EXPECT_EQ(chip().ChemName, QStringLiteral("Nitric acid"));
    const IDChip saved = chip();
    const QString path = dir.filePath(QStringLiteral("nitric.chem"));
    dialogs.files.push_back(path);
    chemical().SaveNewChem_Click();
    settle(procedures);

    chemical().DeleteAllConcCal_Click();
    chemical().ChemName_Change(QStringLiteral("other"));
    // Choosing a chemical file resets the titration adjustment to 0 and marks the record changed.
    chip().TitrationAdjust = 0.4;
    state.DataChanged = false;
    dialogs.files.push_back(path);
    chemical().ChooseNewChem_Click();
    settle(procedures);
    EXPECT_EQ(chip().ChemName, QStringLiteral("Nitric acid"));
    EXPECT_EQ(chemical().fields().ChemName, QStringLiteral("Nitric acid"));
    EXPECT_EQ(chip().ChemIoR20, saved.ChemIoR20);
    EXPECT_EQ(chip().ChemConc, saved.ChemConc);
    EXPECT_EQ(chip().TitrationAdjust, 0);
    EXPECT_EQ(corrections().fields().TitrationAdjust, QStringLiteral("0"));
    EXPECT_EQ(log(), QStringLiteral("Loaded new ChemCal Table"));
    EXPECT_TRUE(state.DataChanged);
}

TEST_F(CalibrationPages, AChemFileOfTwelveLinesOrNamedCHEMIsRefused)
{
    // Two pairs and a titration adjustment of 0.4, which a refused file must leave alone.
    chemPoints(2);
    chip().TitrationAdjust = 0.4;
    state.DataChanged = false;
    const IDChip before = chip();
    IDChip other;
    CalTable::addChemPoint(other, 1.36, 30);
    const QByteArray good = CalFiles::formatChem(other);
    // One file is a valid table with an extra line; the other is a valid table with an upper-case
    // extension.
    const QString paths[] = {writeFile(QStringLiteral("twelve.chem"), good + "0,0\r\n"),
                             writeFile(QStringLiteral("UPPER.CHEM"), good)};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Cleared so that startsWith checks only this file's refusal, whose message begins with a
        // line break.
        memoryStatus.setText(QString());
        dialogs.files.push_back(path);
        chemical().ChooseNewChem_Click();
        settle(procedures);
        EXPECT_TRUE(memoryStatus.text().startsWith(QStringLiteral("\r\nInvalid ChemCal file")));
        EXPECT_EQ(chip().ChemIoR20, before.ChemIoR20);
        EXPECT_EQ(chip().TitrationAdjust, 0.4);
        EXPECT_FALSE(state.DataChanged);
    }
}

TEST_F(CalibrationPages, UnsavedCalibrationEditsAreAskedAboutBeforeAnotherPort)
{
    // Adding a pair makes the record unsaved, so switching ports asks first.
    chemical().newIR20C_Change(QStringLiteral("1.3478"));
    chemical().newConc_Change(QStringLiteral("20"));
    chemical().AddConcCal_Click();
    settle(procedures);
    // Cancel keeps port 1 selected, with its edits in place and still editable.
    dialogs.answers.push_back(MsgAnswer::Cancel);
    memory->SensorSelect_Click(1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Warning: unsaved changes"));
    EXPECT_EQ(memory->selectedPort(), 1);
    EXPECT_EQ(chip().ChemIoR20[1], 1.3478);
    EXPECT_TRUE(chemical().canEdit());

    // Answering No lets the switch go ahead to port 2.
    dialogs.answers.push_back(MsgAnswer::No);
    memory->SensorSelect_Click(1);
    EXPECT_EQ(memory->selectedPort(), 2);
    // Port 2 has no record loaded: nothing of port 1 shows or can be edited.
    EXPECT_FALSE(chemical().canEdit());
    EXPECT_TRUE(chemical().rows().ior.isEmpty());
    EXPECT_EQ(cal->recordCaption(), QStringLiteral("Sensor #2: nothing loaded"));
    // With no record, the curve plot has nothing to draw.
    EXPECT_FALSE(cal->curvePlot(false).hasRecord);
}

// ----------------------------------------------------------- corrections

TEST_F(CalibrationPages, RezeroFromTheSavedOffset)
{
    // The expected 0.0007 is the saved offset 0.0002 plus how far the reading 1.3335 lies above
    // the reference 1.333: 0.0002 + 0.0005.
    chip().RezeroRef = 1.333;
    chip().ReZeroCoeffSaved = 0.0002;
    box.reply(P1IoRReading, f4(1.3335));
    EXPECT_TRUE(finish(corrections().ZeroNowSub()));
    EXPECT_EQ(box.written.back().command, P1IoRReading);
    EXPECT_NEAR(chip().ReZeroCoeff, 0.0007, 1e-12);
    // The offset is shown with seven decimals.
    EXPECT_EQ(corrections().fields().ReZeroCoeff, QStringLiteral("0.0007000"));
    EXPECT_EQ(log(), QStringLiteral("ReZeroed Sensor"));
    EXPECT_TRUE(state.DataChanged);

    struct Case {
        const char* name;
        QByteArray reply;
        const char* box;
    };
    // A reading of 1.0 keeps both the offset and its shown value, and a silent box shows Comm
    // Error!; neither case changes the stored 0.0007.
    const Case cases[] = {{"in air", f4(1.0), "0.0007000"}, {"silent", {}, "Comm Error!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reply.isEmpty())
            box.reply(P1IoRReading, c.reply);
        EXPECT_FALSE(finish(corrections().ZeroNowSub()));
        EXPECT_NEAR(chip().ReZeroCoeff, 0.0007, 1e-12);
        EXPECT_EQ(corrections().fields().ReZeroCoeff, QString::fromLatin1(c.box));
        EXPECT_FALSE(link.held());
    }
}

TEST_F(CalibrationPages, TheRezeroReference)
{
    // A typed reference is stored at once and marks the record changed.
    corrections().RezeroRefTxt_Change(QStringLiteral("1.3401"));
    EXPECT_EQ(chip().RezeroRef, 1.3401);
    EXPECT_TRUE(state.DataChanged);
    // The water button sets 1.333, shown with six decimals.
    corrections().DIWaterRef_Click();
    EXPECT_EQ(corrections().fields().RezeroRefTxt, QStringLiteral("1.333000"));
    EXPECT_EQ(chip().RezeroRef, 1.333);

    box.reply(P1IoRReading, f4(1.334567));
    corrections().GetRef_Click();
    settle(procedures);
    EXPECT_EQ(corrections().fields().RezeroRefTxt, QStringLiteral("1.334567"));
    EXPECT_NEAR(chip().RezeroRef, 1.334567, 1e-12);
    corrections().GetRef_Click();   // silent
    settle(procedures);
    EXPECT_EQ(corrections().fields().RezeroRefTxt, QStringLiteral("Comm Error!"));
    EXPECT_NEAR(chip().RezeroRef, 1.334567, 1e-12);
    // The button is on again after a failed reading.
    EXPECT_TRUE(corrections().fields().getRefEnabled);

    // Typing that is not a number: DataBad, the field stays.
    corrections().ReZeroCoeff_Change(QStringLiteral("0.00x"));
    EXPECT_TRUE(state.DataBad);
    EXPECT_EQ(chip().ReZeroCoeff, 0);
    // A negative offset is accepted and clears DataBad.
    corrections().ReZeroCoeff_Change(QStringLiteral("-0.0003"));
    EXPECT_FALSE(state.DataBad);
    EXPECT_EQ(chip().ReZeroCoeff, -0.0003);
}

TEST_F(CalibrationPages, TitrationFromTheSavedAdjustment)
{
    // The expected adjustment is the reading minus the typed value: 10.5 − 10.0 = 0.5.
    corrections().TitrationValue_Change(QStringLiteral("10.0"));
    box.reply(P1ConcReading, f4(10.5));
    corrections().TitUpdate_Click();
    settle(procedures);
    EXPECT_EQ(box.written.back().command, P1ConcReading);
    EXPECT_EQ(corrections().fields().TitrationAdjust, QStringLiteral("0.500000"));
    EXPECT_DOUBLE_EQ(chip().TitrationAdjust, 0.5);
    EXPECT_EQ(chip().TitrationValue, 10.0);
    EXPECT_EQ(log(), QStringLiteral("Changed Titration Adjust"));

    struct Case {
        const char* name;
        QByteArray reply;
        const char* box;
    };
    // A silent box shows Comm Error!, and both negative readings show Bad Reading!; none of them
    // changes the stored 0.5.
    const Case cases[] = {
        {"silent", {}, "Comm Error!"},
        {"no concentration (IoR shown)", f4(-123.5), "Bad Reading!"},
        {"in air", f4(-125), "Bad Reading!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reply.isEmpty())
            box.reply(P1ConcReading, c.reply);
        corrections().TitUpdate_Click();
        settle(procedures);
        EXPECT_EQ(corrections().fields().TitrationAdjust, QString::fromLatin1(c.box));
        EXPECT_DOUBLE_EQ(chip().TitrationAdjust, 0.5);
    }
    // A titration value that is not a number sets DataBad, and the update sends nothing to the
    // box.
    corrections().TitrationValue_Change(QStringLiteral("ten"));
    const int before = sent();
    corrections().TitUpdate_Click();
    settle(procedures);
    EXPECT_TRUE(state.DataBad);
    EXPECT_EQ(sent(), before);
}

}
