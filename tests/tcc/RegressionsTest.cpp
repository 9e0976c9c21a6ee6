/*
 * Checks each coefficient fit against data whose answer is known: a few hand-made points, or a
 * ramp built by rampSeries with chosen coefficients and then collected and rebuilt. Each fit
 * returns a status and a value, and the FTCC1FTCC2 fit also returns a second value. When the range
 * cannot settle a fit, the status is Undetermined. A NaN gives NotFinite. Each failure adds one
 * entry to the error log under the fit's own procedure name.
 */
#include "tcc/TCRegressions.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

struct RegressionsTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};

    TCState fromTruth(const RampTruth& t, bool derivOn = true)
    {
        TCState s;
        EXPECT_TRUE(CollectData(s, rampSeries(t), errors));
        // DerivOn is set before RegenerateDD so that the rebuilt rate term follows it. With false,
        // the rate term is 0 at every point, which the undetermined FTCC3 case relies on.
        s.DerivOn = derivOn;
        EXPECT_TRUE(RegenerateDD(s, errors));
        return s;
    }
};

TEST_F(RegressionsTest, FTCC1IsTheSlopeAgainstFluidTemperature)
{
    // IoR = 1.34 - 2e-4 (FTemp - 20), hand-checkable over three points.
    TCState s = stateOf({{0, 1.34, 20}, {1, 1.338, 30}, {2, 1.336, 40}});
    // Slope over the three points: (1.336 - 1.34) / (40 - 20) = -0.004 / 20 = -2e-4.
    const TCFitResult r = fitFTCC1(s, TCCoefficients{}, errors);
    ASSERT_EQ(r.status, TCFitStatus::Fitted);
    EXPECT_NEAR(r.value, -2e-4, 1e-12);
}

TEST_F(RegressionsTest, SecondOrderFitGivesFTCC1AndFTCC2)
{
    RampTruth t;
    t.c.FTCC1 = -1.1e-4;
    t.c.FTCC2 = -3e-7;
    TCState s = fromTruth(t);
    const TCFitResult r = fitFTCC1FTCC2(s, TCCoefficients{}, errors);
    ASSERT_EQ(r.status, TCFitStatus::Fitted);
    EXPECT_NEAR(r.value, -1.1e-4, 1e-10);
    EXPECT_NEAR(r.second, -3e-7, 1e-12);
}

TEST_F(RegressionsTest, FTCC3IsTheSlopeAgainstTheRateTermWithTheOtherTermsRemoved)
{
    RampTruth t;
    // Brace order follows RampTruth's note: FTCC1 -1e-4, STCC1 5e-5, FTCC2 -2e-7, FTCC3 2e-3.
    t.c = TCCoefficients{-1e-4, 5e-5, -2e-7, 2e-3};
    TCState s = fromTruth(t);
    // The boxes hold the true FTCC1, STCC1 and FTCC2 with only FTCC3 zeroed, so the rate term is
    // the only thing left for the fit to explain.
    TCCoefficients boxes = t.c;
    boxes.FTCC3 = 0;
    const TCFitResult r = fitFTCC3(s, boxes, errors);
    ASSERT_EQ(r.status, TCFitStatus::Fitted);
    // STCC1 stays in the compensation: fitted without it, the sensor
    // temperature's share would bias FTCC3.
    EXPECT_NEAR(r.value, 2e-3, 1e-9);
}

TEST_F(RegressionsTest, STCC1HasTheSignTheCompensationAddsItWith)
{
    // Only the sensor temperature moves the IoR: IoR = 1.34 - (STemp - 20) * 6e-5,
    // compensated flat by + (STemp - 20) * STCC1 with STCC1 = 6e-5.
    RampTruth t;
    t.c.STCC1 = 6e-5;
    TCState s = fromTruth(t);
    const TCFitResult r = fitSTCC1(s, TCCoefficients{}, errors);
    ASSERT_EQ(r.status, TCFitStatus::Fitted);
    EXPECT_NEAR(r.value, 6e-5, 1e-12);
}

TEST_F(RegressionsTest, FitsThatTheRangeCannotDetermineAreReportedFailures)
{
    // Constant fluid temperature: no line against it, no parabola with two values.
    TCState flat = stateOf({{0, 1.34, 25}, {1, 1.35, 25}, {2, 1.36, 25}});
    EXPECT_EQ(fitFTCC1(flat, TCCoefficients{}, errors).status, TCFitStatus::Undetermined);
    TCState two = stateOf({{0, 1.34, 25}, {1, 1.35, 30}, {2, 1.36, 25}});
    // Fluid temperatures 25, 30, 25 take only two distinct values: enough for a line, too few for
    // a parabola.
    EXPECT_EQ(fitFTCC1(two, TCCoefficients{}, errors).status, TCFitStatus::Fitted);
    EXPECT_EQ(fitFTCC1FTCC2(two, TCCoefficients{}, errors).status, TCFitStatus::Undetermined);
    // Rate term off: RateTerm is 0 everywhere.
    TCState off = fromTruth(RampTruth{}, false);
    EXPECT_EQ(fitFTCC3(off, TCCoefficients{}, errors).status, TCFitStatus::Undetermined);
    // flat serves this STCC1 case too, because its sensor temperature is the default 20 at every
    // point.
    EXPECT_EQ(fitSTCC1(flat, TCCoefficients{}, errors).status, TCFitStatus::Undetermined);
    // The fitted case on two adds no entry, so each procedure name counts exactly one.
    EXPECT_EQ(reportsOf(errors, QStringLiteral("TCCRegress_Click")), 1);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("FTCC2Regress_Click")), 1);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("FTCC3Regress_Click")), 1);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("STCC1Regress_Click")), 1);

    TCState bad = stateOf({{0, 1.34, 20}, {1, std::numeric_limits<double>::quiet_NaN(), 30}, {2, 1.33, 40}});
    EXPECT_EQ(fitFTCC1(bad, TCCoefficients{}, errors).status, TCFitStatus::NotFinite);
    // A NaN IoR is reported under the same procedure name as the undetermined case, which takes
    // its count to 2.
    EXPECT_EQ(reportsOf(errors, QStringLiteral("TCCRegress_Click")), 2);
}

}
