/*
 * Runs the two four-port batches of the multiple-sensors page: adding a factory point to every
 * sensor, or re-zeroing every sensor. runBatch settles unsaved edits, asks for one confirmation,
 * takes the link lease and disables every tab except Calibration. Then, for each port, it loads
 * the memory, runs the batch's work and saves, keeping one outcome per port in outcomes_. finish
 * logs those outcomes, restores the tabs and releases the lease. Progress goes out in per mille
 * over all steps, with load and save fractions from the memory progress signal filling in within
 * the current step.
 */
#include "calibration/CalibrationBatches.h"
#include "link/LinkState.h"
#include "calibration/FactoryCalibration.h"
#include "calibration/RecordCorrections.h"
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/MainTabs.h"
#include "core/NumericInput.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/MemoryProgress.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"

namespace {
// Ports are numbered 1 to 4, and outcomes_ and PortIdent are indexed directly by port number.
constexpr int Ports = 4;
// Progress in per mille is stepIndex * 1000 / TotalSteps, so the last step of port 4 ends just
// below 1000, and finish sends the 1000.
constexpr int TotalSteps = Ports * CalibrationBatches::StepsPerPort;
}

CalibrationBatches::CalibrationBatches(const CalibrationParts& parts, FactoryCalibration& factory,
                                       RecordCorrections& corrections, TabControl& tabs, QObject* parent)
    : QObject(parent), CalibrationWork(parts), factory_(factory), corrections_(corrections), tabs_(tabs)
{
    outcomes_.fill(PortOutcome::NotReached);
    // Each load or save reports its progress through the memory's progress object. stepFraction
    // turns that into batch progress and ignores it outside a batch.
    connect(&parts_.memory.progress(), &MemoryProgress::changed, this,
            [this](int done, int total, const QString&) { stepFraction(done, total); });
}

// A batch can start only when no batch is running, no load or save is under way, and the link is
// open.
bool CalibrationBatches::canStart() const { return !running_ && !parts_.memory.busy() && parts_.memory.linkOpen(); }

void CalibrationBatches::SuperCalIoR_Change(const QString& text)
{
    superCalIoR_ = text;
    // A newly typed value clears the bad-data mark that the last unparsable value set.
    setDataBad(false);
}

void CalibrationBatches::cancel()
{
    // Once cancel has been asked, further requests do nothing until finish clears the flag.
    // runBatch reads the flag only before the next port, so the current port completes first.
    if (!running_ || cancel_)
        return;
    cancel_ = true;
    emit progressed(stepText_, stepIndex_ * 1000 / TotalSteps);
    emit changed();
}

void CalibrationBatches::step(int port, int index, const QString& text)
{
    // Port 1 step 0 is index 0, and each port adds StepsPerPort to the index.
    stepIndex_ = (port - 1) * StepsPerPort + index;
    stepText_ = CalibrationText::batchStep(batchName_, port, text);
    emit progressed(stepText_, stepIndex_ * 1000 / TotalSteps);
}

void CalibrationBatches::stepFraction(int done, int total)
{
    if (!running_ || total <= 0)
        return;
    // The fraction within a step is clamped to 0 to 1, so a miscounted total never runs past the
    // step. For example, done 50 of 200 adds a quarter step.
    const double within = qBound(0.0, double(done) / total, 1.0);
    emit progressed(stepText_, int((stepIndex_ + within) * 1000 / TotalSteps));
}

// Asked without the link held: polling goes on while the question is open.
Task<bool> CalibrationBatches::settleUnsavedEdits()
{
    SensorState& st = parts_.sensor;
    if (!st.DataChanged)
        co_return true;
    // The warning names the port whose record was loaded, or the selected port when RecordPort is
    // 0.
    const int owner = st.RecordPort != 0 ? st.RecordPort : parts_.memory.selectedPort();
    const MsgAnswer answer = co_await s_.dialogs.message(
        CoreText::UnsavedTitle, SensorText::unsavedPortText(owner, crlf()), MsgButtons::YesNoCancel, MsgIcon::Warning);
    switch (answer) {
    // On Yes the edits are saved, and the batch goes on only if the save succeeded.
    case MsgAnswer::Yes: co_return co_await parts_.memory.SaveInfoSub();
    case MsgAnswer::No:
        // The edits are not dropped under a load or save that started while
        // the question was open.
        if (parts_.memory.busy())
            co_return false;
        st.DataChanged = false;
        co_return true;
    // Cancel, and any other answer, stops the batch before anything is asked or taken.
    default: co_return false;
    }
}

Task<bool> CalibrationBatches::load(int port, const LinkLease& lease)
{
    parts_.memory.ports().SensorSelect_Click(port - 1);
    co_return co_await parts_.memory.LoadInfoSub(lease);
}

