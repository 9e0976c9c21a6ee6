// Sensor memories: write and read back, persistence, and readings that follow
// the calibration in the memory.
#include "SimTestSupport.h"
#include "calibration/CalibrationMath.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace simtest;

namespace {
// Base time for the simulated box; later times are offsets from it in milliseconds, the unit of
// blockPauseMs.
constexpr qint64 T0 = 100000;

// Fills every one-based position i with (i*31 + seed) mod 256, e.g. i 1 with seed 7 gives 38; two
// seeds that differ mod 256 differ at every byte, so images of different ports never match.
ByteBuffer patternImage(uint8_t seed)
{
    ByteBuffer image;
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        image(i) = static_cast<uint8_t>((i * 31 + seed) & 255);
    return image;
}

// Decodes expecting format 102 and fails the test, not the caller, if decoding fails; the scratch
// buffer is thrown away.
IDChip decode(const ByteBuffer& image)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    IDChip chip;
    ByteBuffer scratch;
    EXPECT_TRUE(IDChipDecode(chip, image, scratch, 102, errors));
    return chip;
}

// Takes the record by value and encodes with a fixed time, so between two calls only the record
// differs.
ByteBuffer encode(IDChip chip)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    ByteBuffer image;
    EXPECT_TRUE(IDChipEncode(chip, image, errors, QDateTime(QDate(2026, 1, 2), QTime(3, 4))));
    return image;
}

TEST(BoxMemory, WriteAndReadBack)
{
    for (int port = 1; port <= 3; ++port) {
        SCOPED_TRACE(port);
        KxuBox box;
        const ByteBuffer image = patternImage(static_cast<uint8_t>(port));
        // A full write answers "Proceed!" to the begin command, then the port's confirm text,
        // whose first byte is 'd'.
        EXPECT_EQ(writeImage(box, port, image, T0), QByteArray("Proceed!") + KxuBox::confirmText(port));
        EXPECT_EQ(KxuBox::confirmText(port).at(0), 'd');
        EXPECT_EQ(ask(box, Cmd::port(port, Cmd::SubReadMemory), T0 + 10), fromImage(image));
        // The other ports keep their own memories.
        const int other = port % 3 + 1;
        EXPECT_NE(ask(box, Cmd::port(other, Cmd::SubReadMemory), T0 + 10), fromImage(image));
    }
}

TEST(BoxMemory, BlockMayArriveInPieces)
{
    KxuBox box;
    const QByteArray image = fromImage(patternImage(7));
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubBeginWrite), T0), QByteArray("Proceed!"));
    // Block bytes that look like commands are taken as data.
    qint64 t = T0;
    // The image goes in 300-byte pieces 100 ms apart, the last piece shorter; no piece gets a
    // reply, and the gaps must stay under the box's pause limit or the block would be dropped.
    for (int pos = 0; pos < image.size(); pos += 300)
        EXPECT_TRUE(ask(box, image.mid(pos, 300), t += 100).isEmpty());
    EXPECT_EQ(ask(box, Cmd::ConfirmWrite, t + 100), KxuBox::confirmText(2));
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubReadMemory), t + 200), image);
}

TEST(BoxMemory, StalledBlockIsAbandoned)
{
    KxuBox box;
    const QByteArray before = ask(box, Cmd::port(1, Cmd::SubReadMemory), T0);
    ask(box, Cmd::port(1, Cmd::SubBeginWrite), T0);
    ask(box, QByteArray(100, 'z'), T0 + 10);
    EXPECT_TRUE(box.writeInProgress());
    // The sender gave up; the box takes commands again and keeps the memory.
    EXPECT_EQ(ask(box, Cmd::Identify, T0 + 10 + static_cast<qint64>(box.blockPauseMs()) + 1), QByteArray("ZuviRizad!"));
    EXPECT_FALSE(box.writeInProgress());
    // The memory read back is the one from before the abandoned write.
    EXPECT_EQ(ask(box, Cmd::port(1, Cmd::SubReadMemory), T0 + 5000), before);
}

