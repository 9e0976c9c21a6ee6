// The sensor page of the real main window against the kxu-sim program on a
// pseudo-terminal, through QSerialPort: load a sensor, change a setting and
// the factory calibration, save, reload, and watch the box's live readings
// follow what was written.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/AppOptions.h"
#include "app/MainPages.h"
#include "app/MainWindow.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

class SensorMemoryAgainstKxuSim : public ::testing::Test {
protected:
    QTemporaryDir dir;
    KxuSimProcess sim;
    QString device;
    std::unique_ptr<QtSerialDevice> line;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MainWindow> window;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE),
                              {QStringLiteral("--instant"), QStringLiteral("--seed"), QStringLiteral("7")}))
            << sim.problem();
        device = sim.device();
        // A still fluid, so that what changes is what was written.
        control("fluid 1 conc=30 temp=25 drift=off");

        const AppOptions options = AppOptionsParser::parse(
            {QStringLiteral("410-link"), QStringLiteral("--com"), QStringLiteral("1=") + device});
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
    QTableWidget* grid() const { return find<QTableWidget>("grdGrid"); }
    QString value(const QString& label) const
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0)->text() == label)
                return grid()->item(r, 1)->text();
        return QStringLiteral("(no row)");
    }
    void pressValue(const QString& label)
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0)->text() == label) {
                const QRect cell = grid()->visualItemRect(grid()->item(r, 1));
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
                settle(window->procedures());
                return;
            }
        ADD_FAILURE() << "no row " << label.toStdString();
    }
    // The mean of P1's next `n` live readings of `series` (the unaveraged
    // ones: the box's rolling average would still mix in older readings).
    double nextMean(std::vector<double> PortSeries::*series, int n)
    {
        const RingBuffer& data = window->state().Live.Data;
        const int from = data.count();
        for (int k = 0; k < 500 && data.count() < from + n + 2; ++k)
            QTest::qWait(20);
        EXPECT_GE(data.count(), from + n + 2) << "no live data";
        // The newest n: the two before them may have been under way while the
        // memory changed.
        double sum = 0;
        int used = 0;
        const std::vector<int> order = data.orderedIndexes();
        for (size_t k = order.size() - size_t(n); k < order.size(); ++k) {
            sum += (data.Ports[1].*series)[size_t(order[k])];
            ++used;
        }
        return sum / used;
    }
};

TEST_F(SensorMemoryAgainstKxuSim, LoadEditSaveReloadAndTheLiveReadingsFollow)
{
    click("cmdOpen");
    ASSERT_EQ(find<QLabel>("lblComPortStatus")->text(), QStringLiteral("Opened COM1, Talking to D341Ez"));
    QString code = QStringLiteral("superior517");
    window->expertMode().ExpertButton_Click(code);
    ASSERT_EQ(window->state().ExpertLevel, 2);
    window->mainTabs()->setCurrentIndex(3);

    click("LoadInfo");
    ASSERT_EQ(value(QStringLiteral("Sensor Number")), QStringLiteral("RX4-2408-0117"));
    ASSERT_EQ(value(QStringLiteral("Temperature Offset")), QStringLiteral("0.00"));
    const double tempBefore = nextMean(&PortSeries::FTempU, 5);
    const double iorBefore = nextMean(&PortSeries::IoRU, 5);

    // A setting through the grid, and the factory calibration moved up by
    // 0.002 RIU as the factory page would: every point and the curve.
    dialogs.inputs.push_back(QStringLiteral("1.5"));
    pressValue(QStringLiteral("Temperature Offset"));
    ASSERT_EQ(value(QStringLiteral("Temperature Offset")), QStringLiteral("1.50"));
    SensorState& sensor = window->state();
    for (int i = 1; i <= IDChip::FactoryPoints; ++i)
        if (sensor.Sensor.FactoryPP[i] != 0)
            sensor.Sensor.FactoryIoR[i] += 0.002;
    sensor.Sensor.FactoryCoeff[0] += 0.002;
    const double c0Written = sensor.Sensor.FactoryCoeff[0];
    window->pages().sensorMemory->markChanged();
    ASSERT_TRUE(find<QLabel>("DataChanged")->isVisible());

    click("SaveInfo");
    const QString log = find<QPlainTextEdit>("MemoryStatusView")->toPlainText();
    ASSERT_TRUE(log.endsWith(QStringLiteral("\nReFlashed Sensor #1\nVerified Sensor #1: memory reads back as written")))
        << log.toStdString();
    EXPECT_FALSE(find<QLabel>("DataChanged")->isVisible());
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("RX410Data/backups"))).entryList(QDir::Files).size(), 1);

    // Reload: the change is in the sensor.
    IDChipInit(sensor.Sensor);
    click("LoadInfo");
    EXPECT_EQ(value(QStringLiteral("Temperature Offset")), QStringLiteral("1.50"));
    EXPECT_NEAR(sensor.Sensor.FactoryCoeff[0], c0Written, 1e-6);   // seven digits in the memory

    // The box now measures with what was written.
    EXPECT_NEAR(nextMean(&PortSeries::FTempU, 5) - tempBefore, 1.5, 0.2);
    EXPECT_NEAR(nextMean(&PortSeries::IoRU, 5) - iorBefore, 0.002, 0.0005);
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

}
