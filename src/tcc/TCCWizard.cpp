/*
 * Keeps the temperature-compensation wizard's state and answers its controls. load seeds the four
 * coefficient boxes from the sensor record, collects and bounds the points, decides the rate term
 * and draws. Typed edits, arrow bars, searches, fits and Undo change controls_.text; then
 * recomputeAll regenerates the compensated IoR and DisplayCompPlot refills both plots and the
 * measures. Searches and fits run between beginStep and endStep, so each outermost click that
 * changes the boxes leaves one undo entry. Leaving sets closed_ and newTCC_, where an FTCC1 of 0
 * means no change; saving writes the compensated points to a data file.
 */
#include "tcc/TCCWizard.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MessageDialog.h"
#include "core/RuntimeErrors.h"
#include "live/LiveBuffers.h"
#include "plot/PrettyFormat.h"
#include "sensor/IDChip.h"
#include "tcc/TCCDataFile.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCCoefficientText.h"
#include "tcc/TCCompensation.h"
#include "tcc/TCMeasures.h"
#include "tcc/TCRange.h"
#include "tcc/TCRegressions.h"
#include "tcc/TCSearch.h"
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// How the wizard writes numbers into its boxes and labels.
struct Format {
    int decimals;
    double threshold;
};
// fmt hands each Format unchanged to PrettyFormat as its decimals and threshold.
constexpr Format LoadedCoefficient{6, 0.1};   // the record's coefficients when the wizard opens
constexpr Format SearchResult{6, 0};          // FTCC1 found by a search
constexpr Format Measure{4, 0.01};            // slope per hour, Max - Min, IoR range
constexpr Format AxisIoR{6, 0};               // Y axis labels and cursor Y
constexpr Format AxisTime{0, 0};              // seconds
constexpr Format AxisTemperature{2, 0};       // degrees C
constexpr Format CursorTime{1, 0};
// DisplayCompPlot multiplies GetSlopeQuick's slope by this to get the RIU/hour figure, so that
// slope is taken as per second of TimeSec.
constexpr double SecondsPerHour = 3600;
constexpr int LoadedMessageMode = 3;          // message dialog: modal OK message

// A flat series still needs a span to be drawn.
constexpr double FlatSpanIoR = 1e-6;
// span widens a flat series by these on each side: a constant IoR of 1.333 spans 1.332999 to
// 1.333001, and a lone time of 10 s spans 9.5 to 10.5.
constexpr double FlatSpanX = 0.5;

QString fmt(double v, Format f) { return PrettyFormat(v, f.decimals, f.threshold); }

// The enumerator's value is the index into the four-entry arrays controls_.text, seedText_ and
// seedValue_.
size_t at(TCCBox b) { return static_cast<size_t>(b); }

// Any status not listed, NotFinite included, gives the not-finite text. search calls this only
// when the status is not Found.
QString failureText(TCSearchStatus s)
{
    switch (s) {
    case TCSearchStatus::NoMinimum: return TCCText::SearchNoMinimum;
    case TCSearchStatus::SlopeUndefined: return TCCText::SlopeUndefined;
    case TCSearchStatus::NoPoints: return TCCText::NoPoints;
    default: return TCCText::SearchNotFinite;
    }
}

// Every status but NotFinite is reported as data that vary too little.
QString failureText(TCFitStatus s)
{
    return s == TCFitStatus::NotFinite ? TCCText::FitNotFinite : TCCText::FitUndetermined;
}

// Points of a log without an uncompensated IoR (Basic Data) all hold 0:
// compensating them would give coefficients of 0 that look perfect.
bool hasIoR(const TCState& s)
{
    if (s.PointCount <= 0)
        return true;   // no points: the wizard opens and its buttons say why
    // Points are counted from slot 1, and n is capped at size - 1 so the check stays inside the
    // vector: PointCount 5 with 4 slots checks Points[1..3].
    const auto n = std::min<ptrdiff_t>(s.PointCount, static_cast<ptrdiff_t>(s.Points.size()) - 1);
    const auto first = s.Points.begin() + 1, last = first + n;
    return std::any_of(first, last, [](const TCPoint& p) { return p.IoR != 0; });
}

void span(double& lo, double& hi, double flat)
{
    // This also triggers on NaN bounds, since the comparison is then false. It centres the span on
    // lo, or on 0 when lo is not finite.
    if (!(hi > lo)) {
        const double mid = std::isfinite(lo) ? lo : 0;
        lo = mid - flat;
        hi = mid + flat;
    }
}

}

