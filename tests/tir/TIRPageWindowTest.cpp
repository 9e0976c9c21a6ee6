// The TIR page in the real main window against the simulated box (a real
// peer on an in-process line): the tab after a box answers, fetches with
// real edges and in air, the views, files, logging and the intensity test,
// the expert gates and the names of the controls.
#include "Finish.h"
#include "TIRRecording.h"
#include "WindowFixture.h"
#include "core/MainTabs.h"
#include "core/ShellEvents.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "plot/PlotCanvas.h"
#include "tir/TIRFile.h"
#include "tir/TIRLogFormat.h"
#include "tir/TIRPage.h"
#include "tir/TIRTexts.h"
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class TIRPageInWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        line.attach(1);
        makeWindow(true);
    }
    TIRPage* page() { return window->findChild<TIRPage*>(); }
    TIRDiagnostics& logic() { return page()->subsystem().diagnostics(); }
    QString text(const char* label) { return find<QLabel>(label)->text(); }
    void open()
    {
        window->connection().cmdOpen_Click();
        ASSERT_TRUE(window->link().tmrGetMore().isActive());
    }
    // The connection page's button shows the TIR tab and turns to it (and
    // the fetch that starts ends).
    void enterTIRTab()
    {
        QTest::mouseClick(find<QPushButton>("cmdShowTIR"), Qt::LeftButton);
        settle();
    }
    void clickTab(const char* bar, int index)
    {
        auto* tabs = find<QTabBar>(bar);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        settle();
    }
    void click(const char* button)
    {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
        settle();
    }
    void setExpertLevel(int level)
    {
        window->state().ExpertLevel = level;
        emit window->events().expertLevelChanged(level);
    }
    // Pixels of the main canvas drawn in the curve's blue.
    int bluePixels()
    {
        const QImage& img = page()->mainCanvas().picture();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == QColor(0, 70, 220);
        return n;
    }
};

TEST_F(TIRPageInWindow, TheConnectionPageOpensTheTabOnPort1)
{
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(window->mainTabs()->widget(MainTab::TIR), page());
    EXPECT_FALSE(window->mainTabs()->isTabVisible(MainTab::TIR));
    EXPECT_FALSE(find<QPushButton>("cmdShowTIR")->isEnabled());
    open();
    EXPECT_FALSE(window->mainTabs()->isTabVisible(MainTab::TIR));   // as the data pages: tabs 1 and 2 only
    ASSERT_TRUE(find<QPushButton>("cmdShowTIR")->isEnabled());
    enterTIRTab();
    EXPECT_TRUE(window->mainTabs()->isTabVisible(MainTab::TIR));
    EXPECT_EQ(window->mainTabs()->currentIndex(), MainTab::TIR);
    const double pp = kxu.readings(1).averaged.pp;
    const TIRState& t = page()->subsystem().state();
    EXPECT_NEAR(t.PixelPos, pp, 1e-4 * pp);
    EXPECT_TRUE(text("lbl_PP").startsWith(QStringLiteral("PP: ") + QString::number(t.PixelPos, 'f', 3)))
        << text("lbl_PP").toStdString();
    EXPECT_TRUE(text("lbl_Tests").endsWith(QStringLiteral("   Memory: passed")));
    EXPECT_EQ(text("lblTIR_SN"), QStringLiteral("S/N: ") + kxu.sensor(1)->record().SerialNumber.trimmed());
    EXPECT_EQ(find<QTabBar>("TabDataType")->currentIndex(), 0);
    EXPECT_EQ(find<QLineEdit>("txt_Ymax")->text(), QStringLiteral("3200"));
    EXPECT_GT(bluePixels(), 200);
    EXPECT_FALSE(find<QLabel>("TIR_CommError")->isVisibleTo(page()));
    EXPECT_FALSE(window->link().held());
    EXPECT_TRUE(window->errors().logText().isEmpty()) << window->errors().logText().toStdString();
}

