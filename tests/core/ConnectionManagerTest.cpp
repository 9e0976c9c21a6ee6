/*
 * Drives ConnectionManager against a simulated box from LinkFixture: each port number maps to a
 * responder, and tests call the click handlers, then check the status text, control enable flags,
 * shared state, polling timer and the hooks called. RecordingHooks notes each hook call, so tests
 * can check both that a hook ran and in what order. Opening is tried with firmware replies in long
 * and short forms, silent and missing ports, and a wrong identification. The automatic search
 * walks COM1 to COM12 and stops at the first port that answers or misidentifies. Closing, sensor
 * and port selection, unreadable firmware and EndLink are covered too.
 */
#include "LinkFixture.h"
#include "link/ConnectionHooks.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Records which hooks the connection logic called, and in what order.
struct RecordingHooks : ConnectionHooks {
    // One entry per hook call, in call order; parameterised hooks put their argument into the
    // entry, e.g. "sensorPort3".
    QStringList calls;
    void linkOpenedTalking() override { calls << QStringLiteral("talking"); }
    void InitGraphTab(ConnectionManager& link) override
    {
        calls << QStringLiteral("InitGraphTab");
        // Calls the base implementation too, so recording does not skip what InitGraphTab does on
        // its own.
        ConnectionHooks::InitGraphTab(link);
    }
    void afterOpenAttempt() override { calls << QStringLiteral("afterOpen"); }
    void disableDataSelect(int index) override { calls << QStringLiteral("disableDataSelect%1").arg(index); }
    void stopLogging() override { calls << QStringLiteral("stopLogging"); }
    void setLoadSavedDataEnabled(bool on) override { calls << QStringLiteral("loadSaved=%1").arg(on); }
    void sensorPortChanged(int port) override { calls << QStringLiteral("sensorPort%1").arg(port); }
};

class ConnectionManagerTest : public ::testing::Test, public LinkFixture {
protected:
    RecordingHooks hooks;
    // Hooks must be installed before any click handler runs, or the calls would not be recorded.
    void SetUp() override { connection.setHooks(&hooks); }

    // Port indices count from zero and COM numbers from one: openCom(3) selects index 2 and clicks
    // Open.
    void openCom(int com)
    {
        connection.setPortIndex(com - 1);
        connection.cmdOpen_Click();
    }
};

struct FirmwareCase {
    // Raw bytes the responder gives to the firmware query.
    QByteArray reply;
    int version;
    bool highPrecision;
    QString name;
    // Box parameters expected in state after opening.
    std::array<int, 4> params;
    // True for the four-character reply form, which also makes the manager call
    // disableDataSelect(2).
    bool shortForm;
};

class FirmwareIdentity : public ConnectionManagerTest,
                         public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FirmwareIdentity, OpenIdentifiesTheBoxAndReadsItsFirmware)
{
    const FirmwareCase& c = GetParam();
    // Only COM3 has a responder, so this open can only succeed on that port.
    box.ports[3] = kxuResponder(c.reply);
    QSignalSpy tabsShown(&connection, &ConnectionManager::dataTabsShown);

    openCom(3);

    // The status names the port and the firmware name taken from the reply.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM3, Talking to ") + c.name);
    EXPECT_EQ(state.FirmwareVersion, c.version);
    EXPECT_EQ(state.HighPrecision, c.highPrecision);
    EXPECT_EQ(state.BoxParams, c.params);
    EXPECT_EQ(hooks.calls.contains(QStringLiteral("disableDataSelect2")), c.shortForm);
    // The link is handed back: polling runs, no action holds the link.
    EXPECT_TRUE(link.tmrGetMore().isActive());
    EXPECT_FALSE(state.OverrideActive);
    EXPECT_TRUE(box.isOpen());
    const ConnectionControls& ctl = connection.controls();
    EXPECT_FALSE(ctl.cmdOpenEnabled);
    EXPECT_FALSE(ctl.autoOpenEnabled);
    EXPECT_TRUE(ctl.cmdCloseEnabled);
    EXPECT_TRUE(ctl.loadInfoEnabled);
    // Save stays disabled while Load is enabled right after opening.
    EXPECT_FALSE(ctl.saveInfoEnabled);
    ASSERT_EQ(tabsShown.count(), 1);
    EXPECT_FALSE(tabsShown.at(0).at(0).toBool());   // expert mode off: no calibration tab
    EXPECT_EQ(memoryStatus.text(), QStringLiteral("\r\nOpened COM3, Talking"));
    // Opening first disables loading saved data, then reports the link as talking, then sets up
    // the graph tab; afterOpen comes last.
    EXPECT_EQ(hooks.calls.mid(0, 3),
              (QStringList{QStringLiteral("loadSaved=0"), QStringLiteral("talking"),
                           QStringLiteral("InitGraphTab")}));
    EXPECT_EQ(hooks.calls.last(), QStringLiteral("afterOpen"));
    EXPECT_EQ(state.Live.GraphEvery, 1);
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FirmwareIdentity,
    ::testing::Values(
        FirmwareCase{firmwareReply(341), 341, true, QStringLiteral("V341KX"), {30, 40, 41, 120}, false},
        FirmwareCase{firmwareReply(330, {1, 2, 3, 4}), 330, false, QStringLiteral("V330KX"), {1, 2, 3, 4}, false},
        FirmwareCase{firmwareReply(331), 331, true, QStringLiteral("V331KX"), {30, 40, 41, 120}, false},
        FirmwareCase{QByteArrayLiteral("D340"), 340, true, QStringLiteral("D340"), {35, 44, 45, 125}, true},
        FirmwareCase{QByteArrayLiteral("D306"), 306, false, QStringLiteral("D306"), {35, 44, 45, 125}, true}),
    [](const ::testing::TestParamInfo<FirmwareCase>& info) {
        // Names each case by form and version, e.g. "Short340" or "Long341".
        return (info.param.shortForm ? std::string("Short") : std::string("Long"))
            + std::to_string(info.param.version);
    });