TCCWizard::TCCWizard(ErrorReporter& errors, Dialogs& dialogs, MessageDialog* messageDialog)
    : errors_(errors), dialogs_(dialogs), messageDialog_(messageDialog)
{
    // Placeholder texts until load replaces each one with the record's value.
    controls_.text = {TCCText::TCCValueInitial, TCCText::FTCC2Initial, TCCText::FTCC3Initial,
                      TCCText::STCC1Initial};
}

// ---- opening ----

// `collect` reads the caller's points: load calls it before its first wait.
Task<bool> TCCWizard::Form_Load(const IDChip& record, const LiveData& live, const TCCWizardSetup& setup)
{
    const int port = setup.port;
    return load(record, setup, [this, &live, port] { return CollectData(state_, live, port, errors_); });
}

Task<bool> TCCWizard::Form_Load(const IDChip& record, const TCSeries& series, const TCCWizardSetup& setup)
{
    return load(record, setup, [this, &series] { return CollectData(state_, series, errors_); });
}

void TCCWizard::step()
{
    if (messageDialog_)
        messageDialog_->incLoadBar();
}

// record and setup are taken by value, so they live in the coroutine frame across the waits that
// follow collect.
Task<bool> TCCWizard::load(IDChip record, TCCWizardSetup setup, std::function<bool()> collect)
{
    try {
        // Everything a previous run left is reset, so the same object can be loaded again.
        setup_ = setup;
        closed_ = false;
        controls_ = TCCWizardControls();
        undo_.clear();
        stepDepth_ = 0;
        controls_.expertControls = setup.expertLevel >= TuneAllFromLevel;
        controls_.TCChangeCaption = TCCText::updateSensorCaption(setup.port);
        // Updating the sensor is offered only for live data with a sensor record loaded.
        controls_.TCChangeEnabled = !setup.loadedData && setup.recordLoaded;
        controls_.lblWarning = setup.dataChanged;
        controls_.seedSource = setup.seedSource;

        // Every box starts from the loaded record, at every expert level, so
        // that the coefficients the user does not touch go back unchanged.
        seedValue_[at(TCCBox::TCCValue)] = record.FTCC1;
        seedValue_[at(TCCBox::FTCC2)] = record.FTCC2;
        seedValue_[at(TCCBox::FTCC3)] = record.FTCC3;
        seedValue_[at(TCCBox::STCC1)] = record.STCC1;
        // seedText_ keeps the exact text put in each box, so boxValue returns the full-precision
        // record value while the box still shows it, even though the text may be rounded.
        for (size_t k = 0; k < seedValue_.size(); ++k) {
            seedText_[k] = fmt(seedValue_[k], LoadedCoefficient);
            controls_.text[k] = seedText_[k];
        }
        // Until TCChange_Click fills it, newTCC_ holds 0 in its first two entries and the record's
        // STCC1, FTCC2 and FTCC3 after them.
        newTCC_ = {0, 0, record.STCC1, record.FTCC2, record.FTCC3};
        step();

        // The caller's points are read here, before the first wait.
        const bool collected = collect();
        // Releases the lambda, which holds a reference to the caller's data, before any
        // suspension.
        collect = nullptr;
        refusal_.clear();
        // The refusal applies only to a loaded log whose points all hold IoR 0; a failed
        // collection skips the check.
        if (collected && setup.loadedData && !hasIoR(state_)) {
            refusal_ = TCCText::NoIoRData;
            co_return false;
        }
        step();
        DetermineIoRBounds(state_, setup.windowLeft, setup.windowWidth, setup.graphQuantity, errors_);
        step();

        // The rate term is decided before the terms are computed.
        const bool thinned = setup.dataWrapped || (setup.loadedData && setup.graphEvery > 1);
        state_.DerivOn = !(controls_.expertControls && thinned);
        if (!state_.DerivOn) {
            controls_.ftcc3Enabled = false;
            // The box shows the initial text, but TCChange_Click still returns the record's FTCC3.
            controls_.text[at(TCCBox::FTCC3)] = TCCText::FTCC3Initial;
            if (messageDialog_)
                co_await messageDialog_->Display(TCCText::LoadedCaption, TCCText::derivativeDisabled(setup.bufferSize),
                                                 LoadedMessageMode);
        }
        RegenerateDD(state_, errors_);
        step();
        recomputeAll();
        DisplayCompPlot();
        // false when the points could not be collected, even though the controls are already set
        // up.
        co_return collected;
    } catch (const std::exception& e) {
        // Any exception is reported under the form's name and load returns false.
        errors_.report(QStringLiteral("frmTempComp: Form_Load"), describeFailure(e));
    }
    co_return false;
}

