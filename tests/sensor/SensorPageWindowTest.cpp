// The sensor page in the real main window, on the simulated box, at the
// expert levels that change it.
#include "WindowFixture.h"
#include "app/MainPages.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the real main window's sensor page against the simulated box. Each test types an expert
// code, switches to tab 3 and presses Load Memory, then edits, saves, restores a backup, changes
// port or initialises, and checks widgets, the memory log and the simulated sensor's record. SetUp
// fixes the locale, builds the window and opens the first port, and it requires firmware 341, so
// every test starts with a link that answers. Dialog answers are queued on dialogs before the
// action that asks for them, and each press is followed by settle() so its work is done before the
// checks.
class SensorPageWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // Fixing English (US) keeps number texts such as "110.00" using a dot whatever the host's
        // locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        makeWindow();
        line.attach(1);
        window->connection().setPortIndex(0);
        window->connection().cmdOpen_Click();
        // Every test needs an open link to the box; ASSERT stops the test here if it did not
        // answer with firmware 341.
        ASSERT_EQ(window->state().FirmwareVersion, 341);
    }
    void setLevel(const char* code)
    {
        QString typed = QString::fromLatin1(code);
        // The code goes in as typed text; the empty code used below leaves level 0.
        window->expertMode().ExpertButton_Click(typed);
    }
    void click(const char* name)
    {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
        settle();
    }
    QTableWidget* grid() const { return find<QTableWidget>("grdGrid"); }
    int rowOf(const QString& label) const
    {
        // Labels in column 0 are scanned top to bottom and the first match wins; -1 means the row
        // is not in the grid at this level.
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0)->text() == label)
                return r;
        return -1;
    }
    // A press on a value cell, as the mouse does it.
    void pressValue(const QString& label)
    {
        const int r = rowOf(label);
        // An ASSERT inside a void helper returns from the helper only, so the calling test carries
        // on after a missing row.
        ASSERT_GE(r, 0) << label.toStdString();
        const QRect cell = grid()->visualItemRect(grid()->item(r, 1));
        // The click lands in viewport coordinates at the centre of the column 1 cell, so it goes
        // through the grid's own mouse handling.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
    // The whole log is returned; tests compare only its end, so earlier entries do not matter.
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
};

TEST_F(SensorPageWindowTest, ThePageFollowsTheExpertLevel)
{
    // For each level the case gives whether Initialize shows, the row count, and whether the
    // serial cell is white (editable) or green.
    struct Case {
        const char* code;
        int level;
        bool initialize;
        int rows;
        bool serialWhite;
    };
    // The cases run in order on one window, so each level is set on top of the state the last one
    // left.
    const Case cases[] = {
        {"", 0, false, 0, false},
        {"superior517", 2, true, 16, false},
        {"architect517", 4, true, 22, true},
    };
    QTabWidget* tabs = window->mainTabs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setLevel(c.code);
        ASSERT_EQ(window->state().ExpertLevel, c.level);
        // Tab 3 is the sensor page: it is hidden at level 0 and shown from level 1.
        EXPECT_EQ(tabs->isTabVisible(3), c.level > 0);
        if (c.level == 0)
            continue;
        tabs->setCurrentIndex(3);
        EXPECT_EQ(find<QPushButton>("Initialize")->isVisible(), c.initialize);
        click("LoadInfo");
        // After a load the same button turns into Revert Changes and Save becomes available.
        EXPECT_EQ(find<QPushButton>("LoadInfo")->text(), QStringLiteral("Revert Changes"));
        EXPECT_TRUE(find<QPushButton>("SaveInfo")->isEnabled());
        EXPECT_EQ(find<QLabel>("SensorNum")->text(), QStringLiteral("1"));
        // Entries here are joined by "\n", so this checks only the last entry.
        EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nLoaded Sensor #1")));
        // 16 rows at level 2 are the 14 base rows plus FTCC2 and FTCC3; level 4 adds the time
        // delay and the five head rows, making 22.
        EXPECT_EQ(grid()->rowCount(), c.rows);
        const int sn = rowOf(QStringLiteral("Sensor Number"));
        ASSERT_EQ(sn, 0);
        EXPECT_EQ(grid()->item(sn, 1)->text(), QStringLiteral("RX4-2408-0117"));
        // The serial number is editable only at level 4 of these, white; at level 2 it is shown in
        // green (0,255,0).
        EXPECT_EQ(grid()->item(sn, 1)->background().color(), c.serialWhite ? QColor(Qt::white) : QColor(0, 255, 0));
        EXPECT_EQ(rowOf(QStringLiteral("Sensor Head Lot Num")) >= 0, c.level == 4);
        EXPECT_EQ(rowOf(QStringLiteral("Fluid Temp Compensation Coeff 2")) >= 0, c.level >= 2);
    }
    // One port choice in the whole window, on this page.
    EXPECT_EQ(window->findChildren<QComboBox*>(QStringLiteral("SensorSelect")).size(), 1);
    // The error log must stay empty through all level changes and loads; its text is printed if it
    // is not.
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

