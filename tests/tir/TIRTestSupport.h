#pragma once
#include "Finish.h"
#include "PageFixture.h"
#include "ReplyLayouts.h"
#include "SensorReading.h"
#include "TIRRecording.h"
#include "link/Commands.h"
#include "sensor/SensorPortChoice.h"
#include "tir/TIRState.h"
#include "tir/TIRSubsystem.h"
#include <cmath>

namespace tirtest {

// A light curve with its edge at `pp`: bright (1.0) left of the edge, the
// liquid's share (0.16) beyond it, over about three pixels. In air (pp 1.0)
// the curve is flat at 1.0.
inline std::array<double, 129> edgeCurve(double pp)
{
    std::array<double, 129> t{};
    for (int i = 1; i <= 128; ++i)
        t[size_t(i)] = pp == 1.0 ? 1.0 : 0.16 + 0.84 / (1 + std::exp((i - pp) / 1.2));
    return t;
}

// What the box sends for a sensor with its edge at `pp`.
inline TirSnapshot snapshot(double pp, const QByteArray& serial = QByteArrayLiteral("RX4-2408-0117"))
{
    TirSnapshot s;
    const std::array<double, 129> t = edgeCurve(pp);
    for (int i = 1; i <= 128; ++i) {
        s.curve[size_t(i)] = std::round(t[size_t(i)] * 1e6) / 1e6;
        s.raw[size_t(i)] = int(std::lround(2900 * t[size_t(i)]));
    }
    s.pixelPos = pp;
    s.fluidTemp = 26.94;
    s.sensorTemp = 28.5;
    s.ledCode = 300;
    s.intTime = 48;
    s.memStatus = 1;
    s.serial = serial.leftJustified(40, ' ');
    return s;
}

// The TIR logic on a scripted line that is open on COM1, with the sensor
// port choice (SensorSelect) but without the sensor page's load.
struct TIRRig : ScriptedLine, PageParts {
    SensorPortChoice ports{services, memoryStatus, events};
    TIRSubsystem tir{context, {state, state}};

    TIRRig() : PageParts(box, clock)
    {
        tir.setSensorPorts(&ports);
        box.open(1);
        link.setTalking(true);
        link.tmrGetMore().stop();
        state.Live.Data.reset(state.BufferSize, false);
        state.Live.Graph.reset(state.BufferSize, false);
    }
    ~TIRRig() { link.tmrGetMore().stop(); }

    TIRDiagnostics& d() { return tir.diagnostics(); }
    const TIRControls& c() { return tir.diagnostics().controls(); }
    // Lets the procedures started by the last clicks run to their end.
    void settle() { ::settle(procedures); }
    // One tick of tmr_LogTIR, and its recording to its end.
    void tick()
    {
        tir.logger().tmr_LogTIR_Timer();
        finishRecording(tir.logger());
    }
    // The next TIR command for `port` gets `reply`.
    void queue(int port, const QByteArray& reply) { box.reply(Cmd::port(port, Cmd::SubTIRCurve), reply); }
};
}
