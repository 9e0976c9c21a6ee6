#pragma once
#include "core/Task.h"
#include <QString>
#include <optional>
#include <vector>

struct SensorState;
class Dialogs;
class ErrorReporter;
class MemoryStatusLog;

// What decides which grid rows show and which may be edited.
struct GridGates {
    int expertLevel = 0;
    int firmware = 306;   // FirmwareVersion: the first three characters of the version, as a number
};

// One row of grdGrid: label, value text, and whether the value cell is white
// (editable at the expert level) or green (shown only).
struct GridRow {
    QString label;
    QString value;
    bool white = true;
};

// The "Edit Info" grid: the scalar settings of the sensor record, edited
// through input boxes, each held to its row's bounds, logged and marked as
// a change that reaches the sensor only with Save Memory.
class SettingsGrid {
public:
    static constexpr int LabelColumn = 0;
    static constexpr int ValueColumn = 1;
    static constexpr int SettingsFirmware = 337;    // rows editable from this firmware on
    static constexpr int TimeDelayFirmware = 338;
    static constexpr int TextMax = 20;              // comment and serial number
    static constexpr int LastPixel = 127;
    static constexpr double FTCC1Limit = 0.1;

    SettingsGrid(SensorState& sensor, Dialogs& dialogs, MemoryStatusLog& memoryStatus, ErrorReporter& errors,
                 const QString& crlf);

    // The rows for the record as it stands.
    std::vector<GridRow> SetUpGrid(const GridGates& gates) const;

    // A press in `column` of the row labelled `label`: asks for the value
    // (the link is not held meanwhile). Gives the text the pressed cell
    // shows afterwards when the record changed; nothing when it did not
    // (the grid stays as it is).
    Task<std::optional<QString>> grdGrid_MouseDown(QString label, int column, GridGates gates);

    // The shared numeric editor: asks with `current` proposed; Cancel, an
    // empty answer or the proposal unchanged keep `current`; text that is not
    // a number shows DataBad and keeps it; otherwise the number is held to
    // minimum..maximum (integer rows, digits 0, are rounded) and, when it
    // differs, logged with `changeMessage` and marked DataChanged.
    Task<double> PopUpChangeSetting(QString prompt, QString title, double current, double minimum, double maximum,
                                    QString changeMessage, int digits);
    // The cell text PopUpChangeSetting gave the last value it changed.
    const QString& changedCellText() const { return cellText_; }

private:
    Task<std::optional<QString>> editText(QString label);
    Task<std::optional<QString>> editNumber(QString label);

    SensorState& sensor_;
    Dialogs& dialogs_;
    MemoryStatusLog& log_;
    ErrorReporter& errors_;
    QString crlf_;
    QString cellText_;
};
