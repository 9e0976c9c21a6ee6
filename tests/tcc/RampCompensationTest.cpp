// The wizard on real data: the simulated head on P2 reads with a known
// temperature error (its memory holds FTCC1 -0.00004 and FTCC2 0, it needs
// -0.000085 and -0.000001). A fluid temperature ramp is acquired live, or
// logged and reloaded; the wizard's searches and fits must find
// coefficients that flatten the compensated IoR, and once written they must
// flatten what the box itself reports on the next ramp.
#include "TCCWindowRig.h"
#include "tcc/TCCTexts.h"
#include "sensor/SensorState.h"
#include "sensor/SensorMemoryController.h"
#include "plot/PrettyFormat.h"
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

constexpr int RampPoints = 470;   // ten minutes at 1.3 s a point, and a few at the end
constexpr double TrueFTCC1 = -0.000085;
constexpr double TrueFTCC2 = -0.000001;

class RampCompensationTest : public TCCWindowFixture {
protected:
    // Max - Min of what the box reported as IoR@20C on P2 for data points first..last.
    double reportedSpread(int first, int last) const
    {
        const std::vector<double>& v = state().Live.Data.Ports[2].IoR20C;
        const auto [lo, hi] = std::minmax_element(v.begin() + first, v.begin() + last + 1);
        return *hi - *lo;
    }
    // The box's IoR@20C on P2 over a ramp acquired now.
    double rampAndMeasure(const QString& ramp)
    {
        const int first = state().Live.Data.Head + 1;
        control(ramp);
        acquire(RampPoints);
        return reportedSpread(first, state().Live.Data.Head);
    }
    // Logs `points` points on the Data Logging page; the log file (empty
    // when logging did not start).
    QString logPoints(int points)
    {
        find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
        find<QPushButton>("Start")->click();
        if (!state().LoggingActive)
            return QString();
        const QString file = state().LogFilePath;
        acquire(points);
        find<QPushButton>("Start")->click();   // stop
        return file;
    }
    // The measures the wizard shows.
    struct Flatness {
        double maxMin, slope, range;
    };
    static Flatness flatness(const TCCWizardWindow& w)
    {
        const TCCWizardControls& c = w.wizard().controls();
        return {c.maxMin, std::fabs(c.slopePerHour), c.ioRRange};
    }
};

// Expert level 1: only FTCC1 is tuned, by the two searches.
TEST_F(RampCompensationTest, LevelOneSearchesFlattenTheRampAndTheUpdateFlattensTheBox)
{
    setLevel(1);
    showPort(2);
    const double before = rampAndMeasure(QStringLiteral("ramp 2 20 40 10"));
    ASSERT_GT(before, 1e-3);   // the uncompensated error is there to be found
    double found = 0;
    findTempComp([&](TCCWizardWindow& w) {
        ASSERT_EQ(w.wizard().state().RangeCount, RampPoints);
        const Flatness opened = flatness(w);
        clickIn(w, "MinMaxMin");
        const Flatness byMaxMin = flatness(w);
        EXPECT_LT(byMaxMin.maxMin, opened.maxMin / 5);
        EXPECT_LT(byMaxMin.maxMin, opened.range / 5);
        clickIn(w, "ReCalc");
        const Flatness bySlope = flatness(w);
        EXPECT_LT(bySlope.slope, opened.slope / 20);
        EXPECT_LT(bySlope.maxMin, opened.maxMin / 5);
        found = boxValue(w, "TCCValue");
        // Without FTCC2 a straight line takes up part of the curvature.
        EXPECT_LT(found, TrueFTCC1);
        EXPECT_GT(found, TrueFTCC1 + 30 * TrueFTCC2);
        clickIn(w, "TCChange");
    });
    ASSERT_TRUE(launcher()->lastWriteSucceeded()) << memoryLog().toStdString();
    EXPECT_DOUBLE_EQ(memoryOf(2).FTCC1, found);
    const double after = rampAndMeasure(QStringLiteral("ramp 2 40 20 10"));
    EXPECT_LT(after, before / 5) << after << " " << before;
}

