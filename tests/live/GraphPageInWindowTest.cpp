#include "Finish.h"
#include "ScriptedSerialDevice.h"
#include "WindowFixture.h"
#include "WindowSeams.h"
#include "app/AppTexts.h"
#include "app/MainWindow.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"
#include "live/LiveTexts.h"
#include "core/MainTabs.h"
#include "core/RuntimeErrors.h"
#include "app/ErrorPanel.h"
#include <QLabel>
#include <map>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The real main window with the simulated box on COM1.
struct GraphWindow : WindowRig {
    GraphWindow()
    {
        line.attach(1);
        makeWindow(true);
    }
    ~GraphWindow() { closeWindow(); }
    LiveDataTab* page() { return window->findChild<LiveDataTab*>(); }
};

TEST(GraphPageInWindow, OpeningTheLinkResetsTheGraphAndStartsPolling)
{
    GraphWindow rig;
    ASSERT_NE(rig.page(), nullptr);
    EXPECT_EQ(rig.window->mainTabs()->widget(MainTab::Graph), rig.page());
    rig.window->connection().cmdOpen_Click();
    AppState& s = rig.window->state();
    EXPECT_EQ(s.FirmwareVersion, 341);
    EXPECT_TRUE(rig.window->link().tmrGetMore().isActive());
    EXPECT_TRUE(rig.window->mainTabs()->isTabVisible(MainTab::Graph));
    const auto* snc = rig.window->findChild<QLabel*>(QStringLiteral("lblSNC"));
    ASSERT_NE(snc, nullptr);
    EXPECT_TRUE(snc->text().startsWith(QStringLiteral("P1 is ")));
    EXPECT_EQ(s.Live.Data.Ports[1].ConcU.size(), size_t(s.BufferSize) + 1);   // firmware 341 sizes them

    ASSERT_TRUE(rig.pollUntil(5));
    EXPECT_GT(s.Live.Data.Ports[1].Conc.at(3), 0);
    EXPECT_FALSE(rig.page()->controller().lcd().texts().value.isEmpty());
    EXPECT_EQ(rig.page()->controller().graph().view().x.size(), size_t(s.Live.Graph.count()));

    // "Clear All Graphs" asks through the message dialog: No keeps the data.
    rig.messages.answers = {false};
    rig.page()->controller().ClearScreen_Click();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].caption, LiveText::ClearTitle);
    EXPECT_EQ(rig.messages.shown[0].message, LiveText::ClearQuestion);
    EXPECT_EQ(rig.messages.shown[0].mode, 1);
    EXPECT_GE(s.Live.Data.Head, 5);
    rig.page()->controller().ClearScreen_Click();   // Yes
    EXPECT_LE(s.Live.Data.Head, 1);
    EXPECT_TRUE(rig.window->link().tmrGetMore().isActive());
}

// At 1600 x 1000 the comm error shows whole: its wrapped lines get the
// height they need, and the side panel leaves room for it.
// On a 1600 x 1000 screen (the window takes 90 % of it: 1440 x 900), with
// the error log showing below the pages (as it does after any failure), the
// comm error shows whole when polling fails: no line of it is clipped or
// scrolled out of sight.
TEST(GraphPageInWindow, CommErrorIsNotCutAt1600By1000)
{
    GraphWindow rig;
    rig.window->resize(1440, 900);
    rig.window->connection().cmdOpen_Click();
    ASSERT_TRUE(rig.pollUntil(3));
    rig.window->errors().report(QStringLiteral("GetSerialData"), RuntimeError::DeviceIOError);
    rig.window->mainTabs()->setCurrentIndex(MainTab::Graph);
    rig.kxu.faults().add(Fault{FaultKind::NoReply, 0, -1, 0});
    for (int k = 0; k < 20 && !rig.page()->controller().controls().lblErrorVisible; ++k) {
        rig.clock.advance(3100);
        QTest::qWait(5);
    }
    rig.window->link().tmrGetMore().stop();
    QTest::qWait(20);

    auto* error = rig.window->findChild<QLabel*>(QStringLiteral("lblError"));
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), LiveText::CommError);
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));
    EXPECT_EQ(error->visibleRegion().boundingRect(), error->rect());
    EXPECT_TRUE(rig.window->errorPanel()->isVisible());
    // The status bar says it on every page, beside the link's own state.
    auto* noReply = rig.window->findChild<QLabel*>(QStringLiteral("statusNoReply"));
    ASSERT_NE(noReply, nullptr);
    EXPECT_TRUE(noReply->isVisible());
    EXPECT_EQ(noReply->text(), QStringLiteral("The box is not answering"));
}

