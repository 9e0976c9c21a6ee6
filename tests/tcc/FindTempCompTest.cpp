// FindTempComp in the real main window on the simulated box: what opening
// the wizard loads and shows, and what leaving it writes to the sensor.
#include "TCCWindowRig.h"
#include "core/MainTabs.h"
#include "live/GraphQuantities.h"
#include "sensor/RecordDifference.h"
#include "sensor/SensorHistory.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include "tcc/TCCTexts.h"
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class FindTempCompTest : public TCCWindowFixture {
protected:
    SensorMemoryController& memory() const { return *window->pages().sensorMemory; }
    int selectedPort() const { return window->pages().sensorMemory->selectedPort(); }
    // Coefficients the user at levels 0 and 1 never sees, in the sensor on P2.
    void giveP2UnseenCoefficients()
    {
        IDChip r = memoryOf(2);
        r.STCC1 = 1.7e-5;
        r.FTCC2 = -1.3e-6;
        r.FTCC3 = 0.0025;
        storeRecord(2, r);
    }
};

TEST_F(FindTempCompTest, OpensOnTheGraphsPortWithThatSensorLoaded)
{
    setLevel(1);
    showPort(2);
    acquire(30);
    ASSERT_EQ(selectedPort(), 1);
    const ByteBuffer before = kxu.sensor(2)->image();
    findTempComp([&](TCCWizardWindow& w) {
        const TCCWizardControls& c = w.wizard().controls();
        EXPECT_EQ(c.TCChangeCaption, QStringLiteral("Update Sensor on P2 to New TCC"));
        EXPECT_TRUE(c.TCChangeEnabled);
        EXPECT_FALSE(c.lblWarning);
        EXPECT_FALSE(c.expertControls);
        EXPECT_EQ(w.wizard().state().PointCount, 30);
        EXPECT_EQ(boxValue(w, "TCCValue"), memoryOf(2).FTCC1);
        // Loaded before the wizard opened: P2 in SensorSelect, its record read.
        EXPECT_EQ(selectedPort(), 2);
        EXPECT_TRUE(memory().sensor().recordOf(2));
        EXPECT_TRUE(memoryLog().contains(QStringLiteral("Loaded Sensor #2")));
        // The wait box is gone; its timer stops when the wizard closes.
        EXPECT_FALSE(messages.visible);
    });
    EXPECT_EQ(live().controls().TabWhichData, GraphQuantity::IoR20C);
    ASSERT_GE(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Please Wait..."));
    EXPECT_EQ(messages.shown[0].message, QStringLiteral("TCC Wizard Loading..."));
    EXPECT_EQ(messages.shown[0].mode, 0);
    EXPECT_FALSE(messages.timerRunning);
    EXPECT_GE(messages.barSteps, 4);
    // Left without saving: nothing was written.
    EXPECT_EQ(kxu.sensor(2)->image(), before);
    EXPECT_FALSE(memoryLog().contains(TCCText::AutoChanging));
    EXPECT_EQ(launcher()->NewTCC()[NewTCCIndex::FTCC1], 0);
}

// However the wizard is left without "Update Sensor", a changed coefficient
// goes nowhere, also after an earlier run that did update the sensor.
TEST_F(FindTempCompTest, LeavingWithoutUpdateWritesNothing)
{
    setLevel(2);
    showPort(2);
    acquire(30);
    findTempComp([&](TCCWizardWindow& w) {
        w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        clickIn(w, "TCChange");
    });
    ASSERT_TRUE(memoryLog().endsWith(TCCText::AutoChangeSuccess));
    const ByteBuffer written = kxu.sensor(2)->image();
    for (const char* leave : {"TCCancel", "close"}) {
        findTempComp([&](TCCWizardWindow& w) {
            w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
            if (QLatin1String(leave) == QLatin1String("close"))
                w.close();
            else
                clickIn(w, leave);
        });
        EXPECT_EQ(kxu.sensor(2)->image(), written) << leave;
        EXPECT_EQ(memoryLog().count(TCCText::AutoChanging), 1) << leave;
        EXPECT_EQ(launcher()->NewTCC()[NewTCCIndex::FTCC1], 0) << leave;
    }
}

class UpdateBelowLevelTwo : public FindTempCompTest, public ::testing::WithParamInterface<int> {};

// At levels 0 and 1 only FTCC1 is shown and tuned: STCC1, FTCC2 and FTCC3
// go back into the sensor exactly as it held them.
TEST_P(UpdateBelowLevelTwo, WritesTheNewFTCC1AndTheUnseenCoefficientsUnchanged)
{
    setLevel(GetParam());
    giveP2UnseenCoefficients();
    const IDChip before = memoryOf(2);
    showPort(2);
    acquire(30);
    const int shownBefore = window->mainTabs()->currentIndex();
    double tuned = 0;
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_FALSE(w.wizard().controls().expertControls);
        w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        tuned = boxValue(w, "TCCValue");
        clickIn(w, "TCChange");
    });
    EXPECT_DOUBLE_EQ(tuned, before.FTCC1 + 1e-6);
    const IDChip after = memoryOf(2);
    EXPECT_DOUBLE_EQ(after.FTCC1, tuned);
    EXPECT_EQ(after.STCC1, before.STCC1);
    EXPECT_EQ(after.FTCC2, before.FTCC2);
    EXPECT_EQ(after.FTCC3, before.FTCC3);
    const QString log = memoryLog();
    const qsizetype a = log.indexOf(TCCText::AutoChanging), b = log.indexOf(TCCText::ChangedAll),
                    c = log.lastIndexOf(TCCText::AutoChangeSuccess);
    EXPECT_TRUE(a >= 0 && a < b && b < c) << log.toStdString();
    EXPECT_TRUE(launcher()->lastWriteSucceeded());
    EXPECT_FALSE(memory().sensor().DataChanged);
    EXPECT_EQ(memory().sensor().Sensor.FTCC1, tuned);   // the record shows what the sensor holds
    // The calibration tab, where it is shown; at level 0 it is hidden and
    // the user stays where they were.
    EXPECT_EQ(window->mainTabs()->currentIndex(), GetParam() >= 1 ? MainTab::Calibration : shownBefore);
    EXPECT_TRUE(window->mainTabs()->isTabVisible(window->mainTabs()->currentIndex()));
}

