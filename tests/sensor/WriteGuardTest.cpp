// The rules a record meets before it may be written: where it came from,
// what the image can hold, and what a typed number is.
#include "SensorImages.h"
#include "SettableClock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChipCodec.h"
#include "sensor/RecordCheck.h"
#include "sensor/SensorBackup.h"
#include "sensor/SensorFile.h"
#include "sensor/SensorState.h"
#include "sensor/WriteGuard.h"
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// NaN and infinity are used below to spoil double fields, which recordProblem must report as not
// finite.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Builds an otherwise default image whose byte 2 (positions are one-based) holds the format
// number; the verdict and serialOf cases read only this byte.
ByteBuffer imageOfFormat(int format)
{
    ByteBuffer b;
    b(2) = uint8_t(format);
    return b;
}

// Each case sets where the record came from, which port it belongs to and, optionally, an image
// already known for the port; the verdict is Refused with a message, Allowed, or AskReplace with
// the format to name.
TEST(WriteGuard, OnlyARecordOfThePortThatCameFromItIsWritten)
{
    using K = WriteVerdict::Kind;
    struct Case {
        const char* what;
        RecordSource source;
        int recordPort;
        int knownFormat;   // 0: nothing known
        int port;
        K kind;
        QString message;
    };
    // As the cases show, a record from another port gets the same text as nothing loaded, a new
    // head gets its own text, and a file or init over a known format 101 or 201 image asks first,
    // while over 102 or 35 it does not.
    const Case cases[] = {
        {"nothing loaded", RecordSource::Nothing, 0, 0, 1, K::Refused,
         QStringLiteral("Unable to Save: no memory of Sensor #1 was loaded, initialised or read from a file")},
        {"the record of another port", RecordSource::Loaded, 2, 102, 1, K::Refused,
         QStringLiteral("Unable to Save: no memory of Sensor #1 was loaded, initialised or read from a file")},
        {"a new head", RecordSource::NeedsInit, 1, 35, 1, K::Refused,
         QStringLiteral("Unable to Save: Sensor #1 is new or unreadable, please init first")},
        {"loaded", RecordSource::Loaded, 1, 102, 1, K::Allowed, QString()},
        {"initialised", RecordSource::Initialised, 3, 35, 3, K::Allowed, QString()},
        {"read from a file", RecordSource::File, 4, 0, 4, K::Allowed, QString()},
        {"a file for a sensor holding format 101", RecordSource::File, 2, 101, 2, K::AskReplace, QString()},
        {"initialised over format 201", RecordSource::Initialised, 2, 201, 2, K::AskReplace, QString()},
        {"the defaults of an unreadable memory", RecordSource::Unreadable, 2, 0, 2, K::AskReplace, QString()},
        {"no port", RecordSource::Loaded, 0, 0, 0, K::Refused,
         QStringLiteral("Unable to Save: no memory of Sensor #0 was loaded, initialised or read from a file")},
    };
    for (const Case& c : cases) {
        SensorState s;
        s.Source = c.source;
        s.RecordPort = c.recordPort;
        // ImageFormat 201 is the format AskReplace reports when no image of the port is known, as
        // in the unreadable case.
        s.ImageFormat = 201;
        if (c.knownFormat != 0)
            s.KnownImage[size_t(c.port)] = imageOfFormat(c.knownFormat);
        const WriteVerdict v = writeVerdict(s, c.port);
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(v.message, c.message) << c.what;
        if (v.kind == K::AskReplace) {
            // With a known image the format comes from its byte 2; otherwise it falls back to
            // ImageFormat.
            EXPECT_EQ(v.format, c.knownFormat != 0 ? c.knownFormat : 201) << c.what;
        }
    }
}

