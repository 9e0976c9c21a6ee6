#pragma once
#include "tcc/TCPoint.h"
#include <QByteArray>
#include <QString>

// What the wizard's data file needs besides the points.
struct TCCFileSettings {
    QString modelName;        // "RX410"
    QString versionText;      // "4.5.1"
    QString separator;        // FieldSeparator
    QString crlf;             // line end
    bool highPrecision = false;
    int expertLevel = 0;
    int port = 1;             // 1..4
    QString FTCC1, FTCC2, FTCC3;   // the coefficient texts as shown
};

// The text of "Save Newly Compensated Data": the header, the legend and one
// row per point of the selected range, every line ending in crlf.
QString compDataText(const TCState& state, const TCCFileSettings& settings);

// Writes bytes to path through a temporary file in the same folder that
// replaces the file only when complete. Empty text on success, else the
// description of the failure.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
