/*
 * Turns the Digital I/O page's edits into changes of the current sensor record and the page's
 * terminal table, and fills the page back from the record. Tick boxes run as coroutine procedures:
 * they show the tick at once, raise working_ so no other edit is taken, and for a new tick refresh
 * the terminal table and check for conflicts. When another sensor uses the terminal the other way,
 * they hand off to DefineIO. Text boxes write the record when their text parses, and otherwise
 * only mark the data bad. SetUpIOInfo counts each showing in shown_, which lets a pending request
 * notice that the record under it was replaced.
 */
#include "io/DigitalIOController.h"
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/NumericInput.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "io/IOState.h"
#include "io/IOTexts.h"
#include "io/TerminalTable.h"
#include "link/BoxProtocol.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "plot/PrettyFormat.h"
#include "sensor/RecordCheck.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include <cmath>
#include <limits>

namespace {
// Decimals for the window boxes while the record shows concentrations (ShowIoR zero); IoRDecimals
// is used otherwise.
constexpr int ConcDecimals = 2;
constexpr int IoRDecimals = 5;      // an IoR@20 window, as the settings grid shows IoR ranges
// Decimals for the stored mixing IoR and concentration. They are used only when option 1 is not
// chosen, since option 1 shows fixed default texts.
constexpr int MixingIoRDecimals = 5;
constexpr int MixingConcDecimals = 2;

// Any t other than 19 selects the terminal-20 field. The const overload widens the stored int16_t
// to int for reading.
int16_t& modeField(IDChip& c, int t) { return t == 19 ? c.DIOMode19 : c.DIOMode20; }
int modeField(const IDChip& c, int t) { return t == 19 ? c.DIOMode19 : c.DIOMode20; }
double& lowField(IDChip& c, int t) { return t == 19 ? c.Clow19 : c.Clow20; }
double& highField(IDChip& c, int t) { return t == 19 ? c.Chigh19 : c.Chigh20; }
int16_t& delayField(IDChip& c, int t) { return t == 19 ? c.DoutDelay19 : c.DoutDelay20; }
}

DigitalIOController::DigitalIOController(const PageContext& context, SensorState& sensor, IOState& io,
                                         SensorMemoryController& memory, CalibrationTabs* tabs, QObject* parent)
    : QObject(parent), context_(context), s_(context.services), sensor_(sensor), io_(io), memory_(memory), tabs_(tabs)
{
    // Each time the shell shows a record, the page refills from it. This also bumps shown_, so
    // pending requests give up their tick.
    connect(&context_.events, &ShellEvents::recordShown, this, &DigitalIOController::SetUpIOInfo);
    // Busy state, link and record markers of the sensor page decide what may be edited.
    connect(&memory_, &SensorMemoryController::changed, this, &DigitalIOController::changed);
    // Filled once at construction so the screen matches whatever record is already loaded.
    SetUpIOInfo();
}

int DigitalIOController::port() const { return memory_.selectedPort(); }

bool DigitalIOController::recordReady() const
{
    // Uses the Load Info button's enabled state as the sensor page's readiness. All four
    // conditions must hold, so a record belonging to another port is not taken as editable.
    return memory_.linkOpen() && memory_.buttons().loadInfoEnabled && memory_.recordEditable()
        && sensor_.recordOf(port());
}

// working_, defining_ and the sensor page's busy flag each block edits. A click arriving while a
// request, DefineIO or memory work runs is refused, and the box is shown again.
bool DigitalIOController::editable() const { return !working_ && !defining_ && !memory_.busy() && recordReady(); }

bool DigitalIOController::stillEditing(quint64 shown, int port) const
{
    // shown_ changes with every SetUpIOInfo. A request that captured it before an await fails here
    // if the record was shown anew meanwhile, even for the same port.
    return shown == shown_ && port == this->port() && !memory_.busy() && recordReady();
}