Task<CalibrationBatches::PortOutcome> CalibrationBatches::save(int port, const LinkLease& lease, QString operation)
{
    SensorWriter& writer = parts_.memory.writer();
    WriteResult r = co_await writer.write(lease, port, operation);
    // Any result other than written gets one retry, a refusal included, and the second result
    // decides.
    if (!r.written())
        r = co_await writer.write(lease, port, operation);   // a second try
    switch (r.outcome) {
    case WriteResult::Outcome::Written: co_return PortOutcome::Written;
    case WriteResult::Outcome::Refused: co_return PortOutcome::Refused;
    case WriteResult::Outcome::Failed: co_return PortOutcome::Failed;
    }
    // This is reached only for an outcome value outside the three listed.
    co_return PortOutcome::Failed;
}

Task<bool> CalibrationBatches::runBatch(QString name, QString caption, QString beginning, Work work)
{
    // A second batch is refused at once, and canStart is checked again after the waits below.
    if (running_)
        co_return false;
    if (!co_await settleUnsavedEdits())
        co_return false;
    // One question names the sensors the batch will write; Enter keeps them
    // as they are.
    QStringList sensors;
    for (int port = 1; port <= Ports; ++port) {
        // A port is named in the question only when its first ident field, trimmed, is not empty.
        const QString serial = s_.link.PortIdent[size_t(port)][0].trimmed();
        if (!serial.isEmpty())
            sensors << CalibrationText::namedSensor(port, serial);
    }
    if (co_await s_.dialogs.message(caption, CalibrationText::batchQuestion(caption, sensors, crlf()),
                                    MsgButtons::OkCancel, MsgIcon::Warning, MsgDefault::Safe)
        != MsgAnswer::Ok) {
        log(CalibrationText::batchNotStarted(caption));
        co_return false;
    }
    // The whole batch holds the link: polling stops until it ends. Asked
    // again after the waits: another batch, a load or a closed link.
    LinkLease lease = co_await s_.linkControl.take();
    // While waiting for the lease, another batch may have started, a load may have begun or the
    // link may have closed, so all three are checked again. A lease that is not held means nothing
    // was taken.
    if (!lease.held() || running_ || !canStart())
        co_return false;
    log(beginning);
    batchName_ = name;
    // State is reset only once the lease is held, so a refused start leaves the previous batch's
    // outcomes in place.
    outcomes_.fill(PortOutcome::NotReached);
    cancel_ = false;
    running_ = true;
    // Every tab except Calibration is disabled for the batch, and finish enables all of them
    // again.
    for (int t = 0; t < MainTab::Count; ++t)
        if (t != MainTab::Calibration)
            tabs_.setTabEnabled(t, false);
    emit runningChanged(true);
    emit changed();

    int lastPort = 0;
    bool cancelled = false;
    bool stopped = false;
    try {
        for (int port = 1; port <= Ports; ++port) {
            // The cancel flag is read only between ports, and every port from here on is marked
            // Cancelled.
            if (cancel_) {
                cancelled = true;
                for (int p = port; p <= Ports; ++p)
                    outcomes_[size_t(p)] = PortOutcome::Cancelled;
                break;
            }
            lastPort = port;
            step(port, 0, CalibrationText::Step::Loading);
            // A port whose memory does not load is skipped, and the batch moves on to the next
            // port.
            if (!co_await load(port, lease)) {
                outcomes_[size_t(port)] = PortOutcome::NotLoaded;
                continue;
            }
            const PortWork w = co_await work(port, lease);
            // On Stop, this port keeps whatever outcome the work set and the ports after it stay
            // NotReached. On Skip, the port is left unsaved.
            if (w == PortWork::Stop) {
                stopped = true;
                break;
            }
            if (w == PortWork::Skip)
                continue;
            step(port, 2, CalibrationText::Step::Saving);
            // The save's result (written, refused or failed) becomes the port's final outcome.
            outcomes_[size_t(port)] = co_await save(port, lease, caption);
        }
    } catch (const std::exception& e) {
        // An exception ends the loop the same way Stop does: ports not reached stay NotReached,
        // and finish below still restores the tabs and the lease.
        stopped = true;
        report(name == CalibrationText::SuperCalName ? QStringLiteral("SuperCalAdd_Click")
                                                     : QStringLiteral("SuperReZero_Click"),
               e, CalibrationText::NonNumeric);
    }
    finish(name, lastPort, cancelled, lease);
    // The result is false when the batch was stopped, so the caller logs no count. A cancelled
    // batch still returns true.
    co_return !stopped;
}

Task<CalibrationBatches::PortWork> CalibrationBatches::addPointTo(int port, QString fluid, const LinkLease& lease)
{
    // Step 1 is the batch's work; step 0 is the load and step 2 is the save.
    step(port, 1, CalibrationText::Step::AddingPoint);
    // The typed fluid IoR is set on the factory page's input before the point is added.
    factory_.newIRtemp_Change(fluid);
    bool added = co_await factory_.AddFactoryCalSub(lease);
    if (!added)
        added = co_await factory_.AddFactoryCalSub(lease);   // a second try
    // Two failed tries mark the port NoChange and stop the whole batch, leaving the later ports
    // unreached.
    if (!added) {
        log(CalibrationText::SuperCalCommProblem);
        outcomes_[size_t(port)] = PortOutcome::NoChange;
        co_return PortWork::Stop;
    }
    co_return PortWork::Done;
}

