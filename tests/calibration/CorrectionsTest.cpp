// The rezero, titration and slope corrections computed from one reading.
#include "calibration/Corrections.h"
#include "core/RuntimeErrors.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

using Corrections::Slope;

TEST(Corrections, RezeroStartsFromTheSavedOffset)
{
    EXPECT_NEAR(*Corrections::rezeroOffset(0.0002, 1.3335, 1.333), 0.0007, 1e-15);
    // A reading below the reference gives a negative offset: 0 + (1.3325 - 1.333) = -0.0005.
    EXPECT_NEAR(*Corrections::rezeroOffset(0, 1.3325, 1.333), -0.0005, 1e-15);
    // The same reading against the same reference once saved: stable.
    EXPECT_NEAR(*Corrections::rezeroOffset(0.0007, 1.333, 1.333), 0.0007, 1e-15);
    // A reading of 1.0 gives an empty result instead of an offset, and the saved offset is not
    // used.
    EXPECT_FALSE(Corrections::rezeroOffset(0.0002, 1.0, 1.333));   // in air
    // A non-finite reading is an error and throws, rather than giving an empty result.
    EXPECT_THROW(Corrections::rezeroOffset(0, std::numeric_limits<double>::infinity(), 1.333), RuntimeFailure);
}

// titrationAdjust(saved, reading, expected) adds reading minus expected to the saved adjustment.
TEST(Corrections, TitrationStartsFromTheSavedAdjustment)
{
    EXPECT_DOUBLE_EQ(Corrections::titrationAdjust(0, 10.5, 10.0), 0.5);
    EXPECT_DOUBLE_EQ(Corrections::titrationAdjust(0.5, 10.0, 10.0), 0.5);
    // 0.25 + (9.0 - 10.0) = -0.75, so a low reading can push the adjustment below zero.
    EXPECT_DOUBLE_EQ(Corrections::titrationAdjust(0.25, 9.0, 10.0), -0.75);
    EXPECT_THROW(Corrections::titrationAdjust(0, std::numeric_limits<double>::quiet_NaN(), 10), RuntimeFailure);
}

// Each case expects factor = (expected - 1.333) / (reading - 1.333), so 1.333 is the pivot the
// cases are built around.
TEST(Corrections, TheSlopeFactorRefusesReadingsThatGiveNoUsableFactor)
{
    struct Case {
        double expected, reading;
        Slope::Kind kind;
        double factor;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Unusable covers a zero denominator, a negative factor (reading below the pivot) and a zero
    // factor (expected equal to the pivot); an infinite reading is Unusable too.
    const Case cases[] = {
        {1.41, 1.4105, Slope::Kind::Changed, (1.41 - 1.333) / (1.4105 - 1.333)},
        {1.41, 1.40, Slope::Kind::Changed, (1.41 - 1.333) / (1.40 - 1.333)},
        {1.41, 1.013, Slope::Kind::InAir, 0},       // the air reading
        {1.41, 1.333, Slope::Kind::Unusable, 0},    // the pivot: division by zero
        {1.41, 1.30, Slope::Kind::Unusable, 0},     // the other side of the pivot
        {1.333, 1.40, Slope::Kind::Unusable, 0},    // a factor of 0
        {1.41, inf, Slope::Kind::Unusable, 0},
    };
    for (const Case& c : cases) {
        // Tags any failure with the reading, so it is clear which case failed.
        SCOPED_TRACE(c.reading);
        const Slope s = Corrections::slopeFactor(c.expected, c.reading);
        EXPECT_EQ(s.kind, c.kind);
        // The factor is only checked for Changed; for the other kinds the test does not look at
        // its value.
        if (c.kind == Slope::Kind::Changed)
            EXPECT_DOUBLE_EQ(s.factor, c.factor);
    }
}

}
