/*
 * Holds the texts the calibration pages show as inline constants, plus small builders that fill
 * numbers and names into messages with QString::arg. The CalTable problem functions return the
 * range messages (ppOutside, iorOutside and the like). Several texts repeat numeric limits as
 * literals, so they must be edited together with the constants they describe.
 */
#pragma once
#include <QString>
#include <QStringList>

// Texts of the calibration pages: the factory and chemical tables, the
// rezero and titration corrections, the multi-sensor batches and the
// calibration-curve window.
namespace CalibrationText {

// The box shown when a save goes ahead with the default chemical curve; its
// title is the program name followed by ChemWarningTitle.
inline const QString ChemWarningTitle = QStringLiteral(" Chemical Calibration Warning");
// The line breaks are written in as \n, so the box shows the lines exactly as broken here.
inline const QString ChemWarningText = QStringLiteral(
    "You do not have at least two Chemical Calibration coefficients!\n"
    "Sensor will be saved with a default chemical calibration\n"
    "curve suitable for H2O2 in DIW.  To select your own chemical\n"
    "please use the Sensor Calibration -> Chemical Calibration area");

// A chemical curve whose coefficients, as the sensor holds them (seven
// significant digits each), depart from the fitted curve at a point:
// asked before the save (OK writes it, Cancel writes nothing) and shown
// under the curve window's plot. Arguments: slot, IoR@20, concentration of
// the table, what the sensor would report, what the fit gives.
inline QString storedChemMissText(int slot, double ior, double conc, double sensor, double fitted)
{
    // Each chained arg fills the lowest-numbered placeholder left, so %1..%5 are filled in order.
    // The "% " after %3 and %4 is a literal percent sign, not a placeholder. IoR and concentration
    // keep ten significant digits, and the two values being compared get three decimals: sensor
    // 12.3456 and fitted 12.3 show as "12.346 %" and "12.300 %".
    return QStringLiteral("As the sensor will hold them (7 significant digits each), the chemical curve's "
                          "coefficients miss calibration point %1 (IoR@20 %2, %3 %): the sensor would report "
                          "%4 % where the fitted curve gives %5 %.")
        .arg(slot)
        .arg(ior, 0, 'g', 10)
        .arg(conc, 0, 'g', 10)
        .arg(sensor, 0, 'f', 3)
        .arg(fitted, 0, 'f', 3);
}
// Begins with two line breaks, so it can be appended directly after storedChemMissText to form the
// question.
inline const QString StoredChemQuestion = QStringLiteral(
    "\n\nWrite this chemical calibration to the sensor anyway? Fewer points, or points closer to a straight "
    "line, give a curve the sensor can hold.");
// A single line with no slot or values, unlike storedChemMissText.
inline const QString StoredChemRefused =
    QStringLiteral("Unable to Save: the chemical curve as the sensor would hold it misses a calibration point");

// Why a curve could not be fitted (the extra text of the error entry of
// GetCalCoeff or GetConcCalCoeff); the record keeps its coefficients.
inline const QString SamePixelPosition =
    QStringLiteral("Likely Cause: calibration points at the same pixel position");
// The chemical-curve counterpart of SamePixelPosition: points that share an IoR@20 fix no curve.
inline const QString SameIoR20 = QStringLiteral("Likely Cause: calibration points at the same IoR@20");
// The caller fills %1 with the curve's degree through arg.
inline const QString NoCurveOfDegree = QStringLiteral("the points do not fix a curve of degree %1");
inline const QString NotANumber = QStringLiteral("a calibration value or coefficient is not a finite number");
// Begins with "; " so it is appended after another text rather than shown alone.
inline const QString CoefficientsKept = QStringLiteral("; curve not fitted, coefficients unchanged");

// Shown in an entry box in place of a value
inline const QString CommError = QStringLiteral("Comm Error!");
inline const QString Rejected = QStringLiteral("???");
// Shown in txt_SlopeOffset when a reading gives no usable slope factor.
inline const QString BadReading = QStringLiteral("Bad Reading!");

// The extra text of reports of handlers that read typed numbers
inline const QString NonNumeric = QStringLiteral("User entered non-numeric data in numeric input box");

// ------------------------------------------------------------ factory table
inline const QString FactoryFrame = QStringLiteral("Factory Calibration Table");
// The headers of the table's three columns.
inline const QStringList FactoryColumns = {QStringLiteral("IOR@20C"), QStringLiteral("PP@Temp"), QStringLiteral("Temp")};
inline const QString NewIRtempLabel = QStringLiteral("IR@20degC");
inline const QString NewIRtempDefault = QStringLiteral("1.33300");
inline const QString AddFactoryCal = QStringLiteral("Get Data and Add Point");
inline const QString DeleteSelectedPoint = QStringLiteral("Delete Selected Point");
inline const QString DeleteAllPoints = QStringLiteral("Delete All Points");
inline const QString LoadFCal = QStringLiteral("Load FCal");
inline const QString SaveFCal = QStringLiteral("Save FCal");
inline const QString SlopeFrame = QStringLiteral("Factory Calibration Slope Adjustment - Use at Highly Elevated IoR");
inline const QString ExpectedIoRLabel = QStringLiteral("Expected IoR@20:");
inline const QString ExpectedIoRDefault = QStringLiteral("1.41000");
inline const QString SlopeFactorLabel = QStringLiteral("Slope Factor:");
inline const QString SlopeOffsetDefault = QStringLiteral("1.00000");
inline const QString GetNewSlopeOffset = QStringLiteral("Calc New Slope");

// Short status texts, one for each factory-table action.
inline const QString BadFactoryPoint = QStringLiteral("Bad FactoryCal Point: sensor in air?");
inline const QString AddedFactoryPoint = QStringLiteral("Added FactoryCal Point");
inline const QString RemovedFactoryPoint = QStringLiteral("Removed FactoryCal Point");
inline const QString RemovedAllFactoryPoints = QStringLiteral("Removed All FactoryCal Points");
inline const QString AdjustedSlope = QStringLiteral("Adjusted IoR@20 Slope Offset");
// Repeats CalTable::FactoryIoRLow and FactoryIoRHigh as fixed text; a change to those constants
// leaves this message unchanged unless it is edited too.
inline QString factoryOutOfRange()
{
    return QStringLiteral("Factory point not added: IoR@20 must be above 1.0 and below 1.6");
}
// The reading is inserted as given: slopeRefused("0") reads "Slope Factor unchanged: the reading 0
// gives no usable factor".
inline QString slopeRefused(const QString& reading)
{
    return QStringLiteral("Slope Factor unchanged: the reading %1 gives no usable factor").arg(reading);
}

// ----------------------------------------------------------- chemical table
inline const QString ChemicalFrame = QStringLiteral("Chemical Calibration");
// The headers of the table's two columns.
inline const QStringList ChemicalColumns = {QStringLiteral("IoR@20degC"), QStringLiteral("Concentration (%)")};
inline const QString ChemNameLabel = QStringLiteral("Chemical Name:");
inline const QString ChemNameDefault = QStringLiteral("H2O2");
inline const QString NewIR20CDefault = QStringLiteral("1.33300");
inline const QString NewConcDefault = QStringLiteral("0.00");
inline const QString GetFromSensor = QStringLiteral("Get IoR@20 from Sensor");
inline const QString AddConcCal = QStringLiteral("Add Calibration Point");
inline const QString ChooseNewChem = QStringLiteral("Choose New Chemical");
inline const QString SaveNewChem = QStringLiteral("Save Present Chemical");
inline const QString ChemCalCurve = QStringLiteral("Show Chemical Calibration Curve");
inline const QString LaunchCalCurve = QStringLiteral("Show Factory Calibration Curve");

// Short status texts, one for each chemical-table action and for loading a chemical file.
inline const QString AddedChemPoint = QStringLiteral("Added ChemCal Point");
inline const QString RemovedChemPoint = QStringLiteral("Removed ChemCal Point");
inline const QString RemovedAllChemPoints = QStringLiteral("Removed All ChemCal Points");
inline const QString InvalidChemFile = QStringLiteral("Invalid ChemCal file");
inline const QString LoadedChemTable = QStringLiteral("Loaded new ChemCal Table");

// A point offered to a full table
inline const QString TableFullTitle = QStringLiteral("Calibration table full");
// The two-line form for the box titled TableFullTitle. tableFull(ChemTableName, n) reads "The
// chemical calibration table holds n points and all are in use." followed by the advice line.
inline QString tableFull(const QString& table, int points)
{
    return QStringLiteral("The %1 table holds %2 points and all are in use.\n"
                          "Delete a point before adding another; nothing was added.")
        .arg(table)
        .arg(points);
}
// The names are lower-case so they read naturally inside the tableFull and tableFullLine
// sentences.
inline const QString FactoryTableName = QStringLiteral("factory calibration");
inline const QString ChemTableName = QStringLiteral("chemical calibration");
// A one-line form of tableFull that takes the same two arguments.
inline QString tableFullLine(const QString& table, int points)
{
    return QStringLiteral("Point not added: the %1 table is full (%2 points)").arg(table).arg(points);
}

// Double-click edits of a list row: prompt (followed by two line breaks) and title
struct RowEdit {
    // The prompt and title are for the input box. The two procedure names are the ones for that
    // list's click and double-click.
    QString prompt;
    QString title;
    QString procedureClick;
    QString procedureDblClick;
};
// One RowEdit for each list column: three for the factory table and two for the chemical table,
// matching FactoryColumns and ChemicalColumns.
inline const RowEdit EditFactoryIoR{QStringLiteral("Enter new IR@temp"), QStringLiteral("Change IR@temp"),
                                    QStringLiteral("1stIRFactory_Click"), QStringLiteral("1stIRfactory_DblClick")};
inline const RowEdit EditFactoryPP{QStringLiteral("Enter new Pixel Position"), QStringLiteral("Change PP@temp"),
                                   QStringLiteral("1stPPtemp_Click"), QStringLiteral("1stPPtemp_DblClick")};
inline const RowEdit EditFactoryTemp{QStringLiteral("Enter new Temperature"), QStringLiteral("Change Temp"),
                                     QStringLiteral("1stTemp_Click"), QStringLiteral("1stTemp_DblClick")};
inline const RowEdit EditChemIoR{QStringLiteral("Enter new IR@20C"), QStringLiteral("Change IR@20C"),
                                 QStringLiteral("1stIR20C_Click"), QStringLiteral("1stIR20C_DblClick")};
inline const RowEdit EditChemConc{QStringLiteral("Enter new Concentration"), QStringLiteral("Change Concentration"),
                                  QStringLiteral("1stConc_Click"), QStringLiteral("1stConc_DblClick")};
// A row edit that would empty or spoil the slot
inline QString rowEditRange(const QString& what, const QString& low, const QString& high)
{
    // The three-argument arg fills %1..%3 in a single pass, so a % inside what, low or high is
    // never read as a placeholder. rowEditRange("IoR@20", "1.0", "1.6") reads "IoR@20 must be
    // above 1.0 and below 1.6; the point is unchanged."
    return QStringLiteral("%1 must be above %2 and below %3; the point is unchanged.").arg(what, low, high);
}

// Gives 0 as the lower end, which is what concAccepted allows, and repeats ConcHigh as the literal
// 150, so it must change together with CalTable::ConcHigh.
inline const QString ConcEditRange =
    QStringLiteral("A concentration must be 0 or more and below 150; the point is unchanged.");

// --------------------------------------------------------------- files
inline const QString FCalFilter = QStringLiteral("Factory Cal Table (*.fcal);;All files (*.*)");
inline const QString FCalExtension = QStringLiteral("fcal");
inline const QString ChemFilter = QStringLiteral("Chemical File (*.chem);;All files (*.*)");
inline const QString ChemExtension = QStringLiteral("chem");
inline const QString SaveFCalTitle = QStringLiteral("Save Factory Cal Table");
inline const QString LoadFCalTitle = QStringLiteral("Load Factory Cal Table");
inline const QString SaveChemTitle = QStringLiteral("Save Present Chemical");
inline const QString ChooseChemTitle = QStringLiteral("Choose New Chemical");
inline const QString SaveAsTitle = QStringLiteral("SaveAs Warning");
// The caller passes the line break, so "File already exists!" and "Overwrite file?" end up on
// separate lines with whichever break the caller chooses.
inline QString overwriteText(const QString& crlf)
{
    return QStringLiteral("File already exists!") + crlf + QStringLiteral("Overwrite file?");
}
inline QString loadedFCal(const QString& name) { return QStringLiteral("Loaded FCal Table ") + name; }
inline QString savedFile(const QString& name) { return QStringLiteral("Saved ") + name; }
inline QString fileRefused(const QString& name, const QString& why)
{
    // Filled in one arg pass, so a file name that contains "%2" is shown as it is and is not
    // replaced by the reason.
    return QStringLiteral("Table not loaded from %1: %2; the record is unchanged").arg(name, why);
}
// Why a table file was refused
inline QString fileLineCount(int lines, int expected)
{
    return QStringLiteral("%1 lines, a table file has %2").arg(lines).arg(expected);
}
inline QString fileFieldCount(int line, int fields, int expected)
{
    return QStringLiteral("line %1 holds %2 values, not %3").arg(line).arg(fields).arg(expected);
}
inline QString fileNotANumber(int line, const QString& field)
{
    // The field is quoted, so an empty field still shows visibly as "".
    return QStringLiteral("line %1: \"%2\" is not a number").arg(line).arg(field);
}
// A point the tables cannot keep.
inline QString valueText(double v) { return QString::number(v, 'g', 10); }
inline QString ppOutside(double pp, double max)
{
    // The upper bound comes from the caller (ppProblem passes RecordLimits::MillionthsMax), so the
    // text follows that limit; "above 0" matches ppProblem's pp > 0.
    return QStringLiteral("the pixel position %1 is outside what the sensor memory holds (above 0, up to %2)")
        .arg(valueText(pp), valueText(max));
}
inline QString tempOutside(double temp, double max)
{
    // The lower end is written as 0, and the upper end is whatever the caller passes (tempProblem
    // passes RecordLimits::HundredthsMax).
    return QStringLiteral("the temperature %1 is outside what the sensor memory holds (0 .. %2)")
        .arg(valueText(temp), valueText(max));
}
inline QString iorOutside(double ior, double low, double high)
{
    // The bounds are printed with one decimal: iorOutside(1.75, 1.0, 1.7) reads "the IoR@20 1.75
    // is outside 1.0 .. 1.7". A bound with more decimals would appear rounded.
    return QStringLiteral("the IoR@20 %1 is outside %2 .. %3")
        .arg(valueText(ior), QString::number(low, 'f', 1), QString::number(high, 'f', 1));
}
inline QString concOutside(double conc, double high)
{
    // The lower end is written as 0, not ConcLow, which matches what concAccepted lets through.
    return QStringLiteral("the concentration %1 is outside 0 .. %2").arg(valueText(conc), valueText(high));
}
inline QString fileLineProblem(int line, const QString& problem)
{
    return QStringLiteral("line %1: ").arg(line) + problem;
}
inline QString fileEmptySlotWithValues(int line)
{
    // Refuses a file that would break CalTable's rule that an empty slot holds only zeros.
    return QStringLiteral("line %1: an empty slot holds values").arg(line);
}
// Completes a lower-case problem text as a sentence, e.g. "the IoR@20 1.75 is outside 1.0 .. 1.7;
// the point is unchanged."
inline QString pointUnchanged(const QString& problem) { return problem + QStringLiteral("; the point is unchanged."); }
inline QString factoryPointNotAdded(const QString& problem)
{
    return QStringLiteral("Factory point not added: ") + problem;
}
inline const QString FileNameUnprintable =
    QStringLiteral("line 1: the chemical name holds a line break or another control character");
inline QString fileNotPacked(int line)
{
    // Refuses a file whose points are not packed at the front, which usedSlots and firstEmptySlot
    // depend on.
    return QStringLiteral("line %1 holds a point after an empty slot").arg(line);
}
inline const QString FileTooLarge = QStringLiteral("the file is far too large for a table");
inline const QString FileNameNotQuoted = QStringLiteral("line 1 is not a quoted chemical name");

// ------------------------------------------------------------ rezero
inline const QString RezeroFrame = QStringLiteral("Factory Calibration Offset");
inline const QString RezeroRefLabel = QStringLiteral("Set Rezero Reference IOR:");
inline const QString RezeroRefDefault = QStringLiteral("1.333000");
inline const QString DIWaterRef = QStringLiteral("DI Water");
inline const QString GetRef = QStringLiteral("Get from Sensor");
inline const QString RezeroNow = QStringLiteral("Rezero Sensor");
inline const QString ReZeroCoeffLabel = QStringLiteral("Re-Zero Index of  Refraction Offset:");
inline const QString RIU = QStringLiteral("RIU");
// A short status text for a finished rezero, like the other past-tense texts.
inline const QString ReZeroed = QStringLiteral("ReZeroed Sensor");

// ------------------------------------------------------------ titration
inline const QString TitrationFrame = QStringLiteral("Chemical Concentration Offset");
inline const QString TitrationValueLabel = QStringLiteral("Titrated Concentration Now:");
inline const QString TitrationAdjustLabel = QStringLiteral("Concentration Offset:");
inline const QString Percent = QStringLiteral("%");
inline const QString TitUpdate = QStringLiteral("Update");
inline const QString ChangedTitration = QStringLiteral("Changed Titration Adjust");

// ------------------------------------------------------------ batches
inline const QString SuperRezeroFrame = QStringLiteral("ReZero Multiple Sensors");
inline const QString SuperRezero = QStringLiteral("ReZero All Sensors");
inline const QString SuperRezeroWarning = QStringLiteral("Warning: Use ONLY if all sensors are exposed to DIW!");
inline const QString SuperRezeroNote =
    QStringLiteral("ReZeros all sensors currently hooked up.  Warning: takes ~20 seconds to complete");
inline const QString SuperCalFrame = QStringLiteral("Factory Calibrate Multiple Sensors");
inline const QString SuperCalIoRLabel = QStringLiteral("IoR@20C:");
inline const QString SuperCalIoRDefault = QStringLiteral("1.33300");
inline const QString SuperCalAdd = QStringLiteral("Add Cal Point to All Sensors");
inline const QString SuperCalNote = QStringLiteral(
    "Adds a factory calibration point to all sensors currently hooked up.  Warning: takes ~20 seconds to complete");

inline const QString SuperCalBeginning = QStringLiteral("Super Cal Beginning...");
inline const QString SuperCalCommProblem = QStringLiteral("SuperCal: Comm Problem?");
// superCaled(3) reads "3 Sensors SuperCaled"; superRezeroed builds the same form.
inline QString superCaled(int count) { return QString::number(count) + QStringLiteral(" Sensors SuperCaled"); }
inline const QString SuperRezeroBeginning = QStringLiteral("Super ReZero Beginning...");
// Uses the bare port number: sensorInAir(2) reads "Sensor 2 in air?".
inline QString sensorInAir(int port) { return QStringLiteral("Sensor ") + QString::number(port) + QStringLiteral(" in air?"); }
inline QString superRezeroed(int count) { return QString::number(count) + QStringLiteral(" Sensors ReZeroed"); }

// The one question before a batch writes every sensor: which sensors.
inline QString batchQuestion(const QString& caption, const QStringList& sensors, const QString& crlf)
{
    // An empty list gives the wording for every sensor on the box; otherwise the names are joined
    // by ", ", e.g. "these sensors: P1 (A12), P3 (B7)" built with namedSensor.
    const QString which = sensors.isEmpty() ? QStringLiteral("every sensor on the box")
                                            : QStringLiteral("these sensors: ") + sensors.join(QStringLiteral(", "));
    // The two crlf breaks leave a blank line, which puts the backup note in its own paragraph
    // below "... writes the memory of every sensor on the box."
    return caption + QStringLiteral(" writes the memory of ") + which + QLatin1Char('.') + crlf + crlf
        + QStringLiteral("Each memory is backed up before it is written and read back after. Go on?");
}
inline QString namedSensor(int port, const QString& serial)
{
    // namedSensor(1, "A12") reads "P1 (A12)", the form batchQuestion lists.
    return QStringLiteral("P%1 (%2)").arg(port).arg(serial);
}
// batchNotStarted(SuperRezeroName) reads "Super ReZero not started: nothing written".
inline QString batchNotStarted(const QString& batch) { return batch + QStringLiteral(" not started: nothing written"); }

// What a batch did to each port, said when it ends
inline QString batchCancelled(const QString& batch, int port)
{
    return QStringLiteral("%1 cancelled after Sensor #%2").arg(batch).arg(port);
}
inline const QString SuperCalName = QStringLiteral("SuperCal");
inline const QString SuperRezeroName = QStringLiteral("Super ReZero");
inline QString portWritten(int port)
{
    // portWritten, portUntouched and portFailed each give one line per port. The Why texts below
    // fill portUntouched's reason: "Sensor #3: untouched (not reached)".
    return QStringLiteral("Sensor #%1: written and verified").arg(port);
}
inline QString portUntouched(int port, const QString& why)
{
    return QStringLiteral("Sensor #%1: untouched (%2)").arg(port).arg(why);
}
inline QString portFailed(int port)
{
    return QStringLiteral("Sensor #%1: write failed, memory not verified (reload it; a backup was kept)").arg(port);
}
inline const QString WhyNotLoaded = QStringLiteral("no sensor or its memory not read");
inline const QString WhyNotReached = QStringLiteral("not reached");
inline const QString WhyCancelled = QStringLiteral("cancelled");
inline const QString WhyNoPoint = QStringLiteral("no calibration point taken");
inline const QString WhyNotSaved = QStringLiteral("save refused");

// The batch's progress window
inline const QString BatchWindowTitle = QStringLiteral("Calibrating all sensors");
inline const QString CancelBatch = QStringLiteral("Cancel after this sensor");
// The wording after cancel is asked: the current sensor still finishes.
inline const QString CancelPending = QStringLiteral("Cancelling after this sensor...");
namespace Step {
// The Step texts fill the last placeholder of batchStep.
inline const QString Loading = QStringLiteral("loading its memory");
inline const QString AddingPoint = QStringLiteral("taking the calibration point");
inline const QString Rezeroing = QStringLiteral("rezeroing");
inline const QString Saving = QStringLiteral("writing and verifying its memory");
}
inline QString batchStep(const QString& batch, int port, const QString& step)
{
    // batchStep(SuperCalName, 2, Step::Saving) reads "SuperCal: Sensor #2 of 4, writing and
    // verifying its memory"; the "of 4" is fixed text.
    return QStringLiteral("%1: Sensor #%2 of 4, %3").arg(batch).arg(port).arg(step);
}

// ------------------------------------------------------------ the record the pages show
inline QString recordCaption(int port, const QString& state)
{
    // The state is inserted as given: recordCaption(2, s) reads "Sensor #2: " followed by s.
    return QStringLiteral("Sensor #%1: %2").arg(port).arg(state);
}

// ------------------------------------------------------------ curve window
inline const QString Factory = QStringLiteral("Factory");
inline const QString Chemical = QStringLiteral("Chemical");
inline const QString CurveWindowTitle = QStringLiteral("Calibration Curve Plot");
inline const QString FactoryCurveCaption = QStringLiteral("Factory Calibration Curve with Calibration Points");
inline const QString ChemCurveCaption = QStringLiteral("Chemical Calibration Curve with Calibration Points");
inline const QString FactoryXAxis = QStringLiteral("Pixel Position");
inline const QString FactoryYAxis = QStringLiteral("Index of Refraction");
inline const QString ChemXAxis = QStringLiteral("Temperature Compensated Index of Refraction");
inline const QString ChemYAxis = QStringLiteral("Chemical Concentration");
inline const QString ZoomTitle = QStringLiteral("Zoom to Calibration Range");
// The units the plots' axis titles add to the axis labels.
inline const QString PixelUnit = QStringLiteral("(pixels)");
inline const QString IoRUnit = QStringLiteral("(RIU)");
inline const QString ConcUnit = QStringLiteral("(%)");
// axisTitle(FactoryXAxis, PixelUnit) reads "Pixel Position (pixels)".
inline QString axisTitle(const QString& label, const QString& unit) { return label + QLatin1Char(' ') + unit; }
inline const QString Equation = QStringLiteral("Equation: Y = A*X^3 + B*X^2 +C*X + D");
// Four lines joined by "\r\n", one letter for each coefficient of Equation, from A on X^3 down to
// D, the constant.
inline const QString CoeffLetters = QStringLiteral("A\r\nB\r\nC\r\nD");
// What assistive tools read for the curve window's canvases and value labels
inline const QString MainCanvasName = QStringLiteral("Calibration curve, full range");
inline const QString ZoomCanvasName = QStringLiteral("Calibration curve, zoomed to the calibration points");
// The order matters: index 0 is the left X end, 1 the right X end, 2 the bottom of Y and 3 the top
// of Y.
inline const QString AxisTextDescriptions[4] = {QStringLiteral("X axis, left end"), QStringLiteral("X axis, right end"),
                                                QStringLiteral("Y axis, bottom"), QStringLiteral("Y axis, top")};
inline const QString ZoomPrefix = QStringLiteral("Zoom: ");
// The line of a view's ends under each curve plot: "X from 1.33300 to 1.45000   Y from 0 to 100".
inline const QString XRangeCaption = QStringLiteral("X from");
// XRangeCaption, RangeTo and YRangeCaption are the words of the range line; the two ends of each
// axis go between them.
inline const QString YRangeCaption = QStringLiteral("Y from");
inline const QString RangeTo = QStringLiteral("to");
inline const QString CoeffsDescription =
    QStringLiteral("Coefficients A, B, C, D, one a line; double-click to copy them");
inline const QString FormLoadName = QStringLiteral("frmCalCurve: Form_Load");
// One of three states the window can report: a fitted curve, the default curve when there are too
// few points, or no curve at all.
inline const QString CurveFitted = QStringLiteral("curve fitted to the calibration points");
inline const QString CurveDefault = QStringLiteral("too few calibration points: the default curve");
inline const QString CurveFailed = QStringLiteral("the points do not fix a curve: no curve drawn (see the error panel)");
// After CurveFitted when the curve drawn, as the sensor will hold it, misses a point.
inline QString curveMissesPoint(int slot, double departure)
{
    // Begins with "; " to follow CurveFitted: together with curveMissesPoint(3, 0.5) it reads
    // "curve fitted to the calibration points; as the sensor will hold it, the curve misses point
    // 3 by 0.500 %".
    return QStringLiteral("; as the sensor will hold it, the curve misses point %1 by %2 %")
        .arg(slot)
        .arg(departure, 0, 'f', 3);
}
inline const QString CurveNoRecord = QStringLiteral("no sensor record loaded");
// The curve pictures: "Factory calibration curve P1", "Chemical calibration curve zoom P2".
inline QString curvePictureTitle(bool factory, bool zoom, int port)
{
    // curvePictureTitle(false, true, 2) reads "Chemical calibration curve zoom P2"; a port of 0 or
    // below adds no suffix.
    QString t = factory ? QStringLiteral("Factory calibration curve") : QStringLiteral("Chemical calibration curve");
    if (zoom)
        t += QStringLiteral(" zoom");
    return port > 0 ? t + QStringLiteral(" P") + QString::number(port) : t;
}
inline QString curveWindowTitle(int port)
{
    // A port of 0 or below leaves the plain CurveWindowTitle; curveWindowTitle(1) reads
    // "Calibration Curve Plot - Sensor #1".
    return port > 0 ? CurveWindowTitle + QStringLiteral(" - Sensor #") + QString::number(port) : CurveWindowTitle;
}

}
