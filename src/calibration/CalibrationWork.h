#pragma once
#include <QString>
#include <exception>

struct IDChip;
struct Services;
struct SensorState;
class MemoryStatusLog;
class SensorMemoryController;

// What the calibration pages work on: the services, the sensor record (the
// record of the port it was loaded from) and the sensor page's logic, which
// shows the record's markers and owns the one way to a sensor's memory.
struct CalibrationParts {
    Services& services;
    SensorState& sensor;
    SensorMemoryController& memory;
    MemoryStatusLog& memoryStatus;
};

// The helpers every calibration handler shares.
class CalibrationWork {
public:
    explicit CalibrationWork(const CalibrationParts& parts);

    // The record may be edited: it belongs to the port chosen in
    // SensorSelect and came from that sensor, was initialised for it or was
    // read from a file for it; and no memory load or save is running.
    bool canEdit() const;
    // ... and a box is there to read from.
    bool canRead() const;
    // The port the record belongs to (0: none).
    int recordPort() const;

protected:
    IDChip& chip();
    const IDChip& chip() const;
    void log(const QString& line);
    // An edit of the record: DataChanged shows.
    void markChanged();
    void setDataBad(bool shown);
    void report(const QString& procedure, const std::exception& e, const QString& extra = QString());
    const QString& crlf() const;

    CalibrationParts parts_;
    Services& s_;
};
