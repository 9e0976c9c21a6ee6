/*
 * Drives ConnectionManager through opening, closing, port search and line loss against two
 * simulated lines: LinkFixture's device on numbered COM ports and ScriptedLinkFixture's box with
 * per-port scripted responders. A test opens a port by index or starts a search, then settle runs
 * the pending procedures to their end before the checks on status text, enabled controls, firmware
 * identity in state, the polling timer and whether the link is held. EventRecorder logs the shell
 * events in order, so tests can check which of open, identify, close and loss were announced, and
 * when.
 */
#include "Finish.h"
#include "LinkFixture.h"
#include "TransportFixture.h"
#include "core/RuntimeErrors.h"
#include <QMetaObject>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Records the shell's events in their order. On linkOpened it reads the
// firmware, as the graph reset does.
struct EventRecorder {
    QStringList calls;
    // Must run before the first open so the firmware read is in place; SetUp calls it for every
    // test.
    void attach(ShellEvents& events, ConnectionManager& connection)
    {
        QObject::connect(&events, &ShellEvents::linkOpened, [this] { calls << QStringLiteral("linkOpened"); });
        // The firmware read is registered as an open step rather than as a signal handler, so it
        // runs inside the open sequence; the expected order linkOpened, boxIdentified, openEnded
        // puts identification after it.
        connection.addOpenStep([&connection] { return connection.GetFirmwareVersion(); });
        QObject::connect(&events, &ShellEvents::boxIdentified, [this] { calls << QStringLiteral("boxIdentified"); });
        QObject::connect(&events, &ShellEvents::openAttemptEnded, [this] { calls << QStringLiteral("openEnded"); });
        QObject::connect(&events, &ShellEvents::linkClosed, [this] { calls << QStringLiteral("linkClosed"); });
        QObject::connect(&events, &ShellEvents::lineLost, [this] { calls << QStringLiteral("lineLost"); });
    }
};

// Templated on the line fixture so the same helpers serve both the simulated device and the
// scripted box; members inherited from the dependent base Line must be reached through this->.
template <class Line>
class ConnectionTestOn : public ::testing::Test, public Line {
protected:
    EventRecorder hooks;
    void SetUp() override { hooks.attach(this->events, this->connection); }

    // COM numbers start at 1 while portIndex starts at 0, so COM3 selects index 2.
    void openCom(int com)
    {
        this->connection.setPortIndex(com - 1);
        this->connection.cmdOpen_Click();
        // Without settling, the open procedure would still be running and the checks would see a
        // half-done open.
        settle(this->procedures);
    }
};
using ConnectionManagerTest = ConnectionTestOn<LinkFixture>;
using ConnectionScriptedTest = ConnectionTestOn<ScriptedLinkFixture>;

struct FirmwareCase {
    FirmwareIdentity firmware;
    // The HighPrecision value expected in state after reading this firmware.
    bool highPrecision;
    QString name;
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.name.toStdString(); }

