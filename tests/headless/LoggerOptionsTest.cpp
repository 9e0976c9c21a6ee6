// The command line of 410-log: what each option sets, and every wrong value
// refused with a line that says what it takes.
#include "headless/LoggerOptions.h"
#include <gtest/gtest.h>

namespace {

// Puts the program name first so the parser sees a full command line, in which the first entry is
// the program and not an option; each case passes only its options.
LoggerOptions parse(const QStringList& args) { return LoggerOptionsParser::parse(QStringList{QStringLiteral("410-log")} + args); }

TEST(LoggerOptions, EveryOptionSetsItsPart)
{
    // Every option on one command line, in both forms: --baud=19200 with an equals sign, the rest
    // as a separate value.
    const LoggerOptions o = parse({QStringLiteral("--com"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("--baud=19200"),
                                   QStringLiteral("--data"), QStringLiteral("basic"), QStringLiteral("--every"), QStringLiteral("1min"),
                                   QStringLiteral("--dir"), QStringLiteral("/var/lib/410-log"), QStringLiteral("--name"), QStringLiteral("tank-2"),
                                   QStringLiteral("--max-size"), QStringLiteral("500"), QStringLiteral("--give-up"), QStringLiteral("600"),
                                   QStringLiteral("--box-id"), QStringLiteral("line3"), QStringLiteral("--mqtt"), QStringLiteral("broker.plant:8884"),
                                   QStringLiteral("--mqtt-cafile"), QStringLiteral("/etc/ca.pem"), QStringLiteral("--mqtt-auth"), QStringLiteral("/etc/410-log/auth"),
                                   QStringLiteral("--mqtt-queue"), QStringLiteral("50")});
    // ASSERT rather than EXPECT: with an error, the fields below need not hold parsed values, and
    // the error text is printed to show why.
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_EQ(o.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(o.baud, 19200);
    EXPECT_EQ(o.dataSelect, 0);
    // The interval is stored as a position among the accepted choices, not as seconds: "1min"
    // gives 4, and "300s" further down gives 5.
    EXPECT_EQ(o.every, 4);
    EXPECT_EQ(o.dir, QStringLiteral("/var/lib/410-log"));
    EXPECT_EQ(o.name, QStringLiteral("tank-2"));
    EXPECT_EQ(o.linesPerFile, 500);
    EXPECT_EQ(o.giveUpSeconds, 600);
    EXPECT_EQ(o.boxId, QStringLiteral("line3"));
    EXPECT_TRUE(o.publish);
    // The host:port form is split: the host alone is stored, and the port 8884 comes back through
    // effectivePort().
    EXPECT_EQ(o.mqtt.host, QStringLiteral("broker.plant"));
    EXPECT_EQ(o.mqtt.effectivePort(), 8884);
    EXPECT_EQ(o.mqtt.caFile, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(o.mqtt.authFile, QStringLiteral("/etc/410-log/auth"));
    EXPECT_EQ(o.mqtt.queueLimit, 50);
}

TEST(LoggerOptions, DefaultsAreTheWindowsAndThePortFollowsTls)
{
    // Only --com and --mqtt are given, so everything else keeps its default. The IPv6 host is
    // written in brackets so its colons are not read as a port separator.
    LoggerOptions o = parse({QStringLiteral("--com"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("--mqtt"), QStringLiteral("[::1]")});
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.dataSelect, 1);
    EXPECT_EQ(o.every, 0);
    EXPECT_EQ(o.linesPerFile, 10000);
    // The brackets are not kept in the stored host.
    EXPECT_EQ(o.mqtt.host, QStringLiteral("::1"));
    // With no port given, the port follows TLS: 1883 without a CA file, and setting caFile on the
    // same object turns it into 8883.
    EXPECT_EQ(o.mqtt.effectivePort(), 1883);
    o.mqtt.caFile = QStringLiteral("ca.pem");
    EXPECT_EQ(o.mqtt.effectivePort(), 8883);
    // "300s" is accepted and lands on position 5, while "7s" among the refused cases is not: only
    // listed intervals pass.
    EXPECT_EQ(parse({QStringLiteral("--com"), QStringLiteral("x"), QStringLiteral("--every"), QStringLiteral("300s")}).every, 5);
}

// One refused command line and a fragment its error must contain; contains() checks only that
// fragment.
struct BadCase {
    QStringList args;
    const char* says;
};

// Names each case in gtest output by its expected fragment instead of a byte dump of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.says; }

class LoggerOptionsRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(LoggerOptionsRefused, SaysWhatTheOptionTakes)
{
    const LoggerOptions o = parse(GetParam().args);
    // The error text is printed on failure, so a wrong message shows what was actually said.
    EXPECT_TRUE(o.error.contains(QString::fromLatin1(GetParam().says))) << o.error.toStdString();
}

// The valid --com used by most cases, so the parser reaches the option under test; the first two
// cases leave it out to check --com itself.
const QString Com = QStringLiteral("--com");
const QString Dev = QStringLiteral("/dev/ttyUSB0");

// Each case holds one fault. Port 99999 is beyond the 16-bit port range. The --mqtt-auth case is
// refused only for lacking --mqtt HOST, so options that depend on each other are checked, not only
// single values.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerOptionsRefused,
    ::testing::Values(BadCase{{}, "--com PATH is needed"},
                      BadCase{{Com}, "--com needs a value"},
                      BadCase{{Com, Dev, QStringLiteral("--every"), QStringLiteral("7s")}, "--every is point, 5s"},
                      BadCase{{Com, Dev, QStringLiteral("--data"), QStringLiteral("raw")}, "--data is basic, all or unaveraged"},
                      BadCase{{Com, Dev, QStringLiteral("--max-size"), QStringLiteral("99")}, "from 100 to 65000"},
                      BadCase{{Com, Dev, QStringLiteral("--baud"), QStringLiteral("fast")}, "--baud needs a speed"},
                      // A name is a file name part, never a path out of the folder.
                      BadCase{{Com, Dev, QStringLiteral("--name"), QStringLiteral("../etc/x")}, "--name takes letters"},
                      BadCase{{Com, Dev, QStringLiteral("--box-id"), QStringLiteral("a/#")}, "--box-id takes letters"},
                      BadCase{{Com, Dev, QStringLiteral("--mqtt"), QStringLiteral("host:99999")}, "--mqtt needs HOST"},
                      // The password never on the command line: only a file holds it.
                      BadCase{{Com, Dev, QStringLiteral("--mqtt-password"), QStringLiteral("x")}, "unknown option"},
                      BadCase{{Com, Dev, QStringLiteral("--mqtt-auth"), QStringLiteral("f")}, "need --mqtt HOST"}));

}
