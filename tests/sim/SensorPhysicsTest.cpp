// The sensors behave like sensors: readings near the truth, noise, drift,
// air, and a TIR curve with an edge where the pixel position says.
#include "SimTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace simtest;

namespace {
// Times are in milliseconds. Cycle is the step between the samples of the noise test.
constexpr qint64 T0 = 100000;
constexpr qint64 Cycle = 250;

// Sample standard deviation with the n - 1 divisor, so it needs at least two values; the caller
// passes 400.
double spread(const std::vector<double>& v)
{
    double m = 0;
    for (double x : v)
        m += x;
    m /= v.size();
    double s = 0;
    for (double x : v)
        s += (x - m) * (x - m);
    return std::sqrt(s / (v.size() - 1));
}

TEST(SensorPhysics, CalibratedSensorsReadTheirFluid)
{
    KxuBox box;
    box.advanceTo(T0);
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        const SensorReading r = box.readings(p).averaged;
        const FluidModel& f = box.fluid(p);
        EXPECT_NEAR(r.ftemp, f.temperature(), 0.05);
        EXPECT_NEAR(r.ior, f.ior(), 0.0005);
        EXPECT_NEAR(r.ior20, f.ior20(), 0.0004);
        // P2 is allowed 0.6 on concentration. The check below holds P1 to 0.05.
        EXPECT_NEAR(r.conc, f.concentration(), 0.6);
        EXPECT_GT(r.pp, 45);
        EXPECT_LT(r.pp, 125);
        EXPECT_GT(r.stemp, r.ftemp);   // the electronics warm the head
    }
    // P1 is calibrated with the fluid's own temperature behaviour.
    EXPECT_NEAR(box.readings(1).averaged.conc, box.fluid(1).concentration(), 0.05);
}

TEST(SensorPhysics, UnaveragedValuesAreNoisierThanAveraged)
{
    KxuBox box;
    // With drift off, the spread over 400 × 250 ms = 100 s measures only noise and not any
    // movement of the fluid.
    box.fluid(1).setDrift(false);
    std::vector<double> avg, raw, rawPP, avgPP;
    for (int k = 0; k < 400; ++k) {
        box.advanceTo(T0 + k * Cycle);
        const PortReadings r = box.readings(1);
        avg.push_back(r.averaged.conc);
        raw.push_back(r.unaveraged.conc);
        avgPP.push_back(r.averaged.pp);
        rawPP.push_back(r.unaveraged.pp);
    }
    EXPECT_GT(spread(raw), 0.0);
    // Averaging must at least halve the spread, both for concentration here and for pixel position
    // on the next line.
    EXPECT_GT(spread(raw), 2 * spread(avg));
    EXPECT_GT(spread(rawPP), 2 * spread(avgPP));
    EXPECT_LT(spread(raw), 0.2);   // noisy, not wild
}

TEST(SensorPhysics, FluidsDriftSlowlyWithinPlausibleBounds)
{
    KxuBox box;
    const double c0 = box.fluid(1).concentration();
    // lo and hi start at opposite extremes so that the first sample sets both.
    double lo = 1e9, hi = -1e9, maxStep = 0, prev = c0;
    double tLo = 1e9, tHi = -1e9;
    // Two hours, sampled every minute.
    for (int m = 1; m <= 120; ++m) {
        // 60000 ms make a minute, so the 120 steps cover two hours.
        box.advanceTo(T0 + m * 60000LL);
        const double c = box.fluid(1).concentration();
        const double t = box.fluid(1).temperature();
        lo = std::min(lo, c);
        hi = std::max(hi, c);
        tLo = std::min(tLo, t);
        tHi = std::max(tHi, t);
        // Largest change between successive minutes; the first step is measured from the value the
        // fluid had before any advance.
        maxStep = std::max(maxStep, std::fabs(c - prev));
        prev = c;
    }
    EXPECT_GT(hi - lo, 0.1);     // it moves
    EXPECT_LT(maxStep, 1.0);     // but slowly
    EXPECT_GE(lo, 25.0);
    EXPECT_LE(hi, 35.0);
    EXPECT_GE(tLo, 20.0);
    EXPECT_LE(tHi, 35.0);
    EXPECT_GT(tHi - tLo, 0.1);
}

TEST(SensorPhysics, LongPauseIsCaughtUpQuickly)
{
    KxuBox box;
    box.advanceTo(T0);
    // 30 × 24 × 3600 × 1000 = 2,592,000,000 ms, which is past the range of a 32-bit int, hence the
    // LL. The reading must match the fluid right after this single jump.
    box.advanceTo(T0 + 30LL * 24 * 3600 * 1000);   // a month
    const SensorReading r = box.readings(1).averaged;
    EXPECT_NEAR(r.conc, box.fluid(1).concentration(), 0.1);
}

