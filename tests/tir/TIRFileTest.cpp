// The .TIR file and the clipboard text: what is written, what is read back,
// and files that are not as this program writes them.
#include "TIRTestSupport.h"
#include "tir/FirstDerivative.h"
#include "tir/TIRFile.h"
#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Line ending shared by the composed files, the hand-made file texts and the splits, so a split on
// it yields exactly one entry per written line.
const QString CrLf = QStringLiteral("\r\n");
// Program name and version that compose puts in the first line ("RX410 Version 4.5.1 ..."), and
// the line ending it writes.
const TIRFile::Identity Id{QStringLiteral("RX410"), QStringLiteral("4.5.1"), CrLf};

TIRCurveData sampleCurve(int16_t ledCode = 300)
{
    TIRCurveData t;
    // Only slots 1..128 are filled; slot 0 of each array is left at its default.
    const std::array<double, 129> curve = tirtest::edgeCurve(63.4);
    for (int i = 1; i <= 128; ++i) {
        // Rounded to four decimals, as the file's TIRcurve column prints them, so a read-back
        // array compares exactly equal.
        t.TIRcurve[size_t(i)] = std::round(curve[size_t(i)] * 1e4) / 1e4;
        t.RawData[size_t(i)] = 100 + i;
    }
    // The derivative is taken from the rounded curve, then cut to the five decimals of the
    // FstDeriv column for the same exact comparison.
    t.FstDeriv = FirstDerivative::of(t.TIRcurve);
    for (int i = 1; i <= 128; ++i)
        t.FstDeriv[size_t(i)] = std::round(t.FstDeriv[size_t(i)] * 1e5) / 1e5;
    t.PixelPos = 63.412;
    t.LedCode = ledCode;
    t.IntTime = 48;
    t.MemStatus = 1;
    t.FluidTemp = 26.94;
    t.SensorTemp = 28.5;
    t.Brightness = 0.998;
    t.LineQuality = 0.012;
    t.TIRSerial = QStringLiteral("RX4-2408-0117");
    return t;
}

// The text of a .TIR file with `rows` table rows (pixel i: raw 100 + i).
QString fileWithRows(int rows, const QString& end = CrLf)
{
    QString s = QStringLiteral("RX410 Version 4.5.1 TIR Diagnostics Data File\r\nSerial Number, X1\r\n"
                               "Pixel Position,63.412\r\n\r\nPixel #,RawData,TIRcurve,FstDeriv\r\n");
    for (int i = 1; i <= rows; ++i)
        s += QStringLiteral("%1,%2,0.5000,-0.01000").arg(i).arg(100 + i) + end;
    return s;
}

TEST(TIRFile, WritesTheDescribedLines)
{
    // Eleven header lines (indexes 0..10) plus 128 rows give 139 lines; the text after the last CR
    // LF adds the empty entry at index 139.
    const QStringList lines = TIRFile::compose(sampleCurve(), Id).split(CrLf);
    ASSERT_EQ(lines.size(), 140);   // 139 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("RX410 Version 4.5.1 TIR Diagnostics Data File"));
    EXPECT_EQ(lines[1], QStringLiteral("Serial Number, RX4-2408-0117"));
    EXPECT_EQ(lines[2], QStringLiteral("Pixel Position,63.412"));
    // The bracketed figure is the LED code minus 256: 300 gives 44, and 200 gives -56 in the next
    // test.
    EXPECT_EQ(lines[3], QStringLiteral("Light Level,300, (44/512)"));
    EXPECT_EQ(lines[4], QStringLiteral("Brightness,0.998"));
    EXPECT_EQ(lines[5], QStringLiteral("Line Quality,0.012"));
    EXPECT_EQ(lines[6], QStringLiteral("Mem Status,1"));
    EXPECT_EQ(lines[7], QStringLiteral("Fluid Temp,26.94"));
    EXPECT_EQ(lines[8], QStringLiteral("Sensor Temp,28.50"));
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[10], QStringLiteral("Pixel #,RawData,TIRcurve,FstDeriv"));
    // Row 1 is index 11 (10 + 1): raw 100 + 1, curve at four decimals, derivative at five.
    EXPECT_EQ(lines[11], QStringLiteral("1,101,1.0000,0.00000"));
    EXPECT_TRUE(lines[138].startsWith(QStringLiteral("128,228,0.1600,")));
    EXPECT_EQ(lines[139], QString());
}

