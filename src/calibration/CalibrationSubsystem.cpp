/*
 * Joins the calibration parts around one shared sensor record and forwards their changes to the
 * pages. The constructor gives the sensor memory the curves it refits before each write, links
 * each calibration's reset to the matching display in the corrections, and forwards every part's
 * changed signal as one. The record is shown again when the shell shows a record or when the
 * calibration tab is entered. The curve buttons set the program's curve choice and request the
 * window; curvePlot builds what it plots from the current record.
 */
#include "calibration/CalibrationSubsystem.h"
#include "core/MainTabs.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/Services.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"

// factory_, chemical_, corrections_ and batches_ all take parts_, and batches_ also takes factory_
// and corrections_, so each of these must already be constructed when its user is built.
CalibrationSubsystem::CalibrationSubsystem(const PageContext& context, SensorState& sensor,
                                           SensorMemoryController& memory, QObject* parent)
    : QObject(parent),
      context_(context),
      sensor_(sensor),
      memory_(memory),
      quietErrors_(context.services.program.VersionText, context.services.clock),
      parts_{context.services, sensor, memory, context.memoryStatus},
      curves_(context.services.errors, context.services.dialogs, context.services.program),
      factory_(parts_),
      chemical_(parts_),
      corrections_(parts_),
      batches_(parts_, factory_, corrections_, context.tabs)
{
    // From here on the sensor memory refits through curves_, which lives as long as this object.
    memory_.setRecordCurves(&curves_);
    // A rezero or titration reset in a calibration is shown through the matching display of the
    // corrections.
    factory_.setRezeroReset([this] { corrections_.showRezeroReset(); });
    chemical_.setTitrationReset([this] { corrections_.showTitrationReset(); });

    ShellEvents& events = context_.events;
    connect(&events, &ShellEvents::recordShown, this, &CalibrationSubsystem::showRecord);
    // Entering the calibration tab reloads the shown record; the tab that was left is ignored.
    connect(&events, &ShellEvents::tabEntered, this, [this](int newTab, int) {
        if (newTab == MainTab::Calibration)
            showRecord();
    });
    connect(&memory_, &SensorMemoryController::changed, this, &CalibrationSubsystem::changed);
    connect(&factory_, &FactoryCalibration::changed, this, &CalibrationSubsystem::changed);
    connect(&chemical_, &ChemicalCalibration::changed, this, &CalibrationSubsystem::changed);
    connect(&corrections_, &RecordCorrections::changed, this, &CalibrationSubsystem::changed);
    connect(&batches_, &CalibrationBatches::changed, this, &CalibrationSubsystem::changed);
    connect(&batches_, &CalibrationBatches::calibrationPageRequested, this,
            &CalibrationSubsystem::calibrationPageRequested);
}

void CalibrationSubsystem::SetUpTable()
{
    // The chemical table is shown before the factory table. An exception from either is reported
    // under "SetUpTable_Change", and one from the chemical table leaves the factory table not
    // shown.
    try {
        chemical_.showRecord();
        factory_.showRecord();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("SetUpTable_Change"), describeFailure(e));
    }
}

void CalibrationSubsystem::showRecord()
{
    SetUpTable();
    // The corrections are shown even when a table failed, and only then are the pages told to
    // update.
    corrections_.showRecord();
    emit changed();
}

void CalibrationSubsystem::LaunchCalCurve_Click()
{
    try {
        // The choice is stored in the shared program state before the request, so
        // factoryCurveChosen and curvePlot see the new curve.
        context_.services.program.CurveChoice = CalibrationText::Factory;
        emit curveWindowRequested();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("LaunchCalCurve_Click"), describeFailure(e));
    }
}

void CalibrationSubsystem::ChemCalCurve_Click()
{
    try {
        context_.services.program.CurveChoice = CalibrationText::Chemical;
        emit curveWindowRequested();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("ChemCalCurve_Click"), describeFailure(e));
    }
}

void CalibrationSubsystem::ShowCalCurve_Click()
{
    try {
        // Keeps whichever curve was chosen last.
        emit curveWindowRequested();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("ShowCalCurve_Click"), describeFailure(e));
    }
}

bool CalibrationSubsystem::factoryCurveChosen() const
{
    return context_.services.program.CurveChoice == CalibrationText::Factory;
}

CurvePlot CalibrationSubsystem::curvePlot(bool formLoad)
{
    const bool factory = factoryCurveChosen();
    // A record counts only when it has both a source and a port; without one, the plot is built as
    // if there were no record.
    const bool hasRecord = sensor_.Source != RecordSource::Nothing && sensor_.RecordPort != 0;
    try {
        // On form load, fit errors go to the program's reporter; otherwise they go to
        // quietErrors_.
        ErrorReporter& fitErrors = formLoad ? context_.services.errors : quietErrors_;
        return buildCurvePlot(sensor_.Sensor, factory, hasRecord, curves_.regression(), fitErrors);
    } catch (const std::exception& e) {
        context_.services.errors.report(CalibrationText::FormLoadName, describeFailure(e));
    }
    // After a failure, the plot is built again without the record and with the quiet reporter.
    return buildCurvePlot(sensor_.Sensor, factory, false, curves_.regression(), quietErrors_);
}

int CalibrationSubsystem::shownPort() const
{
    // Uses the record's own port when it has one, otherwise the port selected in memory.
    return sensor_.RecordPort != 0 ? sensor_.RecordPort : memory_.selectedPort();
}

QString CalibrationSubsystem::recordCaption() const
{
    return CalibrationText::recordCaption(shownPort(), memory_.recordStateText());
}

// A ShowIoR of 0 shows the chemical frame, the same condition that makes chemWarningDue warn about
// the default curve.
bool CalibrationSubsystem::chemFrameShown() const { return sensor_.Sensor.ShowIoR == 0; }

void CalibrationSubsystem::report(const QString& procedure, const std::exception& e)
{
    context_.services.errors.report(procedure, describeFailure(e));
}