// ---- coefficient boxes ----

std::optional<double> TCCWizard::boxValue(TCCBox box) const
{
    const QString& t = controls_.text[at(box)];
    // An unchanged box yields the unrounded record value; any other text is parsed and gives
    // nullopt when it is not a number.
    if (t == seedText_[at(box)])
        return seedValue_[at(box)];
    return TCCoefficientText::parse(t);
}

std::optional<TCCoefficients> TCCWizard::coefficients() const
{
    const auto f1 = boxValue(TCCBox::TCCValue), f2 = boxValue(TCCBox::FTCC2), f3 = boxValue(TCCBox::FTCC3),
               s1 = boxValue(TCCBox::STCC1);
    if (!f1 || !f2 || !f3 || !s1)
        return std::nullopt;
    // The aggregate order is FTCC1, STCC1, FTCC2, FTCC3.
    return TCCoefficients{*f1, *s1, *f2, *f3};
}

std::optional<TCCoefficients> TCCWizard::coefficientsFor(const QString& procedure)
{
    auto c = coefficients();
    if (!c) {
        // Shows the numeric error and reports a type mismatch under the caller's procedure name.
        controls_.lbl_NumericError = true;
        errors_.report(procedure, RuntimeError::TypeMismatch);
    }
    return c;
}

void TCCWizard::recomputeAll()
{
    // With any box not a number, nothing is recomputed and CIoR keeps its last values.
    if (const auto c = coefficients())
        RegenCIoR(state_, true, *c, errors_);
}

void TCCWizard::setText(TCCBox box, const QString& text) { coefficientChanged(box, text); }

void TCCWizard::coefficientChanged(TCCBox box, const QString& text)
{
    controls_.text[at(box)] = text;
    controls_.lbl_NumericError = false;
    // Incomplete text such as "-" ends here, with no recompute and no error.
    if (TCCoefficientText::isIncomplete(text))
        return;
    if (!coefficients()) {
        // A box still being typed ("-") holds no value yet and is no error.
        for (const QString& t : controls_.text)
            if (!TCCoefficientText::isIncomplete(t) && !TCCoefficientText::parse(t))
                controls_.lbl_NumericError = true;
        return;
    }
    recomputeAll();
    // Editing any box but FTCC1 refits FTCC1 when auto fit is on. The refit's own setText on FTCC1
    // does not recurse. Outside a step, as after a typed edit, it is its own undo entry; inside a
    // fit it folds into the outer step.
    if (box != TCCBox::TCCValue && controls_.chkDoFTCCMaxMin)
        TCCRegress_Click();
    // Busy holds off drawing while search writes its result, which it then draws once.
    if (!state_.Busy)
        DisplayCompPlot();
}

int TCCWizard::scrollChanged(TCCBar bar, int value)
{
    const int rest = TCCWizardConst::BarRest;
    const auto box = static_cast<TCCBox>(bar);
    // The bar is always sent back to BarRest, so each click arrives as one offset from it.
    if (value == rest)
        return rest;
    // Non-experts can move only FTCC1's bar, and FTCC3's bar works only while the rate term is on.
    if (box != TCCBox::TCCValue && !controls_.expertControls)
        return rest;
    if (box == TCCBox::FTCC3 && !controls_.ftcc3Enabled)
        return rest;
    const auto v = boxValue(box);
    if (!v) {
        controls_.lbl_NumericError = true;
        return rest;
    }
    const double stepSize = TCCWizardConst::BarStep[static_cast<size_t>(bar)];
    // A value above rest steps down and a value below steps up by that bar's BarStep, going
    // through setText like a typed edit.
    setText(box, TCCoefficientText::stepped(*v, value > rest ? -stepSize : stepSize));
    return rest;
}

// ---- searches and fits ----

TCCOutcome TCCWizard::failed(const QString& text) { return TCCOutcome{false, text}; }

