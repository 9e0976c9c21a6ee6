// What the protocol trace costs an exchange: command 20 with its 304-byte
// reply on a scripted line in settable clock time, with the trace off (the
// transport holds no sink) and on (a line of hex appended and flushed to a
// file in a temporary folder per exchange).
//
//   bench_trace [Google Benchmark flags]
#include "Finish.h"
#include "ScriptedSerialDevice.h"
#include "SettableClock.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "link/Commands.h"
#include "link/Exchanges.h"
#include "link/ProtocolTrace.h"
#include "link/SerialTransport.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void LiveExchange(benchmark::State& st)
{
    const bool traced = st.range(0) != 0;
    SettableClock clock;
    AppState state;
    ErrorReporter errors{state.VersionText, clock};
    ScriptedSerialDevice device{clock};
    SerialTransport transport{device, clock, errors};
    QTemporaryDir dir;
    ProtocolTrace trace(errors);
    if (traced) {
        if (!trace.start(dir.path())) {
            st.SkipWithError("the trace did not start");
            return;
        }
        transport.setTrace(&trace);
    }
    device.open(1);
    QByteArray reply(Exchanges::LiveLong.replyBytes, '\0');
    for (int i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<char>(i * 7);
    for (auto _ : st) {
        device.reply(Cmd::LiveExtended, reply);
        if (!finish(transport.GetSerialData(Cmd::LiveExtended, Exchanges::LiveLong.replyBytes,
                                            Exchanges::LiveLong.timeout))
                 .ok()) {
            st.SkipWithError("the exchange failed");
            return;
        }
    }
}
}

BENCHMARK(LiveExchange)->ArgName("traced")->Arg(0)->Arg(1);
BENCHMARK_MAIN();
