/*
 * Simulates one sensor head. setImage decodes the memory image into the record and picks the
 * factory and chemistry curves. measure runs once per cycle: it steps the head temperature and
 * adds a noisy sample to a bounded history. The reading functions turn that history into the
 * values the box reports, using the calibration in the record. Raw pixel counts, reference
 * readings and the intensity table are modelled from the optics, with the light edge at the latest
 * pixel position; averaged, unaveraged and slopeReading give default values until measure has run
 * once.
 */
#include "SensorModel.h"
#include "calibration/CalibrationMath.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "link/Codecs.h"
#include "sensor/IDChipCodec.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr double SlopePivot = 1.333;          // IoR@20 the slope factor turns about
constexpr double HeadWarming = 1.5;           // °C the electronics warm the head above the fluid
constexpr double HeadTempTauS = 120;
constexpr double AirProbeBelowHead = 0.8;     // °C, the fluid probe in air reads a little below the head
constexpr int MaxCount = 4095;                // 12-bit converter

bool decodeImage(const ByteBuffer& image, IDChip& record)
{
    // Each decode gets its own clock, error reporter and scratch buffer.
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("kxu-sim"), clock);
    ByteBuffer scratch;
    // The format code in byte 2 picks the decoder. 101 and 201 are decoded as 102 on a copy with
    // that byte rewritten, and 35 and 30 with the 35 layout. Any other code leaves an initialised
    // record and counts as invalid.
    const int code = image(2);
    if (code == 102)
        return IDChipDecode(record, image, scratch, 102, errors);
    if (code == 101 || code == 201) {
        ByteBuffer as102 = image;
        as102(2) = 102;
        return IDChipDecode(record, as102, scratch, 102, errors);
    }
    if (code == 35 || code == 30)
        return IDChipDecode(record, image, scratch, 35, errors);
    IDChipInit(record);
    return false;
}

bool allZero(const std::array<double, 4>& c)
{
    return std::all_of(c.begin(), c.end(), [](double v) { return v == 0; });
}

double poly(const std::array<double, 4>& c, double x) { return c[0] + x * (c[1] + x * (c[2] + x * c[3])); }

QByteArray field20(const QString& text) { return toSingleByte(text).left(20).leftJustified(20, ' '); }
}

SensorModel::SensorModel(const SensorOptics& optics, const ByteBuffer& image) : optics_(optics)
{
    setImage(image);
}

void SensorModel::setImage(const ByteBuffer& image)
{
    image_ = image;
    valid_ = decodeImage(image_, record_);
    // This also resets a record that a failed decode may have partly filled.
    if (!valid_)
        IDChipInit(record_);
    // An all-zero coefficient set is replaced by the default curve.
    factoryCurve_ = allZero(record_.FactoryCoeff) ? CalConst::DefaultFactoryCurve : record_.FactoryCoeff;
    chemCurve_ = allZero(record_.ChemCoeff) ? CalConst::DefaultChemCurve : record_.ChemCoeff;
}

QByteArray SensorModel::serialText() const
{
    return valid_ ? field20(record_.SerialNumber) : QByteArray(20, ' ');
}

QByteArray SensorModel::secondText() const
{
    if (!valid_)
        return QByteArray(20, ' ');
    // Format 102 gives its comments as the second text; the other formats give the head part
    // number.
    return field20(record_.FormatCode == 102 ? record_.Comments : record_.HeadPartNum);
}

uint8_t SensorModel::terminalMode19() const { return static_cast<uint8_t>(record_.DIOMode19 & 255); }
uint8_t SensorModel::terminalMode20() const { return static_cast<uint8_t>(record_.DIOMode20 & 255); }

void SensorModel::setInAir(bool air)
{
    // Moving into or out of air drops the history, so an average never mixes air and fluid
    // samples.
    if (air != inAir_)
        history_.clear();
    inAir_ = air;
}

int SensorModel::averagingWindow() const
{
    // A record without a positive averaging count uses the default, and the window is never longer
    // than the history kept.
    const int n = record_.RollingAverages > 0 ? record_.RollingAverages : DefaultAverages;
    return std::min(n, HistoryCycles);
}

