// Command 10: two bytes a port, the modes of terminals 19 and 20 as the
// sensor on the port has them in its memory; zeros where no calibrated
// sensor is plugged in.
#include "ControlCommands.h"
#include "SimTestSupport.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace simtest;

namespace {
// Time in milliseconds at which every change is sent to the box; the status reads come later than
// this.
constexpr qint64 T0 = 100000;

// Modes indexed by port number 1..4, so element 0 stays zero; that is why every expected row
// starts with 0.
struct Modes {
    int t19[5];
    int t20[5];
};

// Sends the status command and splits the reply into pairs, one pair per port. Port 3, for
// example, takes its terminal-19 mode from reply byte 5 (r[4]) and its terminal-20 mode from byte
// 6 (r[5]). The loop also requires the expected reply size, so a reply of the wrong length fails
// the size check and leaves every mode zero instead of reading past the end.
Modes statusOf(KxuBox& box, qint64 now)
{
    const QByteArray r = ask(box, Cmd::PortStatus, now);
    EXPECT_EQ(r.size(), Exchanges::PortStatus.replyBytes);
    Modes m{};
    for (int p = 1; p <= 4 && r.size() == Exchanges::PortStatus.replyBytes; ++p) {
        // The uint8_t cast keeps modes above 127 positive instead of letting a signed char go
        // negative.
        m.t19[p] = uint8_t(r[2 * p - 2]);   // byte 2p - 1
        m.t20[p] = uint8_t(r[2 * p - 1]);   // byte 2p
    }
    return m;
}

// The port's memory with other terminal modes, written the way the program does.
QByteArray setTerminals(KxuBox& box, int port, int mode19, int mode20, qint64 now)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    ByteBuffer scratch, image;
    IDChip chip;
    // Decoding the port's current memory first keeps every other field as it was, so only the
    // terminal modes change.
    EXPECT_TRUE(IDChipDecode(chip, toImage(ask(box, Cmd::port(port, Cmd::SubReadMemory), now)), scratch, 102, errors));
    chip.DIOMode19 = static_cast<int16_t>(mode19);
    chip.DIOMode20 = static_cast<int16_t>(mode20);
    // For modes 2 and 4 the image also carries Clow19 = 5 and Chigh19 = 45. Other modes keep the
    // limits that were decoded from the port.
    if (mode19 == 2 || mode19 == 4) {
        chip.Clow19 = 5;
        chip.Chigh19 = 45;
    }
    EXPECT_TRUE(IDChipEncode(chip, image, errors, QDateTime(QDate(2026, 3, 1), QTime(8, 0))));
    // The joined reply texts are returned so that a case can tell a confirmed write from an
    // unconfirmed one.
    return writeImage(box, port, image, now);
}

// One case: a label used for the test name and for printing, a change applied to a fresh box, and
// the modes expected afterwards.
struct StatusCase {
    const char* what;
    std::function<void(KxuBox&)> change;
    Modes want;
};

// gtest finds this through argument-dependent lookup and prints a failing case by its label
// instead of by its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class PortStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PortStatus, FollowsTheMemoriesAndWhatIsPluggedIn)
{
    KxuBox box;
    // Each case starts from a newly built box in its default state, so no case sees another case's
    // writes.
    GetParam().change(box);
    const Modes got = statusOf(box, T0 + 1000);   // after any write has ended
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(got.t19[p], GetParam().want.t19[p]);
        EXPECT_EQ(got.t20[p], GetParam().want.t20[p]);
    }
}

// The default box: P1 alarms outside its window on 19, P2 on sensor problems
// on 20, P3 uses neither, P4 is empty.
INSTANTIATE_TEST_SUITE_P(
    Sim, PortStatus,
    ::testing::Values(
        StatusCase{"default box", [](KxuBox&) {}, {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"remote rezero written to P3",
                   [](KxuBox& b) {
                       // A confirmed write replies "Proceed!" followed by the box's confirmation
                       // text for port 3. Afterwards P3 reads mode 5 on terminal 19.
                       EXPECT_EQ(setTerminals(b, 3, 5, 0, T0), QByteArray("Proceed!") + KxuBox::confirmText(3));
                   },
                   {{0, 2, 0, 5, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"both terminals of P1 changed",
                   [](KxuBox& b) { setTerminals(b, 1, 4, 6, T0); },
                   {{0, 4, 0, 0, 0}, {0, 6, 3, 0, 0}}},
        StatusCase{"P2's terminals cleared",
                   [](KxuBox& b) { setTerminals(b, 2, 0, 0, T0); },
                   {{0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        StatusCase{"a write that was never confirmed",
                   [](KxuBox& b) {
                       // With "write-short 3" the reply stops at "Proceed!" with no confirmation
                       // text, and the status keeps P3's old modes.
                       runControl(b, QStringLiteral("write-short 3"));
                       EXPECT_EQ(setTerminals(b, 3, 5, 5, T0), QByteArray("Proceed!"));
                   },
                   {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"P2 unplugged", [](KxuBox& b) { b.unplug(2); }, {{0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        StatusCase{"P2 unplugged and back",
                   [](KxuBox& b) {
                       b.unplug(2);
                       // Unplugging alone zeroes P2's modes. Plugging back in shows its
                       // terminal-20 mode 3 again.
                       b.plug(2);
                   },
                   {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"a new head on P4", [](KxuBox& b) { b.plug(4); }, {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"P1 in air", [](KxuBox& b) { b.setInAir(1, true); }, {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"P2's memory in format 201",
                   [](KxuBox& b) { runControl(b, QStringLiteral("format 2 201")); },
                   {{0, 2, 0, 0, 0}, {0, 0, 3, 0, 0}}},
        StatusCase{"P1's memory overwritten with a blank image",
                   [](KxuBox& b) { writeImage(b, 1, ByteBuffer(), T0); },
                   {{0, 0, 0, 0, 0}, {0, 0, 3, 0, 0}}}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        QString name = QString::fromLatin1(info.param.what);
        // gtest accepts only letters, digits and underscores in names, so "P2's terminals cleared"
        // becomes "P2_s_terminals_cleared".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

// A terminal change shows in the very next status read.
TEST(PortStatusAfterWrite, NextReadShowsTheChange)
{
    KxuBox box;
    // All of these writes go to one box, each at T0 and read at T0 + 1. This shows that a change
    // needs no waiting, and the final 0 shows that clearing reads back as zero.
    for (int mode : {2, 3, 4, 5, 6, 0}) {
        SCOPED_TRACE(mode);
        setTerminals(box, 2, mode, 0, T0);
        EXPECT_EQ(statusOf(box, T0 + 1).t19[2], mode);
    }
}
}