TEST(SensorPhysics, SensorInAir)
{
    KxuBox box;
    box.setInAir(2, true);
    const SensorReading r = box.readings(2).averaged;
    // In air, pixel position and IoR20 are reported as exactly 1.0 and concentration as -123 or
    // below. Exact comparisons are used because these fixed values are what gets compared.
    EXPECT_EQ(r.pp, 1.0);
    EXPECT_EQ(r.ior20, 1.0);
    EXPECT_LE(r.conc, -123.0);
    EXPECT_GT(r.ftemp, 10.0);   // it still measures temperatures
    // Through the wire, exactly as the program compares them.
    EXPECT_EQ(f4At(ask(box, Cmd::port(2, Cmd::SubFactoryReading), T0), 1), 1.0);
    EXPECT_EQ(f4At(ask(box, Cmd::port(2, Cmd::SubIoR), T0), 1), 1.0);
    EXPECT_LE(f4At(ask(box, Cmd::port(2, Cmd::SubTitration), T0), 1), -123.0);
    // The slope reading of a sensor in air is 1.013 to all seven digits.
    const QByteArray slope = ask(box, Cmd::port(2, Cmd::SubSlopeReading), T0);
    EXPECT_EQ(slope, QByteArray("\x08\x75\x0f\x01", 4));   // 1013000 x 10^1 / 10^7
    EXPECT_NEAR(f4At(slope, 1), 1.013, 1e-12);
    const QByteArray live = ask(box, Cmd::LiveExtended, T0);
    // The extended live reply holds 8-byte values at 76 + 1, 76 + 25 and 76 + 61. They must show
    // the same air values as the port commands above.
    EXPECT_EQ(f8At(live, 76 + 1), 1.0);
    EXPECT_EQ(f8At(live, 76 + 25), 1.0);
    EXPECT_LE(f8At(live, 76 + 61), -123.0);
    // The short live form carries 4-byte values; the one at 24 + 1 must also be exactly 1.0.
    EXPECT_EQ(f4At(ask(box, Cmd::LiveShort, T0), 24 + 1), 1.0);

    // Back in the fluid, the first averages hold no air.
    box.setInAir(2, false);
    // Leaving air must not leave air values in the averages; concentration comes back within the
    // 0.6 used in the first test.
    EXPECT_NEAR(box.readings(2).averaged.conc, box.fluid(2).concentration(), 0.6);
}

// Layout of a TIR reply. Pixel i's curve value is a 4-byte float at byte 4i - 3, so pixel 128 ends
// at byte 512. Its raw count is 16 bits at 2i + 511, so pixel 1 sits at bytes 513–514 and pixel
// 128 at 767–768. The pixel position follows at 769.
struct TirView {
    QByteArray reply;
    double curve(int i) const { return f4At(reply, 4 * i - 3); }
    int raw(int i) const { return int16At(reply, 2 * i + 511); }
    double pixelPos() const { return f4At(reply, 769); }
};