TEST_F(ConnectionManagerTest, BoxWithoutFirmwareAnswerKeepsTheDefaultsAndStillPolls)
{
    // The responder answers identification but gives an empty firmware reply.
    box.ports[1] = kxuResponder(QByteArray());
    openCom(1);
    // Without a firmware name the status leaves out the port and name.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened, Talking"));
    // Version 306 and low precision are what state holds when no version is read.
    EXPECT_EQ(state.FirmwareVersion, 306);
    EXPECT_FALSE(state.HighPrecision);
    EXPECT_EQ(box.count(Cmd::Firmware), 2);   // the 10-byte form, then the 4-byte form
    EXPECT_TRUE(link.tmrGetMore().isActive());
}

TEST_F(ConnectionManagerTest, SilentPortIsNotKxuAndIsClosedAgain)
{
    // A silent responder opens but never answers identification.
    box.ports[2] = silentResponder();
    openCom(2);
    EXPECT_EQ(connection.statusText(), QStringLiteral("COM2 is Not KXU"));
    // The port is closed again and Open and Auto are enabled for another try.
    EXPECT_FALSE(box.isOpen());
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    EXPECT_FALSE(connection.controls().loadInfoEnabled);
    EXPECT_FALSE(link.tmrGetMore().isActive());
}