// Every look at the table takes first what the link has read since.
const TerminalTable& DigitalIOController::terminalTable() const
{
    io_.Terminals.follow(s_.link);
    return io_.Terminals;
}

TerminalTable& DigitalIOController::table()
{
    io_.Terminals.follow(s_.link);
    return io_.Terminals;
}

int DigitalIOController::recordMode(int t) const { return modeField(sensor_.Sensor, t); }

QString DigitalIOController::limitsCaption() const
{
    return sensor_.Sensor.ShowIoR != 0 ? SensorText::DoutIoRCaption : SensorText::DoutConcCaption;
}

QString DigitalIOController::rangeCaption() const
{
    return sensor_.Sensor.ShowIoR != 0 ? SensorText::DoutRangeIoR : SensorText::DoutRangeConc;
}

MixingEnables DigitalIOController::mixingEnables() const
{
    // Each level needs the one above: the back box needs editable(), the options need the box
    // ticked, and the value boxes need option 2. Example: back ticked with option 1 gives back and
    // options true, values false.
    MixingEnables e;
    e.back = editable();
    e.options = e.back && mixing_.back;
    e.values = e.options && mixing_.option == 2;
    return e;
}

void DigitalIOController::log(const QString& line) { context_.memoryStatus.appendLine(line); }

// ---------------------------------------------------------------- showing

void DigitalIOController::SetUpIOInfo()
{
    // Incremented before anything else, even if filling fails, so every pending request sees that
    // the record was shown anew.
    ++shown_;
    try {
        const IDChip& c = sensor_.Sensor;
        const int decimals = c.ShowIoR != 0 ? IoRDecimals : ConcDecimals;
        for (int t : Terminal::All) {
            TerminalScreen& sc = screen(t);
            // The record's mode is only read here. It is written back only by UpdateDIOModes, when
            // a box of that terminal changes.
            sc.ticks = ticksOf(modeField(c, t));
            sc.low = PrettyFormat(t == 19 ? c.Clow19 : c.Clow20, decimals, 0);
            sc.high = PrettyFormat(t == 19 ? c.Chigh19 : c.Chigh20, decimals, 0);
            sc.delay = QString::number(t == 19 ? c.DoutDelay19 : c.DoutDelay20);
        }
        // A MixingMode other than 0, 1 or 2 ticks the back box but chooses neither option, which
        // also keeps the value boxes disabled.
        mixing_.back = c.MixingMode != 0;
        mixing_.option = c.MixingMode == 1 || c.MixingMode == 2 ? c.MixingMode : 0;
        showMixingValues();
    } catch (const std::exception& e) {
        // Reported under SetUpSensorInfo. changed is still emitted below so the view shows
        // whatever was filled before the failure.
        s_.errors.report(QStringLiteral("SetUpSensorInfo"), describeFailure(e));
    }
    emit changed();
}

// Option 1 shows the spike chemical the P2 sensor stands in for by default;
// otherwise the stored values.
void DigitalIOController::showMixingValues()
{
    const IDChip& c = sensor_.Sensor;
    // Option 0 also shows the stored values, as when mixing is off.
    if (mixing_.option == 1) {
        mixing_.ior = IOText::MixingIoRDefault;
        mixing_.conc = IOText::MixingConcDefault;
    } else {
        mixing_.ior = PrettyFormat(c.MixingIoR, MixingIoRDecimals, 0);
        mixing_.conc = PrettyFormat(c.MixingConc, MixingConcDecimals, 0);
    }
}

// ------------------------------------------------------------- tick boxes

void DigitalIOController::chkDoutRange_Click(int t, bool ticked)
{
    // The handler name carries the terminal, e.g. chkDoutRange19_Click for t = 19, and names both
    // the procedure and any error report.
    const QString handler = QStringLiteral("chkDoutRange%1_Click").arg(t);
    s_.procedures.start(handler, outputRequest(t, Box::Range, ticked, handler));
}