void SensorModel::measure(const FluidModel& fluid, SimRandom& rng)
{
    const double target = inAir_ ? SensorSignal::AmbientTemp : fluid.temperature() + HeadWarming;
    // On the first cycle the head starts at its target instead of warming up from nothing.
    if (!warmedUp_) {
        sensorTemp_ = target;
        warmedUp_ = true;
    }
    // A first-order lag: each cycle closes a share 1 - exp(-CycleSeconds / 120) of the gap, about
    // CycleSeconds / 120 for short cycles.
    sensorTemp_ += (target - sensorTemp_) * (1 - std::exp(-CycleSeconds / HeadTempTauS));

    Sample s;
    s.stemp = sensorTemp_ + rng.gauss(optics_.tempNoise);
    if (inAir_) {
        s.pp = SensorSignal::AirPixel;
        s.ftemp = sensorTemp_ - AirProbeBelowHead + rng.gauss(optics_.tempNoise);
    } else {
        // The optics see the fluid's index shifted by the fluid and head temperature coefficients
        // about 20 °C; a fluid coefficient of 1e-4 with the fluid at 30 °C adds 0.001.
        const double seen = fluid.ior() + optics_.fluidTempCoeff * (fluid.temperature() - 20.0)
            - optics_.sensorTempCoeff * (sensorTemp_ - 20.0);
        s.pp = IoRToPixel(optics_.curve, seen) + rng.gauss(optics_.ppNoise);
        s.ftemp = fluid.temperature() + rng.gauss(optics_.tempNoise);
    }
    history_.push_back(s);
    // At most HistoryCycles samples are kept, the newest at the back.
    while (static_cast<int>(history_.size()) > HistoryCycles)
        history_.pop_front();
}

SensorModel::Sample SensorModel::latest() const { return history_.back(); }

SensorModel::Sample SensorModel::mean() const
{
    // The newest n samples are averaged, n being the window but no more than the samples there
    // are.
    const int n = std::min(averagingWindow(), static_cast<int>(history_.size()));
    Sample m{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const Sample& s = history_[history_.size() - 1 - k];
        m.pp += s.pp;
        m.ftemp += s.ftemp;
        m.stemp += s.stemp;
    }
    m.pp /= n;
    m.ftemp /= n;
    m.stemp /= n;
    return m;
}

// The rate term of the fluid temperature (as the temperature-compensation
// wizard computes it) from five fluid temperatures one second apart.
double SensorModel::rateTerm() const
{
    // step is the number of cycles in one second. At 0.1 s a cycle it is 10, so d takes the
    // samples 40, 30, 20, 10 and 0 cycles back, oldest first. Until more than four seconds are
    // kept, all five are the newest sample.
    const int step = static_cast<int>(std::lround(1.0 / CycleSeconds));
    const int n = static_cast<int>(history_.size());
    double d[5];
    for (int k = 0; k < 5; ++k)
        d[k] = n > 4 * step ? history_[n - 1 - (4 - k) * step].ftemp : history_.back().ftemp;
    return TempCompensation::rateTerm(TempCompensation::fluidRate(d));
}

TempCompensation::Coeffs SensorModel::trueCompensation() const
{
    TempCompensation::Coeffs k;
    // The compensation that matches the model: the fluid's own dn/dT plus the optical fluid
    // coefficient, the head coefficient, and the fluid's second-order term.
    k.ftcc1 = FluidModel::DnDt + optics_.fluidTempCoeff;
    k.stcc1 = optics_.sensorTempCoeff;
    k.ftcc2 = FluidModel::D2nDt2;
    k.ftcc3 = 0;
    return k;
}

SensorReading SensorModel::derive(const Sample& s, bool applySlope) const
{
    SensorReading r;
    // The record's temperature offset is applied before compensation, so it also feeds the IoR@20.
    r.ftemp = s.ftemp + record_.TempOffset;
    r.stemp = s.stemp;
    // In air, fixed values stand in for every optical reading; only the temperatures come from the
    // sample.
    if (inAir_) {
        r.pp = SensorSignal::AirPixel;
        r.ior = SensorSignal::AirIoR;
        r.ior20 = SensorSignal::AirIoR;
        r.conc = SensorSignal::AirConcentration;
        return r;
    }
    r.pp = s.pp;
    // The chain runs from pixel to IoR by the factory curve, then temperature compensation to 20
    // °C, the re-zero offset, the slope about 1.333, and finally concentration from the chemistry
    // curve less the titration adjustment.
    r.ior = PixelToIoR(factoryCurve_, s.pp);
    const TempCompensation::Coeffs k{record_.FTCC1, record_.STCC1, record_.FTCC2, record_.FTCC3};
    double ior20 = TempCompensation::compensate(r.ior, r.ftemp, r.stemp, rateTerm(), k);
    ior20 -= record_.ReZeroCoeff;
    // A zero slope offset counts as 1; a slope of 1.01 takes 1.3430 to 1.333 + 0.0100 × 1.01 =
    // 1.3431.
    const double slope = record_.SlopeOffset != 0 ? record_.SlopeOffset : 1.0;
    if (applySlope)
        ior20 = SlopePivot + (ior20 - SlopePivot) * slope;
    r.ior20 = ior20;
    // When ShowIoR is set, no concentration is given.
    r.conc = record_.ShowIoR != 0 ? SensorSignal::NoConcentration : poly(chemCurve_, ior20) - record_.TitrationAdjust;
    return r;
}