TEST(TIRFile, LightLevelBelow256IsNegative)
{
    const QStringList lines = TIRFile::compose(sampleCurve(200), Id).split(CrLf);
    EXPECT_EQ(lines[3], QStringLiteral("Light Level,200, (-56/512)"));
}

TEST(TIRFile, ReadsBackWhatItWrote)
{
    const TIRCurveData t = sampleCurve();
    const TIRFile::ReadResult r = TIRFile::read(TIRFile::compose(t, Id));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 128);
    EXPECT_EQ(r.data.RawData, t.RawData);
    EXPECT_EQ(r.data.TIRcurve, t.TIRcurve);
    EXPECT_EQ(r.data.FstDeriv, t.FstDeriv);   // taken from the file, not computed again
    EXPECT_EQ(r.data.PixelPos, t.PixelPos);
    EXPECT_EQ(r.data.LedCode, 300);
    EXPECT_EQ(r.data.MemStatus, 1);
    EXPECT_EQ(r.data.Brightness, 0.998);
    EXPECT_EQ(r.data.LineQuality, 0.012);
    EXPECT_EQ(r.data.FluidTemp, 26.94);
    EXPECT_EQ(r.data.SensorTemp, 28.5);
    EXPECT_EQ(r.data.IntTime, 0);   // not in the file
    EXPECT_EQ(r.data.TIRSerial, QStringLiteral("RX4-2408-0117"));
}

// Rows after the 128th are not read; with fewer the rest stay 0; blank
// lines are no rows (one may end the file).
TEST(TIRFile, TableRowsFewerOrMore)
{
    struct Case {
        int rows;
        QString end;
        int read, ignored;
    };
    // 130 rows keep 128 and count 2 ignored; 128 rows with a blank line after them count nothing
    // ignored; 127 rows with bare LF endings still read.
    for (const Case& k : {Case{130, CrLf, 128, 2}, Case{100, CrLf, 100, 0}, Case{128, CrLf + CrLf, 128, 0},
                          Case{127, QStringLiteral("\n"), 127, 0}}) {
        SCOPED_TRACE(k.rows);
        const TIRFile::ReadResult r = TIRFile::read(fileWithRows(k.rows, k.end) + CrLf);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.rows, k.read);
        EXPECT_EQ(r.rowsIgnored, k.ignored);
        // The last row read holds what fileWithRows wrote for it: raw 100 + row, curve 0.5.
        EXPECT_EQ(r.data.RawData[size_t(k.read)], 100 + k.read);
        EXPECT_EQ(r.data.TIRcurve[size_t(k.read)], 0.5);
        if (k.read < 128) {
            // With fewer than 128 rows, the slot just past the last row and slot 128 keep the
            // value 0.
            EXPECT_EQ(r.data.RawData[size_t(k.read + 1)], 0);
            EXPECT_EQ(r.data.TIRcurve[128], 0);
        }
        // Missing keyword lines leave their reset values.
        EXPECT_EQ(r.data.MemStatus, 2);
        EXPECT_EQ(r.data.LedCode, 0);
    }
}