TEST_F(SensorPageWindowTest, AValueEditedInTheGridIsMarkedAndSaved)
{
    setLevel("superior517");
    window->mainTabs()->setCurrentIndex(3);
    // The page needs a loaded record before a press on a value can change anything.
    click("LoadInfo");
    QLabel* changed = find<QLabel>("DataChanged");
    EXPECT_FALSE(changed->isVisible());

    // The input box asked by the next press takes this queued answer.
    dialogs.inputs.push_back(QStringLiteral("200"));
    pressValue(QStringLiteral("AO Range: Highest Concentration (%) = 20mA"));
    // 200 is above the bound for this field, so 110 is stored and shown with two decimals.
    EXPECT_EQ(grid()->item(rowOf(QStringLiteral("AO Range: Highest Concentration (%) = 20mA")), 1)->text(),
              QStringLiteral("110.00"));
    EXPECT_TRUE(changed->isVisible());
    EXPECT_EQ(changed->text(), QStringLiteral("Sensor info changed in memory: Save Memory to make live"));
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nChanged AO_Conc High")));

    // A text that is not a number is refused: DataBad shows and the value is kept.
    dialogs.inputs.push_back(QStringLiteral("abc"));
    pressValue(QStringLiteral("Number of Rolling Averages"));
    EXPECT_TRUE(find<QLabel>("DataBad")->isVisible());
    EXPECT_EQ(find<QLabel>("DataBad")->text(), QStringLiteral("Please use numerical input only"));

    click("SaveInfo");
    // Saving clears both the changed and the bad-input marks and gives the button back its Load
    // Memory caption.
    EXPECT_FALSE(changed->isVisible());
    EXPECT_FALSE(find<QLabel>("DataBad")->isVisible());
    EXPECT_EQ(find<QPushButton>("LoadInfo")->text(), QStringLiteral("Load Memory"));
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nVerified Sensor #1: memory reads back as written")));
    EXPECT_DOUBLE_EQ(kxu.sensor(1)->record().AOConcHigh, 110);
    // One save leaves exactly one backup file.
    EXPECT_EQ(QDir(dataDir() + QStringLiteral("/backups")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(find<QProgressBar>("memoryProgress")->isVisible());   // shown only while a transfer runs
    // The bar is hidden once done, but its value stays at the maximum, so the transfer ran to the
    // end.
    EXPECT_EQ(find<QProgressBar>("memoryProgress")->value(), find<QProgressBar>("memoryProgress")->maximum());
}

TEST_F(SensorPageWindowTest, RestoreBackupPutsAKeptMemoryBack)
{
    setLevel("superior517");
    window->mainTabs()->setCurrentIndex(3);
    click("LoadInfo");
    // The memory image is taken before any edit so the restore can be compared byte for byte.
    const ByteBuffer before = kxu.sensor(1)->image();
    dialogs.inputs.push_back(QStringLiteral("After service"));
    pressValue(QStringLiteral("Comments"));
    click("SaveInfo");
    // Comments are compared trimmed because the record holds them padded.
    ASSERT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QStringLiteral("After service"));
    const QDir backups(dataDir() + QStringLiteral("/backups"));
    ASSERT_EQ(backups.entryList(QDir::Files).size(), 1);

    QPushButton* restore = find<QPushButton>("cmdRestoreBackup");
    EXPECT_EQ(restore->text(), QStringLiteral("Restore Backup..."));
    EXPECT_TRUE(restore->isEnabled());
    dialogs.files.push_back(backups.filePath(backups.entryList(QDir::Files).first()));
    // The file choice and then the Ok confirmation are queued in the order the restore asks for
    // them.
    dialogs.answers.push_back(MsgAnswer::Ok);
    click("cmdRestoreBackup");
    // The image matches the one from before the edit, so the backup holds the memory as it was
    // before the save wrote it.
    EXPECT_TRUE(kxu.sensor(1)->image() == before);
    EXPECT_EQ(grid()->item(rowOf(QStringLiteral("Comments")), 1)->text(), QStringLiteral("Bath 1 supply"));
    EXPECT_FALSE(find<QLabel>("DataChanged")->isVisible());
}

TEST_F(SensorPageWindowTest, ChoosingAnotherPortWithUnsavedEditsCanBeCancelled)
{
    setLevel("superior517");
    window->mainTabs()->setCurrentIndex(3);
    click("LoadInfo");
    QComboBox* ports = find<QComboBox>("SensorSelect");
    dialogs.inputs.push_back(QStringLiteral("new comment"));
    pressValue(QStringLiteral("Comments"));

    dialogs.answers.push_back(MsgAnswer::Cancel);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would.
    ports->setCurrentIndex(2);
    emit ports->activated(2);
    settle();
    // Cancel puts the combo back on index 0 and keeps port 1; the combo index is the port number
    // minus one.
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_EQ(window->pages().sensorMemory->selectedPort(), 1);
    EXPECT_TRUE(find<QLabel>("DataChanged")->isVisible());

    dialogs.answers.push_back(MsgAnswer::No);
    ports->setCurrentIndex(2);
    emit ports->activated(2);
    settle();
    // No drops the edit and moves to port 3, where nothing is loaded yet, so Save is off.
    EXPECT_EQ(window->pages().sensorMemory->selectedPort(), 3);
    EXPECT_EQ(find<QLabel>("SensorNum")->text(), QStringLiteral("3"));
    EXPECT_FALSE(find<QLabel>("DataChanged")->isVisible());
    EXPECT_EQ(find<QLabel>("lblRecordState")->text(), QStringLiteral("nothing loaded"));
    EXPECT_FALSE(find<QPushButton>("SaveInfo")->isEnabled());
    // The edit was never saved, so sensor 1 still holds its old comment.
    EXPECT_EQ(kxu.sensor(1)->record().Comments.trimmed(), QStringLiteral("Bath 1 supply"));
}

TEST_F(SensorPageWindowTest, InitialisingShowsTheTIRCurveOfThatPort)
{
    setLevel("superior517");
    QTabWidget* tabs = window->mainTabs();
    tabs->setCurrentIndex(3);
    QComboBox* ports = find<QComboBox>("SensorSelect");
    // Index 1 picks port 2 before the load.
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    settle();
    click("LoadInfo");
    ASSERT_FALSE(tabs->isTabVisible(4));

    // Ok answers the initialization warning that the press brings up.
    dialogs.answers.push_back(MsgAnswer::Ok);
    click("Initialize");
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("RX-410 Initialization Warning"));
    EXPECT_TRUE(tabs->isTabVisible(4));
    EXPECT_EQ(tabs->currentIndex(), 4);
    // The TIR tab bar follows the port: index 1 is port 2.
    EXPECT_EQ(find<QTabBar>("TIRTabSensorNum")->currentIndex(), 1);
    // Initialising changes the record in memory only, so it is marked changed and its source is
    // Initialised.
    EXPECT_TRUE(window->state().DataChanged);
    EXPECT_EQ(window->state().Source, RecordSource::Initialised);
    EXPECT_TRUE(memoryLog().endsWith(QStringLiteral("\nInitialized Sensor")));
}

