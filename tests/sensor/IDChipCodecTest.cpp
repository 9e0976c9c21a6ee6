/*
 * Tests the sensor record codec: IDChipEncode writes an IDChip record into a ByteBuffer image, and
 * IDChipDecode reads an image back into a record for a given layout. The fixture holds a settable
 * clock, an ErrorReporter built on it, the memory image and the reply buffer, so each test sees
 * one fresh image and an empty log. Encode tests check bytes at fixed 1-based positions, the tags
 * found in the tagged area that starts at byte 611, and the exact line logged with the stage
 * reached on failure. Decode tests cover round trips, packing of points, text padding, layout 35,
 * unknown layouts, and corrupt tagged areas that must leave the record as it was.
 */
#include "SensorImages.h"
#include "SettableClock.h"
#include "core/ByteBuffer.h"
#include "core/ErrorReporter.h"
#include "link/Codecs.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

using namespace SensorImages;

namespace {

// Every test gets a new image, reply and log; the reporter takes its time from the clock, so the
// stamp in logged lines is fixed.
struct CodecTest : ::testing::Test {
    SettableClock clock;
    // The version string given here is the "V4.5.1" that begins every logged line the tests
    // compare.
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    ByteBuffer mem;
    ByteBuffer reply;

    // Every encode stamps the image with encodeTime(), so encodeStamp() can be compared with the
    // bytes from 1050 and with InitDate2 after a decode.
    bool encode(IDChip& c) { return IDChipEncode(c, mem, errors, encodeTime()); }
    // Layout 102 unless a test passes another; the decode reads mem and leaves what it read in
    // reply.
    bool decode(IDChip& c, int format = 102) { return IDChipDecode(c, mem, reply, format, errors); }
};

// ---------------------------------------------------------------- encode

TEST_F(CodecTest, DefaultRecordHoldsOnlyThePixelWindowsInTheTaggedArea)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    EXPECT_TRUE(errors.logText().isEmpty());
    // The format code 102 sits in byte 2 with byte 1 zero.
    EXPECT_EQ(bytesAt(mem, 1, 2), (std::vector<int>{0, 102}));
    // With only defaults, the tagged area holds tag 13 alone (tag, length 6 counting tag and
    // length, four pixel-window bytes 35, 44, 45, 125), then the 0 that ends the area.
    EXPECT_EQ(bytesAt(mem, 611, 7), (std::vector<int>{13, 6, 35, 44, 45, 125, 0}));
    // Everything after that terminator up to byte 1024 stays zero: 1024 - 618 + 1 = 407 bytes.
    EXPECT_EQ(bytesAt(mem, 618, 1024 - 618 + 1), std::vector<int>(1024 - 618 + 1, 0));
    EXPECT_EQ(bytesAt(mem, 587, 4), floatBytes(-0.00004));
    // data() is 0-based, so offset 2 is byte 3, where the 20-character serial number starts,
    // padded with spaces.
    EXPECT_EQ(QString::fromLatin1(reinterpret_cast<const char*>(mem.data()) + 2, 20),
              QStringLiteral("to be set           "));
    // Offset 1049 is byte 1050, the 25 characters of the encode stamp.
    EXPECT_EQ(QString::fromLatin1(reinterpret_cast<const char*>(mem.data()) + 1049, 25), encodeStamp());
    // The 236 bytes from 1813 to 2048 are never written for a default record.
    EXPECT_EQ(bytesAt(mem, 1813, 2048 - 1813 + 1), std::vector<int>(2048 - 1813 + 1, 0));
}

// Each optional entry appears under its condition only, in tag order, before
// the entries kept from UserBlock.
struct TagCase {
    const char* name;
    std::function<void(IDChip&)> change;
    // The tags expected in the image, in the order they appear; tagsOf walks the tagged area to
    // produce them.
    std::vector<int> tags;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TagConditions : public CodecTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagConditions, WriteTheEntriesWhoseConditionHolds)
{
    IDChip c = defaultRecord();
    GetParam().change(c);
    ASSERT_TRUE(encode(c)) << errors.logText().toStdString();
    // Tag 13 shows up in every case because the pixel windows are always written; every other tag
    // shows up only when its field leaves its default.
    EXPECT_EQ(tagsOf(mem), GetParam().tags);
}