TEST(BoxMemory, ConfirmWithoutBlockOrSensorIsRefused)
{
    KxuBox box;
    const QByteArray refused = ask(box, Cmd::ConfirmWrite, T0);
    // Without a pending block the reply still has the usual length, but its first byte is not
    // WriteConfirmed.
    ASSERT_EQ(refused.size(), Exchanges::ConfirmWrite.replyBytes);
    EXPECT_NE(refused.at(0), BoxText::WriteConfirmed);

    // The sensor is taken off in the middle of a write.
    const QByteArray before = ask(box, Cmd::port(2, Cmd::SubReadMemory), T0);
    ask(box, Cmd::port(2, Cmd::SubBeginWrite), T0);
    ask(box, fromImage(patternImage(3)).left(1000), T0);
    box.unplug(2);
    ask(box, fromImage(patternImage(3)).mid(1000), T0);
    const QByteArray r = ask(box, Cmd::ConfirmWrite, T0);
    // With the sensor unplugged the confirm may get no reply at all, or a refusal.
    EXPECT_TRUE(r.isEmpty() || r.at(0) != BoxText::WriteConfirmed);
    box.plug(2);
    // Once plugged back, the port shows its memory from before the interrupted write.
    EXPECT_EQ(ask(box, Cmd::port(2, Cmd::SubReadMemory), T0 + 10), before);
}

TEST(BoxMemory, StateDirectoryKeepsWrittenMemories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ByteBuffer image = patternImage(9);
    {
        KxuBox box;
        // setStateDir creates files for the three default ports at once; P4 gets one only when a
        // sensor is plugged in.
        ASSERT_TRUE(box.setStateDir(dir.path()));
        for (int p = 1; p <= 3; ++p)
            EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(KxuBox::memoryFileName(p))));
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(KxuBox::memoryFileName(4))));
        writeImage(box, 1, image, T0);
        box.plug(4);   // a sensor plugged in is kept, written or not
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(KxuBox::memoryFileName(4))));
        writeImage(box, 4, patternImage(4), T0);
    }
    // The file is read after the box has gone out of scope and must hold the image written to port
    // 1.
    QFile f(QDir(dir.path()).filePath(KxuBox::memoryFileName(1)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fromImage(image));

    // A second box on the same directory loads the memories kept by the first.
    KxuBox again;
    ASSERT_TRUE(again.setStateDir(dir.path()));
    EXPECT_EQ(ask(again, Cmd::port(1, Cmd::SubReadMemory), T0), fromImage(image));
    // P4 got a sensor in the last run; its memory brings it back.
    EXPECT_EQ(ask(again, Cmd::port(4, Cmd::SubReadMemory), T0), fromImage(patternImage(4)));
    QFile p4(QDir(dir.path()).filePath(KxuBox::memoryFileName(4)));
    ASSERT_TRUE(p4.open(QIODevice::ReadOnly));
    EXPECT_EQ(p4.readAll(), fromImage(patternImage(4)));
}

TEST(BoxMemory, DefaultMemoriesDecodeAsCalibratedSensors)
{
    KxuBox box;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QByteArray mem = ask(box, Cmd::port(p, Cmd::SubReadMemory), T0);
        // mem[1] is the second byte, position 2 of the image, which holds the format.
        EXPECT_EQ(uint8_t(mem[1]), 102);
        const IDChip chip = decode(toImage(mem));
        EXPECT_FALSE(chip.SerialNumber.trimmed().isEmpty());
        EXPECT_NE(chip.FactoryIoR[3], 0.0);                     // factory points
        EXPECT_NE(chip.FactoryCoeff[1], 0.0);                   // and their curve
        EXPECT_GT(chip.AirRef[64], 1000);                       // an air reference
        // P3 shows IoR by default; P1 and P2 show concentration and so carry an H2O2 chemical
        // calibration.
        if (p == 3) {
            EXPECT_NE(chip.ShowIoR, 0);
        } else {
            EXPECT_EQ(chip.ShowIoR, 0);
            EXPECT_NE(chip.ChemIoR20[3], 0.0);                  // chemical points
            EXPECT_TRUE(chip.ChemName.contains(QStringLiteral("H2O2")));
        }
    }
    // The head offered on P4 is new: only its manufacturing data.
    box.plug(4);
    // Format 35 marks a new head holding only manufacturing data.
    EXPECT_EQ(uint8_t(ask(box, Cmd::port(4, Cmd::SubReadMemory), T0)[1]), 35);
}

// A changed calibration written into the sensor changes what it reports.
struct CalibrationChange {
    const char* what;
    std::function<void(IDChip&)> change;
    std::function<void(const SensorReading& before, const SensorReading& after)> check;
};

// Names the case in test listings (the default prints raw bytes).
void PrintTo(const CalibrationChange& c, std::ostream* os) { *os << c.what; }

class NewCalibration : public ::testing::TestWithParam<CalibrationChange> {};