TEST_F(SensorPageWindowTest, TheCalibrationPagesPutTheirWidgetsInTheStrip)
{
    CalibrationTabs* strip = window->pages().calibrationTabs;
    ASSERT_NE(strip, nullptr);
    QTabWidget* tabs = find<QTabWidget>("TabCalWindow");
    ASSERT_EQ(tabs->count(), 5);
    const char* titles[] = {"Sensor Settings", "Chemical Calibration", "Factory Calibration", "Digital I/O",
                            "Multiple Sensors"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), QLatin1String(titles[i]));
    // The calibration pages are in place: the factory table sits on page 2.
    EXPECT_NE(tabs->widget(2)->findChild<QWidget*>(QStringLiteral("Expert_FactoryCal")), nullptr);
    // The factory page is a real page, not the placeholder label.
    EXPECT_EQ(tabs->widget(2)->findChild<QLabel*>(QStringLiteral("lblPageAbsent")), nullptr);

    auto* factory = new QLabel(QStringLiteral("factory page"));
    // setPage puts the given widget in place of the factory page and keeps its title.
    strip->setPage(CalibrationTabs::Factory, factory);
    EXPECT_EQ(tabs->widget(2), factory);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Factory Calibration"));
    strip->setPage(CalibrationTabs::Settings, new QLabel);   // the settings page stays
    EXPECT_NE(tabs->widget(0)->findChild<QTableWidget*>(QStringLiteral("grdGrid")), nullptr);
}

}