INSTANTIATE_TEST_SUITE_P(Levels, UpdateBelowLevelTwo, ::testing::Values(0, 1));

// The sensor's history names the wizard and the coefficient it changed.
TEST_F(FindTempCompTest, TheSensorsHistoryNamesTheWizardAndTheNewFTCC1)
{
    setLevel(1);
    const double was = memoryOf(2).FTCC1;
    showPort(2);
    acquire(30);
    double tuned = 0;
    findTempComp([&](TCCWizardWindow& w) {
        w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        tuned = boxValue(w, "TCCValue");
        clickIn(w, "TCChange");
    });
    ASSERT_TRUE(launcher()->lastWriteSucceeded());
    const SensorHistory::Read h = SensorHistory::read(SensorHistory::historyPath(
        window->state().DataDir, window->state().PortIdent[2][0].trimmed()));
    ASSERT_EQ(h.records.size(), 1) << h.error.toStdString();
    EXPECT_EQ(h.records[0][QStringLiteral("operation")].toString(), QStringLiteral("Compensation wizard"));
    QStringList changes;
    for (const QJsonValue& v : h.records[0][QStringLiteral("changes")].toArray())
        changes << v.toString();
    EXPECT_TRUE(changes.contains(QStringLiteral("FTCC1 %1 -> %2")
                                     .arg(RecordDifference::number(was), RecordDifference::number(tuned))))
        << changes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FindTempCompTest, FromLevelTwoEveryCoefficientShownIsWritten)
{
    setLevel(2);
    giveP2UnseenCoefficients();
    showPort(2);
    acquire(30);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(boxValue(w, "FTCC3"), 0.0025);   // the record's, shown
        w.findChild<QScrollBar*>(QStringLiteral("FTCC2Scroll"))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        clickIn(w, "TCChange");
    });
    const IDChip after = memoryOf(2);
    EXPECT_NEAR(after.FTCC2, -1.4e-6, 1e-15);
    EXPECT_EQ(after.FTCC3, 0.0025);
    EXPECT_EQ(after.STCC1, 1.7e-5);
}

