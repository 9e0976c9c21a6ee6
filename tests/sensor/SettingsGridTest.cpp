// The settings grid: which rows show, their colours, and what a press on a
// value does to the record.
#include "Finish.h"
#include "ScriptedDialogs.h"
#include "SettableClock.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include "sensor/SettingsGrid.h"
#include <QLocale>
#include <gtest/gtest.h>

namespace {

namespace G = SensorText::Grid;
// Tests SettingsGrid on its own, with no window. SetUpGrid(gates) builds the rows for a {level,
// firmware} pair. grdGrid_MouseDown(label, column, gates) handles a press: it asks through
// ScriptedDialogs, checks the answer, then stores it in sensor.Sensor, logs it with CrLf
// separators and sets DataChanged, or sets DataBad. SetUp makes a loaded format-102 record on port
// 1 with a serial number padded to 20 characters.
const QString CrLf = QStringLiteral("\r\n");

class SettingsGridTest : public ::testing::Test {
protected:
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ScriptedDialogs dialogs;
    MemoryStatusLog log{CrLf};
    SensorState sensor;
    // Members are built in declaration order, so grid, declared last, is bound to objects that
    // already exist.
    SettingsGrid grid{sensor, dialogs, log, errors, CrLf};

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        sensor.Sensor.FormatCode = 102;
        sensor.Sensor.SerialNumber = QStringLiteral("RX4-0001            ");
        // Format 102 with source Loaded is a readable record; some tests below switch to a new or
        // unreadable memory.
        sensor.Source = RecordSource::Loaded;
        sensor.RecordPort = 1;
    }

    QStringList labels(const GridGates& g) const
    {
        QStringList out;
        for (const GridRow& r : grid.SetUpGrid(g))
            out << r.label;
        return out;
    }
    // The rows are kept in the caller's vector, so the pointer returned stays valid while keep
    // lives and is not reassigned.
    const GridRow* row(const GridGates& g, const QString& label, std::vector<GridRow>& keep) const
    {
        keep = grid.SetUpGrid(g);
        for (const GridRow& r : keep)
            if (r.label == label)
                return &r;
        return nullptr;
    }
    // One press on a value with one typed answer (nullopt: Cancel).
    std::optional<QString> press(const QString& label, std::optional<QString> typed, GridGates g = {4, 341})
    {
        // A nullopt answer acts as Cancel; the result is the new cell text, or nullopt when
        // nothing changed. The default gates {4, 341} show every row.
        dialogs.inputs.push_back(typed);
        return finish(grid.grdGrid_MouseDown(label, SettingsGrid::ValueColumn, g));
    }
};

TEST_F(SettingsGridTest, RowsFollowTheLevelTheFirmwareAndTheIoRSwitch)
{
    // These 14 rows show at every level.
    const QStringList base{G::SensorNumber, G::Comments, G::AOConcLow, G::AOConcHigh, G::AOTempLow, G::AOTempHigh,
                           G::RollingAverages, G::TempOffset, G::ErrorIgnores, G::LightAdjLeft, G::LightAdjRight,
                           G::AlgoLeft, G::AlgoRight, G::FTCC1};
    const QStringList level2 = base + QStringList{G::FTCC2, G::FTCC3};
    const QStringList heads{G::HeadPartNum, G::HeadLotNum, G::HeadSensorNum, G::HeadMfgDate, G::HeadMfgComments};
    struct Case {
        const char* what;
        int level;
        int firmware;
        bool showIoR;
        QStringList rows;
    };
    QStringList ior = base;
    // With IoR shown, rows 2 and 3 become the IoR range in place of the AO concentration range.
    ior.replace(2, G::AOIoRLow);
    ior.replace(3, G::AOIoRHigh);
    // Level 4 at firmware 337 has no time delay while 341 has it, so the row needs 338 or more.
    const Case cases[] = {
        {"level 0", 0, 341, false, base},
        {"level 1", 1, 341, false, base},
        {"level 2 adds FTCC2 and 3", 2, 341, false, level2},
        {"level 3", 3, 306, false, level2},
        {"level 4 adds the time delay and the head", 4, 341, false, level2 + QStringList{G::IoRTimeDelay} + heads},
        {"level 4, firmware below 338: no time delay", 4, 337, false, level2 + heads},
        {"IoR shown: the IoR range instead", 0, 341, true, ior},
    };
    for (const Case& c : cases) {
        sensor.Sensor.ShowIoR = c.showIoR ? -1 : 0;   // any non-zero value is true
        EXPECT_EQ(labels({c.level, c.firmware}), c.rows) << c.what;
    }
}