TEST(SensorPhysics, TirCurveHasItsEdgeAtThePixelPosition)
{
    KxuBox box;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const TirView t{ask(box, Cmd::port(p, Cmd::SubTIRCurve), T0)};
        ASSERT_EQ(t.reply.size(), Exchanges::TIRCurve.replyBytes);
        const double pp = t.pixelPos();
        EXPECT_NEAR(pp, box.readings(p).averaged.pp, 1e-4);
        // Pixels from 35 up to five before the edge must be near full intensity, and pixels six or
        // more past it must be below 0.3.
        for (int i = 35; i < pp - 5; ++i)
            EXPECT_NEAR(t.curve(i), 1.0, 0.03) << "pixel " << i;
        for (int i = static_cast<int>(pp) + 6; i <= 125; ++i)
            EXPECT_LT(t.curve(i), 0.3) << "pixel " << i;
        // Half height of the edge within half a pixel of the position.
        int half = 1;
        // Walks up while the next pixel is still above 0.58, so the curve must stay above that
        // from pixel 2 up to the edge. The crossing then lies between half and half + 1, and its
        // midpoint is compared with the pixel position.
        while (half < 128 && t.curve(half + 1) > 0.58)
            ++half;
        EXPECT_NEAR(half + 0.5, pp, 0.8);
        // A smooth edge: the nine-point derivative test of the TIR page passes.
        double fdSum = 0;
        int fdPoints = 0;
        for (int j = 45; j <= 125; ++j) {
            // Least-squares slope over ±4 pixels. The divisor 60 is 2 × (16 + 9 + 4 + 1).
            const double d = (4 * (t.curve(j + 4) - t.curve(j - 4)) + 3 * (t.curve(j + 3) - t.curve(j - 3))
                              + 2 * (t.curve(j + 2) - t.curve(j - 2)) + (t.curve(j + 1) - t.curve(j - 1)))
                / 60;
            // Each slope steeper than -0.03 counts, and it adds how far it falls below -0.02; a
            // slope of -0.05, for example, adds 0.03.
            if (d < -0.03) {
                ++fdPoints;
                fdSum += -0.02 - d;
            }
        }
        EXPECT_GE(fdPoints, 5);
        EXPECT_GT(fdSum, 0.2);
        // Raw counts must lie between 1 and 4095, the range of 12 bits.
        for (int i = 1; i <= 128; ++i) {
            EXPECT_GT(t.raw(i), 0);
            EXPECT_LE(t.raw(i), 4095);
        }
        EXPECT_NEAR(f4At(t.reply, 773), box.readings(p).averaged.ftemp, 1e-4);
        EXPECT_NEAR(f4At(t.reply, 777), box.readings(p).averaged.stemp, 1e-4);
        EXPECT_EQ(int16At(t.reply, 781), box.sensor(p)->optics().ledCode);
        EXPECT_GT(int16At(t.reply, 783), 0);        // integration time
        EXPECT_EQ(int16At(t.reply, 785), 1);        // memory passed
        // QByteArray::mid is 0-based, unlike the 1-based readers, so 794 is the 795th byte. The
        // serial number field must be a full 40 bytes.
        EXPECT_EQ(t.reply.mid(794, 40).trimmed(), box.sensor(p)->record().SerialNumber.trimmed().toLatin1());
        EXPECT_EQ(t.reply.mid(794, 40).size(), 40);
    }
}

TEST(SensorPhysics, TirCurveInAirIsFlat)
{
    KxuBox box;
    box.setInAir(1, true);
    const TirView t{ask(box, Cmd::port(1, Cmd::SubTIRCurve), T0)};
    EXPECT_EQ(t.pixelPos(), 1.0);
    for (int i = 1; i <= 128; ++i)
        EXPECT_NEAR(t.curve(i), 1.0, 0.03) << "pixel " << i;
}

TEST(SensorPhysics, InitialisationReadingsAreTheAirAndDarkCurves)
{
    KxuBox box;
    box.setInAir(1, true);
    // The initialisation readings are requested while the sensor is in air.
    const QByteArray r = ask(box, Cmd::port(1, Cmd::SubInitReadings), T0);
    ASSERT_EQ(r.size(), Exchanges::InitReadings.replyBytes);
    const SensorOptics& o = box.sensor(1)->optics();
    for (int i = 1; i <= 128; ++i) {
        // Each of the 128 pixels may differ from the optics' dark and air counts by up to 15
        // counts.
        EXPECT_NEAR(int16At(r, 2 * i - 1), o.darkCounts[i], 15) << "AirRef2 " << i;   // bytes 1..256
        EXPECT_NEAR(int16At(r, 255 + 2 * i), o.airCounts[i], 15) << "AirRef " << i;  // bytes 257..512
    }
}

TEST(SensorPhysics, IntensityTestOfTheLastAddressedPort)
{
    KxuBox box;
    // Reading port 2's memory makes it the last addressed port, which the intensity test then
    // reports on.
    ask(box, Cmd::port(2, Cmd::SubReadMemory), T0);
    const QByteArray r = ask(box, Cmd::IntensityTest, T0);
    ASSERT_EQ(r.size(), Exchanges::IntensityTest.replyBytes);
    // M(j, i) at byte 2 * ((i - 1) * 8 + j) - 1: band j, LED level i.
    auto m = [&](int j, int i) { return int16At(r, 2 * ((i - 1) * 8 + j) - 1); };
    // M(3, 10), for example, is at byte 2 × (9 × 8 + 3) - 1 = 149. Every band must rise strictly
    // with each LED level step.
    for (int j = 1; j <= 8; ++j)
        for (int i = 2; i <= 10; ++i)
            EXPECT_GT(m(j, i), m(j, i - 1)) << "band " << j << " level " << i;
    EXPECT_GT(m(3, 10), m(8, 10));   // bright left of the edge, dark right of it
}
}
