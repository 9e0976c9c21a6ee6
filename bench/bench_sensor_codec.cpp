// The work done before every sensor save: refitting the factory curve and
// encoding the record (then decoding it, as every load does).
#include "calibration/CalibrationMath.h"
#include "calibration/RegressionObject.h"
#include "core/ByteBuffer.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "SensorImages.h"
#include <benchmark/benchmark.h>

namespace {

// Times one encode of the filled record into a byte buffer and one decode of that buffer into a
// second record. The same buffers are reused on every iteration.
void BM_EncodeDecodeFullRecord(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    IDChip record = SensorImages::filledRecord();
    IDChip decoded;
    ByteBuffer memory, reply;
    // Taken once, so every encode gets the same time stamp and the loop never times a clock read.
    const QDateTime now = clock.now();
    for (auto _ : state) {
        bool ok = IDChipEncode(record, memory, errors, now);
        // The decode runs even when the encode failed, and ok stays true only if both succeed.
        ok = IDChipDecode(decoded, memory, reply, 102, errors) && ok;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(decoded.FactoryPP[50]);
    }
    // Any logged text after the loop fails the whole run instead of reporting its time.
    if (!errors.logText().isEmpty())
        state.SkipWithError("codec reported a failure");
}
BENCHMARK(BM_EncodeDecodeFullRecord);

void BM_GetCalCoeff50Points(benchmark::State& state)
{
    SystemClock clock;
    ErrorReporter errors(QStringLiteral("4.5.1"), clock);
    RegressionObject reg(&errors);
    IDChip record = SensorImages::filledRecord();
    for (auto _ : state) {
        // Each iteration refits the same record in place, and the coefficient read below keeps the
        // fit from being optimized away.
        GetCalCoeff(record, reg, errors);
        benchmark::DoNotOptimize(record.FactoryCoeff[3]);
    }
    if (!errors.logText().isEmpty())
        state.SkipWithError("fit reported a failure");
}
BENCHMARK(BM_GetCalCoeff50Points);

}

BENCHMARK_MAIN();