// Each case spoils one field of a valid record; recordProblem returns the first message naming
// field, value and reason, or nothing. ChemCoeff[2] is reported as ChemCoeff(3), while FactoryIoR,
// ChemConc, FactoryTemp and AirRef keep their index.
TEST(RecordCheck, NamesTheFirstFieldTheImageCannotHold)
{
    struct Case {
        const char* what;
        void (*spoil)(IDChip&);
        QString problem;
    };
    const Case cases[] = {
        {"NaN", [](IDChip& c) { c.FTCC1 = NaN; }, QStringLiteral("FTCC1 = nan is not a finite number")},
        {"infinity", [](IDChip& c) { c.AOConcHigh = -Inf; }, QStringLiteral("AOConcHigh = -inf is not a finite number")},
        {"exponent above 63", [](IDChip& c) { c.TempOffset = 1e70; },
         QStringLiteral("TempOffset = 1e+70 is outside what the memory holds")},
        {"exponent below -63", [](IDChip& c) { c.STCC1 = -3e-66; },
         QStringLiteral("STCC1 = -3e-66 is outside what the memory holds")},
        {"a coefficient", [](IDChip& c) { c.ChemCoeff[2] = NaN; }, QStringLiteral("ChemCoeff(3) = nan is not a finite number")},
        {"millionths above 4294.967295", [](IDChip& c) { c.FactoryIoR[3] = 5000; },
         QStringLiteral("FactoryIoR(3) = 5000 is outside 0 .. 4294.967295")},
        {"negative millionths", [](IDChip& c) { c.ChemConc[1] = -1; },
         QStringLiteral("ChemConc(1) = -1 is outside 0 .. 4294.967295")},
        {"a temperature below 0", [](IDChip& c) { c.FactoryTemp[2] = -0.5; },
         QStringLiteral("FactoryTemp(2) = -0.5 is outside 0 .. 655.35")},
        {"an air curve value", [](IDChip& c) { c.AirRef[128] = 70000; },
         QStringLiteral("AirRef(128) = 70000 is outside 0 .. 65535")},
        {"a byte", [](IDChip& c) { c.AlgoRight = 300; }, QStringLiteral("AlgoRight = 300 is outside 0 .. 255")},
        {"a terminal mode", [](IDChip& c) { c.DIOMode20 = -1; }, QStringLiteral("DIOMode20 = -1 is outside 0 .. 255")},
        {"an IoR range written only when IoR is shown", [](IDChip& c) { c.ShowIoR = 1; c.AOIoRHigh = NaN; },
         QStringLiteral("AOIoRHigh = nan is not a finite number")},
        {"empty serial number", [](IDChip& c) { c.SerialNumber = QStringLiteral("    "); },
         QStringLiteral("Sensor Number is empty")},
        {"a factory curve of zeros", [](IDChip& c) { c.FactoryCoeff = {0, 0, 0, 0}; },
         QStringLiteral("FactoryCoeff: the factory curve is all zeros (not calibrated)")},
        {"a chemical curve of zeros on a sensor showing concentration",
         [](IDChip& c) {
             c.ShowIoR = 0;
             c.ChemCoeff = {0, 0, 0, 0};
         },
         QStringLiteral("ChemCoeff: the chemical curve is all zeros (not calibrated)")},
    };
    for (const Case& c : cases) {
        IDChip chip = SensorImages::filledRecord();
        // The filled record must pass before spoiling, or a failure would be blamed on the wrong
        // case.
        ASSERT_FALSE(recordProblem(chip)) << recordProblem(chip)->toStdString();
        c.spoil(chip);
        // value_or turns a missed problem into the text "(none)", so the mismatch prints readably.
        EXPECT_EQ(recordProblem(chip).value_or(QStringLiteral("(none)")), c.problem) << c.what;
    }

    // Unwritten fields do not matter; a sensor showing IoR needs no chemical curve.
    IDChip chip = SensorImages::filledRecord();
    // With MixingMode 0 a NaN MixingIoR is accepted, and with ShowIoR 1 an all-zero ChemCoeff is
    // too.
    chip.MixingMode = 0;
    chip.MixingIoR = NaN;
    chip.ShowIoR = 1;
    chip.ChemCoeff = {0, 0, 0, 0};
    EXPECT_FALSE(recordProblem(chip));
    // A file may hold a record whose curves are not fitted yet.
    chip.FactoryCoeff = {0, 0, 0, 0};
    // By default the all-zero factory curve is a problem; passing false as the second argument
    // skips that check.
    EXPECT_TRUE(recordProblem(chip));
    EXPECT_FALSE(recordProblem(chip, false));
}

