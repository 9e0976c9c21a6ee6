// A chemical calibration in the real main window against the kxu-sim program
// on a pseudo-terminal, through QSerialPort: two pairs taken from the
// sensor, saved, and the box's concentration follows the new curve.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/SensorState.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

class CalibrationAgainstKxuSim : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    std::unique_ptr<QtSerialDevice> line;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE),
                              {QStringLiteral("--instant"), QStringLiteral("--seed"), QStringLiteral("11")}))
            << sim.problem();
        control("fluid 1 conc=20 temp=25 drift=off");

        const AppOptions options = AppOptionsParser::parse(
            {QStringLiteral("410-link"), QStringLiteral("--com"), QStringLiteral("1=") + sim.device()});
        ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        line = std::make_unique<QtSerialDevice>(PortMap::fromSystem(options.link.comPaths), options.link.baud);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        const MainWindowSeams seams = testSeams(*line, dialogs, *settings, dir);
        window = std::make_unique<MainWindow>(seams);
        window->show();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        sim.stop();
    }

    void control(const char* command)
    {
        sim.control(command);
        QTest::qWait(100);
    }
    template <class T>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name)
    {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
        settle(window->procedures());
    }
    QString memoryLog() const { return find<QPlainTextEdit>("MemoryStatusView")->toPlainText(); }
    // The fluid on P1 changes; the sensor's rolling average has it after a
    // few seconds (`reads`: the concentration the box then reports).
    void fluid(int conc, double reads)
    {
        control(QStringLiteral("fluid 1 conc=%1").arg(conc).toLatin1().constData());
        for (int k = 0; k < 40 && std::abs(averagedConc() - reads) > 0.3; ++k)
            QTest::qWait(250);
        QTest::qWait(500);
        EXPECT_NEAR(averagedConc(), reads, 0.3);
    }
    double averagedConc()
    {
        const RingBuffer& data = window->state().Live.Data;
        const int from = data.count();
        for (int k = 0; k < 100 && data.count() < from + 2; ++k)
            QTest::qWait(20);
        return data.Ports[1].Conc[size_t(data.orderedIndexes().back())];
    }
    // A pair: the sensor's IoR@20 now, with the concentration typed.
    void addPair(const QString& conc)
    {
        QLineEdit* box = find<QLineEdit>("newConc");
        box->selectAll();
        QTest::keyClicks(box, conc);
        click("AddConcCal");
    }
    // The mean of P1's newest `n` unaveraged live readings of IoR@20 and concentration.
    std::pair<double, double> live(int n)
    {
        const RingBuffer& data = window->state().Live.Data;
        const int from = data.count();
        for (int k = 0; k < 500 && data.count() < from + n + 2; ++k)
            QTest::qWait(20);
        EXPECT_GE(data.count(), from + n + 2) << "no live data";
        const std::vector<int> order = data.orderedIndexes();
        double ior = 0, conc = 0;
        for (size_t k = order.size() - size_t(n); k < order.size(); ++k) {
            ior += data.Ports[1].IoR20CU[size_t(order[k])];
            conc += data.Ports[1].ConcU[size_t(order[k])];
        }
        return {ior / n, conc / n};
    }
};

TEST_F(CalibrationAgainstKxuSim, TwoChemicalPairsSavedAndTheBoxFollowsTheNewCurve)
{
    click("cmdOpen");
    ASSERT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    QString code = QStringLiteral("superior517");
    window->expertMode().ExpertButton_Click(code);
    window->mainTabs()->setCurrentIndex(3);
    click("LoadInfo");
    find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::Chemical);
    ASSERT_EQ(find<QListWidget>("lstIR20C")->count(), 6);
    fluid(20, 20);   // the factory's chemical curve: the true concentration

    // A new table: the fluid at 20 % called 40, at 30 % called 60.
    click("DelAllConcCal");
    find<QCheckBox>("GetFromSensor")->click();
    addPair(QStringLiteral("40"));
    fluid(30, 30);
    addPair(QStringLiteral("60"));
    ASSERT_EQ(find<QListWidget>("lstIR20C")->count(), 2);
    const SensorState& s = window->state();
    const double r1 = s.Sensor.ChemIoR20[1], r2 = s.Sensor.ChemIoR20[2];
    ASSERT_GT(r2 - r1, 0.003);

    click("SaveInfo");
    ASSERT_TRUE(memoryLog().endsWith(QStringLiteral("\nVerified Sensor #1: memory reads back as written")))
        << memoryLog().toStdString();
    EXPECT_NEAR(s.Sensor.ChemCoeff[1], (60 - 40) / (r2 - r1), 1e-6 * (60 - 40) / (r2 - r1));

    // The box reports the concentration of the new line, at both fluids.
    const auto [ior30, conc30] = live(8);
    EXPECT_NEAR(conc30, 60, 0.5);
    EXPECT_NEAR(conc30, 40 + (ior30 - r1) * (60 - 40) / (r2 - r1), 0.05);
    fluid(20, 40);
    const auto [ior20, conc20] = live(8);
    EXPECT_NEAR(conc20, 40, 0.5);
    EXPECT_NEAR(conc20, 40 + (ior20 - r1) * (60 - 40) / (r2 - r1), 0.05);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

// Four pairs taken from the sensor make a cubic. The sensor computes the
// concentration from the coefficients cut to seven significant digits: the
// save asks first exactly when that curve departs from the fitted one by
// more than 0.01 % at a pair (the pairs come from live readings, so either
// may happen), and the box then reports, at each fluid, the fitted curve's
// concentration within 0.01 %, or the miss the question named.
TEST_F(CalibrationAgainstKxuSim, FourChemicalPairsSavedAndTheBoxReportsTheFittedCurve)
{
    click("cmdOpen");
    ASSERT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    QString code = QStringLiteral("superior517");
    window->expertMode().ExpertButton_Click(code);
    window->mainTabs()->setCurrentIndex(3);
    click("LoadInfo");
    find<QTabWidget>("TabCalWindow")->setCurrentIndex(CalibrationTabs::Chemical);
    click("DelAllConcCal");
    find<QCheckBox>("GetFromSensor")->click();
    const int concs[4] = {10, 20, 30, 40};
    for (int conc : concs) {
        fluid(conc, conc);
        addPair(QString::number(conc));
    }
    ASSERT_EQ(find<QListWidget>("lstIR20C")->count(), 4);

    const int questions = dialogs.count(QStringLiteral("message"));
    dialogs.answers.push_back(MsgAnswer::Ok);   // write it whatever the question says
    click("SaveInfo");
    const bool asked = dialogs.count(QStringLiteral("message")) > questions;
    ASSERT_TRUE(memoryLog().endsWith(QStringLiteral("\nVerified Sensor #1: memory reads back as written")))
        << memoryLog().toStdString();
    const std::array<double, 4> fitted = window->state().Sensor.ChemCoeff;
    const auto curve = [&](double x) { return fitted[0] + x * (fitted[1] + x * (fitted[2] + x * fitted[3])); };
    // Live readings wander a little about the pairs: a margin of 0.002 % on either side.
    constexpr double Tolerance = 0.01, Margin = 0.002;
    double worst = 0;
    for (int k = 3; k >= 0; --k) {
        if (k < 3)
            fluid(concs[k], concs[k]);
        const auto [ior, conc] = live(8);
        worst = std::max(worst, std::abs(conc - curve(ior)));
        EXPECT_NEAR(conc, concs[k], 0.5);
    }
    if (asked)
        EXPECT_GT(worst, Tolerance - Margin);
    else
        EXPECT_LT(worst, Tolerance + Margin);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

}
