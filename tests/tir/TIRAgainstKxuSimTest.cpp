// The TIR page in the real main window against the kxu-sim program on a
// pseudo-terminal, through QSerialPort, as scripts/run attaches it.
#include "Finish.h"
#include "KxuSimProcess.h"
#include "ScriptedDialogs.h"
#include "WindowSeams.h"
#include "app/MainWindow.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include "tir/TIRPage.h"
#include "tir/TIRTexts.h"
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(TIRAgainstKxuSim, FetchesRealEdgesAndAirOverTheLine)
{
    // Runs the simulator with port 2 in air, which the second half of the test checks; problem()
    // explains a failed start.
    KxuSimProcess sim;
    ASSERT_TRUE(sim.start(QStringLiteral(KXU_SIM_EXECUTABLE),
                          {QStringLiteral("--instant"), QStringLiteral("--air"), QStringLiteral("2")}))
        << sim.problem();

    QTemporaryDir dir;
    // The simulator's pseudo-terminal goes under key 1 of the port map, so the window's open goes
    // to it through QSerialPort.
    QtSerialDevice line(PortMap::build({}, {{1, sim.device()}}));
    ScriptedDialogs dialogs;
    // The INI file lives in the temporary directory and goes away with it.
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const MainWindowSeams seams = testSeams(line, dialogs, settings, dir);
    auto window = std::make_unique<MainWindow>(seams);
    window->show();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
    // Opening runs as a procedure, so it must settle before the TIR button can be enabled.
    settle(window->procedures());
    auto* show = window->findChild<QPushButton*>(QStringLiteral("cmdShowTIR"));
    ASSERT_TRUE(show && show->isEnabled());
    QTest::mouseClick(show, Qt::LeftButton);
    settle(window->procedures());
    ASSERT_EQ(window->mainTabs()->currentIndex(), MainTab::TIR);
    auto* page = window->findChild<TIRPage*>();
    auto* views = window->findChild<QTabBar*>(QStringLiteral("TabDataType"));
    auto* ports = window->findChild<QTabBar*>(QStringLiteral("TIRTabSensorNum"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("lbl_TIRStatus"));
    auto* pp = window->findChild<QLabel*>(QStringLiteral("lbl_PP"));
    ASSERT_TRUE(page && views && ports && status && pp);
    // A reference: after the port switch below, reads of t show the page's new state.
    const TIRState& t = page->subsystem().state();
    EXPECT_GT(t.PixelPos, 40);
    EXPECT_TRUE(pp->text().startsWith(TIRText::PPLead + QString::number(t.PixelPos, 'f', 3))) << pp->text().toStdString();
    // The edge is where the sensor says: the derivative is deepest there and the edge test passes.
    const auto deepest = std::min_element(t.FstDeriv.begin() + 35, t.FstDeriv.begin() + 126) - t.FstDeriv.begin();
    EXPECT_LE(std::abs(deepest - t.PixelPos), 1.0);
    // Clicks the centre of the third view tab; its status ends with the best edge verdict.
    QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(2).center());
    EXPECT_TRUE(status->text().endsWith(TIRText::GreatAlgoInput)) << status->text().toStdString();

    // Port 2 is in air: pixel position 1.0 and a flat curve.
    QTest::mouseClick(ports, Qt::LeftButton, Qt::NoModifier, ports->tabRect(1).center());
    settle(window->procedures());
    // Exactly 1.0 is the pixel position that marks air.
    EXPECT_EQ(t.PixelPos, 1.0);
    EXPECT_TRUE(pp->text().startsWith(TIRText::PPNone)) << pp->text().toStdString();
    EXPECT_EQ(status->text(), TIRText::NoPixelPos);
    QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(1).center());
    EXPECT_TRUE(status->text().startsWith(TIRText::InAir)) << status->text().toStdString();
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();

    // The polling timer stops before the window goes, and the simulator stops last, after the port
    // is released.
    window->link().tmrGetMore().stop();
    window.reset();
    sim.stop();
}
}