TEST_F(SettingsGridTest, ValueCellsAreWhereTheLevelAllowsAnEditAndGreenElsewhere)
{
    struct Case {
        const QString& label;
        int level;
        int firmware;
        bool white;
    };
    const Case cases[] = {
        {G::SensorNumber, 0, 341, false}, {G::SensorNumber, 3, 341, true},
        {G::TempOffset, 1, 341, false},   {G::TempOffset, 2, 306, true},   // firmware refuses, colour does not
        {G::ErrorIgnores, 0, 306, true},  {G::Comments, 0, 306, true},
        {G::HeadLotNum, 4, 341, false},   {G::IoRTimeDelay, 4, 341, true},
    };
    for (const Case& c : cases) {
        std::vector<GridRow> keep;
        // White means the level allows an edit; head rows are green even at level 4.
        const GridRow* r = row({c.level, c.firmware}, c.label, keep);
        ASSERT_NE(r, nullptr) << c.label.toStdString();
        EXPECT_EQ(r->white, c.white) << c.label.toStdString() << " level " << c.level;
    }
}

TEST_F(SettingsGridTest, ValuesAreShownInTheirFormats)
{
    // Fields not set here, such as AOTempLow 10.00 and LightAdjLeft 35, come from the record's own
    // values.
    IDChip& c = sensor.Sensor;
    c.AOConcHigh = 12.345;
    c.AOIoRLow = 1.3;
    c.FTCC1 = -0.0000412;
    c.FTCC2 = 1.5e-6;
    c.Comments = QStringLiteral("Bath 1              ");
    c.HeadPartNum = QStringLiteral("SHX-100-0410") + QString(8, QChar(0));   // as a head text is read back
    struct Case {
        const QString& label;
        bool showIoR;
        QString value;
    };
    // -0.0000412 shows as "-0.000041"; padding spaces and trailing NULs are dropped from texts.
    const Case cases[] = {
        {G::SensorNumber, false, QStringLiteral("RX4-0001")}, {G::Comments, false, QStringLiteral("Bath 1")},
        {G::AOConcHigh, false, QStringLiteral("12.35")},      {G::AOIoRLow, true, QStringLiteral("1.30000")},
        {G::AOTempLow, false, QStringLiteral("10.00")},       {G::LightAdjLeft, false, QStringLiteral("35")},
        {G::FTCC1, false, QStringLiteral("-0.000041")},       {G::FTCC2, false, QStringLiteral("0.0000015")},
        {G::HeadPartNum, false, QStringLiteral("SHX-100-0410")},
    };
    for (const Case& k : cases) {
        // ShowIoR is set for each case so that the AOIoRLow row exists only where it is looked
        // for.
        c.ShowIoR = k.showIoR ? 1 : 0;
        std::vector<GridRow> keep;
        const GridRow* r = row({4, 341}, k.label, keep);
        ASSERT_NE(r, nullptr) << k.label.toStdString();
        EXPECT_EQ(r->value, k.value) << k.label.toStdString();
    }
}

