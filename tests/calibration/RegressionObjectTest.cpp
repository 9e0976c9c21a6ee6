/*
 * Exercises RegressionObject, a polynomial least-squares fit that collects points through XYAdd
 * and gives coefficients through Coeff and predictions through RegVal. The fixture hands the
 * object an ErrorReporter driven by a SettableClock, so a failure shows up as exact log text with
 * a fixed timestamp. The tests cover the defaults, exact and least-squares fits, refitting after
 * new points, the drop to a lower degree on singular systems, and how Degree checks its range and
 * clears stored points.
 */
#include "calibration/RegressionObject.h"
#include "core/ErrorReporter.h"
#include "SettableClock.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test gets a fresh object with an empty log; the object reports its errors to the fixture's
// reporter.
struct RegressionTest : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};
    RegressionObject reg{&errors};

    // Adds the points in order through XYAdd.
    void add(const std::vector<std::pair<double, double>>& points)
    {
        for (const auto& [x, y] : points)
            reg.XYAdd(x, y);
    }
};

TEST_F(RegressionTest, ANewObjectHasDegreeTwoAndNoPoints)
{
    EXPECT_EQ(reg.Degree(), 2);
    EXPECT_EQ(reg.XYCount(), 0);
    // With no points, coefficients and predictions are 0 and nothing is logged.
    EXPECT_EQ(reg.Coeff(0), 0);
    EXPECT_EQ(reg.RegVal(3), 0);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(RegressionTest, ThreePointsAtDegreeThreeGiveTheQuadraticThroughThem)
{
    // Three points cannot fix a cubic, so the fit falls to degree two and gives the exact
    // quadratic through them.
    ASSERT_TRUE(reg.Degree(3));
    add({{1, 6}, {2, 11}, {3, 18}});   // y = 3 + 2x + x^2
    EXPECT_EQ(reg.XYCount(), 3);
    EXPECT_NEAR(reg.Coeff(0), 3, 1e-12);
    EXPECT_NEAR(reg.Coeff(1), 2, 1e-12);
    EXPECT_NEAR(reg.Coeff(2), 1, 1e-12);
    EXPECT_EQ(reg.Coeff(3), 0);
    // Coeff(-2) gives the same value as Coeff(2).
    EXPECT_NEAR(reg.Coeff(-2), 1, 1e-12);   // the exponent's sign is ignored
    // RegVal(4) = 3 + 2*4 + 16 = 27.
    EXPECT_NEAR(reg.RegVal(4), 27, 1e-11);
}

TEST_F(RegressionTest, OnePointGivesItsValue)
{
    // A single point with the default degree gives the constant through it at every x.
    add({{5, 7.5}});
    EXPECT_EQ(reg.Coeff(0), 7.5);
    EXPECT_EQ(reg.Coeff(1), 0);
    EXPECT_EQ(reg.RegVal(100), 7.5);
}

TEST_F(RegressionTest, ACubicIsRecoveredFromItsPoints)
{
    ASSERT_TRUE(reg.Degree(3));
    // Eleven points from -2 to 3 in steps of 0.5, all on the cubic, so the degree-three system
    // solves and its coefficients are exact.
    for (double x = -2; x <= 3; x += 0.5)
        reg.XYAdd(x, 1 - 2 * x + 0.5 * x * x + 0.25 * x * x * x);
    const double expected[] = {1, -2, 0.5, 0.25};
    for (int k = 0; k <= 3; ++k)
        EXPECT_NEAR(reg.Coeff(k), expected[k], 1e-10) << k;
    EXPECT_EQ(reg.SolvedDegree(), 3);
}

TEST_F(RegressionTest, ALineFitIsTheLeastSquaresLine)
{
    ASSERT_TRUE(reg.Degree(1));
    // Mean x 2 and mean y 2; Sxy = 1 and Sxx = 2 give slope 0.5 and intercept 2 - 0.5*2 = 1.
    add({{1, 1}, {2, 3}, {3, 2}});   // slope 0.5, intercept 1
    EXPECT_NEAR(reg.Coeff(1), 0.5, 1e-12);
    EXPECT_NEAR(reg.Coeff(0), 1, 1e-12);
}

TEST_F(RegressionTest, PointsAddedAfterASolveAreTakenIntoTheNextOne)
{
    ASSERT_TRUE(reg.Degree(1));
    add({{0, 0}, {1, 1}});
    EXPECT_NEAR(reg.Coeff(1), 1, 1e-12);
    // Now mean x = 1 and mean y = 5/3, Sxy = 4 and Sxx = 2, so the slope becomes 2, which shows
    // the new point was used.
    add({{2, 4}});
    EXPECT_NEAR(reg.Coeff(1), 2, 1e-12);
}

// A singular system is solved again at the next lower degree until it
// solves, giving the least-squares fit of that degree.
struct SingularCase {
    // Degree asked for, and the degree SolvedDegree should report after the drop.
    int degree;
    int solvedDegree;
};

// gtest uses this to print a case as "degree N" in messages.
void PrintTo(const SingularCase& c, std::ostream* os) { *os << "degree " << c.degree; }

class SingularSystems : public RegressionTest, public ::testing::WithParamInterface<SingularCase> {};

TEST_P(SingularSystems, AreSolvedAgainAtALowerDegree)
{
    ASSERT_TRUE(reg.Degree(GetParam().degree));
    // The y values at x = 0 average 2 and at x = 1 average 5, so the least-squares line runs
    // through those means.
    add({{0, 1}, {0, 3}, {1, 4}, {1, 6}, {0, 2}, {1, 5}});   // two distinct x: the line 2 + 3x
    EXPECT_NEAR(reg.Coeff(0), 2, 1e-12);
    EXPECT_NEAR(reg.Coeff(1), 3, 1e-12);
    for (int k = 2; k <= GetParam().degree; ++k)
        EXPECT_EQ(reg.Coeff(k), 0) << k;
    // RegVal(2) = 2 + 3*2 = 8.
    EXPECT_NEAR(reg.RegVal(2), 8, 1e-12);
    EXPECT_EQ(reg.SolvedDegree(), GetParam().solvedDegree);
    // Dropping a degree is not logged as an error.
    EXPECT_TRUE(errors.logText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Degrees, SingularSystems,
                         ::testing::Values(SingularCase{2, 1}, SingularCase{3, 1}, SingularCase{5, 1}));

TEST_F(RegressionTest, WithAllXAlikeNoLineFitsAndTheFailureIsReported)
{
    // All x are equal at the default degree: no fit is found, every coefficient and prediction is
    // 0, and one division-by-zero entry is logged.
    add({{2, 1}, {2, 3}, {2, 5}});
    EXPECT_EQ(reg.Coeff(0), 0);
    EXPECT_EQ(reg.Coeff(1), 0);
    EXPECT_EQ(reg.Coeff(2), 0);
    EXPECT_EQ(reg.RegVal(2), 0);
    EXPECT_EQ(errors.logText().count(QStringLiteral("Function: RegressionObject(),   (Division by zero)")), 1);
}

TEST_F(RegressionTest, ADegreeOutsideTheRangeIsReportedAndChangesNothing)
{
    ASSERT_TRUE(reg.Degree(1));
    add({{1, 1}, {2, 3}, {3, 2}});
    // Both values just outside the range 0 to 25 are tried.
    for (int bad : {-1, 26}) {
        // The log is cleared each time so the exact-match check sees only this rejection.
        errors.setLogText(QString());
        EXPECT_FALSE(reg.Degree(bad));
        EXPECT_EQ(errors.logText(),
                  QStringLiteral("\r\nV4.5.1 Function: RegressionObject(), error 6000  (%1 is an invalid property "
                                 "value! Use 0<= Degree <= 25) at 12/5/2026 3:27:54 AM")
                      .arg(bad));
        // The rejected value leaves the degree, the points and the fit as they were.
        EXPECT_EQ(reg.Degree(), 1);
        EXPECT_EQ(reg.XYCount(), 3);
        EXPECT_NEAR(reg.Coeff(1), 0.5, 1e-12);
    }
}

TEST_F(RegressionTest, SettingTheDegreeDiscardsThePoints)
{
    add({{1, 1}, {2, 3}, {3, 2}});
    // Degree(25), the top of the range, is accepted and clears the three points.
    ASSERT_TRUE(reg.Degree(25));
    EXPECT_EQ(reg.Degree(), 25);
    EXPECT_EQ(reg.XYCount(), 0);
    ASSERT_TRUE(reg.Degree(0));
    add({{1, 1}, {2, 3}, {3, 2}});
    // At degree 0 the fit is the constant (1 + 3 + 2) / 3 = 2.
    EXPECT_NEAR(reg.Coeff(0), 2, 1e-12);   // the mean
    EXPECT_EQ(reg.Coeff(1), 0);
}

}