// Expert level 2: "Optimize All" fits every coefficient; the fitted FTCC1
// and FTCC2 are the head's true ones.
TEST_F(RampCompensationTest, LevelTwoOptimizeAllRecoversTheCoefficientsAndTheBoxReadsFlat)
{
    setLevel(2);
    showPort(2);
    const double before = rampAndMeasure(QStringLiteral("ramp 2 20 40 10"));
    findTempComp([&](TCCWizardWindow& w) {
        const Flatness opened = flatness(w);
        clickIn(w, "OptimizeAll");
        EXPECT_NEAR(boxValue(w, "TCCValue"), TrueFTCC1, 3e-6);
        EXPECT_NEAR(boxValue(w, "FTCC2"), TrueFTCC2, 1.5e-7);
        const Flatness fitted = flatness(w);
        EXPECT_LT(fitted.maxMin, opened.maxMin / 10);
        EXPECT_LT(fitted.slope, opened.slope / 20);
        clickIn(w, "TCChange");
    });
    ASSERT_TRUE(launcher()->lastWriteSucceeded()) << memoryLog().toStdString();
    EXPECT_NEAR(memoryOf(2).FTCC2, TrueFTCC2, 1.5e-7);
    const double after = rampAndMeasure(QStringLiteral("ramp 2 40 20 10"));
    EXPECT_LT(after, before / 10) << after << " " << before;
}

// The program's own log of a ramp, reloaded while the link is closed: no
// sensor is read, none can be updated, and the searches flatten it alike.
TEST_F(RampCompensationTest, ALoggedRampReloadedIsFlattenedWithoutTouchingASensor)
{
    setLevel(1);
    showPort(2);
    QTabWidget* tabs = find<QTabWidget>("TabMainWindow");
    tabs->setCurrentIndex(2);
    find<QPushButton>("Start")->click();
    ASSERT_TRUE(state().LoggingActive);
    const QString file = state().LogFilePath;
    rampAndMeasure(QStringLiteral("ramp 2 20 40 10"));
    find<QPushButton>("Start")->click();   // stop
    ASSERT_FALSE(state().LoggingActive);
    dialogs.answers.push_back(MsgAnswer::Ok);
    find<QPushButton>("cmdClose")->click();
    dialogs.files = {file};
    find<QPushButton>("LoadSavedData")->click();
    settle();   // the file is read on a thread of its own
    ASSERT_TRUE(state().Live.LoadedData);
    ASSERT_EQ(state().Live.Graph.count(), RampPoints);
    showPort(2);

    const QString logBefore = memoryLog();
    const ByteBuffer memoryBefore = kxu.sensor(2)->image();
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("TCChange"))->isEnabled());
        EXPECT_EQ(w.wizard().state().PointCount, RampPoints);
        const Flatness opened = flatness(w);
        clickIn(w, "MinMaxMin");
        EXPECT_LT(flatness(w).maxMin, opened.maxMin / 5);
        clickIn(w, "ReCalc");
        EXPECT_LT(flatness(w).slope, opened.slope / 20);
        EXPECT_LT(boxValue(w, "TCCValue"), TrueFTCC1);
        EXPECT_GT(boxValue(w, "TCCValue"), TrueFTCC1 + 30 * TrueFTCC2);
    });
    // SensorSelect shows P2; nothing is read from a sensor.
    ASSERT_TRUE(memoryLog().startsWith(logBefore));
    EXPECT_EQ(memoryLog().mid(logBefore.size()), QStringLiteral("\r\nSelected Sensor #2"));
    EXPECT_EQ(kxu.sensor(2)->image(), memoryBefore);
}

// A log of Basic Data holds no uncompensated IoR: reloaded, the wizard
// refuses it with a message instead of opening on IoR 0 everywhere.
TEST_F(RampCompensationTest, ABasicDataLogReloadedIsRefusedWithAMessage)
{
    setLevel(3);
    showPort(2);
    state().DataMode = 0;
    find<QTabWidget>("TabMainWindow")->setCurrentIndex(2);
    find<QPushButton>("Start")->click();
    ASSERT_TRUE(state().LoggingActive);
    const QString file = state().LogFilePath;
    rampAndMeasure(QStringLiteral("ramp 2 20 40 10"));
    find<QPushButton>("Start")->click();   // stop
    dialogs.answers.push_back(MsgAnswer::Ok);
    find<QPushButton>("cmdClose")->click();
    dialogs.files = {file};
    find<QPushButton>("LoadSavedData")->click();
    settle();
    ASSERT_TRUE(state().Live.LoadedData);
    showPort(2);

    const int messagesBefore = dialogs.count(QStringLiteral("message"));
    ModalDriver driver;
    bool opened = false;
    driver.onNextModal([&](QWidget* modal) {
        opened = true;
        modal->close();
    });
    dialogs.answers.push_back(MsgAnswer::Ok);
    find<QPushButton>("FindTempComp")->click();
    settle();
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialogs.count(QStringLiteral("message")), messagesBefore + 1);
    EXPECT_EQ(dialogs.last()->text, TCCText::NoIoRData);
    EXPECT_EQ(launcher()->NewTCC()[1], 0);
    EXPECT_FALSE(launcher()->running());
}

