/*
 * Checks IDChipInit against a record whose fields were first moved away from their defaults. After
 * the call it expects the default texts and numbers, all-zero arrays and empty strings.
 */
#include "sensor/IDChip.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// True when every element equals 0, and also true for an empty container. It works for int and
// double arrays alike.
template <class A>
bool allZero(const A& a) { return std::all_of(a.begin(), a.end(), [](auto v) { return v == 0; }); }

TEST(IDChipInit, ResetsEveryFieldToItsDefault)
{
    IDChip c;
    // The fields are set to non-default values first, including the last index of several arrays.
    // This way the checks show that IDChipInit writes them, rather than the constructor's values
    // simply showing through.
    c.FormatCode = 102;
    c.SerialNumber = QStringLiteral("x");
    c.FactoryPP[50] = 3;
    c.ChemConc[10] = 4;
    c.AirRef2[128] = 5;
    c.UserBlock[512] = 6;
    // These two default to nonzero values (1.0 and 1.333), so zeroing them tests that the reset
    // puts them back.
    c.SlopeOffset = 0;
    c.RezeroRef = 0;
    IDChipInit(c);

    EXPECT_EQ(c.FormatCode, 99);
    EXPECT_EQ(c.SerialNumber, QStringLiteral("to be set"));
    EXPECT_EQ(c.Comments, QStringLiteral("just inited"));
    EXPECT_EQ(c.PartNumber, QStringLiteral("SHX-100-????"));
    EXPECT_EQ(c.FTCC1, -0.00004);
    EXPECT_EQ(c.SlopeOffset, 1.0);
    EXPECT_EQ(c.SlopeOffsetSaved, 1.0);
    EXPECT_EQ(c.RezeroRef, 1.333);
    EXPECT_EQ((std::array<int, 4>{c.LightAdjLeft, c.LightAdjRight, c.AlgoLeft, c.AlgoRight}),
              (std::array<int, 4>{35, 44, 45, 125}));
    EXPECT_EQ((std::array<double, 6>{c.AOTempLow, c.AOTempHigh, c.AOConcLow, c.AOConcHigh, c.AOIoRLow, c.AOIoRHigh}),
              (std::array<double, 6>{10.0, 70.0, 1.32, 1.42, 1.32, 1.42}));
    EXPECT_EQ(c.MixingIoR, 1.35356);
    EXPECT_EQ(c.MixingConc, 31.0);
    EXPECT_EQ(c.Chigh19, 100.0);
    EXPECT_EQ(c.Chigh20, 100.0);
    // One combined check: a failure here does not say which array held a nonzero element.
    EXPECT_TRUE(allZero(c.AirRef) && allZero(c.AirRef2) && allZero(c.FactoryPP) && allZero(c.FactoryIoR)
                && allZero(c.FactoryTemp) && allZero(c.ChemConc) && allZero(c.ChemIoR20)
                && allZero(c.FactoryCoeff) && allZero(c.ChemCoeff) && allZero(c.UserBlock));
    EXPECT_TRUE(c.ChemName.isEmpty() && c.InitDate.isEmpty() && c.HeadSensorNum.isEmpty());
}

}
