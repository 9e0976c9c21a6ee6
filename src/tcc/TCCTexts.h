#pragma once
#include <QString>

// The texts of the temperature-compensation wizard, in one place.
namespace TCCText {

// Window
inline const QString WindowTitle = QStringLiteral("410-link TCC Wizard");
inline const QString FrameCaption = QStringLiteral("410-link Temperature Compensation Wizard");
inline const QString Description = QStringLiteral(
    "Use this wizard to determine the optimum TCC coefficients for your process.  Adjust the TCC values in "
    "order to minimize temperature related changes in the Index of Refraction.  Use the graph on the left "
    "to zoom to the appropiate data, and the graph on the right to get feedback on how well the TCC values "
    "are working.");

// Coefficient boxes: caption and the text a box holds before the wizard fills it
inline const QString FTCC1Caption = QStringLiteral("FTCC1:");
inline const QString TCCValueInitial = QStringLiteral("0.000000");
inline const QString FTCC2Initial = QStringLiteral("0.0000000");
inline const QString FTCC3Initial = QStringLiteral("0.000");
inline const QString STCC1Initial = QStringLiteral("0.000000");
inline const QString STCC1Caption = QStringLiteral("STCC1:");
inline const QString FTCC2Caption = QStringLiteral("FTCC2:");
inline const QString FTCC3Caption = QStringLiteral("FTCC3:");

// What each coefficient compensates (frame titles)
inline const QString FTCC1Frame = QStringLiteral("Fluid temperature");
inline const QString STCC1Frame = QStringLiteral("Sensor temperature");
inline const QString FTCC2Frame = QStringLiteral("Fluid temperature, 2nd order");
inline const QString FTCC3Frame = QStringLiteral("Fluid temperature rate");

// Buttons and check boxes
inline const QString MinimizeSlope = QStringLiteral("Minimize Slope");          // ReCalc
inline const QString MinimizeMaxMin = QStringLiteral("Minimize Max-Min");       // MinMaxMin, FTCC2_MaxMin, STCC1_MaxMin
inline const QString MinimizeMaxMinFTCC3 = QStringLiteral("Minimize Max Min"); // FTCC3_MaxMin
inline const QString RegressionFit = QStringLiteral("Regression Fit");         // TCCRegress, FTCC3Regress, STCC1Regress
inline const QString SecondOrderFit = QStringLiteral("2nd Order Regression Fit");   // FTCC2Regress
inline const QString OptimizeAll = QStringLiteral("Optimize All");
inline const QString SaveCompData = QStringLiteral("Save Newly Compensated Data");
inline const QString TCChange = QStringLiteral("Update Sensor to New TCCs");
inline const QString TCCancel = QStringLiteral("Exit Without Saving");
inline const QString ZoomExtents = QStringLiteral("UnZoom");
inline const QString AutoFit = QStringLiteral("Automatically Regression Fit TCC");   // chkDoFTCCMaxMin
inline const QString ShowLinearFit = QStringLiteral("Show Linear Fit Line");         // LinearFit
inline const QString Temperature = QStringLiteral("Temperature");                    // TempIoR, TempCIoR

// Tool tips and names read by screen readers
inline const QString TempIoRName = QStringLiteral("Plot the uncompensated IoR against temperature");
inline const QString TempCIoRName = QStringLiteral("Plot the compensated IoR against temperature");
inline const QString TemperatureTip = QStringLiteral("Plot against the fluid temperature instead of time");
inline const QString ZoomTip = QStringLiteral("Drag a box around the points to work on; UnZoom returns to all points");
inline const QString AutoFitTip = QStringLiteral("Refit FTCC1 whenever another coefficient changes");
inline const QString OptimizeAllTip = QStringLiteral("Regression fits of FTCC1, FTCC2 and, with the rate term on, FTCC3");
inline const QString IoRRangeName = QStringLiteral("Max - Min of the uncompensated IoR");
inline const QString SlopeName = QStringLiteral("Slope of the compensated IoR, RIU per hour");
inline const QString MaxMinName = QStringLiteral("Max - Min of the compensated IoR");
inline const QString MaxMinTip =
    QStringLiteral("Searches FTCC1, the other coefficients as they stand, for the smallest Max - Min");
// The arrow bar beside a coefficient box ("FTCC1:" gives "FTCC1 arrows").
inline QString barName(QString caption)
{
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption + QStringLiteral(" arrows");
}
// What an axis label of a plot is: "UnCompensated Index of Refraction: top of the IoR axis".
inline const QString AxisEnds[4] = {QStringLiteral("bottom of the IoR axis"), QStringLiteral("top of the IoR axis"),
                                    QStringLiteral("left end of the time or temperature axis"),
                                    QStringLiteral("right end of the time or temperature axis")};
inline QString axisLabelDescription(const QString& plot, int end) { return plot + QStringLiteral(": ") + AxisEnds[end]; }
inline QString barTip(double step)
{
    return QStringLiteral("One click: ") + QString::number(step) + QStringLiteral(" up or down");
}

// "Update Sensor on P" + port + " to New TCC"
inline QString updateSensorCaption(int port)
{
    return QStringLiteral("Update Sensor on P") + QString::number(port) + QStringLiteral(" to New TCC");
}

// Plots and measures
inline const QString LeftPlotTitle = QStringLiteral("UnCompensated Index of Refraction");
inline const QString RightPlotTitle = QStringLiteral("Temperature Compensated Index of Refraction");
inline const QString SlopeLabel = QStringLiteral("Slope                            RIU/hour");
inline const QString MaxMinLabel = QStringLiteral("Max - Min                      RIU");
// The pictures of the two plots: "TCC uncompensated IoR P2", "TCC compensated IoR P2".
inline QString pictureTitle(bool left, int port)
{
    return (left ? QStringLiteral("TCC uncompensated IoR P") : QStringLiteral("TCC compensated IoR P")) + QString::number(port);
}
// Axis titles of the two plots, with their units.
inline const QString TimeAxisTitle = QStringLiteral("Time (s)");
inline const QString TemperatureAxisTitle = QStringLiteral("Fluid Temperature (") + QChar(0x00B0) + QStringLiteral("C)");
inline const QString IoRAxisTitle = QStringLiteral("IoR (RIU)");
inline const QString CIoRAxisTitle = QStringLiteral("Compensated IoR (RIU)");

// Messages on the window
inline const QString NumericError = QStringLiteral("Numeric Error: please enter only numeric TCC values");
inline const QString UnsavedWarning = QStringLiteral("Warning: existing unsaved changes will be discarded");
inline const QString ZoomError =
    QStringLiteral("Zoom Error: No Data Points in Box.   Zoom into *blue* data");
// "Update Sensor" with an FTCC1 of 0: that value means "no change", so nothing would be written.
inline const QString ZeroFTCC1Question = QStringLiteral(
    "An FTCC1 of 0 cannot be written: the sensor would not be updated and every coefficient found here "
    "would be lost.\nOK leaves the wizard without saving; Cancel returns to it.");
// What the last search or fit did to Max - Min, and after an Undo what it brought back.
inline QString maxMinChange(const QString& before, const QString& after)
{
    return QStringLiteral("Max - Min before: ") + before + QStringLiteral(" RIU, after: ") + after + QStringLiteral(" RIU");
}
inline QString maxMinUndone(const QString& before, const QString& after)
{
    return QStringLiteral("Undone: Max - Min was ") + before + QStringLiteral(" RIU, is ") + after + QStringLiteral(" RIU");
}
inline const QString Undo = QStringLiteral("Undo");
inline const QString UndoTip = QStringLiteral("Puts the coefficients back as they were before the last search or fit");
inline const QString MaxMinReportName = QStringLiteral("Max - Min before and after the last search or fit");
inline const QString OptimizationComplete = QStringLiteral("Optimization Complete!");

// Where the coefficients the wizard starts from come from (shown under them)
inline QString seedFromSensor(int port)
{
    return QStringLiteral("Starting coefficients: read from the sensor on P") + QString::number(port)
        + QStringLiteral(" just now");
}
inline QString seedFromRecord(int port, const QString& serial)
{
    return QStringLiteral("Starting coefficients: the record in memory of Sensor #") + QString::number(port)
        + (serial.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + serial.trimmed() + QStringLiteral(")"))
        + QStringLiteral(", not read from the logged sensor");
}
inline QString seedFromLoggedSensor(int port, const QString& serial)
{
    return QStringLiteral("Starting coefficients: read just now from the logged sensor ") + serial.trimmed()
        + QStringLiteral(" on P") + QString::number(port);
}
inline QString seedFromLoggedRecord(int port, const QString& serial)
{
    return QStringLiteral("Starting coefficients: the record in memory of Sensor #") + QString::number(port)
        + QStringLiteral(" (") + serial.trimmed() + QStringLiteral("), the logged sensor's");
}
inline const QString SeedFromDefaults = QStringLiteral(
    "Starting coefficients: the program's defaults (no sensor record is loaded), not the logged sensor's");
// A starting point that is not the logged sensor's, naming the sensor the
// log's header gives for the port (none named: the text as it is).
inline QString seedNotLogged(const QString& seed, const QString& loggedSerial)
{
    return loggedSerial.trimmed().isEmpty()
        ? seed
        : seed + QStringLiteral(" (the log names sensor ") + loggedSerial.trimmed() + QStringLiteral(")");
}
inline const QString SeedSourceName = QStringLiteral("Where the starting coefficients come from");

// Loading (message dialog)
inline const QString LoadingCaption = QStringLiteral("Please Wait...");
inline const QString LoadingMessage = QStringLiteral("TCC Wizard Loading...");
inline const QString LoadedCaption = QStringLiteral("TCC Wizard Loaded");
inline QString derivativeDisabled(int bufferSize)
{
    return QStringLiteral("Data set exceeds ") + QString::number(bufferSize)
        + QStringLiteral(" data points. Derivative term STCC3 has been temporarily disabled.");
}

// Data the wizard refuses (message box, the wizard does not open)
inline const QString NoIoRData = QStringLiteral(
    "The data on show hold no uncompensated IoR (a Basic Data log keeps only concentration, temperature and "
    "IoR@20C), so no temperature compensation can be found from them.\nLog the sensor with All Data or "
    "Unaveraged Data and load that log.");

// Outcomes a view shows when a search or fit cannot give a coefficient
inline const QString SearchNoMinimum = QStringLiteral(
    "No minimum was found within the allowed coefficient range; the coefficient was left unchanged.");
inline const QString SearchNotFinite = QStringLiteral(
    "The data give no finite result for this coefficient; the coefficient was left unchanged.");
inline const QString FitUndetermined = QStringLiteral(
    "The selected data do not vary enough to fit this coefficient; the coefficient was left unchanged.");
inline const QString FitNotFinite = QStringLiteral(
    "The fit gives no finite coefficient; the coefficient was left unchanged.");
inline const QString SlopeUndefined = QStringLiteral(
    "The selected range needs at least two points at different times; the coefficient was left unchanged.");
inline const QString NoPoints = QStringLiteral(
    "There are no recorded points to work on; the coefficient was left unchanged.");
inline const QString CoefficientNotNumber = QStringLiteral(
    "A TCC value is not a number; nothing was changed.");

// Straight-line fit over identical times (reported as "LinLSF2")
inline const QString IdenticalPointsHint = QStringLiteral(
    "Likely Cause: Two identical calibration points.  Please remove any duplicate calibration points and try again.");

// Data file of the wizard
inline const QString CsvFilter = QStringLiteral(" CSV Data File (*.csv);;All files (*.*)");   // after ModelName
inline const QString CsvSuffix = QStringLiteral("csv");
inline const QString SaveDialogTitle = QStringLiteral("Save Newly Compensated Data");
inline const QString SaveAsWarning = QStringLiteral("SaveAs Warning");
inline const QString FileExists = QStringLiteral("File already exists!");
inline const QString OverwriteFile = QStringLiteral("Overwrite file?");
inline const QString FileVersion = QStringLiteral(" Version ");
inline const QString FileKind = QStringLiteral(" Data File");
inline const QString TimeZero = QStringLiteral("Time = 0 occured at");
inline const QString Units =
    QStringLiteral("TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius");
inline const QString SavedFromWizard = QStringLiteral("This file was saved from the TCC Wizard");
inline const QString FTCC1Line = QStringLiteral("FTCC1:");
inline const QString FTCC2Line = QStringLiteral("FTCC2:");
inline const QString FTCC3Line = QStringLiteral("FTCC3:");
inline const QString LegendLead[3] = {QStringLiteral("TimeStamp"), QStringLiteral("Date"), QStringLiteral("Time")};
inline const QString LegendPort[6] = {QStringLiteral("_Conc"), QStringLiteral("_FTemp"), QStringLiteral("_STemp"),
                                      QStringLiteral("_IoR@20C"), QStringLiteral("_IoR"), QStringLiteral("_PP")};

// Memory status lines of the automatic coefficient change
inline const QString AutoChanging = QStringLiteral("Auto Changing TCCs...");
inline const QString ChangedAll = QStringLiteral("Changed All Temp Comp Coeffs");
inline const QString AutoChangeSuccess = QStringLiteral("Auto Change TCCs success");
inline const QString AutoChangeFailure = QStringLiteral("Auto Change TCCs FAILURE!");
// The wizard wrote nothing: the edits not yet saved that its load replaced are back.
inline const QString UnsavedChangesKept = QStringLiteral("Unsaved sensor changes kept (TCC Wizard closed without update)");

// Cursor position on the zoom plot: "X=" value " " "Y=" value
inline const QString CursorX = QStringLiteral("X=");
inline const QString CursorY = QStringLiteral("Y=");
}
