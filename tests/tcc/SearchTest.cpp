/*
 * Drives the FTCC1 search, first on one-variable measures and then, through CalcTempComp2 (Max -
 * Min) and CalcTempComp3 (slope), on a recorded ramp. searchFTCC1 takes a callable that returns an
 * optional measure, plus a TCSearchSpec whose start is the first point asked. It reports a status,
 * the position found, the best measure and the evaluation count. Table cases check where each path
 * ends and where its first asks fall. The other tests cover the limit, non-finite or missing
 * measures, and failures reported to the error log.
 */
#include "tcc/TCSearch.h"
#include "TCCTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A measure with its smallest value at `at`, recording where it was asked.
struct VShape {
    double at;
    std::vector<double> asked;
    // Every call is recorded before answering, so a test can check the order of trial points. The
    // value is 0 only at `at`, so a correct search ends with best 0.
    std::optional<double> operator()(double x)
    {
        asked.push_back(x);
        return std::fabs(x - at);
    }
};

struct SearchCase {
    const char* name;
    TCSearchSpec spec;
    double minimumAt;
};
// Makes gtest messages show only the case name instead of the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchPath : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchPath, EndsAtTheMinimumToTheSmallestStep)
{
    const SearchCase& c = GetParam();
    VShape f{c.minimumAt, {}};
    // std::ref makes the search call this f rather than a copy, so f.asked holds the calls it
    // actually made.
    const TCSearchResult r = searchFTCC1(std::ref(f), c.spec);
    ASSERT_EQ(r.status, TCSearchStatus::Found);
    EXPECT_NEAR(r.x, c.minimumAt, 1e-12);
    EXPECT_NEAR(r.best, 0, 1e-12);
    ASSERT_GE(f.asked.size(), 2u);
    // For both presets the start is the first point measured and start + 1e-5 the second.
    EXPECT_EQ(f.asked[0], c.spec.start);
    EXPECT_EQ(f.asked[1], c.spec.start + 1e-5);   // the first probe
}

TCSearchSpec maxMinFrom(double start)
{
    // The preset is copied with only the start replaced, so each case differs from MaxMinSpec in
    // that one field.
    TCSearchSpec s = TCSearchConst::MaxMinSpec;
    s.start = start;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchPath,
    ::testing::Values(
        // Max - Min search: coarse 1e-5 each way, then 1e-6
        SearchCase{"MaxMinUpwards", maxMinFrom(-4e-5), -4e-5 + 37e-6},
        SearchCase{"MaxMinDownwards", maxMinFrom(-4e-5), -4e-5 - 123e-6},
        // neither coarse direction helps: one fine step down, or up
        SearchCase{"MaxMinFineDown", maxMinFrom(-4e-5), -4e-5 - 3e-6},
        SearchCase{"MaxMinFineUp", maxMinFrom(-4e-5), -4e-5 + 3e-6},
        SearchCase{"MaxMinStaysPut", maxMinFrom(-4e-5), -4e-5},
        // slope search: coarse 1e-4, then 1e-5, then 1e-6
        SearchCase{"SlopeDown", TCSearchConst::SlopeSpec, -0.000123},
        SearchCase{"SlopeFarDown", TCSearchConst::SlopeSpec, -0.004567},
        SearchCase{"SlopeUp", TCSearchConst::SlopeSpec, 0.000801}),
    [](const ::testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.name); });

TEST(SearchFTCC1, SlopeSearchTakesTheCoarseStepDownWhenTheProbeIsNoBetter)
{
    VShape f{-0.000123, {}};
    searchFTCC1(std::ref(f), TCSearchConst::SlopeSpec);
    ASSERT_GE(f.asked.size(), 3u);
    // Expected third ask: -0.00012 - 1e-4 = -0.00022, a coarse step downward toward the minimum at
    // -0.000123.
    EXPECT_NEAR(f.asked[2], -0.00012 - 1e-4, 1e-15);
}

