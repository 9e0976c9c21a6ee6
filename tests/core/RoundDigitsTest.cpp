/*
 * Tests RoundDigits(value, digits), which rounds half up on the decimal value. The cases cover a
 * list of values, the sign of a zero result, digit counts far beyond what a double holds, and
 * non-finite values passed through unchanged.
 */
#include "core/RoundDigits.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct RoundCase {
    double value;
    int digits;
    double rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value << " to " << c.digits; }

class RoundDigitsCases : public ::testing::TestWithParam<RoundCase> {};

// floor(value x 10^digits + 0.5) / 10^digits on the decimal value: halves go
// up (towards plus infinity), and a decimal half that binary holds a little
// below (1.005, 2.675) still goes up.
TEST_P(RoundDigitsCases, RoundsHalfUpOnTheDecimalValue)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundDigits(c.value, c.digits), c.rounded);
}

// Traced: -2.5 to 0 digits gives floor(-2.5 + 0.5) = -2, while -2.51 gives floor(-2.01) = -3;
// 1234.5 to -2 digits gives floor(12.345 + 0.5) = 12, times 100 = 1200.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundDigitsCases,
    ::testing::Values(RoundCase{1.005, 2, 1.01}, RoundCase{2.675, 2, 2.68}, RoundCase{2.5, 0, 3},
                      RoundCase{-2.5, 0, -2}, RoundCase{-2.51, 0, -3}, RoundCase{-1.005, 2, -1.0},
                      RoundCase{-0.125, 2, -0.12}, RoundCase{0.125, 2, 0.13}, RoundCase{1.3334999, 6, 1.3335},
                      RoundCase{1.23456789, 6, 1.234568}, RoundCase{1.0000005, 6, 1.000001},
                      RoundCase{31, 2, 31}, RoundCase{99.995, 2, 100}, RoundCase{0.004, 2, 0},
                      RoundCase{-0.004, 2, 0}, RoundCase{0.004, 0, 0}, RoundCase{0.5, 0, 1},
                      RoundCase{1234.5, -2, 1200}, RoundCase{1250, -2, 1300}, RoundCase{0, 3, 0},
                      RoundCase{1e300, 2, 1e300}, RoundCase{1.5e-300, 2, 0},
                      RoundCase{12345678.90125, 4, 12345678.9013}));

TEST(RoundDigits, AResultThatRoundsToZeroIsPlainZero)
{
    // For -0.004 to 2 digits, floor(-0.4 + 0.5) = 0, and the result must be +0 rather than -0.
    EXPECT_FALSE(std::signbit(RoundDigits(-0.004, 2)));
}

TEST(RoundDigits, DigitsBeyondWhatADoubleHoldsChangeNothingOrGiveZero)
{
    // With digits far past a double's precision, the value comes back as it was.
    EXPECT_EQ(RoundDigits(1.23456789e-300, 1000), 1.23456789e-300);
    EXPECT_EQ(RoundDigits(4.9e-324, 330), 4.9e-324);
    // At 320 digits, 4.9e-324 scales to about 4.9e-4, which floors to 0 after adding 0.5; at 330
    // digits it is kept.
    EXPECT_EQ(RoundDigits(4.9e-324, 320), 0.0);
    // Dividing 1.7e308 by 10^1000 leaves far less than one half, so it rounds to 0; at -300 digits
    // the value stays 1.7e308.
    EXPECT_EQ(RoundDigits(1.7e308, -1000), 0.0);
    EXPECT_EQ(RoundDigits(1.7e308, -300), 1.7e308);
}

TEST(RoundDigits, NonFiniteValuesComeBackUnchanged)
{
    EXPECT_TRUE(std::isnan(RoundDigits(std::nan(""), 2)));
    EXPECT_EQ(RoundDigits(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
    EXPECT_EQ(RoundDigits(-std::numeric_limits<double>::infinity(), 0), -std::numeric_limits<double>::infinity());
}

}
