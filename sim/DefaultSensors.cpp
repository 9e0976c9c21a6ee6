/*
 * Supplies the default box's sensor data: the process fluid each port starts in and, for each
 * head, its ID-chip record and memory image. Heads are read from the Heads table. record turns a
 * calibrated head into an IDChip whose factory points are computed from the head's SensorOptics,
 * and image encodes that record with the fixed calibration time. Head 4 is the exception: its
 * image is written byte by byte with only manufacturing text.
 */
#include "DefaultSensors.h"
#include "SensorOptics.h"
#include "calibration/CalibrationMath.h"
#include "calibration/RegressionObject.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "link/Codecs.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <cmath>

namespace {
// One head's fixed data; mode19 and mode20 go to the record's DIO modes.
struct Head {
    const char* serial;
    const char* comment;
    const char* sensorNum;
    const char* lot;
    const char* mfgDate;
    double ftcc1;              // as calibrated (head 2 kept the default)
    double ftcc2;
    double drift;              // RIU the optics moved since the factory calibration
    bool showIoR;
    int16_t rollingAverages;
    int16_t mode19, mode20;
};
constexpr Head Heads[] = {
    {"RX4-2408-0117", "Bath 1 supply", "H24-0117", "L2408A", "2024-08-14", -0.0001, -1.0e-6, 0.00012, false, 10, 2, 0},
    {"RX4-2408-0123", "Rinse tank 2", "H24-0123", "L2408A", "2024-08-14", -0.00004, 0, 0, false, 5, 0, 3},
    {"RX4-2411-0342", "Slurry return", "H24-0342", "L2411C", "2024-11-05", -0.0001, -1.0e-6, 0, true, 0, 0, 0},
    {"", "", "H25-0409", "L2502B", "2025-02-19", 0, 0, 0, false, 0, 0, 0},
};
constexpr const char* PartNum = "SHX-100-0410";
constexpr const char* MfgComments = "Sapphire prism, FKM seal, 3 m cable";
constexpr const char* ChemicalName = "H2O2 in DI water";

// Reference fluids of the factory calibration: IoR@20 and the bench temperature.
constexpr double FactoryIoR20[] = {1.3330, 1.3420, 1.3550, 1.3700, 1.3850, 1.4000};
// Bench temperatures, paired index by index with FactoryIoR20.
constexpr double FactoryTemp[] = {21.40, 21.62, 21.85, 22.10, 22.31, 22.55};
// Chemical calibration: concentrations of the standards, %.
constexpr double ChemStandards[] = {0, 10, 20, 30, 40, 50};

// Every encoded image carries this calibration time.
const QDateTime CalibratedAt(QDate(2024, 8, 20), QTime(9, 41));

// Wraps any n onto the four heads: n=5 gives (4+256)%4=0, which is head 1, and n=0 gives 255%4=3,
// which is head 4. The added 256 keeps the operand non-negative down to n=-255.
const Head& head(int n) { return Heads[(n - 1 + 4 * 64) % 4]; }

// Writes text into image bytes pos..pos+length-1, cut to length and padded with spaces: "L2408A"
// in 8 bytes becomes "L2408A" followed by two spaces.
void putText(ByteBuffer& image, int pos, int length, const char* text)
{
    const QByteArray t = QByteArray(text).left(length).leftJustified(length, ' ');
    for (int k = 0; k < length; ++k)
        image(pos + k) = static_cast<uint8_t>(t[k]);
}
}

namespace DefaultSensors {

bool fittedAtStart(int port) { return port >= 1 && port <= 3; }

// Ports other than 1..3 take the default case, and fields not set here keep FluidSpec's defaults.
FluidSpec fluid(int port)
{
    FluidSpec f;
    switch (port) {
    case 1:
        f.concMean = 31.0;
        f.tempMean = 27.0;
        break;
    case 2:
        f.concMean = 12.0, f.concMin = 8.0, f.concMax = 16.0;
        f.tempMean = 24.0, f.tempSpread = 3.0;
        break;
    case 3:
        f.concMean = 28.0;
        f.tempMean = 30.0, f.tempMin = 24.0, f.tempMax = 35.0;
        break;
    default:
        f.concMean = 30.0;
        f.tempMean = 26.0;
        break;
    }
    return f;
}

IDChip record(int n)
{
    const Head& h = head(n);
    const SensorOptics optics = SensorOptics::forHead(n);
    IDChip r;
    IDChipInit(r);
    // The record's point arrays are filled from index 1, hence the i+1 used below.
    r.FormatCode = 102;
    r.SerialNumber = QString::fromLatin1(h.serial);
    r.Comments = QString::fromLatin1(h.comment);
    r.HeadSensorNum = QString::fromLatin1(h.sensorNum);
    r.HeadLotNum = QString::fromLatin1(h.lot);
    r.HeadMfgDate = QString::fromLatin1(h.mfgDate);
    r.HeadPartNum = QString::fromLatin1(PartNum);
    r.HeadMfgComments = QString::fromLatin1(MfgComments);
    r.PartInfoFlag = 1;
    r.PartNumber = QString::fromLatin1(PartNum);
    r.InitDate = QStringLiteral("8/20/2024 9:12 AM");
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        r.AirRef[i] = optics.airCounts[i];
        r.AirRef2[i] = optics.darkCounts[i];
    }

