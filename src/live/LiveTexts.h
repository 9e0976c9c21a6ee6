/*
 * Fixed display strings for the live-data pages, held as inline QString constants so every file
 * that includes this header uses the same object. Some entries pair with parallel arrays, and some
 * are joined into longer texts by the code that shows them.
 */
#pragma once
#include <QString>

// The texts the live-data pages show, in one place.
namespace LiveText {
// Acquisition
inline const QString CommError = QStringLiteral("Comm Error: unable to get more data.  Check serial cable.");
// The caption says that pausing also holds logging, which matches DataLogger's timer: it skips its
// write while its pause query reports true.
inline const QString PauseGraph = QStringLiteral("Pause Data Collection (pauses logging as well)");
inline const QString Minus113 = QStringLiteral("-113");

// Graph display rate list (cBoxGraphScale) and the thinning factor of each entry
inline const QString GraphScaleTitle = QStringLiteral("Graph Display Rate");
// Entry i of this list goes with GraphScaleFactors[i], so the two arrays must keep the same order
// and length.
inline const QString GraphScaleItems[3] = {QStringLiteral("Every point"), QStringLiteral("Every 5 pts"),
                                           QStringLiteral("Every 10 pts")};
// A factor is the step between drawn points: 5, the second entry, draws one point in five.
constexpr int GraphScaleFactors[3] = {1, 5, 10};

// LCD panel
inline const QString LcdHeaderConc = QStringLiteral("S/N           Conc (%)        Temp (degC)");
// The spaces place each column title over its column; the mixed header leaves the middle title
// blank.
inline const QString LcdHeaderIoR = QStringLiteral("S/N           IOR(RIU)        Temp (degC)");
inline const QString LcdHeaderMixed = QStringLiteral("S/N                           Temp (degC)");
inline const QString NoSensor = QStringLiteral("(no sensor present)");
inline const QString InAir = QStringLiteral("(in air?)");
inline const QString LcdPause = QStringLiteral("Pause LCD");

// Data graph
inline const QString GraphTitleSuffix = QStringLiteral(" Data Graph and Logging");
inline const QString XAxisTitle = QStringLiteral("Time (h:m:s)");
// The data graph's picture: "Data graph P2 IoR", "Data graph All ports Fluid Temp".
inline const QString GraphPictureTitle = QStringLiteral("Data graph");
// The port part of the picture title when all ports are graphed, as in the second example above.
inline const QString AllPortsName = QStringLiteral("All ports");
// Captions of the spans of the two axes (lblXsize, lblYsize).
inline const QString XSpanCaption = QStringLiteral("Time span:");
inline const QString YSpanCaption = QStringLiteral("Y span:");
inline const QString ClearQuestion = QStringLiteral("Are you sure you want to clear all graphs?");
inline const QString ClearTitle = QStringLiteral("Clear All Graphs");
// Column titles of the statistics box, one for a single port and one for the all-ports view.
inline const QString StatTitleSingle = QStringLiteral("Average Std.Dev Slope/h");
inline const QString StatTitleAll = QStringLiteral("All    Ports     Avgs");
inline const QString LoadedDataCurrent = QStringLiteral("Loaded Data");
inline const QString AxisInputError = QStringLiteral("Axis Input Error");
inline const QString UserAxisError = QStringLiteral("User Axis Error");
inline const QString AxisOutOfBounds = QStringLiteral("Please enter a value within expected bounds");
inline const QString AxisNotNumber = QStringLiteral("Please provide valid input");
inline const QString DateOutOfBounds = QStringLiteral("Please enter a date/time within expected bounds");
inline const QString DateBadFormat = QStringLiteral("Please enter correct date/time format");
inline const QString AxisNonNumeric = QStringLiteral("User entered non-numeric data in axis range box");
inline const QString Autoscale = QStringLiteral("AutoScale");
inline const QString TrackTime = QStringLiteral("Track Time");
inline const QString LinearFit = QStringLiteral("Show Linear Trendline");
inline const QString FindTempComp = QStringLiteral("Adjust Temperature Compensation");
inline const QString UpdateSensorInfo = QStringLiteral("Update Sensor Info");
inline const QString AllPorts = QStringLiteral("All Ports");

// Loaded log file on show
inline const QString LoadedFrom = QStringLiteral("Data has been loaded from ");
// It begins with a full stop so that it can follow LoadedFrom and the file name in one sentence.
inline const QString LoadedNoContact = QStringLiteral(
    ".  410-link is not in contact with the KXU and new data CANNOT be collected in this mode.");
}