TCCOutcome TCCWizard::search(bool bySlope)
{
    const auto c = coefficientsFor(bySlope ? QStringLiteral("CalcTempComp3") : QStringLiteral("CalcTempComp2"));
    if (!c)
        return failed(TCCText::CoefficientNotNumber);
    const TCSearchResult r = bySlope ? CalcTempComp3(state_, *c, errors_) : CalcTempComp2(state_, *c, errors_);
    // On failure the boxes are left as they were.
    if (r.status != TCSearchStatus::Found) {
        recomputeAll();   // the slope search left trial values in CIoR
        DisplayCompPlot();
        return failed(failureText(r.status));
    }
    // setText on FTCC1 triggers no auto refit, because that refit runs only for other boxes.
    state_.Busy = true;
    setText(TCCBox::TCCValue, fmt(r.x, SearchResult));
    recomputeAll();
    state_.Busy = false;
    DisplayCompPlot();
    return TCCOutcome();
}

// A fitted coefficient goes into its box as the sensor will hold it, so
// that what the wizard shows and measures is what the update writes.
bool TCCWizard::writeFitted(std::initializer_list<std::pair<TCCBox, double>> fitted)
{
    std::vector<std::pair<TCCBox, QString>> texts;
    // Every value is converted before any box is written. If one has no stored form nothing
    // changes, so a two-coefficient fit never leaves one box updated.
    for (const auto& [box, v] : fitted) {
        const auto held = TCCoefficientText::asStored(v);
        if (!held)
            return false;
        texts.emplace_back(box, held->text);
    }
    for (const auto& [box, text] : texts)
        setText(box, text);
    return true;
}

TCCWizard::Step TCCWizard::beginStep()
{
    // Depth counts nested steps: Optimize All's own step is depth 1, and the clicks inside it
    // reach 2.
    ++stepDepth_;
    return Step{controls_.text, controls_.maxMin};
}

TCCOutcome TCCWizard::endStep(const Step& step, TCCOutcome outcome)
{
    // Depth drops even on failure; only the outermost successful step records anything.
    if (--stepDepth_ > 0 || !outcome.ok)
        return outcome;
    // An undo entry is pushed only when some box text changed. The report then compares the Max -
    // Min from before with the current text.
    if (step.text != controls_.text) {
        undo_.push_back(step.text);
        controls_.undoEnabled = true;
    }
    controls_.maxMinReport = TCCText::maxMinChange(fmt(step.maxMin, Measure), controls_.CIoRMaxMin);
    return outcome;
}

TCCOutcome TCCWizard::ReCalc_Click()
{
    const Step s = beginStep();
    return endStep(s, search(true));
}

TCCOutcome TCCWizard::MinMaxMin_Click()
{
    const Step s = beginStep();
    return endStep(s, search(false));
}

TCCOutcome TCCWizard::TCCRegress_Click()
{
    const Step s = beginStep();
    return endStep(s, regressFTCC1());
}

TCCOutcome TCCWizard::FTCC2Regress_Click()
{
    const Step s = beginStep();
    return endStep(s, regressFTCC1FTCC2());
}

TCCOutcome TCCWizard::FTCC3Regress_Click()
{
    const Step s = beginStep();
    return endStep(s, regressFTCC3());
}

TCCOutcome TCCWizard::STCC1Regress_Click()
{
    const Step s = beginStep();
    return endStep(s, regressSTCC1());
}

TCCOutcome TCCWizard::Undo_Click()
{
    if (undo_.empty())
        return failed(QString());
    const double before = controls_.maxMin;
    // The snapshot is restored directly, bypassing coefficientChanged, so no auto refit runs.
    controls_.text = undo_.back();
    undo_.pop_back();
    controls_.undoEnabled = !undo_.empty();
    controls_.lbl_NumericError = false;
    recomputeAll();
    DisplayCompPlot();
    controls_.maxMinReport = TCCText::maxMinUndone(fmt(before, Measure), controls_.CIoRMaxMin);
    return TCCOutcome();
}

TCCOutcome TCCWizard::regressFTCC1()
{
    const auto c = coefficientsFor(QStringLiteral("TCCRegress_Click"));
    if (!c)
        return failed(TCCText::CoefficientNotNumber);
    const TCFitResult r = fitFTCC1(state_, *c, errors_);
    if (r.status != TCFitStatus::Fitted)
        return failed(failureText(r.status));
    if (!writeFitted({{TCCBox::TCCValue, r.value}}))
        return failed(failureText(TCFitStatus::NotFinite));
    DisplayCompPlot();
    return TCCOutcome();
}

