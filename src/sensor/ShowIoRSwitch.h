#pragma once
#include <QString>
#include <optional>

struct SensorState;

// What ticking or clearing chkShowIoR asks the sensor page to show.
struct ShowIoRView {
    QString statusLine;            // appended to MemoryStatus (with its line break)
    bool chemCalFrameVisible = true;
    QString alarmLimits;           // lblDoutConcs19/20
    QString alarmRange;            // chkDoutRange19/20
};

// chkShowIoR_Click: the current sensor shows IoR (checked) or concentration
// on the box's display. Edits the record and marks it changed. Nothing
// happens while no box is open (the switch edits a record that only a link
// can save).
std::optional<ShowIoRView> chkShowIoR_Click(SensorState& sensor, bool checked, bool linkOpen,
                                            const QString& crlf);