TEST(SearchFTCC1, GivesUpPastTheLimitAndOnNonFiniteMeasures)
{
    // Still falling at |x| = 0.01 (slope search) and 0.1 (Max - Min search).
    auto falling = [](double x) -> std::optional<double> { return -x; };
    auto rising = [](double x) -> std::optional<double> { return x; };
    TCSearchResult r = searchFTCC1(falling, TCSearchConst::SlopeSpec);
    EXPECT_EQ(r.status, TCSearchStatus::NoMinimum);
    EXPECT_LE(std::fabs(r.x), 0.01);
    r = searchFTCC1(rising, maxMinFrom(0));
    EXPECT_EQ(r.status, TCSearchStatus::NoMinimum);
    EXPECT_LE(std::fabs(r.x), 0.1);
    // The search must stop within one coarse 1e-5 step of the 0.1 limit, not well short of it.
    EXPECT_GT(std::fabs(r.x), 0.1 - 1e-5 - 1e-12);

    auto nan = [](double) -> std::optional<double> { return std::numeric_limits<double>::quiet_NaN(); };
    EXPECT_EQ(searchFTCC1(nan, TCSearchConst::SlopeSpec).status, TCSearchStatus::NotFinite);
    // No measure below -0.0002 while the minimum lies at -0.0005: heading down, the search meets
    // nullopt first, and that counts as NotFinite just as a NaN does.
    auto holeAt = [](double x) -> std::optional<double> {
        if (x < -0.0002)
            return std::nullopt;
        return std::fabs(x + 0.0005);
    };
    EXPECT_EQ(searchFTCC1(holeAt, TCSearchConst::SlopeSpec).status, TCSearchStatus::NotFinite);
}

// ---- on recorded points ----

struct SearchOnPoints : ::testing::Test {
    SettableClock clock;
    ErrorReporter errors{QStringLiteral("4.5.1"), clock};

    // IoR = 1.34 + (FTemp - 20) * -0.000123 over a swing of the fluid temperature.
    TCState ramp()
    {
        RampTruth t;
        t.c.FTCC1 = -0.000123;
        // 600 points take the fluid from 20 to 60 degrees, and a ripple period of 400 gives one
        // and a half swings.
        t.points = 600;
        t.period = 400;
        TCState s;
        EXPECT_TRUE(CollectData(s, rampSeries(t), errors));
        return s;
    }
};

TEST_F(SearchOnPoints, BothSearchesFindTheTemperatureCoefficient)
{
    TCState s = ramp();
    TCCoefficients c;
    c.FTCC1 = -4e-5;
    // With the exact coefficient the compensated IoR is 1.34 everywhere, so the best Max - Min is
    // 0.
    const TCSearchResult byMaxMin = CalcTempComp2(s, c, errors);
    ASSERT_EQ(byMaxMin.status, TCSearchStatus::Found);
    EXPECT_NEAR(byMaxMin.x, -0.000123, 1e-9);
    EXPECT_NEAR(byMaxMin.best, 0, 1e-12);
    const TCSearchResult bySlope = CalcTempComp3(s, c, errors);
    ASSERT_EQ(bySlope.status, TCSearchStatus::Found);
    EXPECT_NEAR(bySlope.x, -0.000123, 1e-9);
    EXPECT_TRUE(errors.logText().isEmpty());
}

TEST_F(SearchOnPoints, SlopeSearchIgnoresTheCurrentFTCC1)
{
    TCState s = ramp();
    TCCoefficients low, high;
    low.FTCC1 = -0.009;
    high.FTCC1 = 0.009;
    // Coefficients far apart on either side give the same end point and the same evaluation count,
    // so the slope search's path does not depend on c.FTCC1.
    const TCSearchResult a = CalcTempComp3(s, low, errors), b = CalcTempComp3(s, high, errors);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.evaluations, b.evaluations);
}

TEST_F(SearchOnPoints, SlopeSearchOverOnePointFailsOnceWithoutAResult)
{
    TCState s = ramp();
    s.RangeStart = s.RangeEnd = 10;
    s.RangeCount = 1;
    // A one-point range has no slope: the search ends with SlopeUndefined after a single LinLSF2
    // report rather than one per trial.
    const TCSearchResult r = CalcTempComp3(s, TCCoefficients{}, errors);
    EXPECT_EQ(r.status, TCSearchStatus::SlopeUndefined);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("LinLSF2")), 1);
}

TEST_F(SearchOnPoints, ANonFiniteMeasureIsAReportedFailure)
{
    TCState s = ramp();
    // An infinite raw IoR at point 5 makes the measures non-finite. Each search returns NotFinite
    // and reports once under its own name.
    s.Points[5].IoR = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CalcTempComp2(s, TCCoefficients{}, errors).status, TCSearchStatus::NotFinite);
    EXPECT_EQ(CalcTempComp3(s, TCCoefficients{}, errors).status, TCSearchStatus::NotFinite);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CalcTempComp2")), 1);
    EXPECT_EQ(reportsOf(errors, QStringLiteral("CalcTempComp3")), 1);
}

}
