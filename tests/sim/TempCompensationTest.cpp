// Temperature compensation: fluid temperature ramps and cycles, the rate
// term without overflow, and P2's sensor whose stored coefficients leave a
// temperature error that better coefficients take out.
#include "ControlCommands.h"
#include "SimTestSupport.h"
#include "TempCompensation.h"
#include "calibration/RegressionObject.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace simtest;

namespace {
constexpr qint64 T0 = 100000;
constexpr qint64 Minute = 60000;

void control(KxuBox& box, const QString& line)
{
    const ControlResult r = runControl(box, line);
    ASSERT_TRUE(r.ok) << line.toStdString() << ": " << r.text.toStdString();
}

TEST(RateTerm, MatchesTheFormulaAndNeverOverflows)
{
    const double c = 0.02110121868;
    struct Case {
        double r;
        double want;
    };
    const Case cases[] = {
        {0.0, (std::log(1 + std::exp(-3.0)) - c) / 20},
        {0.03, (std::log(2.0) - c) / 20},
        {0.05, (std::log(1 + std::exp(2.0)) - c) / 20},
        {-0.2, (std::log(1 + std::exp(-23.0)) - c) / 20},
        {8.0, (100 * (8.0 - 0.03) - c) / 20},              // e^797 overflows a double
        {1e6, (100 * (1e6 - 0.03) - c) / 20},
        {-1e6, -c / 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.r);
        const double got = TempCompensation::rateTerm(k.r);
        ASSERT_TRUE(std::isfinite(got));
        EXPECT_NEAR(got, k.want, 1e-12 * std::max(1.0, std::fabs(k.want)));
    }
}

TEST(RateTerm, FluidRateOfFiveTemperatures)
{
    const double steady[5] = {25, 25, 25, 25, 25};
    EXPECT_EQ(TempCompensation::fluidRate(steady), 0.0);
    const double rising[5] = {20, 21, 22, 23, 24};   // 1 °C a step
    EXPECT_NEAR(TempCompensation::fluidRate(rising), 10.0 / 24, 1e-15);
}

TEST(Compensation, FormulaOfOnePoint)
{
    const TempCompensation::Coeffs k{-0.0001, 0.00002, -0.000001, 0.003};
    // IoR 1.35 at 30 °C fluid, 32 °C sensor, rate term 0.01.
    EXPECT_NEAR(TempCompensation::compensate(1.35, 30, 32, 0.01, k),
                1.35 - 10 * -0.0001 + 12 * 0.00002 - 100 * -0.000001 - 0.01 * 0.003, 1e-15);
    EXPECT_EQ(TempCompensation::compensate(1.35, 20, 20, 0.0, k), 1.35);
}

// A sudden change of the fluid temperature gives a huge rate: the readings
// stay numbers, with and without a rate coefficient in the memory.
TEST(Compensation, TemperatureJumpKeepsReadingsFinite)
{
    for (double ftcc3 : {0.0, 0.001}) {
        SCOPED_TRACE(ftcc3);
        KxuBox box;
        SystemClock clock;
        ErrorReporter errors(QStringLiteral("test"), clock);
        ByteBuffer scratch, image;
        IDChip chip;
        ASSERT_TRUE(IDChipDecode(chip, toImage(ask(box, Cmd::port(1, Cmd::SubReadMemory), T0)), scratch, 102, errors));
        chip.FTCC3 = ftcc3;
        ASSERT_TRUE(IDChipEncode(chip, image, errors, QDateTime(QDate(2026, 2, 2), QTime(2, 2))));
        writeImage(box, 1, image, T0);
        control(box, QStringLiteral("fluid 1 temp=20 drift=off"));
        box.advanceTo(T0 + Minute);
        control(box, QStringLiteral("fluid 1 temp=95"));
        for (qint64 t = T0 + Minute; t <= T0 + Minute + 10000; t += 250) {
            box.advanceTo(t);
            const PortReadings r = box.readings(1);
            for (const SensorReading& s : {r.averaged, r.unaveraged}) {
                ASSERT_TRUE(std::isfinite(s.ior20)) << t;
                ASSERT_TRUE(std::isfinite(s.conc)) << t;
            }
            const QByteArray live = ask(box, Cmd::LiveExtended, t);
            ASSERT_TRUE(std::isfinite(f8At(live, 25)));
            ASSERT_TRUE(std::isfinite(f8At(live, 61)));
        }
    }
}

TEST(TemperaturePrograms, RampAndCycle)
{
    KxuBox box;
    box.advanceTo(T0);
    const double conc = box.fluid(2).concentration();
    control(box, QStringLiteral("ramp 2 20 40 20"));
    control(box, QStringLiteral("cycle 1 18 30 10"));
    struct At {
        qint64 ms;
        double p2, p1;
    };
    // P1 follows a sine from its low through its high and back in 10 minutes.
    const At points[] = {
        {0, 20, 18},           {Minute * 5 / 2, 22.5, 24}, {Minute * 5, 25, 30}, {Minute * 10, 30, 18},
        {Minute * 15, 35, 30}, {Minute * 20, 40, 18},
        {Minute * 30, 40, 18},   // the ramp holds its end
    };
    for (const At& a : points) {
        SCOPED_TRACE(a.ms);
        box.advanceTo(T0 + a.ms);
        EXPECT_NEAR(box.fluid(2).temperature(), a.p2, 1e-9);
        EXPECT_NEAR(box.fluid(1).temperature(), a.p1, 1e-9);
        EXPECT_EQ(box.fluid(2).concentration(), conc);   // the composition holds
    }
    EXPECT_TRUE(runControl(box, QStringLiteral("status")).text.contains(QStringLiteral("ramp")));
    // A new set point ends the program; drift=on wanders from where it is.
    control(box, QStringLiteral("fluid 2 drift=on"));
    box.advanceTo(T0 + 31 * Minute);
    EXPECT_NEAR(box.fluid(2).temperature(), 40, 1.0);
    control(box, QStringLiteral("fluid 1 temp=25 drift=off"));
    box.advanceTo(T0 + 40 * Minute);
    EXPECT_EQ(box.fluid(1).temperature(), 25.0);
}

TEST(TemperaturePrograms, ControlLines)
{
    struct Line {
        const char* text;
        bool ok;
    };
    const Line lines[] = {
        {"ramp 2 20 40 20", true},   {"ramp P1 40 20 0.5", true}, {"ramp 2 20 40", false},
        {"ramp 2 20 40 0", false},   {"ramp 5 20 40 10", false},  {"ramp 2 20 400 10", false},
        {"ramp 2 a 40 10", false},   {"cycle 3 20 30 15", true},  {"cycle 3 30 20 15", false},
        {"cycle 3 20 30 -1", false}, {"cycle 3 20 30", false},    {"cycle 3 20 20 15", false},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        KxuBox box;
        EXPECT_EQ(runControl(box, QString::fromLatin1(l.text)).ok, l.ok);
    }
}

// One sample of a port during a ramp.
struct Sample {
    double ior, ftemp, stemp, ior20, conc;
};

// Runs a 20-minute ramp on `port` and samples every `stepMs` from the third
// minute on.
std::vector<Sample> rampSamples(KxuBox& box, int port, qint64 start, double from, double to, qint64 stepMs = 15000)
{
    control(box, QStringLiteral("ramp %1 %2 %3 20").arg(port).arg(from).arg(to));
    std::vector<Sample> out;
    for (qint64 t = start + 2 * Minute; t <= start + 20 * Minute; t += stepMs) {
        box.advanceTo(t);
        const SensorReading r = box.readings(port).averaged;
        out.push_back({r.ior, r.ftemp, r.stemp, r.ior20, r.conc});
    }
    return out;
}

// Spread of the means of groups of eight samples (noise averaged out).
double driftOf(const std::vector<Sample>& s, double Sample::*field)
{
    double lo = 1e9, hi = -1e9;
    for (size_t g = 0; g + 8 <= s.size(); g += 8) {
        double m = 0;
        for (size_t k = g; k < g + 8; ++k)
            m += s[k].*field;
        m /= 8;
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    return hi - lo;
}

IDChip recordOf(KxuBox& box, int port, qint64 now)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    ByteBuffer scratch;
    IDChip chip;
    EXPECT_TRUE(IDChipDecode(chip, toImage(ask(box, Cmd::port(port, Cmd::SubReadMemory), now)), scratch, 102, errors));
    return chip;
}

// P2 drifts with temperature; P1, whose coefficients match its head, does not.
TEST(Compensation, P2DriftsDuringARampAndP1DoesNot)
{
    KxuBox box;
    box.advanceTo(T0);
    const std::vector<Sample> p2 = rampSamples(box, 2, T0, 20, 40);
    KxuBox other;
    other.advanceTo(T0);
    const std::vector<Sample> p1 = rampSamples(other, 1, T0, 20, 40);
    EXPECT_GT(driftOf(p2, &Sample::ior20), 8e-4);
    EXPECT_GT(driftOf(p2, &Sample::conc), 1.0);
    EXPECT_LT(driftOf(p1, &Sample::ior20), 3e-5);
    EXPECT_LT(driftOf(p1, &Sample::conc), 0.05);
    EXPECT_GT(driftOf(p2, &Sample::ftemp), 15);
}

// The wizard's fits recover P2's true coefficients from the ramp's data:
// the second-order regression of the IoR on the fluid temperature (with the
// sensor term at its stored, true value) and the Max - Min search of FTCC1.
TEST(Compensation, WizardFitsRecoverTheTrueCoefficients)
{
    KxuBox box;
    box.advanceTo(T0);
    const TempCompensation::Coeffs truth = box.sensor(2)->trueCompensation();
    EXPECT_NEAR(truth.ftcc1, -0.000085, 1e-12);
    EXPECT_NEAR(truth.ftcc2, -0.000001, 1e-12);
    EXPECT_NEAR(truth.stcc1, 0.000012, 1e-12);
    EXPECT_EQ(truth.ftcc3, 0.0);
    const IDChip stored = recordOf(box, 2, T0);
    EXPECT_NEAR(stored.STCC1, truth.stcc1, 1e-12);
    EXPECT_GT(std::fabs(stored.FTCC1 - truth.ftcc1), 4e-5);

    // Dense enough that the readings' noise leaves the fits well within 5 %.
    const std::vector<Sample> s = rampSamples(box, 2, T0, 20, 40, 2500);
    RegressionObject reg;
    reg.Degree(2);
    for (const Sample& p : s)
        reg.XYAdd(p.ftemp - 20, p.ior + (p.stemp - 20) * stored.STCC1);
    EXPECT_NEAR(reg.Coeff(1), truth.ftcc1, 3e-6);
    EXPECT_NEAR(reg.Coeff(2), truth.ftcc2, 2.5e-7);

    auto maxMinusMin = [&](double ftcc1) {
        double lo = 10, hi = 0;
        for (const Sample& p : s) {
            const double c = TempCompensation::compensate(p.ior, p.ftemp, p.stemp, 0,
                                                          {ftcc1, truth.stcc1, truth.ftcc2, 0});
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        return hi - lo;
    };
    double best = 0, bestSpread = 1;
    for (int k = -200; k <= 0; ++k)
        if (const double m = maxMinusMin(k * 1e-6); m < bestSpread) {
            bestSpread = m;
            best = k * 1e-6;
        }
    EXPECT_NEAR(best, truth.ftcc1, 3e-6);
}

// Writing the true coefficients into the sensor makes the next ramp flat.
TEST(Compensation, TrueCoefficientsWrittenMakeTheReadingFlat)
{
    KxuBox box;
    box.advanceTo(T0);
    IDChip chip = recordOf(box, 2, T0);
    const TempCompensation::Coeffs truth = box.sensor(2)->trueCompensation();
    chip.FTCC1 = truth.ftcc1;
    chip.FTCC2 = truth.ftcc2;
    chip.STCC1 = truth.stcc1;
    chip.FTCC3 = truth.ftcc3;
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("test"), clock);
    ByteBuffer image;
    ASSERT_TRUE(IDChipEncode(chip, image, errors, QDateTime(QDate(2026, 4, 4), QTime(4, 4))));
    ASSERT_EQ(writeImage(box, 2, image, T0), QByteArray("Proceed!") + KxuBox::confirmText(2));

    const std::vector<Sample> down = rampSamples(box, 2, T0, 40, 20);
    EXPECT_GT(driftOf(down, &Sample::ftemp), 15);
    EXPECT_LT(driftOf(down, &Sample::ior20), 3e-5);
    EXPECT_LT(driftOf(down, &Sample::conc), 0.05);
    // And the level is the fluid's own.
    EXPECT_NEAR(down.back().conc, box.fluid(2).concentration(), 0.3);
}
}
