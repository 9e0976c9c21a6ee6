#include "calibration/CalibrationBatches.h"
#include "core/NestedWait.h"
#include "calibration/FactoryCalibration.h"
#include "calibration/RecordCorrections.h"
#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/MainTabs.h"
#include "core/NumericInput.h"
#include "core/ProgramState.h"
#include "link/LinkControl.h"
#include "link/Services.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/MemoryProgress.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"

namespace {
constexpr int Ports = 4;
constexpr int TotalSteps = Ports * CalibrationBatches::StepsPerPort;
}

CalibrationBatches::CalibrationBatches(const CalibrationParts& parts, FactoryCalibration& factory,
                                       RecordCorrections& corrections, TabControl& tabs, QObject* parent)
    : QObject(parent), CalibrationWork(parts), factory_(factory), corrections_(corrections), tabs_(tabs)
{
    outcomes_.fill(PortOutcome::NotReached);
    connect(&parts_.memory.progress(), &MemoryProgress::changed, this,
            [this](int done, int total, const QString&) { stepFraction(done, total); });
}

bool CalibrationBatches::canStart() const { return !running_ && !parts_.memory.busy() && parts_.memory.linkOpen(); }

void CalibrationBatches::SuperCalIoR_Change(const QString& text)
{
    superCalIoR_ = text;
    setDataBad(false);
}

void CalibrationBatches::cancel()
{
    if (!running_ || cancel_)
        return;
    cancel_ = true;
    emit progressed(stepText_, stepIndex_ * 1000 / TotalSteps);
    emit changed();
}

void CalibrationBatches::step(int port, int index, const QString& text)
{
    stepIndex_ = (port - 1) * StepsPerPort + index;
    stepText_ = CalibrationText::batchStep(batchName_, port, text);
    emit progressed(stepText_, stepIndex_ * 1000 / TotalSteps);
}

void CalibrationBatches::stepFraction(int done, int total)
{
    if (!running_ || total <= 0)
        return;
    const double within = qBound(0.0, double(done) / total, 1.0);
    emit progressed(stepText_, int((stepIndex_ + within) * 1000 / TotalSteps));
}

bool CalibrationBatches::settleUnsavedEdits()
{
    SensorState& st = parts_.sensor;
    if (!st.DataChanged)
        return true;
    const int owner = st.RecordPort != 0 ? st.RecordPort : parts_.memory.selectedPort();
    switch (nestedWait(s_.dialogs.message(CoreText::UnsavedTitle, SensorText::unsavedPortText(owner, crlf()),
                               MsgButtons::YesNoCancel, MsgIcon::Warning))) {
    case MsgAnswer::Yes: return nestedWait(parts_.memory.SaveInfoSub());
    case MsgAnswer::No: st.DataChanged = false; return true;
    default: return false;
    }
}

bool CalibrationBatches::load(int port)
{
    parts_.memory.ports().SensorSelect_Click(port - 1);
    return nestedWait(parts_.memory.LoadInfoSub());
}

CalibrationBatches::PortOutcome CalibrationBatches::save(int port)
{
    auto once = [&] {
        LinkLease lease = nestedWait(s_.linkControl.take());
        return nestedWait(parts_.memory.writer().write(lease, port));
    };
    WriteResult r = once();
    if (!r.written())
        r = once();
    switch (r.outcome) {
    case WriteResult::Outcome::Written: return PortOutcome::Written;
    case WriteResult::Outcome::Refused: return PortOutcome::Refused;
    case WriteResult::Outcome::Failed: return PortOutcome::Failed;
    }
    return PortOutcome::Failed;
}

