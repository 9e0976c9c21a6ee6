#pragma once
#include <QDateTime>
#include <QString>

class ErrorReporter;
struct IDChip;

// Unsaved edits of a record that can no longer go to its sensor (the box it
// came from is gone) are kept as a sensor information file:
// <data dir>/unsaved/<serial>_<yyyy-mm-dd_hhmmss>_P<port>.RX410. A name that
// is taken gets "_2", "_3", ...; nothing is written over a file or through a
// link. Load Sensor File reads it back.
namespace RecordAside {

inline constexpr const char* Folder = "unsaved";

struct Kept {
    QString path;    // the file written (empty on failure)
    QString error;   // why not
};
Kept keep(const QString& dataDir, const IDChip& record, int port, const QDateTime& when, ErrorReporter& errors);

}