// Fixture for the firmware table: each case gives the simulated device one identity, attaches it
// on COM3 and opens it.
class FirmwareIdentity : public ConnectionManagerTest,
                         public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FirmwareIdentity, OpenIdentifiesTheBoxAndReadsItsFirmware)
{
    const FirmwareCase& c = GetParam();
    kxu.setFirmware(c.firmware);
    line.attach(3);
    QSignalSpy tabsShown(&connection, &ConnectionManager::dataTabsShown);

    openCom(3);

    // Long-form firmware is named with the "Ez" suffix and the short form without it, as the cases
    // below list.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM3, Talking to ") + c.name);
    EXPECT_EQ(state.FirmwareVersion, c.firmware.version);
    EXPECT_EQ(state.HighPrecision, c.highPrecision);
    // These equal the values kept when the firmware read gets no answer, so this check alone
    // cannot tell a read from a default.
    EXPECT_EQ(state.BoxParams, (std::array<int, 4>{35, 44, 45, 125}));
    EXPECT_EQ(state.FirmwareShortForm, c.firmware.shortForm);
    // The link is handed back: polling runs, no action holds the link.
    EXPECT_TRUE(link.tmrGetMore().isActive());
    EXPECT_FALSE(link.held());
    EXPECT_TRUE(line.isOpen());
    const ConnectionControls& ctl = connection.controls();
    EXPECT_FALSE(ctl.cmdOpenEnabled);
    EXPECT_FALSE(ctl.autoOpenEnabled);
    EXPECT_TRUE(ctl.cmdCloseEnabled);
    ASSERT_EQ(tabsShown.count(), 1);
    // The dataTabsShown argument says whether the calibration tab is shown; only the expert-mode
    // test below expects true.
    EXPECT_FALSE(tabsShown.at(0).at(0).toBool());   // expert mode off: no calibration tab
    EXPECT_EQ(memoryStatus.text(), QStringLiteral("\r\nOpened COM3, Talking"));
    // Identification is announced after the firmware read, and the end of the attempt comes last.
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("linkOpened"), QStringLiteral("boxIdentified"),
                                        QStringLiteral("openEnded")}));
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FirmwareIdentity,
    ::testing::Values(FirmwareCase{{341, false}, true, QStringLiteral("D341Ez")},
                      FirmwareCase{{340, false}, true, QStringLiteral("D340Ez")},
                      FirmwareCase{{331, false}, true, QStringLiteral("D331Ez")},
                      FirmwareCase{{330, false}, false, QStringLiteral("D330Ez")},
                      FirmwareCase{{306, true}, false, QStringLiteral("D306")}),
    [](const ::testing::TestParamInfo<FirmwareCase>& info) {
        // Test names come out as e.g. Long341 or Short306, from the form and the version.
        return (info.param.firmware.shortForm ? std::string("Short") : std::string("Long"))
            + std::to_string(info.param.firmware.version);
    });