SensorReading SensorModel::averaged() const
{
    return history_.empty() ? SensorReading() : derive(mean(), true);
}

SensorReading SensorModel::unaveraged() const
{
    return history_.empty() ? SensorReading() : derive(latest(), true);
}

double SensorModel::slopeReading() const
{
    if (history_.empty())
        return 0;
    if (inAir_)
        return SensorSignal::AirSlopeReading;
    // This is the averaged IoR@20 before the slope is applied.
    return derive(mean(), false).ior20;
}

double SensorModel::reflectedShare(int pixel, double edge) const
{
    if (inAir_)
        return 1.0;
    const double lo = optics_.liquidLevel;
    // A logistic step from 1 (all light back) before the edge down to liquidLevel beyond it; at
    // the edge pixel the share is midway, (1 + liquidLevel) / 2.
    return lo + (1 - lo) / (1 + std::exp((pixel - edge) / optics_.edgeWidth));
}

int SensorModel::rawCount(int pixel, double edge, double ledShare, SimRandom* rng) const
{
    const double dark = optics_.darkCounts[pixel];
    // Counts run from the dark level with no light to the air count at full light, scaled by the
    // reflected share and the LED share, then rounded and clamped to 0..4095.
    double v = dark + (optics_.airCounts[pixel] - dark) * reflectedShare(pixel, edge) * ledShare;
    // Without rng the count carries no noise, which is how intensityTest uses it.
    if (rng)
        v += rng->gauss(optics_.countNoise);
    return std::clamp(static_cast<int>(std::lround(v)), 0, MaxCount);
}

TirSnapshot SensorModel::tirCurve(SimRandom& rng) const
{
    TirSnapshot t;
    // With no sample yet the edge is at 0, so every pixel lies beyond it.
    const double edge = history_.empty() ? 0 : latest().pp;
    for (int i = 1; i <= SensorOptics::Pixels; ++i) {
        t.raw[i] = rawCount(i, edge, 1.0, &rng);
        // Normalised to the air reference of the memory, dark counts taken
        // off both: 1 where all the light comes back, the liquid's share
        // beyond the edge. A memory without a usable reference (a new head)
        // is normalised to the head as it was built.
        double ref = optics_.airCounts[i], dark = optics_.darkCounts[i];
        if (record_.AirRef[i] > 0) {
            ref = record_.AirRef[i];
            // AirRef2 serves as the dark level only when it is at least 0 and below AirRef;
            // otherwise the dark level is 0.
            dark = record_.AirRef2[i] >= 0 && record_.AirRef2[i] < record_.AirRef[i] ? record_.AirRef2[i] : 0;
        }
        // The divisor is at least 1, so a reference equal to its dark level cannot divide by zero;
        // raw 2000, dark 100 and reference 3900 give 0.5.
        t.curve[i] = (t.raw[i] - dark) / std::max(ref - dark, 1.0);
    }
    const SensorReading avg = averaged();
    t.pixelPos = avg.pp;
    t.fluidTemp = avg.ftemp;
    t.sensorTemp = avg.stemp;
    t.ledCode = optics_.ledCode;
    t.intTime = optics_.intTime;
    // memStatus is 1 for a decoded memory and 0 otherwise.
    t.memStatus = valid_ ? 1 : 0;
    t.serial = valid_ ? toSingleByte(record_.SerialNumber).left(40).leftJustified(40, ' ') : QByteArray(40, ' ');
    return t;
}

InitReadings SensorModel::initReadings(SimRandom& rng) const
{
    InitReadings r;
    const double edge = history_.empty() ? 0 : latest().pp;
    for (int i = 1; i <= SensorOptics::Pixels; ++i) {
        r.airRef[i] = rawCount(i, edge, 1.0, &rng);
        // The second reference is the dark level with noise; the first is the counts at the
        // present edge.
        r.airRef2[i] = std::clamp(static_cast<int>(std::lround(optics_.darkCounts[i] + rng.gauss(optics_.countNoise))),
                                  0, MaxCount);
    }
    return r;
}

IntensityTable SensorModel::intensityTest() const
{
    IntensityTable m{};
    const double edge = history_.empty() ? 0 : latest().pp;
    for (int level = 1; level <= 10; ++level)
        for (int band = 1; band <= 8; ++band) {
            double sum = 0;
            // Each band averages 16 neighbouring pixels, from band 1 with pixels 1-16 to band 8
            // with pixels 113-128. The LED share is level / 10, so level 10 is full light.
            for (int p = 16 * (band - 1) + 1; p <= 16 * band; ++p)
                sum += rawCount(p, edge, level / 10.0, nullptr);
            m[band][level] = static_cast<int>(std::lround(sum / 16));
        }
    return m;
}