TEST_F(SettingsGridTest, ANewSensorOrAnUnreadableMemoryShowsOnlyWhatItHas)
{
    sensor.Source = RecordSource::Nothing;   // defaults are not shown as a sensor's settings
    // With nothing loaded there is one hint row and no setting values.
    std::vector<GridRow> nothing = grid.SetUpGrid({4, 341});
    ASSERT_EQ(nothing.size(), 1u);
    EXPECT_EQ(nothing[0].value, QStringLiteral("nothing loaded: Load Memory reads the sensor"));
    // From here on the record is a new sensor that needs initialising.
    sensor.Source = RecordSource::NeedsInit;

    sensor.Sensor.FormatCode = 35;
    sensor.Sensor.HeadSensorNum = QStringLiteral("H25-0409");
    std::vector<GridRow> rows = grid.SetUpGrid({0, 341});
    // A new sensor shows six rows: an unlabelled "Please Init First!" first, with the head sensor
    // number fourth.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].label, QString());
    EXPECT_EQ(rows[0].value, QStringLiteral("Please Init First!"));
    EXPECT_EQ(rows[3].label, G::HeadSensorNum);
    EXPECT_EQ(rows[3].value, QStringLiteral("H25-0409"));
    for (const GridRow& r : rows)
        EXPECT_FALSE(r.white);

    sensor.Sensor.FormatCode = 99;
    sensor.Source = RecordSource::Unreadable;
    sensor.ImageFormat = 201;
    rows = grid.SetUpGrid({4, 341});
    ASSERT_EQ(rows.size(), 1u);
    // An unreadable memory names its image format, here 201, in one row that cannot be edited.
    EXPECT_EQ(rows[0].value, QStringLiteral("format 201: not readable by this program, memory kept"));
    EXPECT_FALSE(rows[0].white);
}

TEST_F(SettingsGridTest, NumericEntriesAreHeldToTheirBoundsLoggedAndMarked)
{
    IDChip& c = sensor.Sensor;
    struct Case {
        const char* what;
        const QString& label;
        QString typed;
        double (*field)(const IDChip&);
        double stored;
        QString cell;      // empty: no change
        QString logged;
    };
    // 200 is held to the maximum of 110, -50 to the minimum of -10, and 7.6 rounds to 8.
    const Case cases[] = {
        {"above the maximum", G::AOConcHigh, QStringLiteral("200"), [](const IDChip& k) { return k.AOConcHigh; }, 110,
         QStringLiteral("110.00"), QStringLiteral("Changed AO_Conc High")},
        {"below the minimum", G::AOTempLow, QStringLiteral("-50"), [](const IDChip& k) { return k.AOTempLow; }, -10,
         QStringLiteral("-10.00"), QStringLiteral("Changed AO_Temp Low")},
        {"an integer field rounds", G::RollingAverages, QStringLiteral("7.6"),
         [](const IDChip& k) { return double(k.RollingAverages); }, 8, QStringLiteral("8"),
         QStringLiteral("Changed # Rolling Avgs")},
        {"eight digits for FTCC2", G::FTCC2, QStringLiteral("0.000000123"), [](const IDChip& k) { return k.FTCC2; },
         0.000000123, QStringLiteral("0.00000012"), QStringLiteral("Changed FTCC2")},
        {"the same value changes nothing", G::AOTempHigh, QStringLiteral("70"),
         [](const IDChip& k) { return k.AOTempHigh; }, 70, QString(), QString()},
        {"Cancel changes nothing", G::TempOffset, QString(), [](const IDChip& k) { return k.TempOffset; }, 0,
         QString(), QString()},
    };
    for (const Case& k : cases) {
        // The flag is reset for each case so each check covers one press.
        sensor.DataChanged = false;
        const QString before = log.text();
        const std::optional<QString> cell =
            press(k.label, k.typed.isNull() ? std::nullopt : std::optional<QString>(k.typed));
        EXPECT_DOUBLE_EQ(k.field(c), k.stored) << k.what;
        EXPECT_EQ(cell.value_or(QString()), k.cell) << k.what;
        // A change adds exactly one entry: CrLf followed by the field's name.
        EXPECT_EQ(log.text(), k.logged.isEmpty() ? before : before + CrLf + k.logged) << k.what;
        EXPECT_EQ(sensor.DataChanged, !k.logged.isEmpty()) << k.what;
    }
    // The box proposes the value as shown, titled and prompted as described.
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Change Temp Offset"));
    // The last dialog is the cancelled TempOffset press; after the bar is the proposed value as
    // the cell shows it.
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Temperature Offset\r\n\r\n|0.00"));
}

