// The codec against an image written down by hand from the layout table:
// each field decodes to the value the table puts there, and the record
// encodes back to the same 2048 bytes.
#include "GoldenImage.h"
#include "SensorImages.h"
#include "SettableClock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test starts in SetUp by decoding a fresh copy of the golden image under format 102. SetUp
// fails the test before its body if the decode returns false, or if it returns true but still
// writes anything to the error log. Each test body therefore starts from a record that decoded
// cleanly.
class GoldenImageTest : public ::testing::Test {
protected:
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    // A member initialised per fixture instance, so the encode test compares against the same
    // image that SetUp decoded.
    ByteBuffer golden = GoldenImage::image();
    ByteBuffer reply;
    IDChip chip;

    void SetUp() override
    {
        ASSERT_TRUE(IDChipDecode(chip, golden, reply, 102, errors)) << errors.logText().toStdString();
        // A decode can succeed and still log something, so this second check is needed to call the
        // decode clean.
        ASSERT_TRUE(errors.logText().isEmpty()) << errors.logText().toStdString();
    }
};

TEST_F(GoldenImageTest, DecodesToTheValuesOfTheLayout)
{
    EXPECT_EQ(chip.FormatCode, 102);
    // The expected texts keep their trailing spaces, so the decode returns these fixed-width
    // fields padded rather than trimmed.
    EXPECT_EQ(chip.SerialNumber, QStringLiteral("RX-GOLD-0007        "));
    EXPECT_EQ(chip.Comments, QStringLiteral("golden image        "));
    // The record's arrays are read from index 1 upward; the expected values sit at the start, the
    // middle and the last index.
    EXPECT_EQ((std::vector<int>{chip.AirRef[1], chip.AirRef[2], chip.AirRef[64], chip.AirRef[128]}),
              (std::vector<int>{291, 0, 1000, 65535}));
    EXPECT_EQ((std::vector<int>{chip.AirRef2[1], chip.AirRef2[127], chip.AirRef2[128]}),
              (std::vector<int>{4095, 0, 2048}));
    EXPECT_EQ(chip.FactoryCoeff, (std::array<double, 4>{1.566465, -0.004036912, 3.161027e-5, -1.398434e-7}));
    EXPECT_EQ(chip.ChemCoeff, (std::array<double, 4>{-2010.185, 1508.016, 0.5, -0.25}));

    // Each entry pairs the decoded value with the value from the layout. The comparison is exact
    // equality on doubles, with no tolerance, so a float that decodes to a nearby but unequal
    // value fails. The field's name is streamed into the failure message.
    const std::pair<const char*, std::pair<double, double>> floats[] = {
        {"FTCC1", {chip.FTCC1, -0.00004}},         {"STCC1", {chip.STCC1, 0.0001234}},
        {"AOConcLow", {chip.AOConcLow, 2.5}},      {"AOConcHigh", {chip.AOConcHigh, 37.5}},
        {"AOTempLow", {chip.AOTempLow, 10}},       {"AOTempHigh", {chip.AOTempHigh, 70}},
        {"PartInfoValueA", {chip.PartInfoValueA, 12.5}}, {"PartInfoValueB", {chip.PartInfoValueB, -3.25}},
        {"ReZeroCoeff", {chip.ReZeroCoeff, -0.000123}}, {"ReZeroCoeffSaved", {chip.ReZeroCoeffSaved, -0.000123}},
        {"TitrationAdjust", {chip.TitrationAdjust, 0.75}},
        {"TitrationAdjustSaved", {chip.TitrationAdjustSaved, 0.75}},
        {"Clow19", {chip.Clow19, 10.5}},           {"Chigh19", {chip.Chigh19, 90.25}},
        {"Clow20", {chip.Clow20, 1.5}},            {"Chigh20", {chip.Chigh20, 2.5}},
        {"MixingIoR", {chip.MixingIoR, 1.36}},     {"MixingConc", {chip.MixingConc, 29.5}},
        {"AOIoRLow", {chip.AOIoRLow, 1.3301}},     {"AOIoRHigh", {chip.AOIoRHigh, 1.4102}},
        {"FTCC2", {chip.FTCC2, 1.5e-7}},           {"FTCC3", {chip.FTCC3, -2.5e-9}},
        {"TempOffset", {chip.TempOffset, -0.35}},  {"SlopeOffset", {chip.SlopeOffset, 1.0125}},
        {"SlopeOffsetSaved", {chip.SlopeOffsetSaved, 1.0125}},
        {"RezeroRef", {chip.RezeroRef, 1.3325}},   {"TitrationValue", {chip.TitrationValue, 31.2}},
    };
    for (const auto& [name, values] : floats)
        EXPECT_EQ(values.first, values.second) << name;

    const std::pair<const char*, std::pair<int, int>> ints[] = {
        {"PartInfoFlag", {chip.PartInfoFlag, 1}},   {"RollingAverages", {chip.RollingAverages, 8}},
        {"OptionFlag", {chip.OptionFlag, 1}},       {"DIOMode19", {chip.DIOMode19, 3}},
        {"DoutDelay19", {chip.DoutDelay19, 5}},     {"DIOMode20", {chip.DIOMode20, 2}},
        {"DoutDelay20", {chip.DoutDelay20, 7}},     {"ErrorIgnores", {chip.ErrorIgnores, 4}},
        {"MixingMode", {chip.MixingMode, 1}},       {"ShowIoR", {chip.ShowIoR, 1}},
        {"LightAdjLeft", {chip.LightAdjLeft, 30}},  {"LightAdjRight", {chip.LightAdjRight, 40}},
        {"AlgoLeft", {chip.AlgoLeft, 50}},          {"AlgoRight", {chip.AlgoRight, 120}},
        {"IoRTimeDelay", {chip.IoRTimeDelay, 12}},
    };
    for (const auto& [name, values] : ints)
        EXPECT_EQ(values.first, values.second) << name;
    // Elements 1 to 8 of UserBlock; the half-open range begin()+1 to begin()+9 leaves element 0
    // uncompared.
    EXPECT_EQ((std::vector<int>(chip.UserBlock.begin() + 1, chip.UserBlock.begin() + 9)),
              (std::vector<int>{40, 7, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0}));

    EXPECT_EQ(chip.PartNumber, QStringLiteral("SHX-100-0042"));
    EXPECT_EQ(chip.InitDate, QStringLiteral("11/30/2026 9:15 AM       "));
    // The second date is checked against the stamp that SensorImages produces, not a fixed text,
    // so the image and the expectation share one source.
    EXPECT_EQ(chip.InitDate2, SensorImages::encodeStamp());
    EXPECT_EQ(chip.ChemName, QStringLiteral("Hydrogen peroxide 30%                   "));
    EXPECT_EQ(chip.HeadMfgDate, QStringLiteral("10/1/2026"));
    EXPECT_EQ(chip.HeadPartNum, QStringLiteral("PN-77"));
    EXPECT_EQ(chip.HeadLotNum, QStringLiteral("LOT9"));
    EXPECT_EQ(chip.HeadSensorNum, QStringLiteral("HS-000123"));
    EXPECT_EQ(chip.HeadMfgComments, QStringLiteral("head built on line 2"));

    // Factory points: slot 1..10 at 1075, 11 and 12 at 1413; nothing after.
    EXPECT_EQ((std::vector<double>{chip.FactoryPP[1], chip.FactoryPP[2], chip.FactoryPP[10], chip.FactoryPP[11],
                                   chip.FactoryPP[12], chip.FactoryPP[13]}),
              (std::vector<double>{40.5, 45.123456, 85.75, 90, 115.000001, 0}));
    EXPECT_EQ((std::vector<double>{chip.FactoryTemp[1], chip.FactoryTemp[2], chip.FactoryTemp[11],
                                   chip.FactoryTemp[12]}),
              (std::vector<double>{20.25, 20.5, 22.75, 655.35}));
    EXPECT_EQ((std::vector<double>{chip.FactoryIoR[1], chip.FactoryIoR[3], chip.FactoryIoR[11], chip.FactoryIoR[12]}),
              (std::vector<double>{1.4321, 1.4239, 1.3911, 1.34}));
    // The fifth chemical point reads 0: the first slot after the points in use stays zero.
    EXPECT_EQ((std::vector<double>(chip.ChemIoR20.begin() + 1, chip.ChemIoR20.begin() + 6)),
              (std::vector<double>{1.337, 1.341, 1.345, 1.349, 0}));
    EXPECT_EQ((std::vector<double>(chip.ChemConc.begin() + 1, chip.ChemConc.begin() + 6)),
              (std::vector<double>{2.623456, 5.123456, 7.623456, 4294.967295, 0}));
}

TEST_F(GoldenImageTest, EncodesBackByteForByte)
{
    ByteBuffer again;
    // The encode is given SensorImages::encodeTime(), so any time-dependent bytes come out as they
    // do in the golden image.
    ASSERT_TRUE(IDChipEncode(chip, again, errors, SensorImages::encodeTime())) << errors.logText().toStdString();
    std::vector<int> differing;
    // Collects every 1-based position where the new image differs, rather than stopping at the
    // first mismatch.
    for (int i = 1; i <= ByteBuffer::Size; ++i)
        if (again(i) != golden(i))
            differing.push_back(i);
    // gtest evaluates the streamed message only when the check fails, so differing.front() is
    // called only when the list is not empty.
    EXPECT_TRUE(differing.empty()) << differing.size() << " bytes differ, the first at byte " << differing.front();
}

}