// PartInfoFlag must be exactly 1 (-1 is not enough), while ShowIoR takes either 1 or -1; a
// SlopeOffset of 0 and a RezeroRef of 1.333 both count as defaults and write nothing.
const TagCase TagCases[] = {
    {"PartInfoFlagOne", [](IDChip& c) { c.PartInfoFlag = 1; }, {1, 13}},
    {"PartInfoFlagTrueIsNotOne", [](IDChip& c) { c.PartInfoFlag = -1; }, {13}},
    {"ReZeroCoeff", [](IDChip& c) { c.ReZeroCoeff = 0.001; }, {2, 13}},
    {"TitrationAdjust", [](IDChip& c) { c.TitrationAdjust = -1; }, {3, 13}},
    {"RollingAverages", [](IDChip& c) { c.RollingAverages = 4; }, {4, 13}},
    {"OptionFlag", [](IDChip& c) { c.OptionFlag = 1; }, {5, 13}},
    {"DIOMode20Only", [](IDChip& c) { c.DIOMode20 = 2; }, {6, 13}},
    {"ErrorIgnores", [](IDChip& c) { c.ErrorIgnores = 2; }, {7, 13}},
    {"MixingMode", [](IDChip& c) { c.MixingMode = 1; }, {8, 13}},
    {"ShowIoRFromTheCheckBox", [](IDChip& c) { c.ShowIoR = 1; }, {9, 13}},
    {"ShowIoRTrueAsMinusOne", [](IDChip& c) { c.ShowIoR = -1; }, {9, 13}},
    {"FTCC3Only", [](IDChip& c) { c.FTCC3 = 1e-9; }, {10, 13}},
    {"TempOffset", [](IDChip& c) { c.TempOffset = 0.5; }, {11, 13}},
    {"SlopeOffset", [](IDChip& c) { c.SlopeOffset = 1.02; }, {12, 13}},
    {"SlopeOffsetZeroCountsAsOne", [](IDChip& c) { c.SlopeOffset = 0; }, {13}},
    {"IoRTimeDelay", [](IDChip& c) { c.IoRTimeDelay = 30; }, {13, 14}},
    {"RezeroRefDefaultNotWritten", [](IDChip& c) { c.RezeroRef = 1.333; }, {13}},
    {"RezeroRef", [](IDChip& c) { c.RezeroRef = 1.3331; }, {13, 15}},
    {"TitrationValue", [](IDChip& c) { c.TitrationValue = 30; }, {13, 16}},
    {"PreservedAfterTag16",
     [](IDChip& c) {
         // Two built-in tags are set so the kept entry has to land after tag 16 rather than first.
         c.TitrationValue = 30;
         c.ReZeroCoeff = 0.5;
         const int entry[] = {40, 7, 1, 2, 3, 4, 5};
         // UserBlock is 1-based: the entry is tag 40, length 7, then five data bytes, and it is
         // written after every built-in tag.
         for (int k = 0; k < 7; ++k)
             c.UserBlock[k + 1] = static_cast<uint8_t>(entry[k]);
     },
     {2, 13, 16, 40}},
    {"EverythingInTagOrder", [](IDChip& c) { c = filledRecord(); },
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 40, 200}},
};