TEST_F(SettingsGridTest, TextThatIsNotAFiniteNumberShowsDataBadAndKeepsTheValue)
{
    // Under the US locale "1,5" is not a number, and trailing letters make "12abc" fail as well.
    for (const char* typed : {"abc", "nan", "inf", "-Infinity", "1,5", "12abc"}) {
        sensor.DataChanged = false;
        EXPECT_FALSE(press(G::AOConcLow, QString::fromLatin1(typed))) << typed;
        EXPECT_TRUE(sensor.DataBad) << typed;
        // 1.32 is the record's own value, which every refused text leaves in place.
        EXPECT_DOUBLE_EQ(sensor.Sensor.AOConcLow, 1.32) << typed;
        EXPECT_FALSE(sensor.DataChanged) << typed;
        EXPECT_EQ(SensorText::DataBad, QStringLiteral("Please use numerical input only"));
    }
    // The next entry hides it again.
    EXPECT_TRUE(press(G::AOConcLow, QStringLiteral("5")));
    EXPECT_FALSE(sensor.DataBad);
    // FTCC1 refuses the same texts (it would otherwise become 0).
    sensor.Sensor.FTCC1 = -0.0001;
    EXPECT_FALSE(press(G::FTCC1, QStringLiteral("nan")));
    EXPECT_TRUE(sensor.DataBad);
    EXPECT_DOUBLE_EQ(sensor.Sensor.FTCC1, -0.0001);
}

TEST_F(SettingsGridTest, PixelWindowsStayInOrderOnTheLineSensor)
{
    IDChip& c = sensor.Sensor;
    struct Case {
        const char* what;
        int left, right, algoLeft, algoRight;
        const QString& label;
        QString typed;
        int16_t IDChip::*field;
        int stored;
    };
    // LightAdjLeft stays in [0, right-1], LightAdjRight in [left+1, algoLeft-1], AlgoLeft in
    // [lightRight+1, algoRight-1], and AlgoRight at most 127. With left 50 and right 44 the right
    // range [51, 44] is empty, so 44 is kept.
    const Case cases[] = {
        {"light left below 0", 35, 44, 45, 125, G::LightAdjLeft, QStringLiteral("-3"), &IDChip::LightAdjLeft, 0},
        {"light left up to right - 1", 35, 44, 45, 125, G::LightAdjLeft, QStringLiteral("60"), &IDChip::LightAdjLeft,
         43},
        {"light right cannot move between 44 and 45", 43, 44, 45, 125, G::LightAdjRight, QStringLiteral("100"),
         &IDChip::LightAdjRight, 44},
        {"light right above left", 35, 44, 60, 125, G::LightAdjRight, QStringLiteral("10"), &IDChip::LightAdjRight,
         36},
        {"algorithm left above light right", 35, 44, 45, 125, G::AlgoLeft, QStringLiteral("1"), &IDChip::AlgoLeft, 45},
        {"algorithm left below algorithm right", 35, 44, 45, 125, G::AlgoLeft, QStringLiteral("126"),
         &IDChip::AlgoLeft, 124},
        {"algorithm right at most 127", 35, 44, 45, 125, G::AlgoRight, QStringLiteral("128"), &IDChip::AlgoRight,
         127},
        {"crossed windows leave nothing to choose", 50, 44, 45, 125, G::LightAdjRight, QStringLiteral("47"),
         &IDChip::LightAdjRight, 44},
    };
    for (const Case& k : cases) {
        c.LightAdjLeft = int16_t(k.left);
        c.LightAdjRight = int16_t(k.right);
        c.AlgoLeft = int16_t(k.algoLeft);
        c.AlgoRight = int16_t(k.algoRight);
        // A refused press may leave its answer queued, and this stops the next case from taking
        // it.
        dialogs.inputs.clear();
        press(k.label, k.typed);
        EXPECT_EQ(c.*k.field, k.stored) << k.what;
    }
    // The third dialog asked is the first light-right press.
    EXPECT_EQ(dialogs.asked[2].title, QStringLiteral("Change Rightmost Pixel for Light Adjustment"));
}

