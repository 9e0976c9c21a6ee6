/*
 * Fixed texts and colours for the data-logging page, the log files it writes and the loader that
 * reads them back, plus the message-dialog modes they use. The loader builds its wait box from
 * LoadSavedData and Loading and its format error from LoadErrorTitle and NotRecognised. The reader
 * tells legend lines by LegendStart. rowsSkipped turns the reader's skip count and listed line
 * numbers into error-report text.
 */
#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

// Modes of the program's message dialog used here.
namespace MessageDialogMode {
// The loader's wait box opens in this mode, its bar moves through incLoadBar, and hideDialog
// closes it.
constexpr int Wait = 0;
constexpr int Notice = 2;
// The loader awaits a dialog in this mode when a chosen file is not a log of this program, so the
// load ends only after the user answers.
constexpr int ModalOk = 3;
}

// The words of the logging page, the log file and the saved-data loader.
namespace LoggingTexts {
// Controls
inline const QString StartLogging = QStringLiteral("Start Logging");
inline const QString StopLogging = QStringLiteral("Stop Logging");
inline const QString AlsoSave = QStringLiteral("Also Save Existing Data");
inline const QString LogTimerNote = QStringLiteral("(0 hrs: Log Timer disabled)");
// Lies inside the 100 to 65,000 range that RolloverRange asks for.
inline const QString DefaultRollover = QStringLiteral("10000");
inline const QString WhenChoices[] = {
    QStringLiteral("data point"), QStringLiteral("5 seconds"), QStringLiteral("10 seconds"),
    QStringLiteral("30 seconds"), QStringLiteral("minute"),    QStringLiteral("5 minutes")};
// Three entries, as many as the page's btnDataSelect_ radio buttons.
inline const QString DataChoices[] = {QStringLiteral("Basic Data"), QStringLiteral("All Data"),
                                      QStringLiteral("Unaveraged Data")};
// Title of the loader's wait box.
inline const QString LoadSavedData = QStringLiteral("Load Saved Data");

// Validation
inline const QString LoggingErrorTitle = QStringLiteral("Logging Error");
inline const QString RolloverRange = QStringLiteral("Please enter a rollover point b/w 100 and 65,000");
inline const QString RolloverNotInteger = QStringLiteral("Please enter a valid integer value");
inline const QString TimeLimitNegative = QStringLiteral("Please enter a valid time limit in hrs");
inline const QString TimeLimitNotNumber = QStringLiteral("Please enter a valid hour value");
inline const QString FolderMissing = QStringLiteral("File location invalid: directory does not exist");
inline const QString FolderMissing2 = QStringLiteral("Please select a new location");
inline const QString CannotCreateLogFile = QStringLiteral("Log file cannot be created: ");
inline const QString UnaveragedNotDelivered =
    QStringLiteral("This box does not deliver unaveraged data: please choose Basic Data or All Data");
inline const QString LoggingStoppedUnaveraged =
    QStringLiteral("Logging stopped: the box now open does not deliver unaveraged data");

// Status
inline const QString ColourLogging = QStringLiteral("#00FF00");
inline const QString ColourStopped = QStringLiteral("#FF0000");
inline const QString ColourWaiting = QStringLiteral("#FFFF00");   // the link is lost
inline const QString ColourFailing = QStringLiteral("#FFA500");   // the file cannot be written
inline const QString WaitingForLink = QStringLiteral("Waiting for the link to the box...");
inline const QString WriteFailing = QStringLiteral("Log file cannot be written: ");
inline const QString LinesWaiting = QStringLiteral(" lines waiting");
inline const QString LoggingToFile = QStringLiteral("Logging data to file #");
inline const QString LoggingRawToFile = QStringLiteral("Logging raw data to file #");
inline const QString PointsSoFar = QStringLiteral(" points so far");
inline const QString PointsLoggedToFile = QStringLiteral(" points logged to file.");
inline const QString LoggingFinishedAt = QStringLiteral("Logging finished at ");
inline const QString SaveAcquired = QStringLiteral("Save Acquired Data, ");

// Save dialog
inline const QString SaveAsWarning = QStringLiteral("SaveAs Warning");
inline const QString FileExists = QStringLiteral("File already exists!");
inline const QString OverwriteFile = QStringLiteral("Overwrite file?");

// Failures
inline const QString PermissionDeniedRollover = QStringLiteral(
    "Permission denied while trying to log data. File has likely been opened in another program "
    "(like Excel).  Rolling over to new log data file");
inline const QString LinesDropped = QStringLiteral("Log lines that could not be written anywhere were dropped: ");
inline const QString FileReplaced =
    QStringLiteral("The log file was removed or replaced by another file; logging goes on in a new file");
inline const QString LinesRescued = QStringLiteral(" log lines that could not be written to the log file were saved in ");
inline const QString RescueSuffix = QStringLiteral("_unsaved");

// Log file
inline const QString CsvExtension = QStringLiteral(".csv");
// The reader matches this text followed by the field separator at the start of a line. Such a line
// is a legend, and only lines after a legend count as data rows.
inline const QString LegendStart = QStringLiteral("TimeStamp");
inline const QString HeaderUnaveraged = QStringLiteral("Logging unaveraged data");
// The reader takes each row's first field as these seconds and stores it as whole milliseconds.
inline const QString HeaderUnits =
    QStringLiteral("TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius");
inline const QString HeaderTimeZero = QStringLiteral("Time = 0 occured at");

// Loader
inline const QString LoadErrorTitle = QStringLiteral("Load data error");
// The loader shows this, then a line break and "Please load a <model> .CSV file.", when the path
// is not a file or the file has a wrong first line, no legend or no port columns.
inline const QString NotRecognised = QStringLiteral("Loaded .CSV file is not in a recognized format.");
// The loader appends the file's name and "..." to make the wait box's message.
inline const QString Loading = QStringLiteral("Loading ");
// "3 of 1000 rows could not be read and were skipped: lines 8, 12, 1007"
// (", ..." when more lines were skipped than listed).
inline QString rowsSkipped(int skipped, int rows, const std::vector<qint64>& lines)
{
    QString t = QString::number(skipped) + QStringLiteral(" of ") + QString::number(rows)
        + QStringLiteral(" rows could not be read and were skipped: line") + (lines.size() > 1 ? QStringLiteral("s ") : QStringLiteral(" "));
    for (size_t i = 0; i < lines.size(); ++i)
        t += (i > 0 ? QStringLiteral(", ") : QString()) + QString::number(lines[i]);
    if (static_cast<size_t>(skipped) > lines.size())
        t += QStringLiteral(", ...");
    return t;
}
}