    // Factory calibration: the head's optics as they were on the bench (the
    // optics have moved by `drift` since; the rezero offset takes it out).
    r.FTCC1 = h.ftcc1;
    r.FTCC2 = h.ftcc2;
    r.STCC1 = optics.sensorTempCoeff;
    // The bench curve is the current curve with the drift taken off its first coefficient, and the
    // rezero offset undoes that shift.
    std::array<double, 4> bench = optics.curve;
    bench[0] -= h.drift;
    r.ReZeroCoeff = -h.drift;
    for (int i = 0; i < 6; ++i) {
        // The factory PP is what the head read at the bench temperature. For the first point
        // d=1.40: IoR@20 plus the fluid's first- and second-order temperature terms and the head's
        // own fluid coefficient, mapped to a pixel and rounded to 4 decimals.
        const double d = FactoryTemp[i] - 20.0;
        const double iorAtTemp = FactoryIoR20[i] + FluidModel::DnDt * d + FluidModel::D2nDt2 * d * d
            + optics.fluidTempCoeff * d;   // what the head saw on the bench
        r.FactoryIoR[i + 1] = FactoryIoR20[i];
        r.FactoryTemp[i + 1] = FactoryTemp[i];
        r.FactoryPP[i + 1] = std::round(IoRToPixel(bench, iorAtTemp) * 1e4) / 1e4;
    }

    r.ShowIoR = h.showIoR ? 1 : 0;
    // IoR-only heads get an IoR output range. The others get the H2O2 chemical calibration, with
    // IoR@20 for each standard rounded to 6 decimals.
    if (h.showIoR) {
        r.AOIoRLow = 1.33;
        r.AOIoRHigh = 1.37;
    } else {
        r.ChemName = QString::fromLatin1(ChemicalName);
        for (int i = 0; i < 6; ++i) {
            r.ChemConc[i + 1] = ChemStandards[i];
            r.ChemIoR20[i + 1] = std::round(FluidModel::H2O2IoR20(ChemStandards[i]) * 1e6) / 1e6;
        }
        r.AOConcLow = 0;
        r.AOConcHigh = 50;
    }
    r.RollingAverages = h.rollingAverages;
    r.DIOMode19 = h.mode19;
    r.DIOMode20 = h.mode20;
    // The limits and delay are set only when mode 19 is 2.
    if (h.mode19 == 2) {
        r.Clow19 = 27;
        r.Chigh19 = 35;
        r.DoutDelay19 = 3;
    }

    SystemClock clock;
    ErrorReporter errors(QStringLiteral("kxu-sim"), clock);
    RegressionObject reg;
    // The coefficients are derived from the points filled in above, using a fresh regression
    // object.
    GetConcCalCoeff(r, reg, errors);
    GetCalCoeff(r, reg, errors);
    return r;
}

ByteBuffer image(int n)
{
    ByteBuffer image;
    // Head 4's image holds layout code 35 at byte 2 and its text fields in consecutive ranges:
    // bytes 3-22, 23-30, 31-45, 46-70 and 71-120.
    if (n == 4) {
        // A new head: only the manufacturing data (layout 35).
        const Head& h = head(n);
        image(2) = 35;
        putText(image, 3, 20, PartNum);
        putText(image, 23, 8, h.lot);
        putText(image, 31, 15, h.sensorNum);
        putText(image, 46, 25, h.mfgDate);
        putText(image, 71, 50, MfgComments);
        return image;
    }
    IDChip r = record(n);
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("kxu-sim"), clock);
    IDChipEncode(r, image, errors, CalibratedAt);
    return image;
}

}