void DigitalIOController::chkDoutProb_Click(int t, bool ticked)
{
    const QString handler = QStringLiteral("chkDoutProb%1_Click").arg(t);
    s_.procedures.start(handler, outputRequest(t, Box::Prob, ticked, handler));
}

void DigitalIOController::Autorezero_Click(int t, bool ticked)
{
    const QString handler = QStringLiteral("Autorezero%1_Click").arg(t);
    s_.procedures.start(handler, inputRequest(t, Box::Rezero, ticked, handler));
}

void DigitalIOController::AutoTitrate_Click(int t, bool ticked)
{
    const QString handler = QStringLiteral("AutoTitrate%1_Click").arg(t);
    s_.procedures.start(handler, inputRequest(t, Box::Retitrate, ticked, handler));
}

bool DigitalIOController::tick(int t, Box box) const
{
    const TerminalTicks& k = terminal(t).ticks;
    switch (box) {
    case Box::Range: return k.range;
    case Box::Prob: return k.prob;
    case Box::Rezero: return k.rezero;
    case Box::Retitrate: return k.retitrate;
    }
    // Reached only for a Box value outside the four cases.
    return false;
}

void DigitalIOController::setTick(int t, Box box, bool ticked)
{
    TerminalTicks& k = screen(t).ticks;
    switch (box) {
    case Box::Range: k.range = ticked; break;
    case Box::Prob: k.prob = ticked; break;
    case Box::Rezero: k.rezero = ticked; break;
    case Box::Retitrate: k.retitrate = ticked; break;
    }
}

// The terminal table as the box has it now; the page's own when the box
// cannot be asked (another action holds the link, or no reply).
Task<> DigitalIOController::refreshTable()
{
    // When another action holds the link, the read is skipped and the conflict check uses the
    // page's own table.
    LinkLease lease = co_await s_.linkControl.take();
    if (lease.held())
        co_await s_.protocol.readPortStatus();
}

