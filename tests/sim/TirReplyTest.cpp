// The TIR curve (port+15, 834 bytes) and the intensity test (command 12,
// 160 bytes), read field by field the way the TIR page reads them, and
// analysed the way it analyses a curve: a bright reference window, a dark
// region beyond the edge, a first derivative whose minimum is the edge.
#include "ControlCommands.h"
#include "SimTestSupport.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace simtest;

namespace {
constexpr qint64 T0 = 100000;
constexpr int B1 = 35, B4 = 125;   // the box's light-adjustment and algorithm window bounds

// The reply as the TIR page decodes it (1-based byte positions).
struct Tir {
    std::array<double, 129> curve{}, deriv{};
    std::array<int, 129> raw{};
    double pixelPos = 0, fluidTemp = 0, sensorTemp = 0;
    int ledCode = 0, intTime = 0, memStatus = 0;
    QByteArray serial;

    explicit Tir(const QByteArray& r)
    {
        EXPECT_EQ(r.size(), Exchanges::TIRCurve.replyBytes);
        if (r.size() != Exchanges::TIRCurve.replyBytes)
            return;
        for (int i = 1; i <= 128; ++i) {
            curve[i] = f4At(r, 4 * i - 3);
            raw[i] = int16At(r, 2 * i + 511);
        }
        pixelPos = f4At(r, 769);
        fluidTemp = f4At(r, 773);
        sensorTemp = f4At(r, 777);
        ledCode = int16At(r, 781);
        intTime = int16At(r, 783);
        memStatus = int16At(r, 785);
        serial = r.mid(794, 40);
        // First derivative: central differences, the nine-point slope at 31..119.
        for (int i = 2; i <= 127; ++i)
            deriv[i] = (curve[i + 1] - curve[i - 1]) * 0.5;
        for (int i = 31; i <= 119; ++i)
            deriv[i] = (4 * (curve[i + 4] - curve[i - 4]) + 3 * (curve[i + 3] - curve[i - 3])
                        + 2 * (curve[i + 2] - curve[i - 2]) + (curve[i + 1] - curve[i - 1]))
                / 60;
    }
};

int roundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// Everything the TIR page would conclude from a curve in liquid.
void expectEdgeAtPixelPos(const Tir& t)
{
    const double pp = t.pixelPos;
    ASSERT_GT(pp, B1 + 5);
    ASSERT_LT(pp, B4 - 6);
    // Bright reference window: mean about 1, little ripple.
    double sum = 0, hi = 0, lo = 5000;
    const int last = roundEven(pp) - 5;
    for (int i = B1; i <= last; ++i) {
        sum += t.curve[i];
        hi = std::max(hi, t.curve[i]);
        lo = std::min(lo, t.curve[i]);
    }
    const double brightness = sum / (last - B1 + 1);
    EXPECT_NEAR(brightness, 1.0, 0.03);
    EXPECT_LT((hi - lo) / brightness, 0.05);
    // Dark and flat beyond the edge.
    double darkHi = 0, darkLo = 5;
    for (int i = roundEven(pp) + 5; i <= B4; ++i) {
        darkHi = std::max(darkHi, t.curve[i]);
        darkLo = std::min(darkLo, t.curve[i]);
    }
    EXPECT_LT(darkHi, 0.25);
    EXPECT_GT(darkLo, 0.0);
    EXPECT_LT(darkHi - darkLo, 0.05);
    // The derivative's minimum is the edge, deep enough for the threshold
    // line and inside the derivative zoom's range.
    int at = B1;
    for (int j = B1; j <= B4; ++j)
        if (t.deriv[j] < t.deriv[at])
            at = j;
    EXPECT_LE(std::abs(at - pp), 1.0);
    EXPECT_LT(t.deriv[at], -0.045);
    EXPECT_GT(t.deriv[at], -0.12);
    // The edge test: "Great Algo Input", every counted point near the edge.
    double fdSum = 0;
    int fdPoints = 0;
    for (int j = B1; j <= B4; ++j)
        if (t.deriv[j] < -0.03) {
            ++fdPoints;
            fdSum += -0.02 - t.deriv[j];
            EXPECT_LE(std::abs(j - pp), 6.0) << "pixel " << j;
        }
    EXPECT_GE(fdPoints, 5);
    EXPECT_GT(fdSum, 0.2);
}

TEST(TirReply, LayoutCarriesThePortsValues)
{
    KxuBox box;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const Tir t(ask(box, Cmd::port(p, Cmd::SubTIRCurve), T0));
        const SensorReading r = box.readings(p).averaged;
        EXPECT_NEAR(t.pixelPos, r.pp, 1e-5 * r.pp);
        EXPECT_NEAR(t.fluidTemp, r.ftemp, 1e-5 * r.ftemp);
        EXPECT_NEAR(t.sensorTemp, r.stemp, 1e-5 * r.stemp);
        EXPECT_EQ(t.ledCode, box.sensor(p)->optics().ledCode);
        EXPECT_EQ(t.intTime, box.sensor(p)->optics().intTime);
        EXPECT_EQ(t.memStatus, 1);
        EXPECT_EQ(t.serial, box.sensor(p)->record().SerialNumber.toLatin1().leftJustified(40, ' '));
        for (int i = 1; i <= 128; ++i) {
            EXPECT_GT(t.raw[i], 0) << i;
            EXPECT_LE(t.raw[i], 4095) << i;
        }
    }
    // Bytes 787..794 are free.
    EXPECT_EQ(ask(box, Cmd::port(1, Cmd::SubTIRCurve), T0).mid(786, 8), QByteArray(8, 0));
}