TCCOutcome TCCWizard::regressFTCC1FTCC2()
{
    // Expert-only fits fail with empty text, so no message is shown.
    if (!controls_.expertControls)
        return failed(QString());
    const auto c = coefficientsFor(QStringLiteral("FTCC2Regress_Click"));
    if (!c)
        return failed(TCCText::CoefficientNotNumber);
    const TCFitResult r = fitFTCC1FTCC2(state_, *c, errors_);
    if (r.status != TCFitStatus::Fitted)
        return failed(failureText(r.status));
    // Both coefficients are written together or neither is.
    if (!writeFitted({{TCCBox::TCCValue, r.value}, {TCCBox::FTCC2, r.second}}))
        return failed(failureText(TCFitStatus::NotFinite));
    DisplayCompPlot();
    return TCCOutcome();
}

TCCOutcome TCCWizard::regressFTCC3()
{
    // The FTCC3 fit also needs the rate term to be on.
    if (!controls_.expertControls || !controls_.ftcc3Enabled)
        return failed(QString());
    const auto c = coefficientsFor(QStringLiteral("FTCC3Regress_Click"));
    if (!c)
        return failed(TCCText::CoefficientNotNumber);
    const TCFitResult r = fitFTCC3(state_, *c, errors_);
    if (r.status != TCFitStatus::Fitted)
        return failed(failureText(r.status));
    if (!writeFitted({{TCCBox::FTCC3, r.value}}))
        return failed(failureText(TCFitStatus::NotFinite));
    DisplayCompPlot();
    return TCCOutcome();
}

TCCOutcome TCCWizard::regressSTCC1()
{
    if (!controls_.expertControls)
        return failed(QString());
    const auto c = coefficientsFor(QStringLiteral("STCC1Regress_Click"));
    if (!c)
        return failed(TCCText::CoefficientNotNumber);
    const TCFitResult r = fitSTCC1(state_, *c, errors_);
    if (r.status != TCFitStatus::Fitted)
        return failed(failureText(r.status));
    if (!writeFitted({{TCCBox::STCC1, r.value}}))
        return failed(failureText(TCFitStatus::NotFinite));
    DisplayCompPlot();
    return TCCOutcome();
}

Task<TCCOutcome> TCCWizard::OptimizeAll_Click()
{
    if (!controls_.expertControls)
        co_return failed(QString());
    const bool autoFit = controls_.chkDoFTCCMaxMin;
    // Auto fit is switched off for the run, so that the FTCC2 fit's setText does not refit FTCC1
    // between fits. It is restored afterwards.
    controls_.chkDoFTCCMaxMin = false;
    const Step s = beginStep();
    TCCOutcome o = TCCRegress_Click();
    // Each fit runs only if the previous one succeeded; FTCC3 runs only with the rate term on.
    if (o.ok)
        o = FTCC2Regress_Click();
    if (o.ok && state_.DerivOn)
        o = FTCC3Regress_Click();
    // Fits that went through before one failed stay, as one step.
    endStep(s, s.text != controls_.text ? TCCOutcome() : o);
    controls_.chkDoFTCCMaxMin = autoFit;
    // The completion message appears only when every fit succeeded.
    if (o.ok)
        co_await dialogs_.message(TCCText::WindowTitle, TCCText::OptimizationComplete, MsgButtons::Ok,
                                  MsgIcon::Information);
    co_return o;
}

// ---- leaving ----

Task<bool> TCCWizard::TCChange_Click()
{
    // Returning false keeps the wizard open.
    if (!controls_.TCChangeEnabled)
        co_return false;
    const auto c = coefficients();
    if (!c) {
        controls_.lbl_NumericError = true;
        co_return false;
    }
    if (c->FTCC1 == 0) {
        // 0 is the hand-back's "no change": say so instead of closing as if the sensor were updated.
        if (co_await dialogs_.message(TCCText::WindowTitle, TCCText::ZeroFTCC1Question, MsgButtons::OkCancel,
                                      MsgIcon::Warning)
            != MsgAnswer::Ok)
            co_return false;
        // OK leaves as a cancel, and true reports that the wizard closed.
        TCCancel_Click();
        co_return true;
    }
    // Non-experts change only FTCC1; the other entries keep the record values set by load.
    newTCC_[NewTCCIndex::FTCC1] = c->FTCC1;
    if (controls_.expertControls) {
        newTCC_[NewTCCIndex::STCC1] = c->STCC1;
        newTCC_[NewTCCIndex::FTCC2] = c->FTCC2;
        // With the rate term off FTCC3 is shown as 0 but not tuned: the record's value goes back.
        newTCC_[NewTCCIndex::FTCC3] = state_.DerivOn ? c->FTCC3 : seedValue_[at(TCCBox::FTCC3)];
    }
    closed_ = true;
    co_return true;
}