TEST_F(ConnectionManagerTest, PortThatCannotOpenIsNotValidAndTheUserCanTryAgain)
{
    // No responder is registered for COM7, so the open fails; this is a status message, not a
    // logged error.
    openCom(7);
    EXPECT_EQ(connection.statusText(), QStringLiteral("COM7 is Not Valid"));
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(ConnectionManagerTest, WrongIdentificationStopsTheSearchWithThePortOpen)
{
    box.ports[2] = silentResponder();
    // COM4 answers identification with the wrong text, so the search stops there, before COM6 is
    // tried.
    box.ports[4] = kxuResponder(firmwareReply(341), QByteArrayLiteral("NotTheBox!"));
    box.ports[6] = kxuResponder(firmwareReply(341));
    QSignalSpy selected(&connection, &ConnectionManager::portIndexChanged);
    QStringList statuses;
    QObject::connect(&connection, &ConnectionManager::statusChanged,
                     [&statuses](const QString& s) { statuses << s; });

    connection.AutoOpen_Click();

    // The port stays open but the link is not taken into use: Close stays disabled while Open and
    // Auto stay enabled.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened, NO ACK!"));
    EXPECT_TRUE(box.isOpen());
    EXPECT_EQ(box.comNumber(), 4);
    EXPECT_EQ(connection.portIndex(), 3);
    // The selected port changed four times, once for each of COM1 to COM4.
    EXPECT_EQ(selected.count(), 4);
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    EXPECT_EQ(box.count(Cmd::Firmware), 0);   // never identified, never asked
    const QStringList expectedStart{
        QStringLiteral("Searching..."), QStringLiteral("Status: closed"), QStringLiteral("Trying COM1..."),
        QStringLiteral("COM1 is Not Valid"), QStringLiteral("Trying COM2..."),
        QStringLiteral("COM2 is Not KXU"), QStringLiteral("Trying COM3...")};
    // The search first closes the link and then reports each port as it tries it.
    EXPECT_EQ(statuses.mid(0, expectedStart.size()), expectedStart);
}

TEST_F(ConnectionManagerTest, SearchFindsTheBoxOnTheFirstPortThatAnswers)
{
    box.ports[5] = kxuResponder(firmwareReply(341));
    // COM5 is tried before COM9, so COM9 is never used.
    box.ports[9] = kxuResponder(firmwareReply(330));
    connection.AutoOpen_Click();
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM5, Talking to V341KX"));
    EXPECT_EQ(connection.portIndex(), 4);
}

TEST_F(ConnectionManagerTest, SearchOverTwelvePortsWithoutABoxEndsWithBothButtonsEnabled)
{
    for (int com : {3, 8, 12})
        box.ports[com] = silentResponder();
    connection.AutoOpen_Click();
    // After the last port fails the selection rests on index 11, COM12.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Auto: NO dEzo Found"));
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(connection.portIndex(), 11);
    // Identify went only to the three ports that opened; ports without a responder fail before it
    // is sent.
    EXPECT_EQ(box.count(Cmd::Identify), 3);
}

TEST_F(ConnectionManagerTest, SearchClosesAnOpenPortFirst)
{
    box.ports[4] = kxuResponder(firmwareReply(341), QByteArrayLiteral("NotTheBox!"));
    // Leaves COM4 open after a wrong identification.
    openCom(4);
    ASSERT_TRUE(box.isOpen());
    // With a good responder on the same port, the search must close the port left open and then
    // succeed on COM4.
    box.ports[4] = kxuResponder(firmwareReply(341));
    connection.AutoOpen_Click();
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM4, Talking to V341KX"));
}

TEST_F(ConnectionManagerTest, OpeningAnotherPortLeavesTheOneLeftOpen)
{
    box.ports[2] = kxuResponder(firmwareReply(341), QByteArrayLiteral("NotTheBox!"));
    box.ports[5] = kxuResponder(firmwareReply(331));
    openCom(2);
    ASSERT_EQ(connection.statusText(), QStringLiteral("Opened, NO ACK!"));
    // A manual open of another port still works after a NO ACK open and moves the box to COM5.
    openCom(5);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM5, Talking to V331KX"));
    EXPECT_EQ(box.comNumber(), 5);
}

TEST_F(ConnectionManagerTest, CancellingTheCloseQuestionLeavesTheLinkRunning)
{
    box.ports[1] = kxuResponder(firmwareReply(341));
    openCom(1);
    const QString talking = connection.statusText();
    // Clears the calls made by opening so that only calls made by the close attempt are counted.
    hooks.calls.clear();
    // Queues the answer the dialog stub will give the next message box.
    dialogs.answers.push_back(MsgAnswer::Cancel);

    connection.cmdClose_Click();

    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("RX-410 Close Communications Warning"));
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Warning, this will discard all data from the Data "
                                                   "Graph!\r\nDo you wish to proceed?"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(box.isOpen());
    EXPECT_TRUE(link.tmrGetMore().isActive());
    EXPECT_EQ(connection.statusText(), talking);
    EXPECT_TRUE(connection.controls().cmdCloseEnabled);
    // Cancel leaves every part of the running link as it was and calls no hook.
    EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(ConnectionManagerTest, ClosingStopsPollingAndLoggingAndHidesTheDataTabs)
{
    box.ports[3] = kxuResponder(firmwareReply(341));
    openCom(3);
    hooks.calls.clear();
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    // Set away from 1 so that resetting it on close can be seen.
    state.Live.GraphEvery = 5;
    dialogs.answers.push_back(MsgAnswer::Ok);

    connection.cmdClose_Click();

    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    // OverrideActive is set here and is cleared again by the next successful open.
    EXPECT_TRUE(state.OverrideActive);   // polling stays stopped until the next open
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("stopLogging")));
    // Loading saved data is enabled again as the last step of closing.
    EXPECT_EQ(hooks.calls.last(), QStringLiteral("loadSaved=1"));
    EXPECT_TRUE(memoryStatus.text().endsWith(QStringLiteral("\r\nClosed COM3")));
    const ConnectionControls& ctl = connection.controls();
    EXPECT_TRUE(ctl.cmdOpenEnabled);
    EXPECT_TRUE(ctl.autoOpenEnabled);
    EXPECT_FALSE(ctl.cmdCloseEnabled);
    EXPECT_FALSE(ctl.loadInfoEnabled);
    EXPECT_FALSE(ctl.saveInfoEnabled);
    // Closing puts GraphEvery back to 1.
    EXPECT_EQ(state.Live.GraphEvery, 1);
}

