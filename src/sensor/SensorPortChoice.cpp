/*
 * Keeps the chosen sensor port and the state of the memory frame's Load and Save buttons (enabled
 * flags and the Load caption). The shell's link events drive the buttons, and the sensor page
 * drives them through the three setters. Each change ends with changed(), so a view reads
 * buttons() again instead of tracking single fields. Choosing a port logs it in the memory log and
 * emits sensorPortChanged on the shared ShellEvents object.
 */
#include "sensor/SensorPortChoice.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/SerialDevice.h"
#include "link/Services.h"
#include "sensor/SensorTexts.h"

SensorPortChoice::SensorPortChoice(Services& services, MemoryStatusLog& memoryStatus, ShellEvents& events,
                                   QObject* parent)
    : QObject(parent), s_(services), memoryStatus_(memoryStatus), events_(events)
{
    // A resumed link resets the caption to Load Memory, while a fresh open (linkOpened) leaves
    // whatever caption the page last set.
    buttons_.loadInfoCaption = SensorText::LoadMemory;
    connect(&events_, &ShellEvents::linkOpened, this, &SensorPortChoice::linkAnswered);
    connect(&events_, &ShellEvents::linkResumed, this, [this] {
        buttons_.loadInfoCaption = SensorText::LoadMemory;
        linkAnswered();
    });
    connect(&events_, &ShellEvents::linkClosed, this, &SensorPortChoice::linkGone);
    connect(&events_, &ShellEvents::lineLost, this, &SensorPortChoice::linkGone);
    // A port that did not answer as the box was closed again.
    connect(&events_, &ShellEvents::openAttemptEnded, this, [this] {
        // An attempt that ends with the device open changes nothing here; only one that leaves it
        // closed withdraws both buttons.
        if (!s_.device.isOpen())
            linkGone();
    });
}

// Save is withdrawn even though Load is offered; only setSaveInfo turns it on again.
void SensorPortChoice::linkAnswered()
{
    buttons_.loadInfoEnabled = true;
    buttons_.saveInfoEnabled = false;
    emit changed();
}

void SensorPortChoice::linkGone()
{
    buttons_.loadInfoEnabled = false;
    buttons_.saveInfoEnabled = false;
    emit changed();
}

void SensorPortChoice::setLoadInfo(bool enabled)
{
    buttons_.loadInfoEnabled = enabled;
    emit changed();
}

void SensorPortChoice::setSaveInfo(bool enabled)
{
    buttons_.saveInfoEnabled = enabled;
    emit changed();
}

void SensorPortChoice::setLoadInfoCaption(const QString& caption)
{
    buttons_.loadInfoCaption = caption;
    emit changed();
}

void SensorPortChoice::SensorSelect_Click(int index)
{
    try {
        // The list index is shifted by one: index 0 gives port 1, index 3 gives port 4.
        sensor_ = index + 1;
        buttons_.loadInfoEnabled = s_.device.isOpen();
        buttons_.saveInfoEnabled = false;
        buttons_.loadInfoCaption = SensorText::LoadMemory;
        emit changed();
        memoryStatus_.appendLine(SensorText::selectedSensor(sensor_));
        // The signal belongs to the shared events object, so pages connected to ShellEvents, not
        // to this object, learn the new port.
        emit events_.sensorPortChanged(sensor_);
    } catch (const std::exception& e) {
        // Any std::exception goes to the error reporter under this method's name; steps that ran
        // before the throw keep their effect.
        s_.errors.report(QStringLiteral("SensorSelect_Click"), describeFailure(e));
    }
}