// A number that cannot be read refuses the file and says where.
TEST(TIRFile, UnreadableNumbersRefuseTheFile)
{
    struct Case {
        const char* name;
        QString from, to;
        int line;
    };
    const Case cases[] = {
        {"raw count", QStringLiteral("57,157,0.5000"), QStringLiteral("57,abc,0.5000"), 62},
        {"curve value", QStringLiteral("57,157,0.5000"), QStringLiteral("57,157,0.5x00"), 62},
        {"missing fields", QStringLiteral("57,157,0.5000,-0.01000"), QStringLiteral("57,157"), 62},
        {"pixel position", QStringLiteral("Pixel Position,63.412"), QStringLiteral("Pixel Position,n/a"), 3},
        {"LED code beyond 16 bits", QStringLiteral("Pixel Position,63.412"), QStringLiteral("Light Level,40000, (x)"), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QString text = fileWithRows(128);
        ASSERT_TRUE(text.contains(k.from));
        text.replace(k.from, k.to);
        const TIRFile::ReadResult r = TIRFile::read(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problemLine, k.line);
        EXPECT_FALSE(r.problemWhat.isEmpty());
    }
    const TIRFile::ReadResult none = TIRFile::read(QStringLiteral("Pixel Position,63.4\r\nsomething else\r\n"));
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.problemLine, 0);
}

// The serial number in clipboard style ("S/N:", at the start or one
// character in) and in file style ("Serial Number, ").
TEST(TIRFile, SerialLineInEitherStyle)
{
    // A one-row table is enough for read to accept the text, so each case tests only the serial
    // line above it.
    const QString table = QStringLiteral("Pixel #,RawData,TIRcurve,FstDeriv\r\n1,2,0.5,0.1\r\n");
    struct Case {
        QString line, serial;
    };
    // A leading quote, a second colon and its text, and spaces around the line are all dropped
    // from the serial.
    for (const Case& k : {Case{QStringLiteral("S/N: RX4-9"), QStringLiteral("RX4-9")},
                          Case{QStringLiteral("\"S/N: RX4-9"), QStringLiteral("RX4-9")},
                          Case{QStringLiteral("S/N: RX4-9: spare"), QStringLiteral("RX4-9")},
                          Case{QStringLiteral("Serial Number, RX4-9"), QStringLiteral("RX4-9")},
                          Case{QStringLiteral(" Serial Number, RX4-9 "), QStringLiteral("RX4-9")}}) {
        SCOPED_TRACE(k.line.toStdString());
        const TIRFile::ReadResult r = TIRFile::read(k.line + CrLf + table);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.data.TIRSerial, k.serial);
    }
}

// Under a decimal-comma locale the file still holds "." numbers (its fields
// are comma-separated); the clipboard text, tab-separated, uses the locale's
// comma, and a clipboard text saved as a file reads back.
TEST(TIRFile, CommaDecimalLocale)
{
    // The decimal-comma locale is set only around the compose, clipboard and read calls; US
    // English comes back before any assertion can end the test early, so later tests keep "."
    // numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TIRCurveData t = sampleCurve();
    const QString file = TIRFile::compose(t, Id);
    const QString clip = TIRFile::clipboardText(t, QStringLiteral("S/N: RX4-2408-0117"), CrLf);
    const TIRFile::ReadResult fromFile = TIRFile::read(file);
    const TIRFile::ReadResult fromClip = TIRFile::read(clip);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The file's numbers keep "." under the comma locale, because a decimal comma would split its
    // comma-separated fields.
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nPixel Position,63.412\r\n")));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\n1,101,1.0000,0.00000\r\n")));
    // The clipboard text starts with the given serial line and uses tabs between columns, so the
    // locale's comma can appear in its numbers.
    EXPECT_TRUE(clip.startsWith(QStringLiteral("S/N: RX4-2408-0117\r\nPixel #\tRawData\tTIRcurve\tFstDeriv\r\n"
                                               "1\t101\t1,0000\t0,00000\r\n")));
    ASSERT_TRUE(fromFile.ok);
    EXPECT_EQ(fromFile.data.TIRcurve, t.TIRcurve);
    ASSERT_TRUE(fromClip.ok);
    // The clipboard text read as a file gives all 128 rows and the exact curve, derivative and
    // serial.
    EXPECT_EQ(fromClip.rows, 128);
    EXPECT_EQ(fromClip.data.TIRcurve, t.TIRcurve);
    EXPECT_EQ(fromClip.data.FstDeriv, t.FstDeriv);
    EXPECT_EQ(fromClip.data.TIRSerial, QStringLiteral("RX4-2408-0117"));
}
}
