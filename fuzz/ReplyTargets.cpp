// The box's replies: every exchange of the protocol answered with the bytes
// of the input, read by the program's own exchange function and by what the
// program does with the reply next (the live point, the memory image decode,
// the light curve and its analysis, the open of the link).
//
// Input: byte 1 chooses the exchange, byte 2 its port (1..4) and whether the
// reply is cut or padded to the length the exchange waits for (bit 7 clear)
// or sent as it is (a short one then runs into the time-out); the rest is
// the reply.
#include "Finish.h"
#include "FuzzTargets.h"
#include "PageFixture.h"
#include "core/RuntimeErrors.h"
#include "live/Acquisition.h"
#include "live/LiveCommand.h"
#include "live/LiveControls.h"
#include "sensor/IDChip.h"
#include "sensor/IDChipCodec.h"
#include "sensor/IDChipLayout.h"
#include "tir/TIRAnalysis.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include "tir/TIRReply.h"
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The older layout LoadInfoSub reads as layout 35.
constexpr int OldFormat30 = 30;


// The link as a page has it, on a line that answers with the input.
struct ReplyRig : ScriptedLine, PageParts {
    QByteArray answer;
    ReplyRig() : PageParts(box, clock)
    {
        box.responder = [this](int) { return answer; };
        box.open(1);
        link.setTalking(true);
    }
};

bool livePoint(ReplyRig& rig, int firmware)
{
    AppState& st = rig.state;
    st.FirmwareVersion = firmware;
    st.HighPrecision = firmware >= 331;
    st.BufferSize = 16;   // a few points are all one reply fills
    st.Live.Data.reset(st.BufferSize, firmware >= UnaveragedFirmware);
    st.Live.Graph.reset(st.BufferSize, false);
    LiveControls controls;
    Acquisition acq(st, st, controls, rig.protocol, rig.clock, rig.errors);
    const bool stored = finish(acq.GetDataPoint());
    if (stored) {
        fuzzExpect(st.Live.Data.count() == 1, "replies", "a stored live point is one point");
        bool finite = true;
        for (int p = 1; p <= 4; ++p) {
            const PortSeries& s = st.Live.Data.Ports[p];
            for (const std::vector<double>* q : {&s.PP, &s.IoR, &s.FTemp, &s.STemp, &s.IoR20C, &s.Conc})
                if (!q->empty() && !std::isfinite(q->at(size_t(st.Live.Data.Head))))
                    finite = false;
        }
        fuzzExpect(finite, "replies", "a stored live point holds finite values");
    }
    return stored;
}

// What LoadInfoSub does with the image of a memory read.
bool memoryImage(ReplyRig& rig, int port)
{
    const Answer<ByteBuffer> read = finish(rig.protocol.readMemory(port));
    if (!read)
        return false;
    const ByteBuffer image = *read;
    const int format = image(IDChipLayout::PosFormatCode);
    IDChip chip;
    ByteBuffer scratch;
    return (format == IDChipLayout::Format102 || format == IDChipLayout::Format35 || format == OldFormat30)
           && IDChipDecode(chip, image, scratch, format == IDChipLayout::Format102 ? format : IDChipLayout::Format35,
                           rig.errors);
}

bool lightCurve(ReplyRig& rig, int port)
{
    const Answer<ByteBuffer> curve = finish(rig.protocol.tirCurve(port));
    if (!curve)
        return false;
    try {
        TIRCurveData t = TIRReply::read(*curve, rig.errors);
        fuzzExpect(t.TIRSerial.size() <= TIRReply::SerialChars, "replies", "the curve's serial fits its field");
        TIRControls controls;
        controls.TabDataType = TIRAnalysis::DerivativeView;
        TIRDisplay display;
        int stage = 0;
        TIRAnalysis::display(t, controls, display, TIRDisplaySetup{}, stage);
        return true;
    } catch (const RuntimeFailure&) {
        // DisplayTIRData and the fetch report these.
        return false;
    }
}

struct ReplyCase {
    Exchange exchange;
    std::function<bool(ReplyRig&, int port)> run;   // true: the reply was taken
};

const std::vector<ReplyCase>& cases()
{
    static const std::vector<ReplyCase> all{
        {Exchanges::Identify, [](ReplyRig& r, int) { return finish(r.protocol.identify()).has_value(); }},
        {Exchanges::Firmware, [](ReplyRig& r, int) {
             const auto f = finish(r.protocol.firmware());
             if (f)
                 fuzzExpect(f->versionText.size() <= 3, "replies", "the firmware version is three characters");
             return f.has_value();
         }},
        {Exchanges::LiveShort, [](ReplyRig& r, int) { return livePoint(r, 306); }},
        {Exchanges::LiveMid, [](ReplyRig& r, int) { return livePoint(r, 331); }},
        {Exchanges::LiveLong, [](ReplyRig& r, int) { return livePoint(r, 341); }},
        {Exchanges::SerialNumbers, [](ReplyRig& r, int) { return finish(r.protocol.readSerialNumbers()).has_value(); }},
        {Exchanges::PortStatus, [](ReplyRig& r, int) { return finish(r.protocol.readPortStatus()); }},
        {Exchanges::OutputsHigh, [](ReplyRig& r, int) { return finish(r.protocol.outputsHigh()) == OverrideReply::Ok; }},
        {Exchanges::IntensityTest, [](ReplyRig& r, int) { return finish(r.protocol.intensityTest()).has_value(); }},
        {Exchanges::ReadMemory, memoryImage},
        {Exchanges::BeginWrite,
         [](ReplyRig& r, int port) { return finish(r.protocol.beginWrite(port)) == WriteStart::Proceed; }},
        {Exchanges::ConfirmWrite,
         [](ReplyRig& r, int) { return finish(r.protocol.confirmWrite()) == WriteConfirm::Confirmed; }},
        {Exchanges::InitReadings, [](ReplyRig& r, int port) { return finish(r.protocol.initReadings(port)).has_value(); }},
        {Exchanges::TIRCurve, lightCurve},
        {Exchanges::IoRReading, [](ReplyRig& r, int port) { return finish(r.protocol.iorReading(port)).has_value(); }},
        {Exchanges::FactoryReading,
         [](ReplyRig& r, int port) { return finish(r.protocol.factoryReading(port)).has_value(); }},
        // Opening the link: identification as the box gives it, then the
        // firmware identity and whatever the open asks next from the input.
        {Exchanges::Firmware, [](ReplyRig& r, int) {
             const QByteArray firmware = r.answer;
             r.box.responder = [firmware](int command) {
                 return command == Cmd::Identify ? QByteArray(BoxText::Identification) : firmware;
             };
             r.box.close();
             r.connection.setPortIndex(0);
             r.connection.cmdOpen_Click();
             settle(r.procedures);
             fuzzExpect(r.state.FirmwareVersion >= 0, "replies", "the firmware version read is not negative");
             return r.link.talking();
         }},
    };
    return all;
}

}

int fuzzReplies(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const ReplyCase& c = cases()[data[0] % cases().size()];
    const int port = 1 + (data[1] & 3);
    QByteArray reply(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (!(data[1] & 0x80))
        reply = reply.leftJustified(c.exchange.replyBytes, '\0', true);
    ReplyRig rig;
    rig.answer = reply;
    return c.run(rig, port) ? 1 : 0;
}