// The edge wherever the fluid puts it, on every calibrated head.
TEST(TirReply, RealEdgeAtThePixelPosition)
{
    for (int p = 1; p <= 3; ++p)
        for (double conc : {0.0, 12.0, 30.0, 50.0}) {
            SCOPED_TRACE(p);
            SCOPED_TRACE(conc);
            KxuBox box;
            runControl(box, QStringLiteral("fluid %1 conc=%2 temp=25 drift=off").arg(p).arg(conc));
            box.advanceTo(T0 + 60000);
            const Tir t(ask(box, Cmd::port(p, Cmd::SubTIRCurve), T0 + 60000));
            expectEdgeAtPixelPos(t);
        }
}

// After the program's initialisation in air, the curve is normalised by the
// new reference: still about 1 in air and with its edge in liquid.
TEST(TirReply, NormalisedByTheInitialisationInTheMemory)
{
    KxuBox box;
    box.setInAir(1, true);
    const QByteArray init = ask(box, Cmd::port(1, Cmd::SubInitReadings), T0);
    ASSERT_EQ(init.size(), Exchanges::InitReadings.replyBytes);
    ByteBuffer image = toImage(ask(box, Cmd::port(1, Cmd::SubReadMemory), T0));
    // AirRef2 (bytes 299..554) from reply bytes 1..256, AirRef (43..298) from 257..512.
    for (int i = 1; i <= 128; ++i) {
        for (int b = 0; b < 2; ++b) {
            image(299 + 2 * (i - 1) + b) = static_cast<uint8_t>(init[2 * i - 2 + b]);
            image(43 + 2 * (i - 1) + b) = static_cast<uint8_t>(init[254 + 2 * i + b]);
        }
    }
    ASSERT_EQ(writeImage(box, 1, image, T0), QByteArray("Proceed!") + KxuBox::confirmText(1));
    const Tir air(ask(box, Cmd::port(1, Cmd::SubTIRCurve), T0 + 1));
    EXPECT_EQ(air.pixelPos, 1.0);
    for (int i = 1; i <= 128; ++i)
        EXPECT_NEAR(air.curve[i], 1.0, 0.03) << i;
    box.setInAir(1, false);
    box.advanceTo(T0 + 30000);
    expectEdgeAtPixelPos(Tir(ask(box, Cmd::port(1, Cmd::SubTIRCurve), T0 + 30000)));
}

// In air: pixel position exactly 1.0, a flat curve, no edge for the test.
TEST(TirReply, AirIsFlat)
{
    for (int p : {1, 2, 3, 4}) {
        SCOPED_TRACE(p);
        KxuBox box;
        box.plug(4);   // a new head: no air reference in its memory yet
        box.setInAir(p, true);
        const Tir t(ask(box, Cmd::port(p, Cmd::SubTIRCurve), T0));
        EXPECT_EQ(t.pixelPos, 1.0);
        for (int i = 1; i <= 128; ++i)
            EXPECT_NEAR(t.curve[i], 1.0, 0.02) << i;
        double sum = 0;
        for (int i = B1; i <= B4; ++i)
            sum += t.curve[i];
        EXPECT_NEAR(sum / (B4 - B1 + 1), 1.0, 0.01);
        for (int j = B1; j <= B4; ++j)
            EXPECT_GT(t.deriv[j], -0.03) << j;
    }
}

TEST(TirReply, EmptyPortAndFailedMemory)
{
    KxuBox box;
    EXPECT_EQ(ask(box, Cmd::port(4, Cmd::SubTIRCurve), T0), QByteArray(1, char(Cmd::NoSensorMarker)));
    writeImage(box, 2, ByteBuffer(), T0);   // a memory that reads as nothing
    const Tir t(ask(box, Cmd::port(2, Cmd::SubTIRCurve), T0 + 1));
    EXPECT_EQ(t.memStatus, 0);
    EXPECT_EQ(t.serial, QByteArray(40, ' '));
}

// Command 12: M(j, i) at byte 2 ((i - 1) 8 + j) - 1, band j of 16 pixels at
// LED level i tenths; the counts are those of the curve's raw data.
TEST(IntensityReply, LayoutAndCounts)
{
    KxuBox box;
    runControl(box, QStringLiteral("fluid 2 drift=off"));
    box.advanceTo(T0);
    const Tir t(ask(box, Cmd::port(2, Cmd::SubTIRCurve), T0));
    const QByteArray r = ask(box, Cmd::IntensityTest, T0);
    ASSERT_EQ(r.size(), Exchanges::IntensityTest.replyBytes);
    auto m = [&](int j, int i) { return int16At(r, 2 * ((i - 1) * 8 + j) - 1); };
    const SensorOptics& o = box.sensor(2)->optics();
    for (int j = 1; j <= 8; ++j) {
        SCOPED_TRACE(j);
        double raw = 0, dark = 0;
        for (int p = 16 * (j - 1) + 1; p <= 16 * j; ++p) {
            raw += t.raw[p];
            dark += o.darkCounts[p];
        }
        raw /= 16;
        dark /= 16;
        EXPECT_NEAR(m(j, 10), raw, 4);   // full drive: the curve's own counts
        for (int i = 1; i <= 10; ++i)
            EXPECT_NEAR(m(j, i), dark + (m(j, 10) - dark) * i / 10.0, 1.0) << "level " << i;
    }
}
}
