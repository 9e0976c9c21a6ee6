#pragma once
#include "FluidModel.h"
#include "SensorOptics.h"
#include "SensorReading.h"
#include "SimRandom.h"
#include "TempCompensation.h"
#include "core/ByteBuffer.h"
#include "sensor/IDChip.h"
#include <QByteArray>
#include <deque>

// One sensor head on a port: its 2048-byte memory and its optics. Every
// measurement cycle it looks at the fluid (or the air); what it reports is
// worked out from the calibration in its own memory, so a new memory image
// changes the readings from the next request on.
class SensorModel {
public:
    static constexpr double CycleSeconds = 0.25;   // one measurement
    static constexpr int DefaultAverages = 4;      // when the memory asks for none
    static constexpr int HistoryCycles = 128;      // longest rolling average

    SensorModel(const SensorOptics& optics, const ByteBuffer& image);

    const ByteBuffer& image() const { return image_; }
    void setImage(const ByteBuffer& image);
    // The image decodes as a sensor record (layout 102, or 35 for a new head).
    // Images marked 101 or 201 are read as layout 102: the head's own
    // firmware knows those formats, only the program does not.
    bool imageValid() const { return valid_; }
    // The memory holds a calibration (not only a new head's manufacturing data).
    bool calibrated() const { return valid_ && record_.FormatCode == 102; }
    const IDChip& record() const { return record_; }
    // 20 characters each: the serial number and the comment of the memory.
    QByteArray serialText() const;
    QByteArray secondText() const;
    // Terminal modes of terminal 19 and 20 as the memory sets them.
    uint8_t terminalMode19() const;
    uint8_t terminalMode20() const;

    void setInAir(bool air);
    bool inAir() const { return inAir_; }
    const SensorOptics& optics() const { return optics_; }

    // One measurement cycle against the fluid on the port.
    void measure(const FluidModel& fluid, SimRandom& rng);
    // Forget the measurements (a head put into another medium starts afresh).
    void resetHistory() { history_.clear(); }

    SensorReading averaged() const;
    SensorReading unaveraged() const;
    // IoR@20 as averaged, without the slope factor of the memory.
    double slopeReading() const;
    // The coefficients that would compensate this head exactly in its fluid
    // (the fluid's own temperature behaviour, the prism's and the optics').
    TempCompensation::Coeffs trueCompensation() const;

    TirSnapshot tirCurve(SimRandom& rng) const;
    InitReadings initReadings(SimRandom& rng) const;
    IntensityTable intensityTest() const;

    int averagingWindow() const;

private:
    struct Sample {
        double pp, ftemp, stemp;
    };
    SensorReading derive(const Sample& s, bool applySlope) const;
    Sample mean() const;
    Sample latest() const;
    double rateTerm() const;
    double reflectedShare(int pixel, double edge) const;
    int rawCount(int pixel, double edge, double ledShare, SimRandom* rng) const;

    SensorOptics optics_;
    ByteBuffer image_;
    IDChip record_;
    bool valid_ = false;
    std::array<double, 4> factoryCurve_{};
    std::array<double, 4> chemCurve_{};
    bool inAir_ = false;
    double sensorTemp_ = 0;
    bool warmedUp_ = false;
    std::deque<Sample> history_;
};