Task<CalibrationBatches::PortWork> CalibrationBatches::rezero(int port, const LinkLease& lease)
{
    step(port, 1, CalibrationText::Step::Rezeroing);
    // Zeroing gets two tries, and the port goes on to be saved even if both fail; the failure is
    // only logged.
    bool zeroed = co_await corrections_.ZeroNowSub(lease);
    if (!zeroed)
        zeroed = co_await corrections_.ZeroNowSub(lease);   // a second try
    if (!zeroed)
        log(CalibrationText::sensorInAir(port));
    co_return PortWork::Done;   // saved as its record stands, in air or not
}

void CalibrationBatches::finish(const QString& name, int lastPort, bool cancelled, LinkLease& lease)
{
    if (cancelled)
        log(CalibrationText::batchCancelled(name, lastPort));
    // Each port gets exactly one log line from its outcome, unreached ports included.
    for (int port = 1; port <= Ports; ++port) {
        switch (outcomes_[size_t(port)]) {
        case PortOutcome::Written: log(CalibrationText::portWritten(port)); break;
        case PortOutcome::Failed: log(CalibrationText::portFailed(port)); break;
        case PortOutcome::NotReached:
            log(CalibrationText::portUntouched(port, CalibrationText::WhyNotReached));
            break;
        case PortOutcome::NotLoaded:
            log(CalibrationText::portUntouched(port, CalibrationText::WhyNotLoaded));
            break;
        case PortOutcome::NoChange:
            log(CalibrationText::portUntouched(port, CalibrationText::WhyNoPoint));
            break;
        case PortOutcome::Refused:
            log(CalibrationText::portUntouched(port, CalibrationText::WhyNotSaved));
            break;
        case PortOutcome::Cancelled:
            log(CalibrationText::portUntouched(port, CalibrationText::WhyCancelled));
            break;
        }
    }
    for (int t = 0; t < MainTab::Count; ++t)
        tabs_.setTabEnabled(t, true);
    running_ = false;
    cancel_ = false;
    // Progress ends at 1000 per mille with an empty step text before listeners hear that the batch
    // stopped.
    emit progressed(QString(), 1000);
    emit runningChanged(false);
    // When the batch ends, the calibration page is switched to its multiple-sensors tab.
    emit calibrationPageRequested(CalibrationTabs::MultipleSensors);
    // The last port's memory is loaded; polling resumes.
    lease.release();
    emit changed();
}

void CalibrationBatches::SuperCalAdd_Click()
{
    s_.procedures.start(QStringLiteral("SuperCalAdd_Click"), SuperCalAddSub());
}

Task<> CalibrationBatches::SuperCalAddSub()
{
    try {
        // Nothing happens, and nothing is logged, while a batch, a load or a save is under way or
        // while the link is closed.
        if (!canStart())
            co_return;
        const std::optional<double> t = parseTypedNumber(superCalIoR_);
        if (!t)
            setDataBad(true);
        // An unparsable value or one outside the exclusive IoR bounds logs a count of zero and
        // starts nothing.
        if (!t || !(*t > FactoryCalibration::IoRLow && *t < FactoryCalibration::IoRHigh)) {
            log(CalibrationText::superCaled(0));
            co_return;
        }
        // Each port's point add gets the trimmed text, not the parsed number.
        const QString fluid = superCalIoR_.trimmed();
        // A sensor that takes no point stops the batch, and no count is said.
        const bool ran = co_await runBatch(
            CalibrationText::SuperCalName, CalibrationText::SuperCalAdd, CalibrationText::SuperCalBeginning,
            [this, fluid](int port, const LinkLease& lease) { return addPointTo(port, fluid, lease); });
        if (!ran)
            co_return;
        // Only written ports are counted; refused, failed, skipped and cancelled ports are not.
        int count = 0;
        for (int port = 1; port <= Ports; ++port)
            count += outcomes_[size_t(port)] == PortOutcome::Written;
        log(CalibrationText::superCaled(count));
    } catch (const std::exception& e) {
        report(QStringLiteral("SuperCalAdd_Click"), e, CalibrationText::NonNumeric);
    }
}

void CalibrationBatches::SuperReZero_Click()
{
    s_.procedures.start(QStringLiteral("SuperReZero_Click"), SuperReZeroSub());
}

Task<> CalibrationBatches::SuperReZeroSub()
{
    try {
        if (!canStart())
            co_return;
        // Re-zeroing never returns Stop, so a count is logged unless the batch did not start or an
        // exception stopped it.
        const bool ran = co_await runBatch(
            CalibrationText::SuperRezeroName, CalibrationText::SuperRezero, CalibrationText::SuperRezeroBeginning,
            [this](int port, const LinkLease& lease) { return rezero(port, lease); });
        if (!ran)
            co_return;
        int count = 0;
        for (int port = 1; port <= Ports; ++port)
            count += outcomes_[size_t(port)] == PortOutcome::Written;
        log(CalibrationText::superRezeroed(count));
    } catch (const std::exception& e) {
        report(QStringLiteral("SuperReZero_Click"), e, CalibrationText::NonNumeric);
    }
}