TEST_F(ConnectionScriptedTest, BoxParametersComeFromTheLongAnswer)
{
    // A scripted long answer whose four trailing values become BoxParams in place of the defaults.
    box.ports[2] = kxuResponder(firmwareReply(331, {1, 2, 3, 4}));
    openCom(2);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM2, Talking to V331KX"));
    EXPECT_EQ(state.BoxParams, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_FALSE(state.FirmwareShortForm);
}

TEST_F(ConnectionManagerTest, BoxWithoutFirmwareAnswerKeepsTheDefaultsAndStillPolls)
{
    // The device stays silent on the firmware command, so the open must go on with defaults rather
    // than fail.
    kxu.faults().add(Fault{FaultKind::NoReply, 0, Cmd::Firmware, 0});
    line.attach(1);
    openCom(1);
    // With no firmware answer the status names neither the port nor the box.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened, Talking"));
    EXPECT_EQ(state.FirmwareVersion, 306);
    EXPECT_FALSE(state.HighPrecision);
    EXPECT_EQ(line.commandsWritten(), 3);   // identification, then the 10-byte and the 4-byte form
    EXPECT_TRUE(link.tmrGetMore().isActive());
}

TEST_F(ConnectionManagerTest, SilentPortIsNotKxuAndIsClosedAgain)
{
    // attachSilent gives a port that opens but never answers identification.
    line.attachSilent(2);
    openCom(2);
    EXPECT_EQ(connection.statusText(), QStringLiteral("COM2 is Not KXU"));
    EXPECT_FALSE(line.isOpen());
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    // Polling starts only after a successful identification.
    EXPECT_FALSE(link.tmrGetMore().isActive());
}

TEST_F(ConnectionManagerTest, PortThatCannotOpenIsNotValidAndTheUserCanTryAgain)
{
    // COM7 was never attached, so the port itself fails to open; that gives a status, not a logged
    // error.
    openCom(7);
    EXPECT_EQ(connection.statusText(), QStringLiteral("COM7 is Not Valid"));
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(ConnectionManagerTest, WrongIdentificationStopsTheSearchWithThePortOpen)
{
    line.attachSilent(2);
    line.attach(4);
    line.attach(6);
    kxu.setWrongIdentification(true);
    QSignalSpy selected(&connection, &ConnectionManager::portIndexChanged);
    QStringList statuses;
    QObject::connect(&connection, &ConnectionManager::statusChanged,
                     [&statuses](const QString& s) { statuses << s; });

    // The search walks up from COM1: COM1 and COM3 cannot open, COM2 is silent, COM4 answers with
    // the wrong identification and the search stops there, so COM6 is never tried.
    connection.AutoOpen_Click();
    settle(procedures);

    // After NO ACK the port stays open, yet Close is disabled and both open buttons enabled;
    // polling does not start and the firmware is not read.
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened, NO ACK!"));
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.comNumber(), 4);
    EXPECT_EQ(connection.portIndex(), 3);
    // One portIndexChanged for each port tried, COM1 to COM4.
    EXPECT_EQ(selected.count(), 4);
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    EXPECT_EQ(line.commandsWritten(), 2);   // one identification on COM2, one on COM4: no firmware read
    EXPECT_FALSE(link.tmrGetMore().isActive());
    const QStringList expectedStart{
        QStringLiteral("Searching..."), QStringLiteral("Status: closed"), QStringLiteral("Trying COM1..."),
        QStringLiteral("COM1 is Not Valid"), QStringLiteral("Trying COM2..."),
        QStringLiteral("COM2 is Not KXU"), QStringLiteral("Trying COM3...")};
    // The search closes the link first, hence "Status: closed" right after "Searching...".
    EXPECT_EQ(statuses.mid(0, expectedStart.size()), expectedStart);
}

TEST_F(ConnectionManagerTest, SearchFindsTheBoxOnTheFirstPortThatAnswers)
{
    // The search stops at COM5, portIndex 4, and never reaches COM9.
    line.attach(5);
    line.attach(9);
    connection.AutoOpen_Click();
    settle(procedures);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM5, Talking to D341Ez"));
    EXPECT_EQ(connection.portIndex(), 4);
}

// With no box on COM1..COM12 the search leaves the last index, 11, selected.
TEST_F(ConnectionManagerTest, SearchOverTwelvePortsWithoutABoxEndsWithBothButtonsEnabled)
{
    for (int com : {3, 8, 12})
        line.attachSilent(com);
    connection.AutoOpen_Click();
    settle(procedures);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Auto: NO dEzo Found"));
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    EXPECT_TRUE(connection.controls().autoOpenEnabled);
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(connection.portIndex(), 11);
    EXPECT_EQ(line.commandsWritten(), 3);   // one identification on each port that opened
}

// A port left open after NO ACK is closed by the search, and the same port then opens properly.
TEST_F(ConnectionManagerTest, SearchClosesAnOpenPortFirst)
{
    line.attach(4);
    kxu.setWrongIdentification(true);
    openCom(4);
    ASSERT_TRUE(line.isOpen());
    kxu.setWrongIdentification(false);
    connection.AutoOpen_Click();
    settle(procedures);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM4, Talking to D341Ez"));
}

TEST_F(ConnectionScriptedTest, OpeningAnotherPortLeavesTheOneLeftOpen)
{
    // Port 2's responder gives a wrong identification text, which leaves that port open in the NO
    // ACK state.
    box.ports[2] = kxuResponder(firmwareReply(341), QByteArrayLiteral("NotTheBox!"));
    box.ports[5] = kxuResponder(firmwareReply(331));
    openCom(2);
    ASSERT_EQ(connection.statusText(), QStringLiteral("Opened, NO ACK!"));
    // Opening COM5 must move the box off COM2; comNumber 5 shows the scripted box now talks on
    // COM5.
    openCom(5);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM5, Talking to V331KX"));
    EXPECT_EQ(box.comNumber(), 5);
}

TEST_F(ConnectionManagerTest, CancellingTheCloseQuestionLeavesTheLinkRunning)
{
    line.attach(1);
    openCom(1);
    const QString talking = connection.statusText();
    hooks.calls.clear();
    // The scripted dialog answers the close warning with Cancel.
    dialogs.answers.push_back(MsgAnswer::Cancel);

    connection.cmdClose_Click();
    settle(procedures);

    ASSERT_EQ(dialogs.count(QStringLiteral("message")), 1);
    EXPECT_EQ(dialogs.last()->title, QStringLiteral("RX-410 Close Communications Warning"));
    EXPECT_EQ(dialogs.last()->text, QStringLiteral("Warning, this will discard all data from the Data "
                                                   "Graph!\r\nDo you wish to proceed?"));
    EXPECT_EQ(dialogs.last()->buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(line.isOpen());
    EXPECT_TRUE(link.tmrGetMore().isActive());
    EXPECT_EQ(connection.statusText(), talking);
    EXPECT_TRUE(connection.controls().cmdCloseEnabled);
    // Nothing is announced, so the pages keep their graph data.
    EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(ConnectionManagerTest, ClosingStopsPollingAndLoggingAndHidesTheDataTabs)
{
    line.attach(3);
    openCom(3);
    hooks.calls.clear();
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    state.Live.GraphEvery = 5;
    dialogs.answers.push_back(MsgAnswer::Ok);

    connection.cmdClose_Click();
    settle(procedures);

    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    // Polling stays stopped until the next open, even when an action gives
    // the link back.
    finish(link.take()).release();
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("linkClosed")});
    // memoryStatus accumulates lines; closing appends "Closed COM3".
    EXPECT_TRUE(memoryStatus.text().endsWith(QStringLiteral("\r\nClosed COM3")));
    const ConnectionControls& ctl = connection.controls();
    EXPECT_TRUE(ctl.cmdOpenEnabled);
    EXPECT_TRUE(ctl.autoOpenEnabled);
    EXPECT_FALSE(ctl.cmdCloseEnabled);
}

TEST_F(ConnectionManagerTest, ExpertModeShowsTheCalibrationTabOnOpen)
{
    // Expert level 2 is enough for dataTabsShown to carry true.
    state.ExpertLevel = 2;
    line.attach(1);
    QSignalSpy tabsShown(&connection, &ConnectionManager::dataTabsShown);
    openCom(1);
    ASSERT_EQ(tabsShown.count(), 1);
    EXPECT_TRUE(tabsShown.at(0).at(0).toBool());
}

TEST_F(ConnectionScriptedTest, UnreadableFirmwareVersionIsReportedUnderItsProcedure)
{
    // The reply keeps the "V...KX" shape of a firmware reply but has a letter where a version
    // digit goes.
    box.ports[1] = kxuResponder(QByteArrayLiteral("Vx41KX\x01\x02\x03\x04"));
    openCom(1);
    EXPECT_TRUE(errors.logText().contains(
        QStringLiteral("Function: GetFirmwareVersion(),   (Type mismatch)")))
        << errors.logText().toStdString();
    // The failed parse leaves the default version 306.
    EXPECT_EQ(state.FirmwareVersion, 306);
}

TEST_F(ConnectionScriptedTest, EndLinkSaysFarewellAndClosesThePort)
{
    box.ports[1] = kxuResponder(firmwareReply(341));
    openCom(1);
    // finish runs EndLink to completion; the last command written is Farewell on COM1, so it goes
    // out before the port closes.
    finish(connection.EndLink());
    EXPECT_EQ(box.written.back().com, 1);
    EXPECT_EQ(box.written.back().command, Cmd::Farewell);
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
}
}

