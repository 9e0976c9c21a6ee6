#include "tcc/TCCompensation.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct CompensationTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
};

// The rate term as written, with nothing to keep e^z from overflowing.
double plainRateTerm(double r)
{
    return (std::log(1 + std::exp(100 * (r - 0.03))) - 0.02110121868) / 20;
}

TEST(CalcCompPoint, EachTermWithItsSignAndReferenceTemperature)
{
    TCPoint p;
    p.IoR = 1.35;
    p.FTemp = 30;
    p.STemp = 25;
    p.QuadTerm = 100;
    p.RateTerm = 0.5;
    // 1.35 - 10 * 1e-4 + 5 * 2e-4 - 100 * 1e-6 - 0.5 * 1e-3
    EXPECT_DOUBLE_EQ(compensate(p, 1e-4, 2e-4, 1e-6, 1e-3), 1.3494);
    // Argument order FTCC1, STCC1, FTCC2, FTCC3: each alone.
    EXPECT_DOUBLE_EQ(compensate(p, 1e-4, 0, 0, 0), 1.349);
    EXPECT_DOUBLE_EQ(compensate(p, 0, 2e-4, 0, 0), 1.351);
    EXPECT_DOUBLE_EQ(compensate(p, 0, 0, 1e-6, 0), 1.3499);
    EXPECT_DOUBLE_EQ(compensate(p, 0, 0, 0, 1e-3), 1.3495);
}

TEST_F(CompensationTest, ZeroCoefficientsLeaveIoRExactlyAndTwentyDegreesIgnoresTheLinearTerms)
{
    TCState s = stateOf({{0, 1.3456789012345, 87.5, -3}, {1, 1.33, 20, 20}});
    s.DerivOn = false;
    ASSERT_TRUE(RegenerateDD(s, errors));
    ASSERT_TRUE(RegenCIoR(s, true, TCCoefficients{}, errors));
    EXPECT_EQ(s.Points[1].CIoR, 1.3456789012345);
    // At exactly 20 degrees C FTCC1, STCC1 and FTCC2 change nothing.
    ASSERT_TRUE(RegenCIoR(s, true, TCCoefficients{0.01, 0.02, 0.03, 0}, errors));
    EXPECT_EQ(s.Points[2].CIoR, 1.33);
    EXPECT_EQ(s.Points[2].QuadTerm, 0);
}

TEST_F(CompensationTest, CalcCompPointOutsideThePointsIsReportedAndGivesZero)
{
    TCState s = stateOf({{0, 1.33}});
    EXPECT_DOUBLE_EQ(CalcCompPoint(s, 1, 0, 0, 0, 0, errors), 1.33);
    EXPECT_EQ(CalcCompPoint(s, 2, 0, 0, 0, 0, errors), 0);
    EXPECT_EQ(CalcCompPoint(s, 0, 0, 0, 0, 0, errors), 0);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CalcCompPoint")), 2);
}

// ---- rate term ----

struct RateCase {
    const char* name;
    double d[5];
    double r;
    double term;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class RateTermTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTermTest, FivePointRateAndItsTerm)
{
    const RateCase& c = GetParam();
    const double r = fluidRate(c.d[0], c.d[1], c.d[2], c.d[3], c.d[4]);
    EXPECT_DOUBLE_EQ(r, c.r);
    EXPECT_DOUBLE_EQ(rateTermOf(r), c.term);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RateTermTest,
    ::testing::Values(
        // steady: r = 0, (ln(1 + e^-3) - 0.02110121868) / 20
        RateCase{"Steady", {25, 25, 25, 25, 25}, 0.0, (std::log(1 + std::exp(-3.0)) - 0.02110121868) / 20},
        // r = 2 * 0.36 / 24 = 0.03 is the knee: ln 2
        RateCase{"AtTheKnee", {0, 0, 0, 0, 0.36}, 0.03, (std::log(2.0) - 0.02110121868) / 20},
        // the middle point does not count: (-2*20 - 20 + 23 + 2*23) / 24 = 0.375
        RateCase{"MiddleIgnored", {20, 20, 99, 23, 23}, 0.375, plainRateTerm(0.375)},
        // a jump of 80 degrees within two points: r = 10, z = 997 overflows e^z
        RateCase{"JumpOverflowsThePlainFormula", {20, 20, 20, 100, 100}, 10.0, (997 - 0.02110121868) / 20},
        // cooling fast: the term tends to -0.02110121868 / 20
        RateCase{"FastCooling", {100, 100, 100, 20, 20}, -10.0, -0.02110121868 / 20}),
    [](const ::testing::TestParamInfo<RateCase>& i) { return std::string(i.param.name); });