// A new point repaints what changed: it never lays the window out again,
// and labels whose text stays the same are not repainted.
TEST(GraphPageInWindow, ANewPointRepaintsOnlyWhatChanged)
{
    GraphWindow rig;
    rig.window->resize(1440, 900);
    rig.window->connection().cmdOpen_Click();
    rig.window->mainTabs()->setCurrentIndex(MainTab::Graph);
    ASSERT_TRUE(rig.pollUntil(5));
    QTest::qWait(20);

    struct Counter : QObject {
        int layouts = 0;
        std::map<QString, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest)
                ++layouts;
            if (e->type() == QEvent::Paint && !o->objectName().isEmpty())
                ++paints[o->objectName()];
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    const int from = rig.window->state().Live.Data.Head;
    ASSERT_TRUE(rig.pollUntil(from + 10));
    QTest::qWait(20);
    qApp->removeEventFilter(&counter);
    rig.window->link().tmrGetMore().stop();

    EXPECT_EQ(counter.layouts, 0);
    // Values that change with every point are repainted...
    EXPECT_GT(counter.paints[QStringLiteral("picDataGraph")], 0);
    // ...texts that stay are not.
    for (const char* same : {"lblLCDData", "lblLCD_SN", "statTitle", "lblSNC", "lblComPortStatus"})
        EXPECT_EQ(counter.paints[QString::fromLatin1(same)], 0) << same;
}

TEST(GraphPageInWindow, ExpertLevelOffersTheExtraTabsAndTheWizardButton)
{
    GraphWindow rig;
    auto* tabs = rig.window->findChild<QTabBar*>(QStringLiteral("TabWhichData"));
    auto* wizard = rig.window->findChild<QPushButton*>(QStringLiteral("FindTempComp"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_TRUE(wizard->isHidden());
    rig.window->state().ExpertLevel = 1;
    rig.window->applyExpertLevel();
    rig.page()->syncControls();
    EXPECT_TRUE(tabs->isTabVisible(5));
    EXPECT_FALSE(wizard->isHidden());
    EXPECT_TRUE(wizard->isEnabled());   // the page table gives it the wizard
    rig.window->state().ExpertLevel = 0;
    rig.window->applyExpertLevel();
    rig.page()->syncControls();
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_TRUE(wizard->isHidden());
}

}

namespace {

// A box whose firmware answer is garbled ("D3x1Ez..."): the version cannot be
// read, yet the open ends with polling running and the link free, so later
// actions talk to the box.
TEST(GraphPageInWindow, GarbledFirmwareAnswerLeavesPollingRunning)
{
    QTemporaryDir dir;
    SettableClock clock;
    ScriptedDialogs dialogs;
    ScriptedSerialDevice device{clock};
    device.ports[1] = kxuResponder(QByteArrayLiteral("D3x1Ez\x23\x2c\x2d\x7d"));
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    MainWindow window(testSeams(device, dialogs, settings, dir, &clock));

    window.connection().cmdOpen_Click();
    settle(window.procedures());
    EXPECT_TRUE(window.errors().logText().contains(QStringLiteral("GetFirmwareVersion(),   (Type mismatch)")));
    EXPECT_TRUE(window.connection().statusText().startsWith(QStringLiteral("Opened COM1, Talking to D3x1Ez")));
    EXPECT_FALSE(window.link().held());
    EXPECT_TRUE(window.link().tmrGetMore().isActive());

    const int before = device.count(Cmd::SerialNumbers);
    window.findChild<LiveDataTab*>()->controller().UpdateSensorInfo_Click();
    settle(window.procedures());
    EXPECT_EQ(device.count(Cmd::SerialNumbers), before + 1);
    window.link().tmrGetMore().stop();
}

}