// Each case encodes one change to port 1's default record, writes the unchanged and then the
// changed image, and compares the averaged readings after each write.
TEST_P(NewCalibration, ChangesTheReadings)
{
    KxuBox box;
    // Both images come from one decoded record, so the only difference is the change.
    IDChip chip = decode(toImage(ask(box, Cmd::port(1, Cmd::SubReadMemory), T0)));
    const ByteBuffer unchanged = encode(chip);
    GetParam().change(chip);
    const ByteBuffer changed = encode(chip);

    // The unchanged image is written first so "before" comes from the re-encoded record, not the
    // default memory.
    ASSERT_EQ(writeImage(box, 1, unchanged, T0), QByteArray("Proceed!") + KxuBox::confirmText(1));
    const SensorReading before = box.readings(1).averaged;
    ASSERT_EQ(writeImage(box, 1, changed, T0), QByteArray("Proceed!") + KxuBox::confirmText(1));
    const SensorReading after = box.readings(1).averaged;
    EXPECT_EQ(after.pp, before.pp);   // the same light, another calibration
    GetParam().check(before, after);
    // What the live data says is what the sensor now reports.
    const QByteArray live = ask(box, Cmd::LiveExtended, T0);
    // The values at offsets 25 and 61 of the extended live reply must match the averaged IoR@20
    // and concentration.
    EXPECT_NEAR(f8At(live, 25), after.ior20, 1e-12);
    EXPECT_NEAR(f8At(live, 61), after.conc, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, NewCalibration,
    ::testing::Values(
        CalibrationChange{"rezero",
                          [](IDChip& c) { c.ReZeroCoeff += 0.001; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // Raising ReZeroCoeff by 0.001 lowers IoR@20 by 0.001 and
                              // concentration by more than 1, so concentration here rises by over
                              // 1000 per unit of IoR@20.
                              EXPECT_NEAR(a.ior20, b.ior20 - 0.001, 1e-6);
                              EXPECT_LT(a.conc, b.conc - 1.0);
                          }},
        CalibrationChange{"titration",
                          [](IDChip& c) { c.TitrationAdjust = 0.5; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // TitrationAdjust is subtracted from concentration only; IoR@20
                              // stays exactly the same.
                              EXPECT_NEAR(a.conc, b.conc - 0.5, 1e-5);
                              EXPECT_EQ(a.ior20, b.ior20);
                          }},
        CalibrationChange{"slope factor",
                          [](IDChip& c) { c.SlopeOffset = 1.1; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // SlopeOffset scales the distance of IoR@20 from 1.333: 1.343 before
                              // becomes 1.344 after with 1.1.
                              EXPECT_NEAR(a.ior20 - 1.333, (b.ior20 - 1.333) * 1.1, 1e-6);
                          }},
        CalibrationChange{"factory curve",
                          [](IDChip& c) { c.FactoryCoeff[0] += 0.002; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // A shift of the factory curve's constant term moves the raw IoR and
                              // IoR@20 by the same 0.002.
                              EXPECT_NEAR(a.ior, b.ior + 0.002, 1e-6);
                              EXPECT_NEAR(a.ior20, b.ior20 + 0.002, 1e-6);
                          }},
        CalibrationChange{"chemical curve",
                          [](IDChip& c) { c.ChemCoeff = {-2010.18537, 1508.016032, 0, 0}; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // The new curve is linear in IoR@20: at 1.34 it gives -2010.18537 +
                              // 2020.741483 = 10.556113.
                              EXPECT_NEAR(a.conc, -2010.18537 + 1508.016032 * b.ior20, 2e-3);   // 7 digits stored
                          }},
        CalibrationChange{"temperature compensation",
                          [](IDChip& c) { c.FTCC1 -= 0.0001; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // Lowering FTCC1 by 0.0001 raises IoR@20 by (ftemp - 20) * 0.0001,
                              // e.g. 0.0005 at 25 degrees.
                              EXPECT_NEAR(a.ior20 - b.ior20, (b.ftemp - 20) * 0.0001, 1e-6);
                          }},
        CalibrationChange{"temperature offset",
                          [](IDChip& c) { c.TempOffset = 1.5; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // TempOffset is added to the reported temperature.
                              EXPECT_NEAR(a.ftemp, b.ftemp + 1.5, 1e-6);
                          }},
        CalibrationChange{"show IoR",
                          [](IDChip& c) { c.ShowIoR = 1; },
                          [](const SensorReading& b, const SensorReading& a) {
                              // Showing IoR drives concentration down to -123.4499 or below, while
                              // IoR@20 is unchanged.
                              EXPECT_LE(a.conc, -123.4499);
                              EXPECT_EQ(a.ior20, b.ior20);
                          }}),
    [](const ::testing::TestParamInfo<CalibrationChange>& info) {
        // Test names may hold only letters, digits and underscores, so spaces become underscores:
        // "slope factor" gives "slope_factor".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });
}