// The wizard says where its starting coefficients come from: the sensor it
// has just read, or, on a reloaded log, the record in memory or the
// program's defaults, which are not the logged sensor's.
TEST_F(RampCompensationTest, TheWizardSaysWhereItsStartingCoefficientsComeFrom)
{
    setLevel(1);
    showPort(2);
    const QString file = logPoints(20);
    ASSERT_FALSE(file.isEmpty());
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().seedSource, TCCText::seedFromSensor(2));
        const QLabel* label = w.findChild<QLabel*>(QStringLiteral("lblSeedSource"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), TCCText::seedFromSensor(2));
    });

    dialogs.answers.push_back(MsgAnswer::Ok);
    find<QPushButton>("cmdClose")->click();
    dialogs.files = {file};
    find<QPushButton>("LoadSavedData")->click();
    settle();
    ASSERT_TRUE(state().Live.LoadedData);
    showPort(2);
    // The record read before the log was loaded is still in memory and is
    // the logged sensor's: that is what the boxes start from, and the
    // wizard says so.
    ASSERT_EQ(state().RecordPort, 2);
    const QString fromRecord = TCCText::seedFromLoggedRecord(2, state().Sensor.SerialNumber);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().seedSource, fromRecord);
        EXPECT_EQ(w.wizard().controls().text[0], PrettyFormat(state().Sensor.FTCC1, 6, 0.1));
    });

    // Another port chosen: no record is in memory, the defaults are said to
    // be, and not the logged sensor's.
    const QString loggedSerial = state().Sensor.SerialNumber;
    window->pages().sensorMemory->ports().SensorSelect_Click(0);
    settle();
    showPort(2);
    const QString fromDefaults = TCCText::seedNotLogged(TCCText::SeedFromDefaults, loggedSerial);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().seedSource, fromDefaults);
        const QLabel* label = w.findChild<QLabel*>(QStringLiteral("lblSeedSource"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), fromDefaults);
    });
}

// On a reloaded log the wizard starts from the logged sensor's record when
// it is in memory, whatever port it was read from: the header names the
// logged sensor. Here that head has moved from P2 to P1 since the log.
TEST_F(RampCompensationTest, OnAReloadedLogTheWizardStartsFromTheLoggedSensorsRecord)
{
    setLevel(1);
    showPort(2);
    const QString file = logPoints(20);
    ASSERT_FALSE(file.isEmpty());
    const IDChip logged = memoryOf(2);
    const IDChip other = memoryOf(1);
    ASSERT_FALSE(logged.SerialNumber.trimmed().isEmpty());
    ASSERT_NE(logged.FTCC1, other.FTCC1);
    storeRecord(1, logged);   // the heads swapped places
    storeRecord(2, other);
    window->pages().sensorMemory->ports().SensorSelect_Click(0);
    ASSERT_TRUE(finish(window->pages().sensorMemory->LoadInfoSub()));
    ASSERT_EQ(state().RecordPort, 1);

    dialogs.answers.push_back(MsgAnswer::Ok);
    find<QPushButton>("cmdClose")->click();
    settle();
    dialogs.files = {file};
    find<QPushButton>("LoadSavedData")->click();
    settle();
    ASSERT_TRUE(state().Live.LoadedData);
    showPort(2);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().seedSource.toStdString(),
                  TCCText::seedFromLoggedRecord(1, logged.SerialNumber).toStdString());
        EXPECT_EQ(w.wizard().controls().text[0], PrettyFormat(logged.FTCC1, 6, 0.1));
    });
    EXPECT_EQ(state().RecordPort, 1);   // the record stays in memory

    // No record in memory: the defaults, said not to be the logged
    // sensor's, which is named.
    window->pages().sensorMemory->ports().SensorSelect_Click(1);
    settle();
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().seedSource.toStdString(),
                  TCCText::seedNotLogged(TCCText::SeedFromDefaults, logged.SerialNumber).toStdString());
    });
}

}