TEST(RateTerm, SameAsThePlainFormulaWhereverThatIsFinite)
{
    for (double r : {-50.0, -1.0, -0.01, 0.0, 0.02, 0.03, 0.031, 0.1, 1.0, 5.0, 7.0, 7.12})
        EXPECT_EQ(rateTermOf(r), plainRateTerm(r)) << r;
}

TEST(RateTerm, FiniteAndContinuousWhereThePlainFormulaOverflows)
{
    EXPECT_TRUE(std::isinf(plainRateTerm(7.2)));   // the fault: z = 717 overflows e^z
    for (double r : {7.2, 10.0, 1e3, 1e300})
        EXPECT_TRUE(std::isfinite(rateTermOf(r))) << r;
    // Straight on from the plain formula's last finite values: ln(1 + e^z) -> z.
    EXPECT_NEAR(rateTermOf(7.2), (100 * (7.2 - 0.03) - 0.02110121868) / 20, 1e-12);
    const double below = rateTermOf(7.12), above = rateTermOf(7.14);
    EXPECT_NEAR(above - below, 100 * 0.02 / 20, 1e-9);
    EXPECT_EQ(softPlus(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST_F(CompensationTest, RegenerateDDFirstFourPointsUseNoRateAndOffClearsTheTerm)
{
    // Fluid temperature rising 0.12 degrees per point.
    TCState s;
    for (int k = 0; k < 7; ++k) {
        TCPoint p;
        p.FTemp = 30 + 0.12 * k;
        s.Points.push_back(p);
    }
    s.PointCount = 7;
    ASSERT_TRUE(RegenerateDD(s, errors));
    for (int i = 1; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(s.Points[i].RateTerm, rateTermOf(0)) << i;
    for (int i = 5; i <= 7; ++i) {
        // (-2 d0 - d1 + d3 + 2 d4) / 24 with d spaced 0.12: 10 * 0.12 / 24 = 0.05
        EXPECT_NEAR(s.Points[i].RateTerm, rateTermOf(0.05), 1e-12) << i;
        EXPECT_DOUBLE_EQ(s.Points[i].QuadTerm, std::pow(10 + 0.12 * (i - 1), 2)) << i;
    }
    s.DerivOn = false;
    ASSERT_TRUE(RegenerateDD(s, errors));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(s.Points[i].RateTerm, 0) << i;
}

TEST_F(CompensationTest, ATemperatureJumpKeepsEveryCompensatedValueFinite)
{
    // With the plain formula the jump gives RateTerm = inf, and inf * FTCC3 (0)
    // turns the compensated IoR into NaN.
    TCState s = stateOf({{0, 1.33, 20}, {1, 1.33, 20}, {2, 1.33, 20}, {3, 1.33, 100}, {4, 1.33, 100}});
    ASSERT_TRUE(RegenerateDD(s, errors));
    ASSERT_TRUE(RegenCIoR(s, true, TCCoefficients{}, errors));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(s.Points[i].CIoR, 1.33) << i;
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(CompensationTest, RegenCIoRKeepsIoRBoundsAndReportsNonFiniteResults)
{
    TCState s = stateOf({{0, 1.35}, {1, 1.31}, {2, 1.33}});
    s.RangeStart = s.RangeEnd = 2;
    ASSERT_TRUE(RegenCIoR(s, false, TCCoefficients{}, errors));
    EXPECT_EQ(s.IoRMin, 1.31);
    EXPECT_EQ(s.IoRMax, 1.31);
    EXPECT_EQ(s.Points[1].CIoR, 0);   // outside the range: untouched
    ASSERT_TRUE(RegenCIoR(s, true, TCCoefficients{}, errors));
    EXPECT_EQ(s.IoRMin, 1.31);
    EXPECT_EQ(s.IoRMax, 1.35);

    s.Points[3].IoR = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(RegenCIoR(s, true, TCCoefficients{}, errors));
    EXPECT_EQ(reportsOf(errors, QStringLiteral("RegenCIoR")), 1);
}

}