// Both canvases draw their axes as every plot: ticks with their values and
// axis titles that say what each view shows.
TEST_F(TIRPageInWindow, TheCurvesAreDrawnWithTicksAndAxisTitles)
{
    open();
    enterTIRTab();
    PlotCanvas& main = page()->mainCanvas();
    PlotCanvas* zoom = find<PlotCanvas>("picTIRZoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(main.axisTexts().xTitle, TIRText::PixelAxisTitle);
    EXPECT_EQ(main.axisTexts().yTitle, TIRText::RawAxisTitle);
    EXPECT_TRUE(main.axisTexts().xTicks.contains(QStringLiteral("64")));
    EXPECT_GE(main.axisTexts().yTicks.size(), 3);
    EXPECT_TRUE(zoom->axisTexts().yTicks.isEmpty());   // RawData: nothing zoomed
    struct Row {
        int view;
        QString title;
    };
    for (const Row& r : {Row{1, TIRText::CurveAxisTitle}, Row{2, TIRText::DerivativeAxisTitle}}) {
        clickTab("TabDataType", r.view);
        EXPECT_EQ(main.axisTexts().yTitle, r.title);
        EXPECT_EQ(zoom->axisTexts().yTitle, r.title);
        EXPECT_GE(zoom->axisTexts().yTicks.size(), 2) << r.view;
        EXPECT_GE(zoom->axisTexts().xTicks.size(), 2) << r.view;
    }
    EXPECT_EQ(TIRText::CurveAxisTitle, QStringLiteral("Normalised intensity (1 = air)"));
}

// The simulated head's curve has its edge at the pixel position: the line
// quality, the derivative's minimum and the edge test say so.
TEST_F(TIRPageInWindow, RealEdgeInLiquidAndAFlatCurveInAir)
{
    open();
    enterTIRTab();
    clickTab("TabDataType", 1);
    EXPECT_EQ(find<QLineEdit>("txt_Ymax")->text(), QStringLiteral("1.5"));
    EXPECT_TRUE(text("lbl_TIRStatus").startsWith(TIRText::InLiquid)) << text("lbl_TIRStatus").toStdString();
    const TIRState& t = page()->subsystem().state();
    EXPECT_NEAR(t.Brightness, 1.0, 0.05);
    const auto deepest = std::min_element(t.FstDeriv.begin() + 35, t.FstDeriv.begin() + 126) - t.FstDeriv.begin();
    EXPECT_LE(std::abs(deepest - t.PixelPos), 1.0);
    clickTab("TabDataType", 2);
    EXPECT_TRUE(text("lbl_TIRStatus").endsWith(TIRText::GreatAlgoInput)) << text("lbl_TIRStatus").toStdString();
    EXPECT_EQ(find<QLineEdit>("txt_ZYmin")->text(), QStringLiteral("-0.120"));

    kxu.setInAir(2, true);
    clickTab("TIRTabSensorNum", 1);
    EXPECT_EQ(t.PixelPos, 1.0);
    EXPECT_TRUE(text("lbl_PP").startsWith(TIRText::PPNone)) << text("lbl_PP").toStdString();
    EXPECT_EQ(text("lbl_TIRStatus"), TIRText::NoPixelPos);
    EXPECT_FALSE(logic().display().lin_PP.visible);
    clickTab("TabDataType", 1);
    EXPECT_TRUE(text("lbl_TIRStatus").startsWith(TIRText::InAir)) << text("lbl_TIRStatus").toStdString();
    for (int i = 35; i <= 125; ++i)
        EXPECT_NEAR(t.TIRcurve[size_t(i)], 1.0, 0.05) << i;
}

TEST_F(TIRPageInWindow, EmptyPortShowsTheCommError)
{
    open();
    enterTIRTab();
    clickTab("TIRTabSensorNum", 3);
    EXPECT_TRUE(find<QLabel>("TIR_CommError")->isVisibleTo(page()));
    EXPECT_EQ(text("lbl_PP"), TIRText::ProblemData);
    // The curve still held (and saved, or redrawn by a view tab) is Port1's, and says so.
    EXPECT_TRUE(text("lblTIRSource").startsWith(QStringLiteral("Port1, fetched at "))) << text("lblTIRSource").toStdString();
    EXPECT_FALSE(logic().display().lin_PP.visible);
    EXPECT_TRUE(find<QPushButton>("UpdateTIR")->isEnabled());
    EXPECT_TRUE(find<QTabBar>("TIRTabSensorNum")->isEnabled());
    EXPECT_FALSE(window->link().held());
    clickTab("TIRTabSensorNum", 0);
    EXPECT_FALSE(find<QLabel>("TIR_CommError")->isVisibleTo(page()));
}

// Leaving the logging tab, the TIR tab takes the data graph's port.
TEST_F(TIRPageInWindow, EnteredFromTheLoggingTabItFollowsTheGraphsPort)
{
    open();
    enterTIRTab();   // the tab is there from now on
    window->findChild<LiveDataTab*>()->controller().TabSensorNum_Click(2);
    window->mainTabs()->setCurrentIndex(MainTab::Logging);
    window->mainTabs()->setCurrentIndex(MainTab::TIR);
    settle();
    EXPECT_EQ(find<QTabBar>("TIRTabSensorNum")->currentIndex(), 2);
    EXPECT_NEAR(page()->subsystem().state().PixelPos, kxu.readings(3).averaged.pp, 0.01);
}

TEST_F(TIRPageInWindow, SavedCurveLoadsBack)
{
    open();
    enterTIRTab();
    const TIRCurveData fetched = page()->subsystem().state();
    const QString path = QDir(dataDir()).filePath(QStringLiteral("p1.TIR"));
    dialogs.files = {path};
    click("SaveTIR");
    ASSERT_TRUE(QFile::exists(path));

    kxu.setInAir(1, true);
    click("UpdateTIR");
    ASSERT_EQ(page()->subsystem().state().PixelPos, 1.0);

    dialogs.files = {path};
    clickTab("TIRTabSensorNum", TIRControls::LoadTab);
    const TIRState& t = page()->subsystem().state();
    EXPECT_NEAR(t.PixelPos, fetched.PixelPos, 0.0005);
    EXPECT_EQ(t.RawData, fetched.RawData);
    EXPECT_EQ(find<QPushButton>("UpdateTIR")->text(), TIRText::Reload);
    EXPECT_TRUE(text("lbl_PP").startsWith(QStringLiteral("PP: ") + QString::number(fetched.PixelPos, 'f', 3)));
}

TEST_F(TIRPageInWindow, LoadButtonWithoutALinkShowsTheFile)
{
    TIRCurveData t = TIRCurveData::cleared();
    t.PixelPos = 64.25;
    t.TIRSerial = QStringLiteral("RX4-OLD");
    for (int i = 1; i <= 128; ++i)
        t.TIRcurve[size_t(i)] = i < 64 ? 1.0 : 0.2;
    const QString path = QDir(dataDir()).filePath(QStringLiteral("old.TIR"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TIRFile::compose(t, {QStringLiteral("RX410"), QStringLiteral("4.5.1"), QStringLiteral("\r\n")}).toUtf8());
    f.close();

    dialogs.files = {path};
    click("cmd_LoadTIR");
    EXPECT_TRUE(window->mainTabs()->isTabVisible(MainTab::TIR));
    EXPECT_EQ(window->mainTabs()->currentIndex(), MainTab::TIR);
    auto* ports = find<QTabBar>("TIRTabSensorNum");
    EXPECT_EQ(ports->currentIndex(), TIRControls::LoadTab);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(ports->isTabEnabled(k)) << k;
    // A screen reader is told the same.
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(ports);
    ASSERT_NE(tabs, nullptr);
    for (int k = 0; k <= TIRControls::LoadTab; ++k) {
        QAccessibleInterface* tab = tabs->child(k);
        ASSERT_NE(tab, nullptr) << k;
        EXPECT_EQ(tab->text(QAccessible::Name), ports->tabText(k)) << k;
        EXPECT_EQ(bool(tab->state().disabled), k != TIRControls::LoadTab) << k;
    }
    EXPECT_TRUE(text("lbl_PP").startsWith(QStringLiteral("PP: 64.250")));
    EXPECT_EQ(text("lblTIR_SN"), QStringLiteral("S/N: RX4-OLD"));
    EXPECT_EQ(text("lblTIRSource"), QStringLiteral("file old.TIR"));
    EXPECT_EQ(line.commandsWritten(), 0);
    EXPECT_FALSE(find<QLabel>("TIR_CommError")->isVisibleTo(page()));
}

TEST_F(TIRPageInWindow, ExpertLevelsOfferTheServiceButtons)
{
    open();
    struct Case {
        int level;
        bool intensity, logging;
    };
    for (const Case& k : {Case{0, false, false}, Case{3, true, false}, Case{4, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(k.level);
        setExpertLevel(k.level);
        EXPECT_EQ(find<QPushButton>("btn_IntensityTest")->isVisibleTo(page()), k.intensity);
        EXPECT_EQ(find<QPushButton>("btn_LogTIR")->isVisibleTo(page()), k.logging);
        EXPECT_EQ(find<QPushButton>("btn_LogAllTIR")->isVisibleTo(page()), k.logging);
    }
    // Logging that runs when the level falls below 4 ends.
    setExpertLevel(4);
    enterTIRTab();
    QTest::mouseClick(find<QPushButton>("btn_LogAllTIR"), Qt::LeftButton);
    ASSERT_TRUE(page()->subsystem().logger().logging());
    setExpertLevel(3);
    EXPECT_FALSE(page()->subsystem().logger().logging());
    EXPECT_EQ(find<QPushButton>("btn_LogAllTIR")->text(), TIRText::LogAllTIRs);
}

// Logging all ports in turn from the window: the ports with a sensor only
// (P4 is empty, as the box's serial numbers say), a line for each fetch,
// and live points between the fetches.
TEST_F(TIRPageInWindow, LoggingAllPortsInTheWindow)
{
    open();
    setExpertLevel(4);
    enterTIRTab();
    QTest::mouseClick(find<QPushButton>("btn_LogAllTIR"), Qt::LeftButton);
    EXPECT_EQ(find<QPushButton>("btn_LogAllTIR")->text(), TIRText::StopLoggingAllTIRs);
    EXPECT_FALSE(find<QPushButton>("btn_LogTIR")->isEnabled());
    TIRLogger& logger = page()->subsystem().logger();
    for (int k = 0; k < 5; ++k) {
        clock.advance(5000);
        logger.tmr_LogTIR_Timer();
        tirtest::finishRecording(logger);
        // The fetch gave the link back: polling goes on until the next tick.
        const int head = window->state().Live.Data.Head;
        ASSERT_TRUE(pollUntil(head + 2)) << k;
    }
    const QString path = page()->subsystem().state().TIRLogPath;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dataDir()).absoluteFilePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 5 + 1);   // header, ports 2, 3, 1, 2, 3 (4 is skipped), the end
    QStringList ports;
    for (int k = 1; k <= 5; ++k)
        ports << QString::fromUtf8(lines[k].split(',').at(2)).trimmed();
    EXPECT_EQ(ports, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
                                  QStringLiteral("2")}));
    EXPECT_TRUE(find<QLabel>("lblTIRLogFile")->text().contains(QFileInfo(path).fileName()));
    EXPECT_TRUE(find<QLabel>("lblTIRLogFile")->text().endsWith(TIRText::loggedPorts({1, 2, 3})));
    QTest::mouseClick(find<QPushButton>("btn_LogAllTIR"), Qt::LeftButton);
    EXPECT_FALSE(logger.logging());
    EXPECT_TRUE(find<QPushButton>("btn_LogTIR")->isEnabled());
}