// The edits a user has not saved yet are replaced by the wizard's load; when
// the wizard then writes nothing they come back, on their own port.
TEST_F(FindTempCompTest, UnsavedEditsComeBackWhenTheWizardWritesNothing)
{
    setLevel(1);
    ASSERT_TRUE(finish(memory().LoadInfoSub()));   // P1
    memory().sensor().Sensor.Comments = QStringLiteral("Edited, not saved");
    memory().markChanged();
    showPort(2);
    acquire(30);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_TRUE(w.wizard().controls().lblWarning);
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblWarning"))->isVisible());
        EXPECT_EQ(memory().sensor().RecordPort, 2);
    });
    EXPECT_EQ(selectedPort(), 1);
    const SensorState& s = memory().sensor();
    EXPECT_EQ(s.RecordPort, 1);
    EXPECT_EQ(s.Sensor.Comments, QStringLiteral("Edited, not saved"));
    EXPECT_TRUE(s.DataChanged);
    EXPECT_TRUE(memoryLog().endsWith(TCCText::UnsavedChangesKept));
    EXPECT_EQ(memoryOf(1).Comments.trimmed(), QStringLiteral("Bath 1 supply"));

    // With "Update Sensor" the wizard's sensor is written and the edits are gone, as warned.
    findTempComp([&](TCCWizardWindow& w) { clickIn(w, "TCChange"); });
    EXPECT_EQ(selectedPort(), 2);
    EXPECT_FALSE(memory().sensor().DataChanged);
    EXPECT_TRUE(memoryLog().endsWith(TCCText::AutoChangeSuccess));
    EXPECT_EQ(memoryOf(1).Comments.trimmed(), QStringLiteral("Bath 1 supply"));
}