void TCCWizard::TCCancel_Click()
{
    // The other entries stay as load or TCChange_Click left them.
    newTCC_[NewTCCIndex::FTCC1] = 0;
    closed_ = true;
}

// ---- range ----

void TCCWizard::ZoomExtents_Click()
{
    // The range changed, so RegenerateDD runs before the compensated IoR is recomputed.
    selectAllPoints(state_);
    RegenerateDD(state_, errors_);
    controls_.lblZoomError = false;
    recomputeAll();
    DisplayCompPlot();
}

void TCCWizard::picTempComp_MouseUp(double x1, double y1, double x2, double y2)
{
    // TempIoR says whether the box's x coordinates are temperatures or times. On failure the range
    // stays as it was and only the error shows.
    if (!selectZoomBox(state_, x1, y1, x2, y2, controls_.TempIoR)) {
        controls_.lblZoomError = true;
        return;
    }
    controls_.lblZoomError = false;
    // With auto fit on, FTCC1 is refitted to the new range.
    if (controls_.chkDoFTCCMaxMin)
        TCCRegress_Click();
    DisplayCompPlot();
}

QString TCCWizard::cursorText(double x, double y) const
{
    // X gets 2 decimals when the left plot is by temperature and 1 when by time; Y gets 6.
    return TCCText::CursorX + fmt(x, controls_.TempIoR ? AxisTemperature : CursorTime) + QStringLiteral(" ")
        + TCCText::CursorY + fmt(y, AxisIoR);
}

void TCCWizard::LinearFit_Click(bool checked)
{
    controls_.LinearFit = checked;
    DisplayCompPlot();
}

void TCCWizard::TempIoR_Click(bool checked)
{
    controls_.TempIoR = checked;
    DisplayCompPlot();
}

void TCCWizard::TempCIoR_Click(bool checked)
{
    controls_.TempCIoR = checked;
    DisplayCompPlot();
}

// ---- drawing ----

QString TCCWizard::pictureTitle(bool left) const { return TCCText::pictureTitle(left, setup_.port); }

void TCCWizard::fillPlot(TCCPlot& plot, bool byTemperature, double TCPoint::*y, bool withFit)
{
    // Resetting first means an invalid range leaves only the titles, with no points or line.
    plot = TCCPlot();
    plot.byTemperature = byTemperature;
    plot.xTitle = byTemperature ? TCCText::TemperatureAxisTitle : TCCText::TimeAxisTitle;
    plot.yTitle = y == &TCPoint::IoR ? TCCText::IoRAxisTitle : TCCText::CIoRAxisTitle;
    if (!state_.rangeValid())
        return;
    const size_t n = static_cast<size_t>(state_.RangeCount);
    plot.x.resize(n);
    plot.y.resize(n);
    // Copies RangeCount points starting at RangeStart, taking x as temperature or time and y
    // through the member pointer.
    const TCPoint* p = state_.Points.data() + state_.RangeStart;
    for (size_t k = 0; k < n; ++k) {
        plot.x[k] = byTemperature ? p[k].FTemp : p[k].TimeSec;
        plot.y[k] = p[k].*y;
    }
    const auto [xlo, xhi] = std::minmax_element(plot.x.begin(), plot.x.end());
    const auto [ylo, yhi] = std::minmax_element(plot.y.begin(), plot.y.end());
    plot.xmin = *xlo;
    plot.xmax = *xhi;
    plot.ymin = *ylo;
    plot.ymax = *yhi;
    // Widening happens before the labels and the fit line, so both use the widened extent.
    span(plot.xmin, plot.xmax, FlatSpanX);
    span(plot.ymin, plot.ymax, FlatSpanIoR);
    const Format xf = byTemperature ? AxisTemperature : AxisTime;
    plot.lblTmin = fmt(plot.xmin, xf);
    plot.lblTmax = fmt(plot.xmax, xf);
    plot.lblYmin = fmt(plot.ymin, AxisIoR);
    plot.lblYmax = fmt(plot.ymax, AxisIoR);
    if (withFit) {
        // When leastSquaresLine gives no line, no fit line is drawn.
        if (const auto line = leastSquaresLine(plot.x, plot.y)) {
            plot.fitLine = true;
            plot.fitX1 = plot.xmin;
            plot.fitX2 = plot.xmax;
            plot.fitY1 = line->intercept + line->slope * plot.xmin;
            plot.fitY2 = line->intercept + line->slope * plot.xmax;
        }
    }
}