TEST_F(SettingsGridTest, TextRowsAreCutFilteredAndGatedByLevel)
{
    IDChip& c = sensor.Sensor;
    const QString longText = QStringLiteral("Line 3, \"north\" tank 2517");   // 25 characters
    ASSERT_EQ(longText.size(), 25);
    // Level 0 may edit comments. The 25 characters are cut to 20, then the comma becomes ';' and
    // double quotes become single quotes.
    EXPECT_EQ(press(G::Comments, longText, {0, 341}).value_or(QString()), QStringLiteral("Line 3; 'north' tank"));
    EXPECT_EQ(c.Comments, QStringLiteral("Line 3; 'north' tank"));
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Change Comment"));
    // The proposal is the record's current comment, which SetUp did not set.
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Comments\r\n\r\n(20 characters max)|just inited"));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\nChanged Sensor Comment")));

    // Below level 3 the serial number is shown only.
    const int asked = int(dialogs.asked.size());
    // At level 2 the serial number can be shown but not edited, so no dialog is asked.
    EXPECT_FALSE(press(G::SensorNumber, QStringLiteral("OTHER"), {2, 341}));
    EXPECT_EQ(int(dialogs.asked.size()), asked);
    // The unused "OTHER" answer is dropped before the next press.
    dialogs.inputs.clear();
    EXPECT_EQ(c.SerialNumber.trimmed(), QStringLiteral("RX4-0001"));
    // At level 3 the serial number can be edited and is cut to its 20-character limit.
    EXPECT_EQ(press(G::SensorNumber, QStringLiteral("RX4-0002-ABCDEFGHIJKLMN"), {3, 341}).value_or(QString()),
              QStringLiteral("RX4-0002-ABCDEFGHIJK"));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\nChanged Sensor SN")));

    // Cancel gives the proposal back: nothing changes, nothing is logged.
    sensor.DataChanged = false;
    const QString before = log.text();
    EXPECT_FALSE(press(G::Comments, std::nullopt));
    EXPECT_FALSE(press(G::FTCC1, std::nullopt));
    EXPECT_EQ(log.text(), before);
    EXPECT_FALSE(sensor.DataChanged);

    // 0.5 is above the FTCC1 bound, so 0.1 is stored and shown.
    EXPECT_EQ(press(G::FTCC1, QStringLiteral("0.5")).value_or(QString()), QStringLiteral("0.1"));
    EXPECT_DOUBLE_EQ(c.FTCC1, 0.1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("Changed Fluid Temp Comp Coeff"));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\nChanged FTCC")));
}