struct WriteFailureCase {
    const char* name;
    int faultyWrites;   // 0: every write
    bool written;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public FindTempCompTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailure, AFailedWriteIsTriedOnceMoreAndTheOutcomeLogged)
{
    const WriteFailureCase& c = GetParam();
    setLevel(1);
    showPort(2);
    acquire(30);
    const double FTCC1 = memoryOf(2).FTCC1;
    Fault f;
    f.kind = FaultKind::WriteShort;
    f.port = 2;
    f.count = c.faultyWrites;
    kxu.faults().add(f);
    findTempComp([&](TCCWizardWindow& w) {
        w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        clickIn(w, "TCChange");
    });
    kxu.faults().clear();
    EXPECT_EQ(launcher()->lastWriteSucceeded(), c.written);
    EXPECT_TRUE(memoryLog().endsWith(c.written ? TCCText::AutoChangeSuccess : TCCText::AutoChangeFailure));
    EXPECT_DOUBLE_EQ(memoryOf(2).FTCC1, c.written ? FTCC1 - 1e-6 : FTCC1);
    // Not written: the record keeps the new coefficient, marked as not saved.
    EXPECT_EQ(memory().sensor().DataChanged, !c.written);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteFailure,
                         ::testing::Values(WriteFailureCase{"first_write_fails", 1, true},
                                           WriteFailureCase{"every_write_fails", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wizard waits for the user as long as he likes; its coefficients go
// only into the record still loaded from its port's sensor. Another port
// chosen meanwhile leaves the record to none: nothing is copied into it and
// no sensor is written.
TEST_F(FindTempCompTest, ARecordThatNoLongerBelongsToThePortWhenTheWizardClosesIsNotChanged)
{
    setLevel(1);
    showPort(2);
    acquire(30);
    const ByteBuffer p1 = kxu.sensor(1)->image(), p2 = kxu.sensor(2)->image();
    double defaultFTCC1 = 0;
    findTempComp([&](TCCWizardWindow& w) {
        memory().ports().SensorSelect_Click(0);
        ASSERT_FALSE(memory().sensor().recordOf(2));
        defaultFTCC1 = memory().sensor().Sensor.FTCC1;
        w.findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
        clickIn(w, "TCChange");
    });
    EXPECT_NE(launcher()->NewTCC()[NewTCCIndex::FTCC1], 0);
    EXPECT_FALSE(launcher()->lastWriteSucceeded());
    EXPECT_TRUE(memoryLog().endsWith(TCCText::AutoChangeFailure));
    EXPECT_FALSE(memoryLog().contains(TCCText::ChangedAll));
    EXPECT_EQ(memory().sensor().Sensor.FTCC1, defaultFTCC1);
    EXPECT_FALSE(memory().sensor().DataChanged);
    EXPECT_EQ(kxu.sensor(1)->image(), p1);
    EXPECT_EQ(kxu.sensor(2)->image(), p2);
}

// The main window going while the wizard is open ends FindTempComp where it
// waits: the wizard's window goes with it (before the wizard it shows) and
// nothing is written.
TEST_F(FindTempCompTest, TheMainWindowGoingWhileTheWizardIsOpenEndsItAndWritesNothing)
{
    setLevel(1);
    showPort(2);
    acquire(30);
    const ByteBuffer before = kxu.sensor(2)->image();
    QPointer<TCCWizardWindow> shown;
    ModalDriver driver;
    driver.onNextModal([&](QWidget* modal) {
        shown = qobject_cast<TCCWizardWindow*>(modal);
        ASSERT_FALSE(shown.isNull());
        shown->findChild<QScrollBar*>(QStringLiteral("TCCScroll"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
    });
    find<QPushButton>("FindTempComp")->click();
    ASSERT_TRUE(FinishDetail::runUntil([&] { return !driver.pending(); }, 60000));
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(launcher()->running());
    EXPECT_EQ(window->procedures().running(), 1);
    closeWindow();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(kxu.sensor(2)->image(), before);
}

// A port whose sensor cannot be read gives a record that is not its
// sensor's: the wizard shows the data but offers no update.
TEST_F(FindTempCompTest, APortWithoutSensorOffersNoUpdate)
{
    setLevel(1);
    showPort(4);
    acquire(30);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_FALSE(w.wizard().controls().TCChangeEnabled);
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("TCChange"))->isEnabled());
        EXPECT_EQ(w.wizard().controls().TCChangeCaption, QStringLiteral("Update Sensor on P4 to New TCC"));
    });
    EXPECT_FALSE(memoryLog().contains(TCCText::AutoChanging));
}

// With every port on the graph the wizard works on the port chosen in
// SensorSelect, and the graph shows that port.
TEST_F(FindTempCompTest, TheAllPortsGraphGivesThePortOfSensorSelect)
{
    setLevel(1);
    window->pages().sensorMemory->ports().SensorSelect_Click(2);   // P3
    live().TabSensorNum_Click(GraphPorts::AllPortsTab);
    acquire(30);
    findTempComp([&](TCCWizardWindow& w) {
        EXPECT_EQ(w.wizard().controls().TCChangeCaption, QStringLiteral("Update Sensor on P3 to New TCC"));
        EXPECT_EQ(w.wizard().state().PointCount, 30);
        EXPECT_NEAR(w.wizard().state().Points[1].IoR, state().Live.Graph.Ports[3].IoR[1], 1e-12);
    });
    EXPECT_EQ(live().controls().TabSensorNum, 2);
}

}