// SensorFile reads only files of exactly the image size, reporting the actual size otherwise, and
// a missing file as NotOpened.
TEST(SensorFiles, OnlyAWholeImageIsReadAndWritesReplaceWhole)
{
    QTemporaryDir dir;
    ByteBuffer image = imageOfFormat(102);
    // Setting the last byte, 2048, checks that the image round-trips through write and read to its
    // very end.
    image(2048) = 0x5A;
    const QString path = dir.filePath(QStringLiteral("a.RX410"));
    QString error;
    ASSERT_TRUE(SensorFile::write(path, image, error)) << error.toStdString();
    SensorFile::ReadResult r = SensorFile::read(path);
    ASSERT_EQ(r.status, SensorFile::ReadResult::Status::Read);
    EXPECT_TRUE(r.image == image);

    // Empty, one byte short, one byte long and double size all give WrongSize with r.size equal to
    // the file's size.
    for (int size : {0, 2047, 2049, 4096}) {
        const QString p = dir.filePath(QStringLiteral("s%1.RX410").arg(size));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x66'));
        f.close();
        r = SensorFile::read(p);
        EXPECT_EQ(r.status, SensorFile::ReadResult::Status::WrongSize) << size;
        EXPECT_EQ(r.size, size);
    }
    EXPECT_EQ(SensorFile::read(dir.filePath(QStringLiteral("none"))).status, SensorFile::ReadResult::Status::NotOpened);

    EXPECT_EQ(SensorFile::filter(QStringLiteral("RX410")), QStringLiteral("RX410 Data File (*.RX410);;All files (*.*)"));
    // withExtension adds the extension only to a name without one; an existing ".bin" is kept.
    EXPECT_EQ(SensorFile::withExtension(QStringLiteral("/d/p1"), QStringLiteral("RX410")), QStringLiteral("/d/p1.RX410"));
    EXPECT_EQ(SensorFile::withExtension(QStringLiteral("/d/p1.bin"), QStringLiteral("RX410")), QStringLiteral("/d/p1.bin"));
}

TEST(SensorBackups, AreNamedForTheSensorTheTimeAndThePortAndNeverWrittenOver)
{
    QTemporaryDir dir;
    IDChip chip = SensorImages::filledRecord();
    ByteBuffer image;
    chip.SerialNumber = QStringLiteral("RX4/2408 0117");
    SettableClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    // The serial number is encoded into a real image so serialOf can read it back from the bytes.
    ASSERT_TRUE(IDChipEncode(chip, image, errors, SensorImages::encodeTime()));
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(SensorBackup::serialOf(image, QStringLiteral("x")), QStringLiteral("RX4/2408 0117"));
    // An image holding only a format byte has no serial, so serialOf returns the fallback text
    // trimmed, " P3 " becoming "P3".
    EXPECT_EQ(SensorBackup::serialOf(imageOfFormat(201), QStringLiteral(" P3 ")), QStringLiteral("P3"));

    // Both writes use the same serial, time and port, so the second must take a new name instead
    // of replacing the first.
    const auto first = SensorBackup::write(dir.path(), image, SensorBackup::serialOf(image, QString()), when, 2,
                                           QStringLiteral("RX410"));
    const auto second = SensorBackup::write(dir.path(), image, SensorBackup::serialOf(image, QString()), when, 2,
                                            QStringLiteral("RX410"));
    // The name is built under backups/: "RX4/2408 0117" becomes "RX4_2408_0117", 2026-03-04
    // 05:06:07 becomes "2026-03-04_050607", port 2 gives "_P2", and the clash adds "_2".
    EXPECT_EQ(first.path, dir.filePath(QStringLiteral("backups/RX4_2408_0117_2026-03-04_050607_P2.RX410")));
    EXPECT_EQ(second.path, dir.filePath(QStringLiteral("backups/RX4_2408_0117_2026-03-04_050607_P2_2.RX410")));
    EXPECT_TRUE(SensorFile::read(second.path).image == image);
}

}
