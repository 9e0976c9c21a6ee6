// COM numbers to device paths, and the command-line options of the link.
#include "TransportFixture.h"
#include "link/LinkOptions.h"
#include "link/PortMap.h"
#include "link/QtSerialDevice.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each case lists the system's devices (path and whether it is an adapter), paths the command line
// pins to COM numbers, and the expected paths for COM1 upward; any COM past the end of `expected`
// must map to an empty path.
struct MapCase {
    const char* name;
    std::vector<SystemSerialPort> system;
    std::map<int, QString> explicitPaths;
    std::vector<QString> expected;   // COM1, COM2, ...; the rest empty
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class PortMapBuild : public ::testing::TestWithParam<MapCase> {};

TEST_P(PortMapBuild, AssignsCom1To12)
{
    const MapCase& c = GetParam();
    // A copy, because the same list is reversed in place after the first round and the parameter
    // is const.
    auto system = c.system;
    // The order the system lists its devices in does not matter.
    for (int round = 0; round < 2; ++round) {
        // The map is built twice, from the list in the system's order and then reversed, and both
        // builds must give the same COM numbers.
        const PortMap map = PortMap::build(system, c.explicitPaths);
        for (int com = PortMap::FirstCom; com <= PortMap::LastCom; ++com) {
            // COM numbers start at 1, so COM3 reads expected[2].
            const size_t i = static_cast<size_t>(com - 1);
            EXPECT_EQ(map.path(com), i < c.expected.size() ? c.expected[i] : QString()) << "COM" << com;
        }
        // Numbers outside FirstCom..LastCom, such as 0 and 13, have no path.
        EXPECT_EQ(map.path(0), QString());
        EXPECT_EQ(map.path(13), QString());
        std::reverse(system.begin(), system.end());
    }
}

// Twenty legacy ports, /dev/ttyS0 to /dev/ttyS19, none of them an adapter, so that only the first
// twelve in natural order get a COM number.
std::vector<SystemSerialPort> manyLegacyPorts()
{
    std::vector<SystemSerialPort> ports;
    for (int i = 0; i < 20; ++i)
        ports.push_back({QStringLiteral("/dev/ttyS%1").arg(i), false});
    return ports;
}

// Adapters are numbered before legacy ports, and digit runs sort by value, so ttyUSB9 precedes
// ttyUSB10 and ttyS2 precedes ttyS10. A pinned path keeps its COM and the others fill the
// remaining numbers in order; a pinned system device is not listed a second time, which leaves
// COM3 empty in that case.
INSTANTIATE_TEST_SUITE_P(
    Link, PortMapBuild,
    ::testing::Values(
        MapCase{"NothingAnywhere", {}, {}, {}},
        MapCase{"AdaptersFirstNumbersAsNumbers",
                {{"/dev/ttyS10", false}, {"/dev/ttyS2", false}, {"/dev/ttyUSB10", true},
                 {"/dev/ttyACM0", true}, {"/dev/ttyUSB9", true}},
                {},
                {"/dev/ttyACM0", "/dev/ttyUSB9", "/dev/ttyUSB10", "/dev/ttyS2", "/dev/ttyS10"}},
        MapCase{"ExplicitKeepsItsNumberOthersFillTheGaps",
                {{"/dev/ttyS0", false}, {"/dev/ttyS1", false}},
                {{2, "/dev/pts/7"}},
                {"/dev/ttyS0", "/dev/pts/7", "/dev/ttyS1"}},
        MapCase{"ExplicitSystemDeviceIsNotListedTwice",
                {{"/dev/ttyS0", false}, {"/dev/ttyS1", false}},
                {{1, "/dev/ttyS1"}},
                {"/dev/ttyS1", "/dev/ttyS0"}},
        MapCase{"OnlyExplicit", {}, {{12, "/tmp/kxu"}}, {"", "", "", "", "", "", "", "", "", "", "", "/tmp/kxu"}},
        MapCase{"TwelveAtMost",
                manyLegacyPorts(),
                {},
                {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5",
                 "/dev/ttyS6", "/dev/ttyS7", "/dev/ttyS8", "/dev/ttyS9", "/dev/ttyS10", "/dev/ttyS11"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each pair must be strictly ordered one way only: digit runs compare by value (02 before 3), a
// name that is a prefix of another comes first (ttyS1 before ttyS1a), and letters compare as
// letters (ACM before S).
TEST(PortMapOrder, DigitRunsCompareAsNumbers)
{
    const std::vector<std::pair<QString, QString>> ordered = {
        {"/dev/ttyS2", "/dev/ttyS10"}, {"/dev/ttyS9", "/dev/ttyS10"}, {"/dev/ttyACM0", "/dev/ttyS0"},
        {"/dev/ttyS1", "/dev/ttyS1a"}, {"COM2", "COM11"}, {"/dev/ttyS02", "/dev/ttyS3"}};
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(PortMap::naturalLess(a, b)) << a.toStdString() << " < " << b.toStdString();
        EXPECT_FALSE(PortMap::naturalLess(b, a)) << b.toStdString() << " !< " << a.toStdString();
    }
    // Equal names are not less than each other, as a strict ordering requires.
    EXPECT_FALSE(PortMap::naturalLess("/dev/ttyS1", "/dev/ttyS1"));
}

// ---- Command line ---------------------------------------------------------

struct OptionsCase {
    // The expected result of one command line: the pinned COM paths, the baud rate, and whether an
    // error message is expected.
    const char* name;
    QStringList args;
    std::map<int, QString> comPaths;
    qint32 baud;
    bool error;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class LinkOptionsParse : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(LinkOptionsParse, ComPathsBaudOrError)
{
    const OptionsCase& c = GetParam();
    // Set beforehand, so a parse that succeeds must be seen to clear it.
    QString error = QStringLiteral("left over");
    const LinkOptions options = parseLinkOptions(c.args, &error);
    // An error is reported exactly when the case expects one.
    EXPECT_EQ(!error.isEmpty(), c.error) << error.toStdString();
    EXPECT_EQ(options.comPaths, c.comPaths);
    EXPECT_EQ(options.baud, c.baud);
}

const std::map<int, QString> none;

// Any error leaves every option at its default, even valid ones given before it: in
// ComWithoutValue the baud stays 9600 despite --baud 4800. A path is split at its first '=', so
// x=y survives, and a later --com for the same number replaces the earlier one. BaudTooHigh does
// not fit a qint32.
INSTANTIATE_TEST_SUITE_P(
    Link, LinkOptionsParse,
    ::testing::Values(
        OptionsCase{"Nothing", {"410-link"}, none, 9600, false},
        OptionsCase{"ComAndBaud", {"410-link", "--com", "3=/dev/pts/4", "--baud", "19200"},
                    {{3, "/dev/pts/4"}}, 19200, false},
        OptionsCase{"EqualsForms", {"--com=1=/tmp/kxu", "--baud=115200"}, {{1, "/tmp/kxu"}}, 115200, false},
        OptionsCase{"SeveralComsLaterWins", {"--com", "1=/a", "--com", "12=/b", "--com", "1=/c"},
                    {{1, "/c"}, {12, "/b"}}, 9600, false},
        OptionsCase{"PathWithEquals", {"--com", "2=/dev/serial/by-id/x=y"}, {{2, "/dev/serial/by-id/x=y"}}, 9600,
                    false},
        OptionsCase{"OtherArgumentsLeftAlone", {"410-link", "-platform", "offscreen", "--verbose", "COM3"},
                    none, 9600, false},
        OptionsCase{"ComOutOfRange", {"--com", "13=/dev/x"}, none, 9600, true},
        OptionsCase{"ComZero", {"--com", "0=/dev/x"}, none, 9600, true},
        OptionsCase{"ComNotANumber", {"--com", "COM3=/dev/x"}, none, 9600, true},
        OptionsCase{"ComWithoutPath", {"--com", "2="}, none, 9600, true},
        OptionsCase{"ComWithoutValue", {"--baud", "4800", "--com"}, none, 9600, true},
        OptionsCase{"BaudNotANumber", {"--baud", "fast"}, none, 9600, true},
        OptionsCase{"BaudZero", {"--baud=0"}, none, 9600, true},
        OptionsCase{"BaudNegative", {"--baud", "-9600"}, none, 9600, true},
        OptionsCase{"BaudTooHigh", {"--baud", "99999999999"}, none, 9600, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A null error pointer is accepted; the bad baud still yields the default rate.
TEST(LinkOptionsParse, ErrorMayBeIgnored)
{
    EXPECT_EQ(parseLinkOptions({"--baud", "x"}, nullptr).baud, LineSettings::DefaultBaud);
}
}

namespace {

// The system's serial devices are looked up the first time they are needed,
// not when the device is made (the lookup costs tens of milliseconds at
// start-up); paths named on the command line are known at once.
TEST(SystemPortLookup, DeferredUntilFirstNeededAndDoneOnce)
{
    // Counts how many times the system's devices are looked up.
    int lookups = 0;
    QtSerialDevice device(std::map<int, QString>{{2, QStringLiteral("/dev/pts/77")}}, LineSettings::DefaultBaud);
    device.setSystemPortLookup([&lookups] {
        ++lookups;
        return std::vector<SystemSerialPort>{{QStringLiteral("/dev/ttyS0"), false},
                                             {QStringLiteral("/dev/ttyUSB3"), true}};
    });
    EXPECT_EQ(lookups, 0);
    // A pinned COM answers without a lookup; an unpinned one is empty until the lookup has run.
    EXPECT_EQ(device.devicePath(2), QStringLiteral("/dev/pts/77"));
    EXPECT_EQ(device.devicePath(1), QString());
    EXPECT_EQ(lookups, 0);

    // The first call does the lookup and returns true; a later call returns false and does not
    // look again.
    EXPECT_TRUE(device.findSystemPorts());
    EXPECT_EQ(lookups, 1);
    // The adapter gets COM1, the pinned path keeps COM2, and the legacy port fills the next free
    // number, COM3.
    EXPECT_EQ(device.devicePath(1), QStringLiteral("/dev/ttyUSB3"));   // adapters first
    EXPECT_EQ(device.devicePath(2), QStringLiteral("/dev/pts/77"));
    EXPECT_EQ(device.devicePath(3), QStringLiteral("/dev/ttyS0"));
    EXPECT_FALSE(device.findSystemPorts());   // once
    EXPECT_EQ(lookups, 1);

    // Opening a COM number before anyone asked looks the devices up first.
    int later = 0;
    QtSerialDevice fresh(std::map<int, QString>{}, LineSettings::DefaultBaud);
    fresh.setSystemPortLookup([&later] {
        ++later;
        return std::vector<SystemSerialPort>{};
    });
    // Nothing is found, so the open of COM4 fails, but only after one lookup.
    EXPECT_FALSE(fresh.open(4));
    EXPECT_EQ(later, 1);
}

}

namespace {

// After a lost line: is the device of a COM number there again? Its path, or
// the same adapter (by serial number) under another path, which the COM
// number then follows. Paths are files in a temporary folder.
struct ReturnCase {
    // One way the device may come back after being unplugged, and the expected availability and
    // COM1 path afterwards.
    const char* name;
    bool oldPathBack;
    QString newAdapterSerial;   // an adapter at another path with this serial ("" none)
    bool available;
    const char* pathAfter;      // "old" or "new"
};
void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class LineReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(LineReturn, PathOrSameAdapterUnderAnotherName)
{
    const ReturnCase& c = GetParam();
    // The paths are real files created in this folder, so each case controls whether a file exists
    // as well as what the lookup lists.
    QTemporaryDir dir;
    const QString oldPath = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString newPath = dir.filePath(QStringLiteral("ttyUSB1"));
    // The third field is the adapter's serial number, by which it can be recognised under another
    // path.
    std::vector<SystemSerialPort> system{{oldPath, true, QStringLiteral("A10K7Q")}};
    QtSerialDevice device(std::map<int, QString>{}, LineSettings::DefaultBaud);
    // The lambda captures the list by reference, so each lookup returns the list as it is at that
    // moment; clearing it below acts as the unplug.
    device.setSystemPortLookup([&system] { return system; });
    ASSERT_TRUE(device.findSystemPorts());
    ASSERT_EQ(device.devicePath(1), oldPath);

    // Unplugged: the path has gone; plugged in again, as the case says.
    system.clear();
    // With the list emptied and no file at the old path, COM1 is not available.
    EXPECT_FALSE(device.lineAvailable(1));
    if (c.oldPathBack) {
        QFile f(oldPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        system.push_back({oldPath, true, QStringLiteral("A10K7Q")});
    }
    if (!c.newAdapterSerial.isEmpty()) {
        QFile f(newPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        system.push_back({newPath, true, c.newAdapterSerial});
    }

    // OtherAdapter has a different serial number, so COM1 keeps the old path and stays
    // unavailable; SameAdapterOtherName matches by serial, so COM1 moves to the new path.
    EXPECT_EQ(device.lineAvailable(1), c.available);
    EXPECT_EQ(device.devicePath(1), QLatin1String(c.pathAfter) == QLatin1String("new") ? newPath : oldPath);
}

// "old" and "new" in the last field say which of the two file paths COM1 must map to after the
// check.
INSTANTIATE_TEST_SUITE_P(
    Device, LineReturn,
    ::testing::Values(ReturnCase{"NotBack", false, QString(), false, "old"},
                      ReturnCase{"SamePath", true, QString(), true, "old"},
                      ReturnCase{"SameAdapterOtherName", false, QStringLiteral("A10K7Q"), true, "new"},
                      ReturnCase{"OtherAdapter", false, QStringLiteral("B77"), false, "old"}),
    [](const auto& info) { return std::string(info.param.name); });
}
