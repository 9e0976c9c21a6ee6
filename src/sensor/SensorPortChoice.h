#pragma once
#include <QObject>
#include <QString>

struct Services;
class MemoryStatusLog;
class ShellEvents;

// The state of the memory frame's Load and Save buttons.
struct MemoryButtons {
    bool loadInfoEnabled = false;
    bool saveInfoEnabled = false;
    QString loadInfoCaption;   // "Load Memory" or "Revert Changes"
};

// The choice of sensor port (SensorSelect: 1..4) and the Load and Save
// buttons of the memory frame. The buttons follow the link through the
// shell's events: a box that answers (or comes back) offers Load, a link
// closed or lost withdraws both, an open attempt that leaves no port open
// withdraws both. The sensor page's procedures set them too (Save after a
// load, the LoadInfo caption). The other pages read the chosen port here and
// choose one with SensorSelect_Click.
class SensorPortChoice : public QObject {
    Q_OBJECT
public:
    SensorPortChoice(Services& services, MemoryStatusLog& memoryStatus, ShellEvents& events,
                     QObject* parent = nullptr);

    // The selection of SensorSelect: 1..4.
    int selectedSensor() const { return sensor_; }
    // index: the list index of SensorSelect (0 = sensor port 1). Load is
    // offered while a port is open, Save is withdrawn, the choice is logged
    // and told to the pages (sensorPortChanged).
    void SensorSelect_Click(int index);

    const MemoryButtons& buttons() const { return buttons_; }
    void setLoadInfo(bool enabled);
    void setSaveInfo(bool enabled);
    void setLoadInfoCaption(const QString& caption);

signals:
    // The buttons changed.
    void changed();

private:
    void linkAnswered();
    void linkGone();

    Services& s_;
    MemoryStatusLog& memoryStatus_;
    ShellEvents& events_;
    int sensor_ = 1;
    MemoryButtons buttons_;
};
