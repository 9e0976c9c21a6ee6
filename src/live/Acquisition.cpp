/*
 * Takes one live data point per call. GetDataPoint turns away a call while another is running.
 * acquire then asks the protocol for the live reply of the command picked from the firmware
 * version and precision flag, and decodes and checks all four ports before anything in the rings
 * moves. Values are written only once Data.advance has returned true (InitYet), and each graph
 * point copies the data point written in the same cycle. A failed cycle sets CommGap, and repeated
 * failures show the error label and mark the display as not live.
 */
#include "live/Acquisition.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/RuntimeErrors.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "link/BoxProtocol.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "live/LiveControls.h"
#include "live/LiveReadingBounds.h"
#include "live/LiveTimeStamp.h"

namespace {
// A concentration at or below these marks is no concentration: the port is
// shown in IoR. Command 20 sends -123 exactly; command 4 rounds it.
constexpr double NoConcExtended = -123.0;
constexpr double NoConcShort = -123.4499;

// Clears the busy flag on every way out.
struct BusyGuard {
    bool& flag;
    ~BusyGuard() { flag = false; }
};
}

Acquisition::Acquisition(const LinkState& link, LiveState& live, LiveControls& controls, BoxProtocol& protocol,
                         Clock& clock, ErrorReporter& errors)
    : link_(link), state_(live), controls_(controls), protocol_(protocol), clock_(clock), errors_(errors)
{
}

LiveCommand Acquisition::command() const
{
    return selectLiveCommand(link_.FirmwareVersion, link_.HighPrecision);
}

Task<bool> Acquisition::GetDataPoint()
{
    if (state_.GetDataBusy)
        co_return false;
    state_.GetDataBusy = true;
    // The guard is made only after the flag is taken, so a call turned away above leaves the
    // running call's flag alone; it clears the flag when acquire throws or the procedure ends
    // while waiting.
    BusyGuard guard{state_.GetDataBusy};
    try {
        co_return co_await acquire();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("GetDataPoint"), describeFailure(e));
    }
    co_return false;
}

Task<bool> Acquisition::acquire()
{
    LiveData& live = state_.Live;
    live.GraphDue = false;

    const LiveCommand cmd = command();
    std::array<LivePortValues, 4> values;
    const Answer<ByteBuffer> reply = co_await protocol_.liveData(cmd.exchange);
    // One implausible port rejects the whole reply before advanceRings, so a bad cycle moves
    // neither ring and writes nothing.
    if (!reply || !readPorts(cmd, *reply, values)) {
        // Every failed cycle is time the data does not cover: the next good
        // point takes the real time elapsed, however long. The error label
        // shows from the second failure in a row.
        live.CommGap = true;
        // FailCount only goes from 0 to 1 here and is reset to 0 by the next good point. The first
        // failure in a row is therefore silent, and the second and every later one show the label.
        if (live.FailCount > 0) {
            controls_.lblErrorVisible = true;
            controls_.lcdLive = false;   // its last values stay, marked as not live
        } else
            live.FailCount += 1;
        co_return false;
    }

    advanceRings();
    bool stored = false;
    // advanceRings may have set InitYet in this same cycle, so the point that completes the first
    // pass is already stored.
    if (live.InitYet) {
        storePorts(cmd, values);
        LiveTimeStamp::stamp(live, live.Data.Head, clock_.ticks());
        if (live.GraphDue)
            live.Graph.Time.at(live.Graph.Head) = live.Data.Time.at(live.Data.Head);

        // Points of the same second (and of the same day) share one text.
        const QDateTime now = clock_.now();
        const QString timeText = LocaleTexts::hhmmss(now.time());
        if (timeText != lastTimeText_)
            lastTimeText_ = timeText;
        const QString dateText = LocaleTexts::shortDate(now.date());
        if (dateText != lastDateText_)
            lastDateText_ = dateText;
        live.Data.TimeStr.at(live.Data.Head) = lastTimeText_;
        live.Data.DateStr.at(live.Data.Head) = lastDateText_;
        if (live.GraphDue) {
            live.Graph.TimeStr.at(live.Graph.Head) = lastTimeText_;
            live.Graph.DateStr.at(live.Graph.Head) = lastDateText_;
        }
        stored = true;
        if (pointStored_)
            pointStored_();
    }

    controls_.lblErrorVisible = false;
    controls_.lcdLive = true;
    live.FailCount = 0;
    co_return stored;
}

bool Acquisition::readPorts(const LiveCommand& cmd, const ByteBuffer& bytes, std::array<LivePortValues, 4>& values)
{
    ReplyReader reply(bytes, errors_);
    for (int p = 0; p < 4; ++p) {
        values[size_t(p)] = decodeLivePort(cmd, reply, p);
        if (!LiveReadingBounds::plausible(cmd, values[size_t(p)])) {
            protocol_.rejectReply();
            return false;
        }
    }
    return true;
}

void Acquisition::advanceRings()
{
    LiveData& live = state_.Live;
    const int n = state_.BufferSize;
    const int head = live.Data.Head;
    // Before InitYet every point also goes to the graph. After that, with GraphEvery 10, a graph
    // point is due when the data head stands at 10, 20, … before advancing, never at 0.
    live.GraphDue = !live.InitYet || (head != 0 && head % live.GraphEvery == 0);
    if (live.GraphDue)
        live.Graph.advance(n);
    if (live.Data.advance(n))
        live.InitYet = true;
}

void Acquisition::storePorts(const LiveCommand& cmd, const std::array<LivePortValues, 4>& values)
{
    LiveData& live = state_.Live;
    const int i = live.Data.Head;
    const int g = live.Graph.Head;
    for (int p = 0; p < 4; ++p) {
        PortSeries& s = live.Data.Ports[p + 1];
        storeLivePort(cmd, values[size_t(p)], s, i);
        double& conc = s.Conc.at(i);
        if (cmd.command == Cmd::LiveExtended) {
            // The extended command sends the no-concentration mark exactly, so -123 or below, or
            // zero, means IoR display. ConcU is cleared too, but only when the command carries
            // unaveraged values.
            if (conc <= NoConcExtended || conc == 0) {
                conc = 0;
                if (cmd.hasUnaveraged())
                    s.ConcU.at(i) = 0;
                state_.PortShowIoR[p + 1] = true;
            } else {
                state_.PortShowIoR[p + 1] = false;
            }
        } else if (conc <= NoConcShort || conc == 0) {
            conc = 0;
            state_.PortShowIoR[p + 1] = true;
        } else {
            state_.PortShowIoR[p + 1] = false;   // a valid concentration ends the IoR display
        }
        if (live.GraphDue) {
            PortSeries& gs = live.Graph.Ports[p + 1];
            gs.PP.at(g) = s.PP.at(i);
            gs.IoR.at(g) = s.IoR.at(i);
            gs.FTemp.at(g) = s.FTemp.at(i);
            gs.STemp.at(g) = s.STemp.at(i);
            gs.IoR20C.at(g) = s.IoR20C.at(i);
            gs.Conc.at(g) = s.Conc.at(i) <= NoConcShort ? 0.0 : s.Conc.at(i);
        }
    }
}
