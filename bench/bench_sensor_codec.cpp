// The work done before every sensor save: refitting the factory curve and
// encoding the record (then decoding it, as every load does).
#include "calibration/CalibrationMath.h"
#include "calibration/RegressionObject.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include <benchmark/benchmark.h>

namespace {

// Every table full, every tagged entry present, two kept entries.
IDChip fullRecord()
{
    IDChip c;
    c.FormatCode = 102;
    c.SerialNumber = QStringLiteral("SN-0042");
    c.Comments = QStringLiteral("bench");
    for (int i = 1; i <= IDChip::AirPoints; ++i) {
        c.AirRef[i] = (i * 517) % 65536;
        c.AirRef2[i] = 65535 - i * 300;
    }
    c.FactoryCoeff = CalConst::DefaultFactoryCurve;
    c.ChemCoeff = {-2010.18537, 1508.016032, 0.5, -0.25};
    c.FTCC2 = 1.5e-7;
    c.ChemName = QStringLiteral("Hydrogen peroxide 30%");
    c.InitDate = QStringLiteral("11/30/2026 9:15 AM");
    c.HeadSensorNum = QStringLiteral("HS-000123");
    c.PartInfoFlag = 1;
    c.ReZeroCoeff = -0.000123;
    c.TitrationAdjust = 0.75;
    c.TitrationValue = 31.2;
    c.RollingAverages = 8;
    c.OptionFlag = 1;
    c.DIOMode19 = 3;
    c.DIOMode20 = 2;
    c.ErrorIgnores = 4;
    c.MixingMode = 1;
    c.ShowIoR = 1;
    c.TempOffset = -0.35;
    c.SlopeOffset = 1.0125;
    c.IoRTimeDelay = 12;
    c.RezeroRef = 1.3325;
    for (int i = 1; i <= IDChip::FactoryPoints; ++i) {
        c.FactoryPP[i] = 35 + 1.8 * i;
        c.FactoryTemp[i] = 15 + 0.37 * i;
        c.FactoryIoR[i] = PixelToIoR(CalConst::DefaultFactoryCurve, c.FactoryPP[i]);
    }
    for (int i = 1; i <= IDChip::ChemPoints; ++i) {
        c.ChemIoR20[i] = 1.333 + 0.004 * i;
        c.ChemConc[i] = 2.5 * i;
    }
    const int kept[] = {40, 7, 1, 2, 3, 4, 5, 200, 3, 9};
    for (size_t k = 0; k < std::size(kept); ++k)
        c.UserBlock[k + 1] = static_cast<uint8_t>(kept[k]);
    return c;
}

void BM_EncodeDecodeFullRecord(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    IDChip record = fullRecord();
    IDChip decoded;
    ByteBuffer memory, reply;
    const QDateTime now = clock.now();
    for (auto _ : state) {
        bool ok = IDChipEncode(record, memory, errors, now);
        ok = IDChipDecode(decoded, memory, reply, 102, errors) && ok;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded.FactoryPP[50]);
    }
    if (!errors.logText().isEmpty())
        state.SkipWithError("codec reported a failure");
}
BENCHMARK(BM_EncodeDecodeFullRecord);

void BM_GetCalCoeff50Points(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    RegressionObject reg(&errors);
    IDChip record = fullRecord();
    for (auto _ : state) {
        GetCalCoeff(record, reg, errors);
        benchmark::DoNotOptimize(record.FactoryCoeff[3]);
    }
    if (!errors.logText().isEmpty())
        state.SkipWithError("fit reported a failure");
}
BENCHMARK(BM_GetCalCoeff50Points);

}

BENCHMARK_MAIN();