// The texts of the sensor memory hold printable characters only: a typed
// line break or other control character is refused, naming the field.
TEST_F(SettingsGridTest, ATypedTextWithAControlCharacterIsRefusedNamingTheField)
{
    struct Case {
        const char* name;
        QString label;
        QString typed;
        QString title;
    };
    const Case cases[] = {
        {"a line break in the serial number", G::SensorNumber, QStringLiteral("../../etc/passwd\r\nX"),
         QStringLiteral("Change Serial Number")},
        {"a line feed in a comment", G::Comments, QStringLiteral("Tank 2\nrinse"), QStringLiteral("Change Comment")},
        {"a tab in a comment", G::Comments, QStringLiteral("Tank\t2"), QStringLiteral("Change Comment")},
        {"a DEL in the serial number", G::SensorNumber, QStringLiteral("RX4-0002") + QChar(0x7f),
         QStringLiteral("Change Serial Number")},
        {"a C1 control in a comment", G::Comments, QStringLiteral("Tank") + QChar(0x85) + QStringLiteral("2"),
         QStringLiteral("Change Comment")},
        {"a NUL in a comment", G::Comments, QStringLiteral("Tank") + QChar(0) + QStringLiteral("\r\n2"),
         QStringLiteral("Change Comment")},
    };
    IDChip& c = sensor.Sensor;
    // The comment starts unpadded so the checks below see an exact match.
    c.Comments = QStringLiteral("Bath 1");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sensor.DataChanged = false;
        const QString logBefore = log.text();
        // Each refused text leaves both texts, the flag and the log as they were, and a message
        // names the field.
        EXPECT_FALSE(press(k.label, k.typed));
        EXPECT_EQ(c.SerialNumber, QStringLiteral("RX4-0001            "));
        EXPECT_EQ(c.Comments, QStringLiteral("Bath 1"));
        EXPECT_FALSE(sensor.DataChanged);
        EXPECT_EQ(log.text(), logBefore);
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->kind, QStringLiteral("message"));
        EXPECT_EQ(dialogs.last()->title, k.title);
        EXPECT_EQ(dialogs.last()->text, k.label + QStringLiteral(" holds a line break or another control character"));
    }
    // Printable text of any kind is taken.
    EXPECT_EQ(press(G::Comments, QStringLiteral("Cuve n\u00b02 \u00e0 25\u00b0C")).value_or(QString()),
              QStringLiteral("Cuve n\u00b02 \u00e0 25\u00b0C"));
}

TEST_F(SettingsGridTest, PressesThatMustDoNothingDoNothing)
{
    struct Case {
        const char* what;
        int format;
        RecordSource source;
        const QString& label;
        int column;
        GridGates gates;
    };
    const Case cases[] = {
        {"a new sensor", 35, RecordSource::NeedsInit, G::AOConcLow, 1, {4, 341}},
        {"nothing loaded", 99, RecordSource::Nothing, G::AOConcLow, 1, {4, 341}},
        {"an unreadable memory", 99, RecordSource::Unreadable, G::Comments, 1, {4, 341}},
        {"the label column", 102, RecordSource::Loaded, G::AOConcLow, 0, {4, 341}},
        {"a head row", 102, RecordSource::Loaded, G::HeadPartNum, 1, {4, 341}},
        {"firmware too old", 102, RecordSource::Loaded, G::ErrorIgnores, 1, {4, 336}},
        {"level too low", 102, RecordSource::Loaded, G::TempOffset, 1, {1, 341}},
        {"a hidden row", 102, RecordSource::Loaded, G::AOIoRLow, 1, {4, 341}},
    };
    for (const Case& c : cases) {
        // Each case sets the format and source the grid sees; the last three cases use a readable
        // record.
        sensor.Sensor.FormatCode = int16_t(c.format);
        sensor.Source = c.source;
        dialogs.inputs.push_back(QStringLiteral("5"));
        EXPECT_FALSE(finish(grid.grdGrid_MouseDown(c.label, c.column, c.gates))) << c.what;
        // dialogs is not cleared in this test, so a zero count here means no case so far asked for
        // input.
        EXPECT_EQ(dialogs.count(QStringLiteral("input")), 0) << c.what;
        EXPECT_FALSE(sensor.DataChanged) << c.what;
        // The queued "5" was never taken, so it is dropped before the next case.
        dialogs.inputs.clear();
    }
}

}
