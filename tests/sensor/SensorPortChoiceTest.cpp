// The sensor-port choice and the memory frame's Load and Save buttons, as
// the link opens, is lost, comes back, closes and opens on ports that do not
// answer as the box.
#include "Finish.h"
#include "LinkFixture.h"
#include "core/RuntimeErrors.h"
#include "sensor/SensorPortChoice.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

// Checks SensorPortChoice's selected sensor and its Load/Save button states through a script of
// link events on a scripted box. SetUp records every sensorPortChanged port, adds a firmware query
// as an open step and turns reconnect on. Ports 1, 2 and 3 answer as the box, as a device with
// another identification, and not at all. The steps run in order on one fixture, each expectation
// holding on the state the earlier steps left. At the end the emitted ports and the memory status
// log are compared.
class SensorPortChoiceTest : public ::testing::Test, public ScriptedLinkFixture {
public:
    // Base classes are built before members, so the fixture's services, memoryStatus and events
    // exist when ports is constructed.
    SensorPortChoice ports{services, memoryStatus, events};
    std::vector<int> portEvents;

    void SetUp() override
    {
        QObject::connect(&events, &ShellEvents::sensorPortChanged, [this](int port) { portEvents.push_back(port); });
        connection.addOpenStep([this] { return connection.GetFirmwareVersion(); });
        connection.setReconnect(true);
        // Its sensors' serial numbers, as the link state holds them until read.
        box.ports[1] = kxuResponder(firmwareReply(341), QByteArray(BoxText::Identification), QByteArray(160, ' '));
        box.ports[2] = kxuResponder(firmwareReply(341), QByteArrayLiteral("NotTheBox!"));
        // Port 3 gives an empty reply to every request.
        box.ports[3] = [](int) { return QByteArray(); };
    }
    void open(int com)
    {
        // COM numbers are counted from 1 and the port index from 0.
        connection.setPortIndex(com - 1);
        connection.cmdOpen_Click();
        settle(procedures);
    }
};

TEST_F(SensorPortChoiceTest, TheButtonsFollowTheLinkAndThePortChoice)
{
    const QString load = QStringLiteral("Load Memory");
    const QString revert = QStringLiteral("Revert Changes");
    using Self = SensorPortChoiceTest;
    struct Step {
        const char* what;
        std::function<void(Self&)> act;
        int selected;
        bool loadEnabled;
        bool saveEnabled;
        QString caption;
    };
    // The selected value is the sensor number, which is the index given to SensorSelect_Click plus
    // one.
    const Step steps[] = {
        {"nothing open", [](Self&) {}, 1, false, false, load},
        {"a port chosen without a link", [](Self& t) { t.ports.SensorSelect_Click(2); }, 3, false, false, load},
        {"a box answers", [](Self& t) { t.open(1); }, 3, true, false, load},
        {"a load offers Save and Revert",
         [&](Self& t) {
             // A finished load is stood in for by setting Save and the Revert caption directly.
             t.ports.setSaveInfo(true);
             t.ports.setLoadInfoCaption(revert);
         },
         3, true, true, revert},
        {"another port", [](Self& t) { t.ports.SensorSelect_Click(0); }, 1, true, false, load},
        {"the line is lost",
         [&](Self& t) {
             t.ports.setSaveInfo(true);
             t.ports.setLoadInfoCaption(revert);
             t.box.hangUp(RuntimeError::DeviceIOError);
             // The box fails first and the loss is then reported; the buttons go off, but the
             // Revert caption stays until the link is back.
             t.connection.LineLost(RuntimeError::DeviceIOError);
         },
         1, false, false, revert},
        {"the same box is back", [](Self& t) { ASSERT_TRUE(finish(t.connection.resumeLink())); }, 1, true, false, load},
        {"closed",
         [](Self& t) {
             t.connection.cmdClose_Click();
             // Close work runs through procedures, so it is settled before the check.
             settle(t.procedures);
         },
         1, false, false, load},
        {"open on a port that answers as another device", [](Self& t) { t.open(2); }, 1, false, false, load},
        {"a port chosen while that port is open", [](Self& t) { t.ports.SensorSelect_Click(1); }, 2, true, false, load},
        {"a silent port: the one open is closed", [](Self& t) { t.open(3); }, 2, false, false, load},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*this);
        EXPECT_EQ(ports.selectedSensor(), s.selected);
        EXPECT_EQ(ports.buttons().loadInfoEnabled, s.loadEnabled);
        EXPECT_EQ(ports.buttons().saveInfoEnabled, s.saveEnabled);
        EXPECT_EQ(ports.buttons().loadInfoCaption, s.caption);
    }
    // Only the three SensorSelect_Click calls emit a port: index 2, 0 and 1 give 3, 1 and 2.
    EXPECT_EQ(portEvents, (std::vector<int>{3, 1, 2}));
    const QString log = memoryStatus.text();
    // Each log entry is preceded by CrLf, which is why the log begins with one.
    EXPECT_TRUE(log.startsWith(QStringLiteral("\r\nSelected Sensor #3\r\nOpened COM1, Talking\r\nSelected Sensor #1")))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\nSelected Sensor #2"))) << log.toStdString();
}

}