bool CalibrationBatches::runBatch(const QString& name, const QString& beginning,
                                  const std::function<PortWork(int port)>& work)
{
    if (running_ || !settleUnsavedEdits())
        return false;
    log(beginning);
    batchName_ = name;
    outcomes_.fill(PortOutcome::NotReached);
    cancel_ = false;
    running_ = true;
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
            if (cancel_) {
                cancelled = true;
                for (int p = port; p <= Ports; ++p)
                    outcomes_[size_t(p)] = PortOutcome::Cancelled;
                break;
            }
            lastPort = port;
            step(port, 0, CalibrationText::Step::Loading);
            if (!load(port)) {
                outcomes_[size_t(port)] = PortOutcome::NotLoaded;
                continue;
            }
            const PortWork w = work(port);
            if (w == PortWork::Stop) {
                stopped = true;
                break;
            }
            if (w == PortWork::Skip)
                continue;
            step(port, 2, CalibrationText::Step::Saving);
            outcomes_[size_t(port)] = save(port);
        }
    } catch (const std::exception& e) {
        stopped = true;
        report(name == CalibrationText::SuperCalName ? QStringLiteral("SuperCalAdd_Click")
                                                     : QStringLiteral("SuperReZero_Click"),
               e, CalibrationText::NonNumeric);
    }
    finish(name, lastPort, cancelled);
    return !stopped;
}

void CalibrationBatches::finish(const QString& name, int lastPort, bool cancelled)
{
    if (cancelled)
        log(CalibrationText::batchCancelled(name, lastPort));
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
    emit progressed(QString(), 1000);
    emit runningChanged(false);
    emit calibrationPageRequested(CalibrationTabs::MultipleSensors);
    // The last port's memory is loaded; polling resumes.
    { LinkLease restart = nestedWait(s_.linkControl.take()); }
    emit changed();
}

void CalibrationBatches::SuperCalAdd_Click()
{
    try {
        if (!canStart())
            return;
        const std::optional<double> t = parseTypedNumber(superCalIoR_);
        if (!t)
            setDataBad(true);
        if (!t || !(*t > FactoryCalibration::IoRLow && *t < FactoryCalibration::IoRHigh)) {
            log(CalibrationText::superCaled(0));
            return;
        }
        const QString fluid = superCalIoR_.trimmed();
        int count = 0;
        bool commProblem = false;
        const bool ran = runBatch(CalibrationText::SuperCalName, CalibrationText::SuperCalBeginning, [&](int port) {
            step(port, 1, CalibrationText::Step::AddingPoint);
            factory_.newIRtemp_Change(fluid);
            if (!factory_.AddFactoryCalSub(false) && !factory_.AddFactoryCalSub(false)) {
                log(CalibrationText::SuperCalCommProblem);
                outcomes_[size_t(port)] = PortOutcome::NoChange;
                commProblem = true;
                return PortWork::Stop;
            }
            return PortWork::Done;
        });
        if (!ran && !commProblem)
            return;
        for (int port = 1; port <= Ports; ++port)
            count += outcomes_[size_t(port)] == PortOutcome::Written;
        if (!commProblem)
            log(CalibrationText::superCaled(count));
    } catch (const std::exception& e) {
        report(QStringLiteral("SuperCalAdd_Click"), e, CalibrationText::NonNumeric);
    }
}

void CalibrationBatches::SuperReZero_Click()
{
    try {
        if (!canStart())
            return;
        const bool ran = runBatch(CalibrationText::SuperRezeroName, CalibrationText::SuperRezeroBeginning, [&](int port) {
            step(port, 1, CalibrationText::Step::Rezeroing);
            if (!corrections_.ZeroNowSub() && !corrections_.ZeroNowSub())
                log(CalibrationText::sensorInAir(port));
            return PortWork::Done;   // saved as its record stands, in air or not
        });
        if (!ran)
            return;
        int count = 0;
        for (int port = 1; port <= Ports; ++port)
            count += outcomes_[size_t(port)] == PortOutcome::Written;
        log(CalibrationText::superRezeroed(count));
    } catch (const std::exception& e) {
        report(QStringLiteral("SuperReZero_Click"), e, CalibrationText::NonNumeric);
    }
}
