#pragma once
#include <QString>
#include <QSet>
#include <QStringList>

// Checks CSV logs as data logging leaves them: every line whole (CR LF),
// the header, the legend, then data lines that each carry the legend's
// number of fields and a time stamp later than the line before; no point in
// two lines (the same time zero and stamp in two places); and the file
// loads through the saved-data loader's reader with no row skipped.
namespace LogCheck {

struct Report {
    int files = 0;
    long long dataLines = 0;
    QStringList problems;   // empty: every file is sound
};

// The logs `*.csv` of `folder`, written with the field separator ", ".
Report checkFolder(const QString& folder);
// One log; adds to `report`. `seen` holds the points of the logs checked
// before (time zero line and stamp).
void checkFile(const QString& path, Report& report, QSet<QString>& seen);

}
