/*
 * Applies the IoR or concentration display switch to the current record only while a link is open,
 * and marks the record changed. Returns the status line, frame visibility and alarm captions for
 * the chosen mode. With no open link nothing changes and no view is returned.
 */
#include "sensor/ShowIoRSwitch.h"
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"

std::optional<ShowIoRView> chkShowIoR_Click(SensorState& sensor, bool checked, bool linkOpen, const QString& crlf)
{
    // The record stays untouched here, so DataChanged is never set without an open link.
    if (!linkOpen)
        return std::nullopt;
    sensor.Sensor.ShowIoR = checked ? 1 : 0;
    sensor.DataChanged = true;
    ShowIoRView v;
    v.statusLine = crlf + (checked ? SensorText::ShowIoRStatus : SensorText::ShowConcStatus);
    v.chemCalFrameVisible = !checked;
    v.alarmLimits = checked ? SensorText::DoutIoRCaption : SensorText::DoutConcCaption;
    v.alarmRange = checked ? SensorText::DoutRangeIoR : SensorText::DoutRangeConc;
    return v;
}