namespace {
// The line goes down under polling (the device has closed the port and says
// why): polling stops, one plain error is logged with the device's text as
// its detail, the controls are those after a Close, the data stay, and the
// link opens again as after a Close.
TEST_F(ConnectionManagerTest, LostLineStopsPollingLogsOneErrorAndLeavesTheControlsAsAfterAClose)
{
    line.attach(2);
    openCom(2);
    ASSERT_TRUE(link.tmrGetMore().isActive());
    hooks.calls.clear();
    QSignalSpy hidden(&connection, &ConnectionManager::dataTabsHidden);
    // A nonzero graph head lets the test show that a loss keeps the data.
    state.Live.Data.Head = 7;   // points on the graph

    // hangUp takes the simulated line down first, as the device does before it reports the loss.
    line.hangUp();
    // Called directly with the device's error; the log entry goes under LineLost with that error's
    // text in parentheses.
    connection.LineLost(RuntimeError::DeviceIOError);

    EXPECT_FALSE(link.tmrGetMore().isActive());
    finish(link.take()).release();   // an action ending later does not restart it
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_FALSE(link.held());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
    const ConnectionControls& ctl = connection.controls();
    EXPECT_TRUE(ctl.cmdOpenEnabled);
    EXPECT_TRUE(ctl.autoOpenEnabled);
    EXPECT_FALSE(ctl.cmdCloseEnabled);
    // linkLost and linkLostDetail hold the notice and its cause for the controls; the next open
    // clears linkLost.
    EXPECT_EQ(ctl.linkLost, QStringLiteral("The link to the box was lost"));
    EXPECT_EQ(ctl.linkLostDetail, RuntimeError::DeviceIOError);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("lineLost")});
    EXPECT_EQ(state.Live.Data.Head, 7);
    EXPECT_EQ(reportCount(errors), 1);
    EXPECT_TRUE(errors.logText().contains(
        QStringLiteral("Function: LineLost(), The link to the box was lost  (Device I/O error)")))
        << errors.logText().toStdString();
    // A loss asks no question, unlike cmdClose_Click.
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);

    // Open again: no question, polling again, the notice gone.
    openCom(2);
    EXPECT_EQ(connection.statusText(), QStringLiteral("Opened COM2, Talking to D341Ez"));
    EXPECT_TRUE(link.tmrGetMore().isActive());
    EXPECT_TRUE(connection.controls().linkLost.isEmpty());
    EXPECT_EQ(dialogs.count(QStringLiteral("message")), 0);
    EXPECT_EQ(reportCount(errors), 1);
}