Task<> DigitalIOController::outputRequest(int t, Box box, bool ticked, QString handler)
{
    const TerminalEnables e = enables(t);
    // A refused click, or one that repeats the current state, only emits changed, so the view puts
    // the box back to what the screen holds.
    if (!Terminal::valid(t) || !(box == Box::Range ? e.range : e.prob) || tick(t, box) == ticked) {
        emit changed();   // the box shows the record again
        co_return;
    }
    try {
        // Port and showing are captured before any await, so stillEditing can compare them
        // afterwards.
        const int p = port();
        const quint64 shown = shown_;
        // The tick shows at once, before any question or table read. The working_ mark keeps other
        // edits out until this request ends.
        setTick(t, box, ticked);
        Raised working(*this, working_);
        // Only a new tick is checked: unticking frees the terminal, so it is taken straight away.
        if (ticked) {
            // Unticked again when the request ends before the mode is
            // taken, unless another record is shown by then.
            auto untick = [&] {
                // If the record was shown anew, SetUpIOInfo has already set the ticks from the new
                // record, and they must stay.
                if (shown == shown_)
                    setTick(t, box, false);
            };
            co_await refreshTable();
            if (!stillEditing(shown, p)) {
                untick();
                co_return;
            }
            // Another sensor uses the terminal as an input. The tick is withdrawn and DefineIO
            // offers to clear it. This request then ends without taking the tick, whatever the
            // clearing does.
            if (!table().conflicting(t, TerminalKind::Output, p).empty()) {
                untick();
                co_await DefineIO(t, TerminalKind::Output, p);
                co_return;
            }
        }
        // Reached for an untick or a conflict-free tick. The mode comes from all four boxes of the
        // terminal, not only this one.
        UpdateDIOModes(t);
        if (box == Box::Range) {
            log(ticked ? IOText::EnabledRange : IOText::DisabledRange);
        } else {
            log(ticked ? IOText::EnabledProblem : IOText::DisabledProblem);
        }
        if (ticked)
            log(IOText::pin(t));
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}

Task<> DigitalIOController::inputRequest(int t, Box box, bool ticked, QString handler)
{
    const TerminalEnables e = enables(t);
    if (!Terminal::valid(t) || !(box == Box::Rezero ? e.rezero : e.retitrate) || tick(t, box) == ticked) {
        emit changed();
        co_return;
    }
    try {
        const int p = port();
        const quint64 shown = shown_;
        setTick(t, box, ticked);
        Raised working(*this, working_);
        if (ticked) {
            // Unticked again when the request ends before the mode is
            // taken, unless another record is shown by then.
            auto untick = [&] {
                if (shown == shown_)
                    setTick(t, box, false);
            };
            const QString& title = s_.program.ProgramName;
            // The user first confirms the input hardware. Any answer but Ok shows the configuring
            // hint and withdraws the tick before the link is touched.
            if (co_await s_.dialogs.message(title, IOText::HardwareQuestion, MsgButtons::OkCancel, MsgIcon::Question)
                != MsgAnswer::Ok) {
                co_await s_.dialogs.message(title, IOText::ConfigureHardware, MsgButtons::Ok, MsgIcon::Information);
                untick();
                co_return;
            }
            // The question and the read may have taken long: the record,
            // its port and the link are looked at again.
            co_await refreshTable();
            if (!stillEditing(shown, p)) {
                untick();
                co_return;
            }
            if (!table().conflicting(t, TerminalKind::Input, p).empty()) {
                untick();
                co_await DefineIO(t, TerminalKind::Input, p);
                co_return;
            }
        }
        UpdateDIOModes(t);
        if (box == Box::Rezero)
            log(ticked ? IOText::EnabledRezero : IOText::DisabledRezero);
        else
            log(ticked ? IOText::EnabledRetitrate : IOText::DisabledRetitrate);
        if (ticked)
            log(IOText::pin(t));
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}

void DigitalIOController::UpdateDIOModes(int t)
{
    if (!Terminal::valid(t))
        return;
    // modeOf combines the four ticks into one mode. The same value goes into the record and into
    // the table entry of the chosen port, so later conflict checks see it.
    const int mode = modeOf(screen(t).ticks);
    modeField(sensor_.Sensor, t) = int16_t(mode);
    table().setMode(port(), t, mode);
}

// -------------------------------------------------------------- text boxes

void DigitalIOController::txtClow_Change(int t, const QString& text)
{
    windowChange(t, true, text, QStringLiteral("txtClow%1_Change").arg(t));
}

void DigitalIOController::txtChigh_Change(int t, const QString& text)
{
    windowChange(t, false, text, QStringLiteral("txtChigh%1_Change").arg(t));
}

void DigitalIOController::windowChange(int t, bool low, const QString& text, const QString& handler)
{
    const TerminalEnables e = enables(t);
    if (!Terminal::valid(t) || !(low ? e.low : e.high)) {
        emit changed();
        return;
    }
    try {
        (low ? screen(t).low : screen(t).high) = text;
        const std::optional<double> v = parseTypedNumber(text);
        // An unparsable text marks the data bad and leaves the record's previous number in place.
        if (!v) {
            memory_.setDataBad(true);
            return;
        }
        (low ? lowField(sensor_.Sensor, t) : highField(sensor_.Sensor, t)) = *v;
        memory_.setDataBad(false);
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}

void DigitalIOController::txtDoutDelay_Change(int t, const QString& text)
{
    const QString handler = QStringLiteral("txtDoutDelay%1_Change").arg(t);
    if (!Terminal::valid(t) || !enables(t).delay) {
        emit changed();
        return;
    }
    try {
        screen(t).delay = text;
        // An emptied box is on its way to a new number: only marked.
        if (text.trimmed().isEmpty()) {
            memory_.setDataBad(true);
            return;
        }
        const std::optional<double> v = parseTypedNumber(text);
        // Non-numeric text is thrown as a type mismatch. The catch below marks the data bad and
        // reports it.
        if (!v)
            throw RuntimeFailure(RuntimeError::TypeMismatch);
        // Rounded half away from zero: 2.5 becomes 3 and 2.4 becomes 2. The record stores only the
        // whole count.
        const double whole = std::round(*v);
        // The sensor keeps the count in one byte: a count it cannot hold is
        // refused here, not first by Save Memory, and the range is named.
        if (whole < 0 || whole > RecordLimits::ByteMax) {
            // The bad mark carries the range text 0 to ByteMax, and the record keeps its old
            // delay.
            memory_.setDataBad(true, CoreText::dataOutOfRange(0, RecordLimits::ByteMax));
            s_.errors.report(handler, RuntimeError::Overflow);
            return;
        }
        delayField(sensor_.Sensor, t) = int16_t(whole);
        memory_.setDataBad(false);
        memory_.markChanged();
    } catch (const std::exception& e) {
        memory_.setDataBad(true);
        s_.errors.report(handler, describeFailure(e));
    }
}

// ----------------------------------------------------------------- mixing

void DigitalIOController::chkMixingBack_Click(bool ticked)
{
    if (!mixingEnables().back || ticked == mixing_.back) {
        emit changed();
        return;
    }
    try {
        IDChip& c = sensor_.Sensor;
        mixing_.back = ticked;
        if (ticked) {
            log(IOText::EnabledMixing);
            // Ticking takes option 1 when none is chosen. Unticking keeps mixing_.option, so
            // ticking again before the record is reshown brings back the previous choice.
            if (mixing_.option == 0)
                mixing_.option = 1;   // the first option until the user chooses
            c.MixingMode = int16_t(mixing_.option);
        } else {
            log(IOText::DisabledMixing);
            // Only the record's MixingMode is cleared; the stored IoR and concentration stay in
            // the record.
            c.MixingMode = 0;
        }
        showMixingValues();
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("chkMixingBack_Click"), describeFailure(e));
    }
    emit changed();
}

void DigitalIOController::optMixingSpike_Click(int option)
{
    // The option is taken only when the back box is ticked and the page is editable, it is 1 or 2,
    // and it is a change. Anything else just redraws.
    if (!mixingEnables().options || (option != 1 && option != 2) || option == mixing_.option) {
        emit changed();
        return;
    }
    try {
        mixing_.option = option;
        // The record's MixingMode is the option number itself. Choosing option 2 therefore enables
        // the value boxes through mixingEnables.
        sensor_.Sensor.MixingMode = int16_t(option);
        log(option == 1 ? IOText::UseP2 : IOText::DontUseP2);
        showMixingValues();
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("optMixingSpike_Click"), describeFailure(e));
    }
    emit changed();
}

void DigitalIOController::txtMixingIOR_Change(const QString& text)
{
    mixingValueChange(true, text, QStringLiteral("txtMixingIOR_Change"));
}

void DigitalIOController::txtMixingConc_Change(const QString& text)
{
    mixingValueChange(false, text, QStringLiteral("txtMixingConc_Change"));
}

void DigitalIOController::mixingValueChange(bool ior, const QString& text, const QString& handler)
{
    // The boxes take edits only under option 2. Option 1 shows fixed defaults, which are not
    // stored.
    if (!mixingEnables().values) {
        emit changed();
        return;
    }
    try {
        (ior ? mixing_.ior : mixing_.conc) = text;
        const std::optional<double> v = parseTypedNumber(text);
        if (!v) {
            memory_.setDataBad(true);
            return;
        }
        (ior ? sensor_.Sensor.MixingIoR : sensor_.Sensor.MixingConc) = *v;
        memory_.setDataBad(false);
        memory_.markChanged();
    } catch (const std::exception& e) {
        s_.errors.report(handler, describeFailure(e));
    }
}