TEST_F(ConnectionManagerTest, ExpertModeShowsTheCalibrationTabOnOpen)
{
    // An expert level of 2 makes the open emit dataTabsShown with true.
    state.ExpertLevel = 2;
    box.ports[1] = kxuResponder(firmwareReply(341));
    QSignalSpy tabsShown(&connection, &ConnectionManager::dataTabsShown);
    openCom(1);
    ASSERT_EQ(tabsShown.count(), 1);
    EXPECT_TRUE(tabsShown.at(0).at(0).toBool());
}

TEST_F(ConnectionManagerTest, SelectingASensorPortResetsTheRecordAndLogsIt)
{
    state.Sensor.SerialNumber = QStringLiteral("S-1234");
    // SensorSelect_Click takes a zero-based index; index 2 selects sensor 3.
    connection.SensorSelect_Click(2);
    EXPECT_EQ(connection.selectedSensor(), 3);
    EXPECT_FALSE(connection.controls().loadInfoEnabled);   // no link
    // The sensor record is reset to a default IDChip, dropping the serial number set above.
    EXPECT_EQ(state.Sensor.SerialNumber, IDChip().SerialNumber);
    EXPECT_EQ(memoryStatus.text(), QStringLiteral("\r\nSelected Sensor #3"));
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("sensorPort3")));

    box.ports[1] = kxuResponder(firmwareReply(341));
    openCom(1);
    connection.SensorSelect_Click(0);
    EXPECT_TRUE(connection.controls().loadInfoEnabled);
    EXPECT_FALSE(connection.controls().saveInfoEnabled);
    // With a link open, a selected sensor enables Load with the caption "Load Memory"; Save stays
    // disabled.
    EXPECT_EQ(connection.controls().loadInfoCaption, QStringLiteral("Load Memory"));
}

TEST_F(ConnectionManagerTest, PortCheckBoxesSetPortActive)
{
    // Port_Click(n, checked) stores 1 or 0 in PortActive[n]; entries that are not clicked keep 1.
    connection.Port_Click(2, false);
    connection.Port_Click(4, false);
    connection.Port_Click(4, true);
    EXPECT_EQ(state.PortActive[1], 1);
    EXPECT_EQ(state.PortActive[2], 0);
    EXPECT_EQ(state.PortActive[4], 1);
    // Port 5 is not stored; instead an error is logged under the name Port5_Click.
    connection.Port_Click(5, true);
    EXPECT_TRUE(errors.logText().contains(QStringLiteral("Function: Port5_Click(), ")));
}

TEST_F(ConnectionManagerTest, UnreadableFirmwareVersionIsReportedUnderItsProcedure)
{
    // The version digits in the reply cannot be read as a number.
    box.ports[1] = kxuResponder(QByteArrayLiteral("Vx41KX\x01\x02\x03\x04"));
    openCom(1);
    EXPECT_TRUE(errors.logText().contains(
        QStringLiteral("Function: GetFirmwareVersion(),   (Type mismatch)")))
        << errors.logText().toStdString();
    // The failed read is logged, and the version stays at its default of 306.
    EXPECT_EQ(state.FirmwareVersion, 306);
}

TEST_F(ConnectionManagerTest, EndLinkSaysFarewellAndClosesThePort)
{
    box.ports[1] = kxuResponder(firmwareReply(341));
    openCom(1);
    connection.EndLink();
    // The last write is the farewell command on COM1, sent before the port is closed.
    EXPECT_EQ(box.written.back(), std::make_pair(1, Cmd::Farewell));
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
}
}
