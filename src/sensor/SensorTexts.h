/*
 * Holds the fixed texts of the sensor-memory page in namespace SensorText, grouped by the
 * procedure that shows them: load, save, backup and verify, port change, initialise, files, record
 * state, progress phases, settings grid and write history. Plain texts are inline constants, so
 * each is one object shared by every file that includes this header. Texts that carry numbers or
 * names are small inline functions built with QString::arg or concatenation. Dialog texts of
 * several lines take the line break as a crlf parameter and use crlf twice for a blank line.
 */
#pragma once
#include "core/CoreTexts.h"
#include <QString>
#include <QStringList>

// Texts of the sensor-memory page.
namespace SensorText {

// The show-IoR switch of the current sensor and the alarm captions it sets
// (each caption is one string whose runs of blanks place its words over the
// input boxes).
inline const QString ShowIoRStatus = QStringLiteral("Show IoR on LCD");
// The IoR and Concentration versions come in pairs, one of each pair for either setting of the
// show-IoR switch.
inline const QString ShowConcStatus = QStringLiteral("Show Conc on LCD");
inline const QString DoutIoRCaption = QStringLiteral(
    "Lowest IoR@20                               RIU                                                           Highest IoR@20                              RIU");
inline const QString DoutConcCaption = QStringLiteral(
    "Lowest Concentration                      %                                                            Highest Concentration                     %");
// The range captions pair the same way as the two captions above.
inline const QString DoutRangeIoR = QStringLiteral("Alarm outside IoR@20 range");
inline const QString DoutRangeConc = QStringLiteral("Alarm outside concentration range");

// Markers of the record
inline const QString DataChanged = QStringLiteral("Sensor info changed in memory: Save Memory to make live");
// This copies the core marker, so the sensor page shows the same text as CoreText::DataBad.
inline const QString DataBad = CoreText::DataBad;

// LoadInfo captions
inline const QString LoadMemory = QStringLiteral("Load Memory");
inline const QString RevertChanges = QStringLiteral("Revert Changes");

// SensorSelect
inline QString selectedSensor(int port) { return QStringLiteral("Selected Sensor #") + QString::number(port); }

// Progress markers of MemoryStatus, replaced by their results
inline const QString Loading = QStringLiteral("(loading)");
inline const QString Saving = QStringLiteral("(saving)");
inline const QString Initializing = QStringLiteral("(initializing)");
inline const QString ProgramReady = QStringLiteral("Program Ready");

// Load
inline QString noSensor(int port) { return QStringLiteral("No Sensor #") + QString::number(port); }
inline const QString CommError = QStringLiteral("Comm Error");
// loadedSensor(2) gives "Loaded Sensor #2": the number is appended with no padding.
inline QString loadedSensor(int port) { return QStringLiteral("Loaded Sensor #") + QString::number(port); }
// Both texts ask for Initialize. The second wording also admits a memory that may be damaged
// rather than new.
inline const QString NewSensor = QStringLiteral("New Sensor: please init");
inline const QString NewCorruptSensor = QStringLiteral("New/Corrupt Sensor: please init");
// unreadableFormat(201) gives "format 201: not readable by this program, memory kept".
inline QString unreadableFormat(int format)
{
    return QStringLiteral("format %1: not readable by this program, memory kept").arg(format);
}
inline QString undecodable(int port)
{
    return QStringLiteral("Memory of Sensor #%1 could not be read as a record; the record is unchanged").arg(port);
}
inline const QString LinkBusy = QStringLiteral("Link busy: another exchange is running, try again");

// Save
inline const QString SerialMismatch = QStringLiteral("Unable to Save: Serial Number mismatch");
// firmwareNoSensor(3) gives "Firmware: no sensor #3", built by concatenation like the other short
// port texts.
inline QString firmwareNoSensor(int port) { return QStringLiteral("Firmware: no sensor #") + QString::number(port); }
inline const QString CommErrorOnCheck = QStringLiteral("Comm Error on check");
inline const QString AckError = QStringLiteral("Ack Error? Unknown Problem...");
// The wording is shown in the memory log exactly as written here.
inline QString didNotReflash(int port) { return QStringLiteral("Error: DID NOT ReFlashed Sensor #") + QString::number(port); }
inline QString reflashed(int port) { return QStringLiteral("ReFlashed Sensor #") + QString::number(port); }

// The write guard, the backup and the verify
inline QString nothingForPort(int port)
{
    // The three sources named match the RecordSource values that may be written: Loaded,
    // Initialised and File.
    return QStringLiteral("Unable to Save: no memory of Sensor #%1 was loaded, initialised or read from a file").arg(port);
}
inline QString initFirst(int port)
{
    return QStringLiteral("Unable to Save: Sensor #%1 is new or unreadable, please init first").arg(port);
}
inline QString unreadableKept(int port, int format)
{
    // Chained arg calls each fill the lowest-numbered marker left: unreadableKept(3, 101) first
    // puts 3 for %1, then 101 for %2, giving "Sensor #3 holds a format 101 memory".
    return QStringLiteral("Unable to Save: Sensor #%1 holds a format %2 memory this program cannot read; it was kept")
        .arg(port)
        .arg(format);
}
// The problem text is appended after the prefix unchanged, so it should read as the rest of the
// sentence.
inline QString refusedField(const QString& problem) { return QStringLiteral("Unable to Save: ") + problem; }
inline QString curveFailed(const QString& curve)
{
    // The curve name fills the middle of the sentence, so curveFailed("factory") reads "the
    // factory calibration fit failed".
    return QStringLiteral("Unable to Save: the %1 calibration fit failed").arg(curve);
}
inline const QString Busy = QStringLiteral("Unable to Save: a memory load or save is running");
inline const QString LinkClosed = QStringLiteral("Unable to Save: the link to the box is not open");
inline QString backupNotRead(int port)
{
    return QStringLiteral("Unable to Save: the present memory of Sensor #%1 could not be read for its backup").arg(port);
}
// The reason is shown inside parentheses at the end, so it should be a short phrase without its
// own brackets.
inline QString backupNotWritten(const QString& why)
{
    return QStringLiteral("Unable to Save: backup not written (%1)").arg(why);
}
// Concatenation shows the path exactly as given, percent signs included.
inline QString backupLine(const QString& path) { return QStringLiteral("Backup: ") + path; }
inline const QString BlockNotSent = QStringLiteral("Write failed: the memory image did not reach the box");
inline const QString LineLostInWrite =
    QStringLiteral("Line lost during the write: reload the memory to see what the sensor holds");
inline QString verified(int port) { return QStringLiteral("Verified Sensor #%1: memory reads back as written").arg(port); }
// verifyDiffers(17) gives "Verify failed: memory differs at byte 17". The byte is whatever number
// the caller passes.
inline QString verifyDiffers(int byte) { return QStringLiteral("Verify failed: memory differs at byte %1").arg(byte); }
inline const QString VerifyUnread = QStringLiteral("Verify failed: the memory could not be read back");
inline QString previousKept(int port)
{
    return QStringLiteral("Sensor #%1 still holds its previous memory: the write did not take").arg(port);
}
inline const QString RestoreHint = QStringLiteral("(put it back with Restore Backup...)");

// Replacing an unreadable memory. `written`: what the record holds, one
// line each (writtenSerial ... writtenHead).
inline const QString ReplaceTitle = QStringLiteral("Replace sensor memory");
inline QString replaceQuestion(int port, int format, const QString& serial, const QStringList& written,
                               const QString& crlf)
{
    // The port and serial fill the first line. The written lines are joined with crlf, so each
    // writtenX text below gets a line of its own between blank lines. The target format 102 is
    // fixed in the text.
    return QStringLiteral("Sensor #%1, serial number %2,").arg(port).arg(serial) + crlf
        + QStringLiteral("holds a memory in format %1, which this program cannot read.").arg(format) + crlf + crlf
        + QStringLiteral("Saving replaces all of it with this program's record (format 102), which holds:") + crlf
        + written.join(crlf) + crlf + crlf
        + QStringLiteral("A backup of the present memory is kept first; Restore Backup... puts it back as it was.")
        + crlf + crlf + QStringLiteral("Replace the memory of this sensor?");
}
// Each written line starts with two blanks to indent it under the question's sentence.
inline QString writtenSerial(const QString& serial) { return QStringLiteral("  Sensor Number: ") + serial; }
inline QString writtenComments(const QString& comments) { return QStringLiteral("  Comments: ") + comments; }
inline QString writtenPoints(int factory, int chemical)
{
    // writtenPoints(5, 3) gives "  calibration points: 5 factory, 3 chemical".
    return QStringLiteral("  calibration points: %1 factory, %2 chemical").arg(factory).arg(chemical);
}
inline const QString WrittenAirZero = QStringLiteral("  air reference: all zero (not initialised)");
inline QString writtenAir(const QString& initDate)
{
    // An empty initDate drops the bracket entirely rather than showing "(initialised )".
    return initDate.isEmpty() ? QStringLiteral("  air reference: set")
                              : QStringLiteral("  air reference: set (initialised %1)").arg(initDate);
}
inline const QString WrittenHeadEmpty = QStringLiteral("  sensor head texts: empty");
// The head texts arrive already joined by the caller and are appended unchanged.
inline QString writtenHead(const QString& texts) { return QStringLiteral("  sensor head texts: ") + texts; }
inline const QString SerialUnknown = QStringLiteral("unknown");

// Changing the sensor port with unsaved edits
inline QString unsavedPortText(int port, const QString& crlf)
{
    // unsavedPortText(2, crlf) names port 2 and puts a blank line before the question.
    return QStringLiteral("The record of Sensor #%1 holds changes that are not saved!").arg(port) + crlf + crlf
        + QStringLiteral("Do you want to save changes now?");
}

// A box answered on a newly opened link: the record of the box before is dropped
inline const QString AsideNotEncoded = QStringLiteral("the record could not be encoded");
inline const QString AnotherBoxTitle = QStringLiteral("Record of the box before");
// The two-argument arg fills %2 and %3 in one pass, so text inside the serial is not scanned again
// for markers.
inline QString keptAside(int port, const QString& serial, const QString& fileName)
{
    return QStringLiteral("New link: unsaved changes of Sensor #%1 (%2) kept in %3, not written")
        .arg(port)
        .arg(serial, fileName);
}
inline QString notKeptAside(int port, const QString& serial, const QString& why)
{
    // Same shape as keptAside, with the reason in parentheses instead of a file name.
    return QStringLiteral("New link: unsaved changes of Sensor #%1 (%2) dropped, not written (%3)")
        .arg(port)
        .arg(serial, why);
}
inline QString anotherBoxText(int port, const QString& serial, const QString& keptPath, const QString& crlf)
{
    QString text = QStringLiteral("The record of Sensor #%1 (%2) belonged to the box on the link before it was opened anew.")
                       .arg(port)
                       .arg(serial)
        + crlf + QStringLiteral("Its unsaved changes were not written to the box now on the link.");
    // An empty keptPath leaves out both the file sentence and the hint about loading it back.
    if (!keptPath.isEmpty())
        text += crlf + crlf + QStringLiteral("They are kept in ") + keptPath + crlf
            + QStringLiteral("(Load Sensor File reads them back).");
    return text;
}

// Initialize
inline const QString InitTitle = QStringLiteral("RX-410 Initialization Warning");
inline QString initText(const QString& crlf)
{
    // The leading blanks are part of the text and are shown as they stand.
    return QStringLiteral("                   Warning! Initialization must be done with a clean dry sensor.") + crlf
        + crlf + QStringLiteral("                        Do you wish to proceed?");
}
inline const QString ProblemInitializing = QStringLiteral("Problem Initializing");
inline const QString InitializedSensor = QStringLiteral("Initialized Sensor");

// Sensor information files
inline const QString FileExtension = QStringLiteral("RX410");
inline const QString LoadFileTitle = QStringLiteral("Load Sensor File");

// Putting a backup back as it was
inline const QString RestoreCaption = QStringLiteral("Restore Backup...");
inline const QString RestoreTitle = QStringLiteral("Restore Backup");
inline QString restoreQuestion(int port, const QString& serial, const QString& file, int format, bool unsaved,
                               const QString& crlf)
{
    // The file name stands alone on an indented line. The size, 2048 bytes, is fixed in the text,
    // while the format is passed in.
    QString text = QStringLiteral("Write the backup file") + crlf + QStringLiteral("    ") + file + crlf
        + QStringLiteral("to Sensor #%1, serial number %2, exactly as it was kept (2048 bytes, format %3)?")
              .arg(port)
              .arg(serial)
              .arg(format)
        + crlf + crlf
        + QStringLiteral("The present memory of the sensor is kept as a backup first; the memory is read back and "
                         "compared after the write.");
    // Only when unsaved is true does the question add the sentence about dropped changes.
    if (unsaved)
        text += crlf + crlf + QStringLiteral("The record's unsaved changes are dropped.");
    return text;
}
inline QString restoringFile(const QString& file, int port)
{
    return QStringLiteral("Restoring %1 to Sensor #%2").arg(file).arg(port);
}
inline const QString SaveFileTitle = QStringLiteral("Save Sensor File");
inline QString saveFileProblem(const QString& crlf)
{
    // The three sentences each end with crlf except the last, so the box shows three lines.
    return QStringLiteral("Problem saving data file!") + crlf + QStringLiteral("Are you sure there is data to save?")
        + crlf + QStringLiteral("No data has been saved!");
}
inline const QString SaveAsTitle = QStringLiteral("SaveAs Warning");
inline QString overwriteText(const QString& crlf)
{
    return QStringLiteral("File already exists!") + crlf + QStringLiteral("Overwrite file?");
}
inline const QString ProblemWithFile = QStringLiteral("Problem with Selected File");
inline const QString ExistingInfoRemains = QStringLiteral("Existing Info Remains");
inline const QString PreservingSerial = QStringLiteral("Preserving Existing Serial Number");
inline const QString ProblemLoadingFile = QStringLiteral("Problem Loading File");
// The size is a qint64 so a file of any length can be reported. fileSize(1024) gives "the file
// holds 1024 bytes, a sensor memory 2048".
inline QString fileSize(qint64 bytes)
{
    return QStringLiteral("the file holds %1 bytes, a sensor memory 2048").arg(bytes);
}
inline QString fileFormat(int format) { return QStringLiteral("the file's memory is format %1").arg(format); }
inline const QString FileUndecodable = QStringLiteral("the file's memory could not be read as a record");
inline const QString SerialNeeded =
    QStringLiteral("Load Memory first: the sensor's own serial number is not known");
// Like PreservingSerial, this reports parts of the present record kept when a file is read in.
inline const QString PreservingHead = QStringLiteral("Preserving Existing Head Texts and Air Reference");
inline const QString HeadNeeded =
    QStringLiteral("Load Memory first: the sensor's own head texts and air reference are not known");
// A text of the sensor memory holds printable characters only.
inline QString unprintableText(const QString& field)
{
    // The field name is placed first: unprintableText(ChemNameField) gives "ChemName holds a line
    // break or another control character".
    return field + QStringLiteral(" holds a line break or another control character");
}
// What a file's image held out of range: said in the memory log at load, and
// such a record is not written back.
inline QString imageDoubt(const QString& note) { return QStringLiteral("Out of range: ") + note; }
// This is the text given when a record whose SensorState::FileDoubts is not empty is refused for
// writing.
inline const QString DoubtfulFile = QStringLiteral("the record was read from a file holding values out of range");
inline QString farCurve(double ior, int pixel)
{
    // The IoR is formatted with 'g' and 10 significant digits, which drops trailing zeros:
    // farCurve(2.5, 100) gives "gives IoR 2.5 at pixel 100".
    return QStringLiteral("FactoryCoeff: the factory curve gives IoR %1 at pixel %2, far outside any curve")
        .arg(QString::number(ior, 'g', 10))
        .arg(pixel);
}
inline QString tagLengthZero(int tag, int position)
{
    // tagLengthZero(7, 40) gives "the tag 7 at byte 40 has length 0".
    return QStringLiteral("the tag %1 at byte %2 has length 0").arg(tag).arg(position);
}
inline QString tagAreaNotEnded(int first, int last)
{
    // Both bounds are printed as given, so the range reads "bytes first .. last" inclusive in the
    // caller's numbering.
    return QStringLiteral("the tagged area does not end within bytes %1 .. %2").arg(first).arg(last);
}
// Short field names, shown as they stand inside other messages.
inline const QString ChemNameField = QStringLiteral("ChemName");
inline const QString InitDateField = QStringLiteral("InitDate");
inline const QString PartNumberField = QStringLiteral("PartNumber");
inline QString savedFile(const QString& name) { return QStringLiteral("Saved Sensor File ") + name; }
// The file name is appended as given, with no quoting.
inline QString loadedFile(const QString& name) { return QStringLiteral("Loaded Sensor File ") + name; }

// The record's state, shown beside the port
inline const QString StateNothing = QStringLiteral("nothing loaded");
// There is one state text for each RecordSource value other than Nothing, which uses StateNothing.
// The Unreadable text takes the image's format byte.
inline const QString StateLoaded = QStringLiteral("loaded from the sensor");
inline const QString StateNeedsInit = QStringLiteral("new sensor: initialise it, then save");
inline const QString StateInitialised = QStringLiteral("initialised, not yet saved");
inline const QString StateFile = QStringLiteral("read from a file, not yet saved");
inline QString stateUnreadable(int format)
{
    // stateUnreadable(101) gives "memory in format 101: not readable, kept".
    return QStringLiteral("memory in format %1: not readable, kept").arg(format);
}

// Phases shown on the progress bar of a load or save
namespace Phase {
// Each phase is a short label with no trailing punctuation, shown on the progress bar beside the
// counts.
inline const QString Reading = QStringLiteral("Reading");
inline const QString BackupRead = QStringLiteral("Reading for the backup");
inline const QString BeginWrite = QStringLiteral("Starting the write");
inline const QString Writing = QStringLiteral("Writing");
inline const QString Confirming = QStringLiteral("Confirming");
inline const QString Verifying = QStringLiteral("Verifying");
inline const QString AirReference = QStringLiteral("Reading the air reference");
}

// The grid of a record that is nothing yet
inline const QString GridNothing = QStringLiteral("nothing loaded: Load Memory reads the sensor");

// Pages of TabCalWindow
inline const QString CalPageTitles[] = {
    QStringLiteral("Sensor Settings"),   QStringLiteral("Chemical Calibration"), QStringLiteral("Factory Calibration"),
    QStringLiteral("Digital I/O"),       QStringLiteral("Multiple Sensors"),
};


// The settings grid: row labels (a click is dispatched on them), the titles
// and change messages of its input boxes.
namespace Grid {
// A click is dispatched on these labels, so renaming one changes what the dispatch matches; every
// label here is distinct.
inline const QString SensorNumber = QStringLiteral("Sensor Number");
inline const QString Comments = QStringLiteral("Comments");
inline const QString AOConcLow = QStringLiteral("AO Range: Lowest Concentration (%) = 4mA");
inline const QString AOConcHigh = QStringLiteral("AO Range: Highest Concentration (%) = 20mA");
inline const QString AOIoRLow = QStringLiteral("AO Range: Lowest IoR (%) = 4mA");
inline const QString AOIoRHigh = QStringLiteral("AO Range: Highest IoR (%) = 20mA");
inline const QString AOTempLow = QStringLiteral("AO Range: Lowest Temperature (degC) = 4mA");
inline const QString AOTempHigh = QStringLiteral("AO Range: Highest Temperature (degC) = 20mA");
inline const QString RollingAverages = QStringLiteral("Number of Rolling Averages");
inline const QString TempOffset = QStringLiteral("Temperature Offset");
inline const QString ErrorIgnores = QStringLiteral("Number of Error Readings to Ignore");
inline const QString LightAdjLeft = QStringLiteral("Leftmost Pixel for Light Adjustment");
inline const QString LightAdjRight = QStringLiteral("Rightmost Pixel for Light Adjustment");
inline const QString AlgoLeft = QStringLiteral("Leftmost Pixel for Algorithm");
inline const QString AlgoRight = QStringLiteral("Rightmost Pixel for Algorithm");
inline const QString FTCC1 = QStringLiteral("Fluid Temp Compensation Coeff 1");
inline const QString FTCC2 = QStringLiteral("Fluid Temp Compensation Coeff 2");
inline const QString FTCC3 = QStringLiteral("Fluid Temp Compensation Coeff 3");
inline const QString IoRTimeDelay = QStringLiteral("IOR Time Delay");
inline const QString HeadPartNum = QStringLiteral("Sensor Head Part Num");
inline const QString HeadLotNum = QStringLiteral("Sensor Head Lot Num");
inline const QString HeadSensorNum = QStringLiteral("Sensor Head Sensor Num");
inline const QString HeadMfgDate = QStringLiteral("Sensor Head Manufacture Date");
inline const QString HeadMfgComments = QStringLiteral("Sensor Head Manufacture Comments");
// This text can stand in a row where a value cannot be shown before Initialize.
inline const QString PleaseInitFirst = QStringLiteral("Please Init First!");

// Input box title and change message of each numeric row.
struct Edit {
    QString title;
    QString changed;
};
// Each Edit pairs the input box title with the line logged after a change.
inline const Edit AOConcLowEdit{QStringLiteral("Change AO Range Conc Low"), QStringLiteral("Changed AO_Conc Low")};
inline const Edit AOConcHighEdit{QStringLiteral("Change AO Range Conc High"), QStringLiteral("Changed AO_Conc High")};
inline const Edit AOIoRLowEdit{QStringLiteral("Change AO Range IoR Low"), QStringLiteral("Changed AO_IoR Low")};
inline const Edit AOIoRHighEdit{QStringLiteral("Change AO Range IoR High"), QStringLiteral("Changed AO_IoR High")};
inline const Edit AOTempLowEdit{QStringLiteral("Change AO Range Temp Low"), QStringLiteral("Changed AO_Temp Low")};
inline const Edit AOTempHighEdit{QStringLiteral("Change AO Range Temp High"), QStringLiteral("Changed AO_Temp High")};
inline const Edit RollingAveragesEdit{QStringLiteral("Change # of Rolling Averages"),
                                      QStringLiteral("Changed # Rolling Avgs")};
inline const Edit TempOffsetEdit{QStringLiteral("Change Temp Offset"), QStringLiteral("Changed Temp Offset")};
inline const Edit ErrorIgnoresEdit{QStringLiteral("Change # of Error Readings to Ignore"),
                                   QStringLiteral("Changed # Error Ignores")};
inline const Edit LightAdjLeftEdit{QStringLiteral("Change Leftmost Pixel for Light Adjustment"),
                                   QStringLiteral("Changed Left Adjust Pix")};
inline const Edit LightAdjRightEdit{QStringLiteral("Change Rightmost Pixel for Light Adjustment"),
                                    QStringLiteral("Changed Right Adjust Pix")};
inline const Edit AlgoLeftEdit{QStringLiteral("Change Leftmost Pixel for Algorithm"),
                               QStringLiteral("Changed Left Algo Pix")};
inline const Edit AlgoRightEdit{QStringLiteral("Change Rightmost Pixel for Algorithm"),
                                QStringLiteral("Changed Right Algo Pix")};
// FTCC1 has no Edit entry; its title and message are the separate FTCC1Title and FTCC1Changed
// below.
inline const Edit FTCC2Edit{QStringLiteral("Change Fluid Temp Comp Coeff 2"), QStringLiteral("Changed FTCC2")};
inline const Edit FTCC3Edit{QStringLiteral("Change Fluid Temp Comp Coeff 3"), QStringLiteral("Changed FTCC3")};
// The title itself states the accepted range, 0 to 60.
inline const Edit IoRTimeDelayEdit{QStringLiteral("Change IOR Time Delay (0-60)"),
                                   QStringLiteral("Changed IOR Time Delay")};

inline const QString FTCC1Title = QStringLiteral("Changed Fluid Temp Comp Coeff");
inline const QString FTCC1Changed = QStringLiteral("Changed FTCC");
inline const QString CommentTitle = QStringLiteral("Change Comment");
inline const QString CommentChanged = QStringLiteral("Changed Sensor Comment");
inline const QString SerialTitle = QStringLiteral("Change Serial Number");
inline const QString SerialChanged = QStringLiteral("Changed Sensor SN");
// This hint is shown as it stands; the limit it names is not checked by this text.
inline const QString TwentyMax = QStringLiteral("(20 characters max)");
// This explanation is meant for a failed numeric entry.
inline const QString NonNumericHint = QStringLiteral("User likely entered non-numeric data in numeric input box");
}


// The history of writes (<data dir>/history/<serial>.jsonl) and the writes
// begun and never ended.
namespace History {
// What the callers of the writer name their write.
inline const QString SaveMemory = QStringLiteral("Save Memory");
inline const QString RestoreBackup = QStringLiteral("Restore Backup");
inline const QString TerminalClearing = QStringLiteral("Terminal clearing");
inline const QString CompensationWizard = QStringLiteral("Compensation wizard");
inline const QString Initialize = QStringLiteral("Initialize");
// How a write ended, and its read-back.
inline const QString Written = QStringLiteral("written");
inline const QString Failed = QStringLiteral("failed");
inline const QString Unended = QStringLiteral("unended");
inline const QString VerifyEqual = QStringLiteral("equal");
inline const QString VerifyNotRead = QStringLiteral("not read");
inline const QString VerifyNotReached = QStringLiteral("not reached");
// verifyDiffersAt(12) gives "differs at byte 12".
inline QString verifyDiffersAt(int byte) { return QStringLiteral("differs at byte %1").arg(byte); }
}
// These names sit in SensorText itself, outside History, so they are written
// SensorText::HistoryBefore and so on.
inline const QString HistoryFactoryPoints = QStringLiteral("factory points");
inline const QString HistoryChemicalPoints = QStringLiteral("chemical points");
inline const QString HistoryBefore = QStringLiteral("before");
inline const QString HistoryAfter = QStringLiteral("after");
inline QString historyChange(const QString& field, const QString& before, const QString& after)
{
    // The single multi-argument arg fills all three markers at once: historyChange("Comments",
    // "a", "b") gives "Comments a -> b".
    return QStringLiteral("%1 %2 -> %3").arg(field, before, after);
}
inline QString historyBlockChange(const QString& block, int changed, int of)
{
    // historyBlockChange("factory points", 2, 10) gives "factory points: 2 of 10 values changed".
    return QStringLiteral("%1: %2 of %3 values changed").arg(block).arg(changed).arg(of);
}
inline QString historyNotDecoded(const QString& which, int format)
{
    // historyNotDecoded("before", 201) gives "before: format 201 memory, not decoded".
    return QStringLiteral("%1: format %2 memory, not decoded").arg(which).arg(format);
}
inline QString historyNotKept(const QString& what, const QString& why)
{
    // historyNotKept(HistoryImage, "disk full") gives "Write history: the image written not kept
    // (disk full)".
    return QStringLiteral("Write history: %1 not kept (%2)").arg(what, why);
}
inline const QString HistoryRecord = QStringLiteral("the record of the write");
inline const QString HistoryImage = QStringLiteral("the image written");
inline const QString HistoryBegun = QStringLiteral("the mark of a write begun");
inline const QString HistoryEnded = QStringLiteral("the end of a write begun");
inline QString historyLineSkipped(const QString& file, int line)
{
    // The line number is printed as the caller counts it.
    return QStringLiteral("%1, line %2: not a record of a write, skipped").arg(file).arg(line);
}
inline const QString UnendedTitle = QStringLiteral("Unfinished Sensor Write");
inline QString unendedLine(const QString& serial, int port, const QString& when, const QString& backup)
{
    // Serial and port are filled one call at a time, then when and backup together in one final
    // arg call.
    return QStringLiteral("A write to sensor %1 on Sensor #%2 began %3 and never ended; its backup: %4")
        .arg(serial)
        .arg(port)
        .arg(when, backup);
}
inline QString unendedText(const QStringList& lines, const QString& crlf)
{
    // Each unended line keeps a line of its own, and the advice follows after one blank line.
    return lines.join(crlf) + crlf + crlf
        + QStringLiteral("The sensor holds either its old memory or the image sent. Open the box, load that "
                         "port's memory and compare it with the backup, or put the backup back with Restore "
                         "Backup...");
}
}