// Each instance takes its case name as its test name.
INSTANTIATE_TEST_SUITE_P(Tags, TagConditions, ::testing::ValuesIn(TagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecTest, SlopeOffsetZeroIsStoredAsOneInTheRecord)
{
    IDChip c = defaultRecord();
    c.SlopeOffset = 0;
    ASSERT_TRUE(encode(c));
    // The encode changes the record it is given: a SlopeOffset of 0 is stored back into it as 1.0.
    EXPECT_EQ(c.SlopeOffset, 1.0);
}

TEST_F(CodecTest, EntriesCarryTheirValuesAtTheirPlaces)
{
    IDChip c = defaultRecord();
    c.ReZeroCoeff = 0.5;
    c.DIOMode19 = 3;
    c.Clow19 = 10;
    c.Chigh19 = 20;
    c.DoutDelay19 = 4;
    c.DIOMode20 = 5;
    c.Clow20 = 30;
    c.Chigh20 = 40;
    c.DoutDelay20 = 6;
    ASSERT_TRUE(encode(c));
    // Tag 2 has no length byte: it is the tag followed by the 4-byte float.
    std::vector<int> expected{2};
    for (int b : floatBytes(0.5)) expected.push_back(b);
    // Tag 6 has length 22: tag and length, then for output 19 and again for 20 a mode byte, two
    // floats and a delay byte, 2 + 2 × (1 + 4 + 4 + 1) = 22.
    expected.insert(expected.end(), {6, 22, 3});
    for (int b : floatBytes(10)) expected.push_back(b);
    for (int b : floatBytes(20)) expected.push_back(b);
    expected.insert(expected.end(), {4, 5});
    for (int b : floatBytes(30)) expected.push_back(b);
    for (int b : floatBytes(40)) expected.push_back(b);
    // Tag 13 and the terminator follow; tags 3 to 5 and 7 to 12 are absent because their fields
    // stay at the defaults.
    expected.insert(expected.end(), {6, 13, 6, 35, 44, 45, 125, 0});
    EXPECT_EQ(bytesAt(mem, 611, static_cast<int>(expected.size())), expected);
}

TEST_F(CodecTest, FactoryAndChemicalPointsAreWrittenToTheirSlots)
{
    IDChip c = defaultRecord();
    c.FactoryPP[1] = 1.0;
    // 20.125 × 100 = 2012.5, which rounds to 2012 = 0x07DC, hence DC 07 in the slot.
    c.FactoryTemp[1] = 20.125;   // 2012.5 rounds to the even 2012
    c.FactoryIoR[1] = 1.333;
    c.FactoryPP[11] = 2.0;
    c.ChemIoR20[10] = 1.4;
    c.ChemConc[10] = 30.5;
    ASSERT_TRUE(encode(c));
    // Slot 1 at byte 1075: PP 1,000,000 millionths = 0x0F4240, temperature 2012, IoR 1,333,000 =
    // 0x145708, each least significant byte first.
    EXPECT_EQ(bytesAt(mem, 1075, 10), (std::vector<int>{0x40, 0x42, 0x0F, 0x00, 0xDC, 0x07, 0x08, 0x57, 0x14, 0x00}));
    // Factory slot 11 starts at byte 1413, away from slots 1 to 10 at 1075 to 1174; 2,000,000 =
    // 0x1E8480.
    EXPECT_EQ(bytesAt(mem, 1413, 4), (std::vector<int>{0x80, 0x84, 0x1E, 0x00}));
    // Chemical slot k sits at 1215 + 8 × (k − 1), so slot 10 is at 1287: IoR 1,400,000 = 0x155CC0
    // and concentration 30,500,000 = 0x01D164A0.
    EXPECT_EQ(bytesAt(mem, 1215 + 72, 8), (std::vector<int>{0xC0, 0x5C, 0x15, 0x00, 0xA0, 0x64, 0xD1, 0x01}));
}

// A failed encode reports the stage it reached and returns false.
struct StageCase {
    const char* name;
    std::function<void(IDChip&)> change;
    int stage;
    const char* description;
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class EncodeStages : public CodecTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(EncodeStages, ReportTheStageReached)
{
    const StageCase& s = GetParam();
    IDChip c = defaultRecord();
    s.change(c);
    // The image starts full of nonzero bytes; only the log is compared here.
    mem.fill(0xAA);
    EXPECT_FALSE(encode(c));
    // Exactly one line is expected: the stage number, two spaces, then the reason in parentheses.
    const QString line = QStringLiteral("\r\nV4.5.1 Function: IDChipEncode(), %1  (%2) at 12/5/2026 3:27:54 AM")
                             .arg(s.stage)
                             .arg(QLatin1String(s.description));
    EXPECT_EQ(errors.logText(), line);
}

// Fields held in one byte fail with Overflow above 255 or below 0 at the stage of their entry: 16
// for tag 6, 17 for tag 8, 18 for the pixel windows and the kept UserBlock entries; 22 and 23 are
// factory slots 1 to 10 and the chemical slots, 25 is factory slot 11 onward, where 5000 ×
// 1,000,000 is more than 32 bits hold.
const StageCase StageCases[] = {
    {"FormatCode99", [](IDChip& c) { c.FormatCode = 99; }, 2, "Invalid FormatCode 99"},
    {"FormatCode101", [](IDChip& c) { c.FormatCode = 101; }, 2, "Invalid FormatCode 101"},
    {"DIOModeAboveAByte", [](IDChip& c) { c.DIOMode19 = 256; }, 16, "Overflow"},
    {"DoutDelayNegative", [](IDChip& c) { c.DIOMode20 = 1; c.DoutDelay20 = -1; }, 16, "Overflow"},
    {"MixingModeAboveAByte", [](IDChip& c) { c.MixingMode = 300; }, 17, "Overflow"},
    {"PixelWindowAboveAByte", [](IDChip& c) { c.AlgoRight = 400; }, 18, "Overflow"},
    {"UserBlockTooLargeForTheArea",
     [](IDChip& c) {
         // Entries sit back to back, so the second one starts at UserBlock[256]; two 255-byte
         // entries do not fit between byte 617 and 1024.
         for (int e = 0; e < 2; ++e) {   // two entries of 255 bytes
             c.UserBlock[1 + 255 * e] = 40;
             c.UserBlock[2 + 255 * e] = 255;
         }
     },
     18, "Subscript out of range"},
    {"UserBlockEntryPastItsEnd",
     [](IDChip& c) {
         // Three 200-byte entries at 1, 201 and 401: the third would run to 600, past the 512
         // bytes UserBlock holds.
         for (int off : {1, 201, 401}) {   // the third entry would end at 600
             c.UserBlock[off] = 40;
             c.UserBlock[off + 1] = 200;
         }
     },
     18, "Subscript out of range"},
    {"UserBlockEntryOfLengthZero", [](IDChip& c) { c.UserBlock[1] = 40; }, 18, "Subscript out of range"},
    {"FactoryTempNegative", [](IDChip& c) { c.FactoryPP[3] = 50; c.FactoryTemp[3] = -0.5; }, 22, "Overflow"},
    {"ChemConcNegative", [](IDChip& c) { c.ChemIoR20[1] = 1.4; c.ChemConc[1] = -1; }, 23, "Overflow"},
    {"FactoryPPTooLargeInSlot11", [](IDChip& c) { c.FactoryPP[11] = 5000; }, 25, "Overflow"},
};

INSTANTIATE_TEST_SUITE_P(Failures, EncodeStages, ::testing::ValuesIn(StageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field the image cannot hold fails the whole encode at its stage: a save
// never goes ahead with a value written as zeros. A float that cannot be
// written is reported by EncodeFloat and then by the encode with its stage.
class FieldFailures : public CodecTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(FieldFailures, FailTheEncodeAtTheirStage)
{
    const StageCase& s = GetParam();
    IDChip c = defaultRecord();
    s.change(c);
    EXPECT_FALSE(encode(c));
    const QString stageLine = QStringLiteral("\r\nV4.5.1 Function: IDChipEncode(), %1  (%2) at 12/5/2026 3:27:54 AM")
                                  .arg(s.stage)
                                  .arg(QLatin1String(s.description));
    // EncodeFloat may log its own line first; the stage line has to come last, and the encode
    // itself reports only once.
    EXPECT_TRUE(errors.logText().endsWith(stageLine)) << errors.logText().toStdString();
    EXPECT_EQ(errors.logText().count(QStringLiteral("Function: IDChipEncode()")), 1);
}

const double NaN = std::nan("");
const double Inf = std::numeric_limits<double>::infinity();

// AirRef holds 0 to 65535 and AirRef2 down to -32768, so 70000 and -40000 fail; floats fail when
// NaN, infinite, or when the exponent falls outside ±63.
const StageCase FieldFailureCases[] = {
    {"AirRefBeyondSixteenBits", [](IDChip& c) { c.AirRef[7] = 70000; }, 11, "Overflow"},
    {"AirRef2BelowSixteenBits", [](IDChip& c) { c.AirRef2[128] = -40000; }, 12, "Overflow"},
    {"FactoryCoeffInfinite", [](IDChip& c) { c.FactoryCoeff[3] = Inf; }, 13, "Overflow"},
    {"ChemCoeffNaN", [](IDChip& c) { c.ChemCoeff[0] = NaN; }, 13, "Overflow"},
    {"FTCC1NaN", [](IDChip& c) { c.FTCC1 = NaN; }, 14, "Overflow"},
    {"AOTempHighExponentAbove63", [](IDChip& c) { c.AOTempHigh = 1e70; }, 14, "Overflow"},
    {"PartInfoValueAInfinite", [](IDChip& c) { c.PartInfoFlag = 1; c.PartInfoValueA = -Inf; }, 15, "Overflow"},
    {"ReZeroCoeffExponentBelowMinus63", [](IDChip& c) { c.ReZeroCoeff = -3e-66; }, 15, "Overflow"},
    {"Clow19NaN", [](IDChip& c) { c.DIOMode19 = 1; c.Clow19 = NaN; }, 16, "Overflow"},
    {"MixingConcInfinite", [](IDChip& c) { c.MixingMode = 2; c.MixingConc = Inf; }, 17, "Overflow"},
    {"AOIoRHighNaN", [](IDChip& c) { c.ShowIoR = 1; c.AOIoRHigh = NaN; }, 17, "Overflow"},
    {"FTCC2Infinite", [](IDChip& c) { c.FTCC2 = Inf; }, 18, "Overflow"},
    {"SlopeOffsetNaN", [](IDChip& c) { c.SlopeOffset = NaN; }, 18, "Overflow"},
    {"TitrationValueNaN", [](IDChip& c) { c.TitrationValue = NaN; }, 18, "Overflow"},
    {"FactoryPPNaN", [](IDChip& c) { c.FactoryPP[2] = NaN; }, 22, "Overflow"},
    {"FactoryTempNaN", [](IDChip& c) { c.FactoryPP[2] = 60; c.FactoryTemp[2] = NaN; }, 22, "Overflow"},
    {"ChemConcInfinite", [](IDChip& c) { c.ChemIoR20[1] = 1.4; c.ChemConc[1] = Inf; }, 23, "Overflow"},
    {"FactoryIoRNaNInSlot50", [](IDChip& c) { c.FactoryIoR[50] = NaN; }, 25, "Overflow"},
};

INSTANTIATE_TEST_SUITE_P(Fields, FieldFailures, ::testing::ValuesIn(FieldFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecTest, AFloatThatCannotBeWrittenIsReportedByEncodeFloatAndByTheEncode)
{
    IDChip c = defaultRecord();
    c.FTCC1 = NaN;
    EXPECT_FALSE(encode(c));
    // The EncodeFloat line has an empty stage (three blanks before the parenthesis); the encode
    // then reports stage 14, where FTCC1 belongs.
    EXPECT_EQ(errors.logText(),
              QStringLiteral("\r\nV4.5.1 Function: EncodeFloat(),   (Overflow) at 12/5/2026 3:27:54 AM"
                             "\r\nV4.5.1 Function: IDChipEncode(), 14  (Overflow) at 12/5/2026 3:27:54 AM"));
}

// The edges of what the image holds still encode.
TEST_F(CodecTest, ValuesAtTheEdgesOfTheFormsEncode)
{
    IDChip c = defaultRecord();
    c.AirRef[1] = 65535;
    // -32768 is written as 0x8000, which the decode reads back as the unsigned 32768.
    c.AirRef2[1] = -32768;   // two's complement
    // The largest and the smallest magnitudes the 7-digit form holds without going beyond the
    // exponent limits.
    c.FTCC2 = 9.999999e62;
    c.FTCC3 = -1e-64;
    ASSERT_TRUE(encode(c)) << errors.logText().toStdString();
    IDChip d;
    ASSERT_TRUE(decode(d));
    EXPECT_EQ(d.AirRef[1], 65535);
    EXPECT_EQ(d.AirRef2[1], 32768);
    // The tolerance allows for the last of the seven digits.
    EXPECT_NEAR(d.FTCC2, 9.999999e62, 1e56);
    EXPECT_NEAR(d.FTCC3, -1e-64, 1e-71);
}

TEST_F(CodecTest, AnUnwritableFormatLeavesAnAllZeroImage)
{
    // A default IDChip carries FormatCode 99, which stage 2 rejects.
    IDChip c;   // FormatCode 99 straight from IDChipInit
    mem.fill(0xAA);
    EXPECT_FALSE(encode(c));
    // Even with the 0xAA fill, a failed format check leaves the image equal to a new, all-zero
    // ByteBuffer.
    EXPECT_EQ(mem, ByteBuffer());
}

// ---------------------------------------------------------------- decode

TEST_F(CodecTest, ADefaultImageDecodesToTheDefaults)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    // The record starts filled, so every field the decode leaves as it was would stand out against
    // the defaults.
    IDChip d = filledRecord();
    ASSERT_TRUE(decode(d));
    EXPECT_EQ(reply, mem);
    EXPECT_EQ(d.FormatCode, 102);
    EXPECT_EQ(d.SerialNumber, QStringLiteral("to be set           "));   // trailing spaces kept
    // RezeroRef, SlopeOffset, MixingIoR and PartNumber have no tag in a default image, and the
    // decode fills in these defaults.
    EXPECT_EQ(d.RezeroRef, 1.333);
    EXPECT_EQ(d.SlopeOffset, 1.0);
    EXPECT_EQ(d.MixingIoR, 1.35356);
    EXPECT_EQ(d.ShowIoR, 0);
    EXPECT_EQ(d.PartNumber, QStringLiteral("SHX-100-????"));
    // With no kept entries and no points in the image, UserBlock and FactoryPP equal those of a
    // new record.
    EXPECT_EQ(d.UserBlock, IDChip().UserBlock);
    EXPECT_EQ(d.FactoryPP, IDChip().FactoryPP);
    EXPECT_EQ(d.InitDate2, encodeStamp());
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(CodecTest, AnUnknownTagSurvivesDecodeAndReEncode)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    // The area built by hand: tag 2 (5 bytes), an unknown tag 40 of length 7, tag 13 with windows
    // 30, 40, 50, 120, tag 16 of length 6 with 2.5, then 0.
    std::vector<int> area{2};
    for (int b : floatBytes(0.5)) area.push_back(b);
    area.insert(area.end(), {40, 7, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 13, 6, 30, 40, 50, 120, 16, 6});
    for (int b : floatBytes(2.5)) area.push_back(b);
    area.push_back(0);
    put(mem, 611, area);

    IDChip d;
    ASSERT_TRUE(decode(d));
    EXPECT_EQ(d.ReZeroCoeff, 0.5);
    // Decoding tag 2 also sets the Saved copy.
    EXPECT_EQ(d.ReZeroCoeffSaved, 0.5);
    EXPECT_EQ(d.AlgoRight, 120);
    EXPECT_EQ(d.TitrationValue, 2.5);
    // The unknown entry goes to the front of UserBlock whole, followed by a 0.
    EXPECT_EQ(std::vector<int>(d.UserBlock.begin() + 1, d.UserBlock.begin() + 9),
              (std::vector<int>{40, 7, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0}));

    ASSERT_TRUE(encode(d));
    // On re-encode the built-in tags come first in tag order, with the unknown entry after them
    // even though it was second in the image.
    EXPECT_EQ(tagsOf(mem), (std::vector<int>{2, 13, 16, 40}));
    // 611 + 5 (tag 2) + 6 (tag 13) + 6 (tag 16) = 628, where the kept entry and the terminator now
    // sit.
    EXPECT_EQ(bytesAt(mem, 611 + 5 + 6 + 6, 8), (std::vector<int>{40, 7, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0}));
}

TEST_F(CodecTest, EmptySlotsAreSkippedAndPointsPackedToTheFront)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    auto factorySlot = [&](int pos, int ppMillionths, int temp100, int iorMillionths) {
        // Splits v into n bytes, least significant first.
        auto le = [](int v, int n) {
            std::vector<int> b;
            for (int k = 0; k < n; ++k)
                b.push_back((v >> (8 * k)) & 255);
            return b;
        };
        std::vector<int> e = le(ppMillionths, 4);
        for (int b : le(temp100, 2)) e.push_back(b);
        for (int b : le(iorMillionths, 4)) e.push_back(b);
        put(mem, pos, e);
    };
    factorySlot(1075, 60000000, 2000, 1400000);          // slot 1
    factorySlot(1085, 70000000, 2150, 1380000);          // slot 2
    factorySlot(1115, 80000000, 2310, 1360000);          // slot 5
    // Factory slot 12 starts 10 bytes after slot 11 at 1413; temperature 65535 comes back as
    // 655.35.
    factorySlot(1413 + 10, 90000000, 65535, 1340000);    // slot 12
    // Chemical slot 2: IoR 0x1560A8 = 1,401,000 and concentration 0x989680 = 10,000,000
    // millionths.
    put(mem, 1215 + 8, {0xA8, 0x60, 0x15, 0x00, 0x80, 0x96, 0x98, 0x00});   // chemical slot 2
    // Chemical slot 6: IoR 0x1538A0 = 1,390,752 and concentration 0x01312D00 = 20,000,000.
    put(mem, 1215 + 40, {0xA0, 0x38, 0x15, 0x00, 0x00, 0x2D, 0x31, 0x01});  // chemical slot 6

    IDChip d;
    ASSERT_TRUE(decode(d));
    // The points come back in slot order with no gaps, and the fifth entry is 0.
    EXPECT_EQ((std::vector<double>(d.FactoryPP.begin() + 1, d.FactoryPP.begin() + 6)),
              (std::vector<double>{60, 70, 80, 90, 0}));
    EXPECT_EQ((std::vector<double>(d.FactoryTemp.begin() + 1, d.FactoryTemp.begin() + 6)),
              (std::vector<double>{20, 21.5, 23.1, 655.35, 0}));
    EXPECT_EQ((std::vector<double>(d.FactoryIoR.begin() + 1, d.FactoryIoR.begin() + 6)),
              (std::vector<double>{1.4, 1.38, 1.36, 1.34, 0}));
    EXPECT_EQ((std::vector<double>(d.ChemIoR20.begin() + 1, d.ChemIoR20.begin() + 4)),
              (std::vector<double>{1.401, 1.390752, 0}));
    EXPECT_EQ((std::vector<double>(d.ChemConc.begin() + 1, d.ChemConc.begin() + 4)),
              (std::vector<double>{10, 20, 0}));
}

TEST_F(CodecTest, AFilledRecordComesBackToThePrecisionOfTheForms)
{
    IDChip c = filledRecord();
    ASSERT_TRUE(encode(c));
    IDChip d;
    ASSERT_TRUE(decode(d));
    EXPECT_TRUE(errors.logText().isEmpty());

    // Floats: seven digits, truncated.
    const std::pair<const char*, double IDChip::*> floats[] = {
        {"STCC1", &IDChip::STCC1}, {"FTCC1", &IDChip::FTCC1}, {"FTCC2", &IDChip::FTCC2},
        {"FTCC3", &IDChip::FTCC3}, {"AOTempLow", &IDChip::AOTempLow}, {"AOTempHigh", &IDChip::AOTempHigh},
        {"AOConcLow", &IDChip::AOConcLow}, {"AOConcHigh", &IDChip::AOConcHigh},
        {"AOIoRLow", &IDChip::AOIoRLow}, {"AOIoRHigh", &IDChip::AOIoRHigh},
        {"PartInfoValueA", &IDChip::PartInfoValueA}, {"PartInfoValueB", &IDChip::PartInfoValueB},
        {"ReZeroCoeff", &IDChip::ReZeroCoeff}, {"TitrationAdjust", &IDChip::TitrationAdjust},
        {"TitrationValue", &IDChip::TitrationValue}, {"Clow19", &IDChip::Clow19},
        {"Chigh19", &IDChip::Chigh19}, {"Clow20", &IDChip::Clow20}, {"Chigh20", &IDChip::Chigh20},
        {"MixingIoR", &IDChip::MixingIoR}, {"MixingConc", &IDChip::MixingConc},
        {"TempOffset", &IDChip::TempOffset}, {"SlopeOffset", &IDChip::SlopeOffset},
        {"RezeroRef", &IDChip::RezeroRef},
    };
    for (const auto& [name, field] : floats) {
        EXPECT_EQ(d.*field, float7(c.*field)) << name;
        EXPECT_NEAR(d.*field, c.*field, std::fabs(c.*field) * 1e-6) << name;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.FactoryCoeff[k], float7(c.FactoryCoeff[k])) << k;
        EXPECT_EQ(d.ChemCoeff[k], float7(c.ChemCoeff[k])) << k;
    }
    // Each Saved copy equals the value just decoded.
    EXPECT_EQ(d.ReZeroCoeffSaved, d.ReZeroCoeff);
    EXPECT_EQ(d.TitrationAdjustSaved, d.TitrationAdjust);
    EXPECT_EQ(d.SlopeOffsetSaved, d.SlopeOffset);

    // Integers and flags exactly.
    EXPECT_EQ(d.AirRef, c.AirRef);
    EXPECT_EQ(d.AirRef2, c.AirRef2);
    const std::pair<const char*, int16_t IDChip::*> ints[] = {
        {"FormatCode", &IDChip::FormatCode}, {"PartInfoFlag", &IDChip::PartInfoFlag},
        {"RollingAverages", &IDChip::RollingAverages}, {"OptionFlag", &IDChip::OptionFlag},
        {"DIOMode19", &IDChip::DIOMode19}, {"DIOMode20", &IDChip::DIOMode20},
        {"DoutDelay19", &IDChip::DoutDelay19}, {"DoutDelay20", &IDChip::DoutDelay20},
        {"ErrorIgnores", &IDChip::ErrorIgnores}, {"MixingMode", &IDChip::MixingMode},
        {"ShowIoR", &IDChip::ShowIoR}, {"LightAdjLeft", &IDChip::LightAdjLeft},
        {"LightAdjRight", &IDChip::LightAdjRight}, {"AlgoLeft", &IDChip::AlgoLeft},
        {"AlgoRight", &IDChip::AlgoRight}, {"IoRTimeDelay", &IDChip::IoRTimeDelay},
    };
    for (const auto& [name, field] : ints)
        EXPECT_EQ(d.*field, c.*field) << name;
    EXPECT_EQ(d.UserBlock, c.UserBlock);

    // Points: millionths to 1e-6, temperatures to 0.01 degrees.
    for (int i = 1; i <= IDChip::FactoryPoints; ++i) {
        // Millionths round, so the error is at most half a millionth; the 1e-12 absorbs double
        // rounding.
        EXPECT_NEAR(d.FactoryPP[i], c.FactoryPP[i], 0.5e-6 + 1e-12) << i;
        EXPECT_NEAR(d.FactoryIoR[i], c.FactoryIoR[i], 0.5e-6 + 1e-12) << i;
        EXPECT_NEAR(d.FactoryTemp[i], c.FactoryTemp[i], 0.005 + 1e-12) << i;
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        EXPECT_NEAR(d.ChemIoR20[i], c.ChemIoR20[i], 0.5e-6 + 1e-12) << i;
        EXPECT_NEAR(d.ChemConc[i], c.ChemConc[i], 0.5e-6 + 1e-12) << i;
    }

    // Texts as stored: padded with spaces where the layout pads; the zero
    // bytes that fill the other texts are padding and do not come back.
    EXPECT_EQ(d.SerialNumber, PadLeftJustify(c.SerialNumber, 20));
    EXPECT_EQ(d.Comments, PadLeftJustify(c.Comments, 20));
    EXPECT_EQ(d.ChemName, PadLeftJustify(c.ChemName, 40));
    EXPECT_EQ(d.InitDate, PadLeftJustify(c.InitDate, 25));
    EXPECT_EQ(d.InitDate2, encodeStamp());
    EXPECT_EQ(d.PartNumber, c.PartNumber);
    EXPECT_EQ(d.HeadMfgDate, c.HeadMfgDate);
    EXPECT_EQ(d.HeadPartNum, c.HeadPartNum);
    EXPECT_EQ(d.HeadLotNum, c.HeadLotNum);
    EXPECT_EQ(d.HeadSensorNum, c.HeadSensorNum);
    EXPECT_EQ(d.HeadMfgComments, c.HeadMfgComments);
}

TEST_F(CodecTest, NegativeSixteenBitSettingsComeBackNegative)
{
    IDChip c = defaultRecord();
    c.RollingAverages = -3;
    c.ErrorIgnores = -1;
    c.IoRTimeDelay = -32768;
    ASSERT_TRUE(encode(c));
    IDChip d;
    ASSERT_TRUE(decode(d));
    EXPECT_EQ(d.RollingAverages, -3);
    EXPECT_EQ(d.ErrorIgnores, -1);
    EXPECT_EQ(d.IoRTimeDelay, -32768);
}

TEST_F(CodecTest, Format35ReadsTheHeadTexts)
{
    put(mem, 1, {0, 35});
    auto text = [&](int pos, const char* s) {
        for (int k = 0; s[k]; ++k)
            mem(pos + k) = static_cast<uint8_t>(s[k]);
    };
    // Layout 35 positions: part number at 3 (20), lot at 23 (8), sensor number at 31 (15), date at
    // 46 (25), comments from 71.
    text(3, "PN-2024-0001        ");
    text(23, "LOT00042");
    text(31, "HS-000777      ");
    text(46, "2026-11-02               ");
    text(71, "polished twice");
    IDChip d;
    ASSERT_TRUE(decode(d, 35));
    EXPECT_EQ(d.FormatCode, 35);
    EXPECT_EQ(d.HeadPartNum, QStringLiteral("PN-2024-0001        "));
    EXPECT_EQ(d.HeadLotNum, QStringLiteral("LOT00042"));
    EXPECT_EQ(d.HeadSensorNum, QStringLiteral("HS-000777      "));
    // In layout 35, SerialNumber is taken from the head sensor number, and Comments is set to
    // "just inited".
    EXPECT_EQ(d.SerialNumber, d.HeadSensorNum);
    EXPECT_EQ(d.HeadMfgDate, QStringLiteral("2026-11-02               "));
    EXPECT_EQ(d.HeadMfgComments, QStringLiteral("polished twice"));
    EXPECT_EQ(d.Comments, QStringLiteral("just inited"));
}

// A new head's texts padded with zero bytes (as the writer pads them) come
// back without the padding: the serial number is the head's 9 characters, so
// the serial-number check (blanks trimmed) and the LCD's last two characters
// see the real number.
TEST_F(CodecTest, Format35HeadPaddedWithZerosGivesTheTextsWithoutPadding)
{
    put(mem, 1, {0, 35});
    auto text = [&](int pos, const char* s) {
        for (int k = 0; s[k]; ++k)
            mem(pos + k) = static_cast<uint8_t>(s[k]);
    };
    text(3, "PN-2024-0001");   // the rest of each field stays 0
    text(23, "LOT42");
    text(31, "HS-000777");
    text(46, "2026-11-02");
    IDChip d;
    ASSERT_TRUE(decode(d, 35));
    EXPECT_EQ(d.SerialNumber, QStringLiteral("HS-000777"));
    EXPECT_EQ(d.SerialNumber.trimmed(), QStringLiteral("HS-000777"));
    EXPECT_EQ(d.SerialNumber.right(2), QStringLiteral("77"));
    EXPECT_EQ(d.HeadPartNum, QStringLiteral("PN-2024-0001"));
    EXPECT_EQ(d.HeadLotNum, QStringLiteral("LOT42"));
    EXPECT_EQ(d.HeadMfgDate, QStringLiteral("2026-11-02"));
    // A field that is all zero bytes decodes to an empty text.
    EXPECT_TRUE(d.HeadMfgComments.isEmpty());
}

// Every text of layout 102 read back: trailing zero bytes are padding and go,
// blanks stay as stored (trimming them is the user's), a zero byte inside the
// text stays.
TEST_F(CodecTest, TrailingZeroBytesOfDecodedTextsAreDropped)
{
    IDChip c = filledRecord();
    ASSERT_TRUE(encode(c));
    struct Field {
        int pos, length;
        QString IDChip::*field;
        const char* name;
    };
    const Field fields[] = {
        {3, 20, &IDChip::SerialNumber, "SerialNumber"},
        {23, 20, &IDChip::Comments, "Comments"},
        {1025, 25, &IDChip::InitDate, "InitDate"},
        {1175, 40, &IDChip::ChemName, "ChemName"},
        {1295, 25, &IDChip::HeadMfgDate, "HeadMfgDate"},
        {1320, 20, &IDChip::HeadPartNum, "HeadPartNum"},
        {1340, 8, &IDChip::HeadLotNum, "HeadLotNum"},
        {1348, 15, &IDChip::HeadSensorNum, "HeadSensorNum"},
        {1363, 50, &IDChip::HeadMfgComments, "HeadMfgComments"},
        {611 + 9, 20, &IDChip::PartNumber, "PartNumber"},   // tag 1 (no length byte) comes first
    };
    // Embedded space, embedded zero and trailing space, then zero bytes out to the width of each
    // field.
    const std::vector<int> stored{'A', ' ', 'B', 0, 'C', ' ', 0, 0};
    for (const Field& f : fields) {
        std::vector<int> bytes = stored;
        bytes.resize(static_cast<size_t>(f.length), 0);
        put(mem, f.pos, bytes);
    }
    IDChip d;
    ASSERT_TRUE(decode(d));
    // Only the two trailing zero bytes and the fill after them go.
    const QString expected = QStringLiteral("A B") + QChar(0) + QStringLiteral("C ");
    for (const Field& f : fields)
        EXPECT_EQ(d.*(f.field), expected) << f.name;
}

// A layout the codec cannot read is no run-time failure: false, no report,
// and the record keeps what it held (never a reset record that a later save
// could write over the sensor).
TEST_F(CodecTest, AnUnknownFormatGivesFalseAndLeavesTheRecordWithoutAReport)
{
    IDChip c = filledRecord();
    ASSERT_TRUE(encode(c));
    // Each layout is refused with false, logs nothing, and leaves every field as recordDump shows
    // it before the call.
    for (int format : {101, 201, 30, 99}) {
        IDChip d = filledRecord();
        d.SerialNumber = QStringLiteral("held before");
        const QString before = recordDump(d);
        EXPECT_FALSE(decode(d, format)) << format;
        EXPECT_EQ(recordDump(d), before) << format;
    }
    EXPECT_TRUE(errors.logText().isEmpty());
}

// Corrupt tagged areas: reported under IDChipDecode, never read past the
// image nor written past UserBlock.
struct CorruptCase {
    const char* name;
    std::function<void(ByteBuffer&)> corrupt;
    const char* where;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptImages : public CodecTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptImages, AreReportedAndGiveFalse)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    GetParam().corrupt(mem);
    IDChip d;
    EXPECT_FALSE(decode(d));
    // Exactly one line, naming the tag and the byte where the walk stopped.
    EXPECT_EQ(errors.logText(),
              QStringLiteral("\r\nV4.5.1 Function: IDChipDecode(), %1; sensor record unchanged  (Subscript out of "
                             "range) at 12/5/2026 3:27:54 AM")
                  .arg(QLatin1String(GetParam().where)));
}

// The entries before the fault are never half copied into the record: a
// failed decode leaves the record it was given exactly as it was, so a load
// that fails cannot leave a record for a save to write over the sensor.
TEST_P(CorruptImages, LeaveThePreviousRecordUntouched)
{
    // The fault lies after tags 1 to 16, so a decode that copied entries as it went would leave
    // them changed in d.
    IDChip c = filledRecord();   // tags 1..16 before the fault, points and names after it
    ASSERT_TRUE(encode(c));
    GetParam().corrupt(mem);
    IDChip d = filledRecord();
    d.SerialNumber = QStringLiteral("previous sensor");
    d.FactoryPP[1] = 77.5;
    const QString before = recordDump(d);
    EXPECT_FALSE(decode(d));
    EXPECT_EQ(recordDump(d), before);
}

// Chains tag-1 entries (29 bytes) from byte 611 on.
void chainTag1(ByteBuffer& m, int count)
{
    // A tag-1 entry is 29 bytes (tag, two floats, 20-byte PartNumber) with no length byte, so only
    // the tag byte is written and the contents stay zero.
    for (int k = 0; k < count; ++k)
        m(611 + 29 * k) = 1;
}

// Entry 50 starts at 611 + 29 × 49 = 2032 and would end at 2060; 49 entries cover 611 to 2031;
// length 17 ends at 2048, so the next tag would be read at 2049; length 18 runs to 2049; length 16
// leaves byte 2048 as a tag with no room for its length; 255 + 255 + 3 = 513 bytes exceeds
// UserBlock; a length of 1 is shorter than the tag and length bytes.
const CorruptCase CorruptCases[] = {
    {"EntryRunsPastTheImage", [](ByteBuffer& m) { chainTag1(m, 50); }, "tag 1 at byte 2032"},
    {"AreaNeverEnds",
     [](ByteBuffer& m) {
         chainTag1(m, 49);                 // up to byte 2031
         put(m, 2032, {40, 17});           // 2032..2048
     },
     "tag 0 at byte 2049"},
    {"UnknownEntryPastTheImage",
     [](ByteBuffer& m) {
         chainTag1(m, 49);
         put(m, 2032, {40, 18});
     },
     "tag 40 at byte 2032"},
    {"LengthByteBeyondTheImage",
     [](ByteBuffer& m) {
         chainTag1(m, 49);
         put(m, 2032, {40, 16});
         m(2048) = 99;
     },
     "tag 99 at byte 2048"},
    {"UserBlockOverflow",
     [](ByteBuffer& m) {
         put(m, 611, {200, 255});
         put(m, 866, {201, 255});
         put(m, 1121, {202, 3});           // 255 + 255 + 3 = 513 bytes
     },
     "tag 202 at byte 1121"},
    {"EntryShorterThanItsHeader", [](ByteBuffer& m) { put(m, 611, {77, 1}); }, "tag 77 at byte 611"},
};

INSTANTIATE_TEST_SUITE_P(Decode, CorruptImages, ::testing::ValuesIn(CorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodecTest, UserBlockTakesExactlyFiveHundredTwelveBytes)
{
    IDChip c = defaultRecord();
    ASSERT_TRUE(encode(c));
    // 255 + 255 + 2 = 512 bytes of unknown entries fill UserBlock exactly, and byte 1123 ends the
    // area.
    put(mem, 611, {200, 255});
    put(mem, 866, {201, 255});
    put(mem, 1121, {202, 2});
    mem(1123) = 0;
    IDChip d;
    ASSERT_TRUE(decode(d));
    // The last entry's tag and length land in the last two UserBlock bytes.
    EXPECT_EQ(d.UserBlock[511], 202);
    EXPECT_EQ(d.UserBlock[512], 2);
}

}
