/*
 * Holds every fixed text and text builder of the TIR page, its .TIR files, its logs and the
 * intensity test. Plain captions are inline QString constants. Texts that embed numbers, names or
 * line endings are small inline functions that fill QString placeholders. Several pieces are meant
 * to be joined by their users, so their leading or trailing blanks and separators are part of the
 * text.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The texts of the TIR diagnostics page, its files and its logs, in one place.
namespace TIRText {

// Tab strips
inline QStringList portTabs()
{
    // Indexes 0 to 3 are ports 1 to 4 and index 4 is the Load tab, so port p belongs to tab p-1.
    return {QStringLiteral("Port1"), QStringLiteral("Port2"), QStringLiteral("Port3"), QStringLiteral("Port4"),
            QStringLiteral("Load")};
}
inline QStringList dataTypeTabs()
{
    // The order RawData, TIRCurve, First Derivative is also the index order of ViewYmax and
    // ViewYmin below.
    return {QStringLiteral("RawData"), QStringLiteral("TIRCurve"), QStringLiteral(" First Derivative")};
}

// Frames, buttons and their first captions
inline const QString RawDataFrame = QStringLiteral("Raw Data Inspection");
inline const QString ZoomFrame = QStringLiteral("TIR Curve Zoom-in");
// Axis titles of the plots: the pixels across, and what each view shows up.
inline const QString PixelAxisTitle = QStringLiteral("Pixel");
inline const QString RawAxisTitle = QStringLiteral("Raw intensity (counts)");
// The title's 1 = air matches TIRcurve values of about 1.0 when the sensor is in air.
inline const QString CurveAxisTitle = QStringLiteral("Normalised intensity (1 = air)");
inline const QString DerivativeAxisTitle = QStringLiteral("First derivative (per pixel)");
// The pictures of the two plots: "TIR curve Port2 RawData", "TIR curve zoom Port2".
inline const QString PictureTitle = QStringLiteral("TIR curve");
inline const QString ZoomPictureTitle = QStringLiteral("TIR curve zoom");
inline const QString Update = QStringLiteral("Update");
inline const QString Reload = QStringLiteral("Reload");
inline const QString SaveToFile = QStringLiteral("Save to File");
inline const QString CopyToClipboard = QStringLiteral("Copy to Clipboard");
inline const QString LoadTIRInfo = QStringLiteral("Load .TIR Diagnostic Info");
inline const QString ShowTIR = QStringLiteral("Show TIR Diagnostics");
inline const QString LogTIRCurves = QStringLiteral("Log TIR Curves");
inline const QString StopLoggingTIR = QStringLiteral("Stop Logging TIR");
inline const QString LogAllTIRs = QStringLiteral("Log All TIRs");
inline const QString StopLoggingAllTIRs = QStringLiteral("Stop Logging All TIRs");
inline const QString RunIntensityTest = QStringLiteral("Run Intensity Test");
inline const QString CommError = QStringLiteral("Comm Error: unable to get TIR data.  Check serial cable.");

// Axis and zoom texts as the page starts
inline const QString StartYmin = QStringLiteral("0.000");
inline const QString StartYmax = QStringLiteral("1.500");
// The starting zoom range 0.900 to 1.100 brackets the in-air level of 1.0 by 0.1 each side.
inline const QString StartZYmin = QStringLiteral("0.900");
inline const QString StartZYmax = QStringLiteral("1.100");
inline const QString StartZYsize = QStringLiteral("1.0e-0");
// Axis texts per view (RawData, TIRCurve, First Derivative)
inline const QString ViewYmax[3] = {QStringLiteral("3200"), QStringLiteral("1.5"), QStringLiteral("0.1")};
inline const QString ViewYmin[3] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-0.2")};

// Status lines
inline const QString StartStatus = QStringLiteral("Line quality:");
// The runs of blanks are part of the text and space the three test labels apart on one line.
inline const QString StartTests = QStringLiteral("Tests: FTemp           STemp          Memory");
inline const QString StartSerial = QStringLiteral("S/N:");
inline const QString Loading = QStringLiteral("Loading... Please Wait");
inline const QString ProblemData = QStringLiteral("Problem Data... Try Again");
// Both line-quality leads end in ", " so that a figure can follow on the same line.
inline const QString InAir = QStringLiteral("Line Quality: In AIR, ");
inline const QString InLiquid = QStringLiteral("Line Quality: In Liquid, ");
inline const QString OddBrightness = QStringLiteral("Line Quality: odd brightness; is sensor present?");
inline const QString UpperBound = QStringLiteral("TIR exceeds upper bound of");
inline const QString LowerBound = QStringLiteral("TIR exceeds lower bound of");
// Between a bound text (which ends in its number) and the ripple figure.
inline const QString AfterBound = QStringLiteral(", ");
inline const QString NoPixelPos = QStringLiteral("No Pixel Pos: no FstDeriv data meeting criteria");
inline const QString FDsum = QStringLiteral("FDsum: ");
// These leads begin with blanks so they run on after the FDsum figure on one status line.
inline const QString FDpoints = QStringLiteral("   FDpoints: ");
inline const QString GreatAlgoInput = QStringLiteral("   Great Algo Input");
inline const QString InsufficientDepth = QStringLiteral("   Insufficient Depth");
inline const QString InsufficientWidth = QStringLiteral("   Insufficient Width");
inline const QString SerialLead = QStringLiteral("S/N: ");
inline const QString PPNone = QStringLiteral("PP: none");
inline const QString PPLead = QStringLiteral("PP: ");
// The leads of this group start with two blanks, so the brightness, LED and integration-time
// figures line up after the PP text.
inline const QString BrightnessLead = QStringLiteral("  Brightness: ");
inline const QString LEDLead = QStringLiteral("  LED: ");
// LEDmA and LEDEnd surround the code after a current figure, so a whole LED text reads lead,
// current, "mA (", code, ")".
inline const QString LEDmA = QStringLiteral("mA (");
inline const QString LEDEnd = QStringLiteral(")");
inline const QString IntTimeLead = QStringLiteral("  IntTime: ");
inline const QString FTempLead = QStringLiteral("FTemp: ");
inline const QString STempLead = QStringLiteral("   STemp: ");
// The three texts follow the MemStatus values 0 (failed), 1 (passed) and any other value
// (unknown).
inline const QString MemoryFailed = QStringLiteral("   Memory: FAILED");
inline const QString MemoryPassed = QStringLiteral("   Memory: passed");
inline const QString MemoryUnknown = QStringLiteral("   Memory: unknown");

// Where the curve on show came from (a failed fetch leaves the previous one)
inline const QString NoCurve = QStringLiteral("none yet");
inline QString fetchedCurve(int port, const QString& time)
{
    // The port number fills %1 and the time %2; fetchedCurve(2, "10:15:03") gives "Port2, fetched
    // at 10:15:03".
    return QStringLiteral("Port%1, fetched at %2").arg(port).arg(time);
}
inline QString fileCurve(const QString& fileName) { return QStringLiteral("file ") + fileName; }

// A record serial number that was never set
inline const QString SerialToBeSet = QStringLiteral("to be set");

// .TIR file
inline const QString FileVersion = QStringLiteral(" Version ");
inline const QString FileTitle = QStringLiteral(" TIR Diagnostics Data File");
inline const QString SerialNumberKey = QStringLiteral("Serial Number");
// The Lead form is the key followed by ", ", so a key and its value share one comma-separated
// line.
inline const QString SerialNumberLead = QStringLiteral("Serial Number, ");
inline const QString PixelPositionKey = QStringLiteral("Pixel Position");
inline const QString LightLevelKey = QStringLiteral("Light Level");
inline const QString BrightnessKey = QStringLiteral("Brightness");
inline const QString LineQualityKey = QStringLiteral("Line Quality");
inline const QString MemStatusKey = QStringLiteral("Mem Status");
inline const QString FluidTempKey = QStringLiteral("Fluid Temp");
inline const QString SensorTempKey = QStringLiteral("Sensor Temp");
// TableKey is the same text as the first column header, so the table's header line can be found by
// this key.
inline const QString TableKey = QStringLiteral("Pixel #");
// SerialKey is the same text as StartSerial.
inline const QString SerialKey = QStringLiteral("S/N:");
inline QStringList tableColumns()
{
    return {QStringLiteral("Pixel #"), QStringLiteral("RawData"), QStringLiteral("TIRcurve"), QStringLiteral("FstDeriv")};
}
inline const QString Extension = QStringLiteral(".TIR");
// In a Qt file-dialog filter ";;" separates the choices, here a TIR filter and an all-files
// filter.
inline const QString SaveFilter = QStringLiteral("TIR Data (*.TIR);;All files (*.*)");
inline QString loadFilter(const QString& model)
{
    // loadFilter("X") gives "X TIR Data File (*.TIR);;All files (*.*)"; logFilter builds the CSV
    // choice the same way.
    return model + QStringLiteral(" TIR Data File (*.TIR);;All files (*.*)");
}
inline QString logFilter(const QString& model) { return model + QStringLiteral(" CSV Data File (*.csv);;All files (*.*)"); }
inline const QString SaveTitle = QStringLiteral("Save TIR Curve");
inline const QString LoadTitle = QStringLiteral("Load TIR Curve");
inline const QString LogTitle = QStringLiteral("Log TIR Curves To");
inline const QString SaveAsWarning = QStringLiteral("SaveAs Warning");
inline const QString FileExists = QStringLiteral("File already exists!");
inline const QString OverwriteFile = QStringLiteral("Overwrite file?");

// What a .TIR load tells when a file is not as this program writes it.
inline const QString LoadProblemTitle = QStringLiteral("TIR file");
inline QString unreadableLine(int line, const QString& what, const QString& text, const QString& crlf)
{
    return QStringLiteral("This file cannot be shown: line %1 should hold %2, but reads \"%3\".").arg(line).arg(what, text)
        + crlf + QStringLiteral("The TIR display was left as it was.");
}
inline QString noTable(const QString& crlf)
{
    // The caller supplies crlf, so both sentences break with the caller's line ending.
    return QStringLiteral("This file holds no TIR table (no \"Pixel #\" line followed by pixel rows).") + crlf
        + QStringLiteral("The TIR display was left as it was.");
}
inline QString fewRows(int rows)
{
    // fewRows(100) reads "100 pixel rows instead of 128; pixels 101 to 128 are shown as 0".
    return QStringLiteral("This file holds %1 pixel rows instead of 128; pixels %2 to 128 are shown as 0.")
        .arg(rows)
        .arg(rows + 1);
}
inline QString manyRows(int rows)
{
    // manyRows(130) reports 130 rows and that rows after the 128th were not read.
    return QStringLiteral("This file holds %1 pixel rows; rows after the 128th were not read.").arg(rows);
}
inline const QString RawDataValue = QStringLiteral("a whole number of raw counts");
inline const QString CurveValue = QStringLiteral("a TIRcurve value");
inline const QString DerivValue = QStringLiteral("a FstDeriv value");
// keyValue(FluidTempKey) gives: a number after "Fluid Temp", with the key in quotes.
inline QString keyValue(const QString& key) { return QStringLiteral("a number after \"") + key + QLatin1Char('"'); }

// TIR log
inline const QString LogNamePrefix = QStringLiteral("RX410TIRData");
inline const QString AllLogNamePrefix = QStringLiteral("TIRData");
inline const QString CsvExtension = QStringLiteral(".csv");
inline const QString AirRefHeader = QStringLiteral("AirRef");
inline const QString LogFileLead = QStringLiteral("TIR log: ");
// The count is shown as a bare number of bytes with no unit scaling: 2048 gives "2048 bytes".
inline QString logSize(qint64 bytes) { return QStringLiteral("%1 bytes").arg(bytes); }
inline const QString ReloadWarningTitle = QStringLiteral("Unsaved sensor changes");
inline QString reloadWarning(int port, const QString& crlf)
{
    // reloadWarning(3, crlf) names sensor #3 in its second sentence.
    return QStringLiteral("The sensor record holds changes that are not yet saved to the sensor.") + crlf
        + QStringLiteral("Going on reloads the memory of sensor #%1 and discards them.").arg(port);
}

// Intensity test
inline const QString IntensityFile = QStringLiteral("IntensityTest.csv");
inline const QString IntensityTitle = QStringLiteral("Intensity Test");
inline const QString CommProblem = QStringLiteral("COMM problem - try again");

// Beside the log file while all ports are logged: the ports it goes round.
inline QString loggedPorts(const std::vector<int>& ports)
{
    // The ports are joined in the order given: {1, 3} gives "(ports logged: 1, 3)", and an empty
    // list gives "(ports logged: )".
    QStringList numbers;
    for (const int p : ports)
        numbers << QString::number(p);
    return QStringLiteral("(ports logged: %1)").arg(numbers.join(QStringLiteral(", ")));
}
}