void TCCWizard::DisplayCompPlot()
{
    try {
        fillPlot(controls_.left, controls_.TempIoR, &TCPoint::IoR, false);
        fillPlot(controls_.right, controls_.TempCIoR, &TCPoint::CIoR, controls_.LinearFit);
        double slope = 0;
        // With fewer than two points the slope is 0.
        if (state_.rangeValid() && state_.RangeCount >= 2)
            slope = GetSlopeQuick(state_, state_.RangeStart, state_.RangeEnd, errors_);
        controls_.slopePerHour = slope * SecondsPerHour;
        // A range with no spread result shows 0.
        controls_.maxMin = spreadOf(state_, state_.RangeStart, state_.RangeEnd, &TCPoint::CIoR).value_or(0);
        controls_.ioRRange = spreadOf(state_, state_.RangeStart, state_.RangeEnd, &TCPoint::IoR).value_or(0);
        controls_.CIoRSlope = fmt(controls_.slopePerHour, Measure);
        controls_.CIoRMaxMin = fmt(controls_.maxMin, Measure);
        controls_.IoRRange = fmt(controls_.ioRRange, Measure);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("DisplayCompPlot"), describeFailure(e));
    }
    // The view is redrawn even after an exception, showing whatever was filled.
    if (redraw_)
        redraw_();
}

// ---- data file ----

Task<TCCOutcome> TCCWizard::SaveCompData_Click(QString startFolder)
{
    try {
        QString path = co_await dialogs_.saveFileName(TCCText::SaveDialogTitle, startFolder,
                                                      setup_.modelName + TCCText::CsvFilter);
        // A cancelled dialog fails with empty text, so nothing is reported.
        if (path.isEmpty())
            co_return failed(QString());
        // A name with no suffix gets ".csv", so "run1" becomes "run1.csv"; "run.1" keeps its
        // suffix "1".
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".") + TCCText::CsvSuffix;
        if (QFileInfo::exists(path)) {
            const MsgAnswer a = co_await dialogs_.message(TCCText::SaveAsWarning,
                                                          TCCText::FileExists + setup_.crlf + TCCText::OverwriteFile,
                                                          MsgButtons::OkCancel, MsgIcon::Warning);
            if (a != MsgAnswer::Ok)
                co_return failed(QString());
        }
        const auto c = coefficientsFor(QStringLiteral("SaveCompData_Click"));
        if (!c)
            co_return failed(TCCText::CoefficientNotNumber);
        // The compensated IoR is regenerated so the file holds values for the coefficients now in
        // the boxes.
        RegenCIoR(state_, true, *c, errors_);
        TCCFileSettings f;
        f.modelName = setup_.modelName;
        f.versionText = setup_.versionText;
        f.separator = setup_.fieldSeparator;
        f.crlf = setup_.crlf;
        f.highPrecision = setup_.highPrecision;
        f.expertLevel = setup_.expertLevel;
        f.port = setup_.port;
        // The file gets the coefficient texts as shown, not parsed values.
        f.FTCC1 = controls_.text[at(TCCBox::TCCValue)];
        f.FTCC2 = controls_.text[at(TCCBox::FTCC2)];
        f.FTCC3 = controls_.text[at(TCCBox::FTCC3)];
        const QString failure = writeWholeFile(path, compDataText(state_, f).toUtf8());
        if (!failure.isEmpty()) {
            // A write failure is reported with the path and returned as the outcome's text.
            errors_.report(QStringLiteral("SaveCompData_Click"), failure, path);
            co_return failed(failure);
        }
        co_return TCCOutcome();
    } catch (const std::exception& e) {
        const QString d = describeFailure(e);
        errors_.report(QStringLiteral("SaveCompData_Click"), d);
        co_return failed(d);
    }
}