TEST_F(TIRPageInWindow, IntensityTestWritesToTheDataDirectory)
{
    open();
    setExpertLevel(3);
    enterTIRTab();
    clickTab("TIRTabSensorNum", 3);   // the box was last asked about empty P4
    click("btn_IntensityTest");
    QFile f(QDir(dataDir()).filePath(QStringLiteral("IntensityTest.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(f.readAll()).trimmed();
    const QStringList fields = line.split(QStringLiteral(", "));
    ASSERT_EQ(fields.size(), 83);
    // The sensor of SensorSelect (port 1) is the one named and measured.
    EXPECT_EQ(fields[0], TIRLogFormat::sensorIdentity(kxu.sensor(1)->record()));
    EXPECT_GT(fields[3].toInt(), 100);   // band 1 at the lowest level: light, not an empty port's zeros
    EXPECT_EQ(dialogs.last()->text, line);
    EXPECT_FALSE(window->link().held());
}

// Every control carries its name and tells assistive tools what it is; value
// labels are read by their text and captioned by a buddy label.
TEST_F(TIRPageInWindow, ControlsCarryTheirNames)
{
    for (const char* name : {"TIRTabSensorNum", "TabDataType", "picIDAirRef", "picTIRZoom", "txt_Ymin", "txt_Ymax",
                             "txt_ZYmin", "txt_ZYmax", "UpdateTIR", "SaveTIR", "cmdClipboard", "cmd_LoadTIR", "cmdShowTIR",
                             "btn_LogTIR", "btn_LogAllTIR", "btn_IntensityTest"}) {
        QWidget* w = find<QWidget>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty()) << name;
    }
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const char* name : {"lblTIRSource", "lbl_PP", "lbl_TIRStatus", "lbl_Tests", "lblTIR_SN", "lbl_ZYsize", "lblTIRLogFile"}) {
        QLabel* value = find<QLabel>(name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(value->accessibleName().isEmpty()) << name;
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [value](QLabel* l) { return l->buddy() == value; })) << name;
    }
    for (const char* name : {"Frame16", "Frame17", "TIR_CommError"})
        EXPECT_NE(find<QWidget>(name), nullptr);
    EXPECT_EQ(find<QTabBar>("TIRTabSensorNum")->count(), 5);
    EXPECT_EQ(find<QTabBar>("TIRTabSensorNum")->tabText(4), QStringLiteral("Load"));
    EXPECT_EQ(find<QTabBar>("TabDataType")->tabText(2), QStringLiteral(" First Derivative"));
}
}