// A line that is lost twice (the device tells once per loss) or after the
// link was closed logs nothing more.
TEST_F(ConnectionManagerTest, LossOfALineAlreadyClosedIsNotLoggedAgain)
{
    line.attach(2);
    openCom(2);
    line.hangUp();
    connection.LineLost(RuntimeError::DeviceIOError);
    // A second report of the same loss must leave the log and the lineLost event at one each.
    connection.LineLost(RuntimeError::DeviceIOError);
    EXPECT_EQ(reportCount(errors), 1);
    EXPECT_EQ(hooks.calls.count(QStringLiteral("lineLost")), 1);
}

// Every open starts from the identity of no box: a box that does not answer
// command 2 is never taken for the one before it.
TEST_F(ConnectionManagerTest, EveryOpenForgetsTheFirmwareIdentityOfTheBoxBefore)
{
    line.attach(1);
    openCom(1);
    ASSERT_EQ(state.FirmwareVersion, 341);
    // A non-default identity is set after the first open, so the second open has to overwrite it.
    state.BoxParams = {1, 2, 3, 4};
    state.FirmwareShortForm = true;
    dialogs.answers.push_back(MsgAnswer::Ok);
    connection.cmdClose_Click();
    settle(procedures);
    hooks.calls.clear();

    // The firmware command goes unanswered on the next open, so the defaults can only come back
    // through a reset.
    kxu.faults().add(Fault{FaultKind::NoReply, 0, Cmd::Firmware, 0});
    openCom(1);

    EXPECT_EQ(state.FirmwareVersion, 306);
    EXPECT_FALSE(state.HighPrecision);
    EXPECT_FALSE(state.FirmwareShortForm);
    EXPECT_EQ(state.BoxParams, (std::array<int, 4>{35, 44, 45, 125}));
    // The pages learn the identity they now have to go by.
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("linkOpened"), QStringLiteral("boxIdentified"),
                                        QStringLiteral("openEnded")}));
}

// The user closes the link while the firmware is being read: the link is
// never given back to polling on the closed port, and the status stays
// closed.
TEST_F(ConnectionScriptedTest, ClosingDuringTheFirmwareReadNeverRestartsPolling)
{
    box.ports[1] = kxuResponder(firmwareReply(341));
    // The firmware reply is delayed by 200, holding the open in its firmware read while the close
    // runs.
    box.reply(Cmd::Firmware, firmwareReply(341), 200);
    bool posted = false;
    // On the first firmware command the hook queues a confirmed close; posted keeps it to one.
    box.onCommand = [&](int command) {
        if (command != Cmd::Firmware || posted)
            return;
        posted = true;
        // QueuedConnection runs the close from the event loop after the command write has
        // returned, as a user click would, not inside the write.
        QMetaObject::invokeMethod(
            &connection,
            [this] {
                dialogs.answers.push_back(MsgAnswer::Ok);
                connection.cmdClose_Click();
            },
            Qt::QueuedConnection);
    };

    openCom(1);

    EXPECT_TRUE(posted);
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_FALSE(link.held());
    EXPECT_EQ(connection.statusText(), QStringLiteral("Status: closed"));
    EXPECT_FALSE(connection.controls().cmdCloseEnabled);
    EXPECT_TRUE(connection.controls().cmdOpenEnabled);
    finish(link.take()).release();
    EXPECT_FALSE(link.tmrGetMore().isActive());
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("linkClosed")));
    EXPECT_FALSE(hooks.calls.contains(QStringLiteral("boxIdentified")));
    // Only one firmware command went out, so the open gave up on the short form once the port had
    // closed.
    EXPECT_EQ(box.count(Cmd::Firmware), 1);   // the short form is not tried on a closed port
    EXPECT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
}
}
