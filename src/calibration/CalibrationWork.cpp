/*
 * Holds the references every calibration handler shares and answers its common questions: whether
 * the loaded record may be edited, and whether it may also be read over the link. It routes
 * logging, change marking, the data-bad marker and error reports to the sensor page's controller
 * and the services.
 */
#include "calibration/CalibrationWork.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "link/Services.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"

CalibrationWork::CalibrationWork(const CalibrationParts& parts) : parts_(parts), s_(parts.services) {}

bool CalibrationWork::canEdit() const
{
    const SensorState& st = parts_.sensor;
    // A record from any other source is read-only to the calibration handlers.
    const bool fromSensor = st.Source == RecordSource::Loaded || st.Source == RecordSource::Initialised
        || st.Source == RecordSource::File;
    // busy() blocks edits while the memory controller is loading or saving, so an edit cannot race
    // a transfer.
    return fromSensor && st.recordOf(parts_.memory.selectedPort()) && !parts_.memory.busy();
}

bool CalibrationWork::canRead() const { return canEdit() && parts_.memory.linkOpen(); }

int CalibrationWork::recordPort() const { return parts_.sensor.RecordPort; }

IDChip& CalibrationWork::chip() { return parts_.sensor.Sensor; }

const IDChip& CalibrationWork::chip() const { return parts_.sensor.Sensor; }

void CalibrationWork::log(const QString& line) { parts_.memoryStatus.appendLine(line); }

void CalibrationWork::markChanged() { parts_.memory.markChanged(); }

void CalibrationWork::setDataBad(bool shown)
{
    // The controller is called only when the marker really changes, so repeated calls with the
    // same value do nothing.
    if (parts_.sensor.DataBad != shown)
        parts_.memory.setDataBad(shown);
}

void CalibrationWork::report(const QString& procedure, const std::exception& e, const QString& extra)
{
    // The exception is turned into text by describeFailure before it is handed to the error
    // reporter.
    s_.errors.report(procedure, describeFailure(e), extra);
}

const QString& CalibrationWork::crlf() const { return s_.program.CrLf; }
