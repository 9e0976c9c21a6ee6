#pragma once
#include <QString>

// Modes of the program's message dialog used here.
namespace MessageDialogMode {
constexpr int ModalOk = 3;
}

// The words of the logging page, the log file and the saved-data loader.
namespace LoggingTexts {
// Controls
inline const QString StartLogging = QStringLiteral("Start Logging");
inline const QString StopLogging = QStringLiteral("Stop Logging");
inline const QString AlsoSave = QStringLiteral("Also Save Existing Data");
inline const QString LogTimerNote = QStringLiteral("(0 hrs: Log Timer disabled)");
inline const QString DefaultRollover = QStringLiteral("10000");
inline const QString WhenChoices[] = {
    QStringLiteral("data point"), QStringLiteral("5 seconds"), QStringLiteral("10 seconds"),
    QStringLiteral("30 seconds"), QStringLiteral("minute"),    QStringLiteral("5 minutes")};
inline const QString DataChoices[] = {QStringLiteral("Basic Data"), QStringLiteral("All Data"),
                                      QStringLiteral("Unaveraged Data")};
inline const QString LoadSavedData = QStringLiteral("Load Saved Data");

// Validation
inline const QString LoggingErrorTitle = QStringLiteral("Logging Error");
inline const QString RolloverRange = QStringLiteral("Please enter a rollover point b/w 100 and 65,000");
inline const QString RolloverNotInteger = QStringLiteral("Please enter a valid integer value");
inline const QString TimeLimitNegative = QStringLiteral("Please enter a valid time limit in hrs");
inline const QString TimeLimitNotNumber = QStringLiteral("Please enter a valid hour value");
inline const QString FolderMissing = QStringLiteral("File location invalid: directory does not exist");
inline const QString FolderMissing2 = QStringLiteral("Please select a new location");

// Status
inline const QString ColourLogging = QStringLiteral("#00FF00");
inline const QString ColourStopped = QStringLiteral("#FF0000");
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
inline const QString LinesDropped = QStringLiteral("Log lines that could not be written were dropped: ");

// Log file
inline const QString CsvExtension = QStringLiteral(".csv");
inline const QString LegendStart = QStringLiteral("TimeStamp");
inline const QString HeaderUnaveraged = QStringLiteral("Logging unaveraged data");
inline const QString HeaderUnits =
    QStringLiteral("TimeStamp is in Seconds; Concentration is in %; Temperature is in Degrees Celsius");
inline const QString HeaderTimeZero = QStringLiteral("Time = 0 occured at");

// Loader
inline const QString LoadErrorTitle = QStringLiteral("Load data error");
inline const QString NotRecognised = QStringLiteral("Loaded .CSV file is not in a recognized format.");
}
