#pragma once
#include "core/Task.h"
#include "live/PointLogger.h"
#include "logging/LogFileWriter.h"
#include "logging/LoggingState.h"
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>

struct LoggingParts;
class LoggedReadings;
class ErrorReporter;
class Dialogs;
class Clock;
class MessageDialog;
class Procedures;

// What the input controls of the logging page hold. The page shows these
// values and forwards every edit to the logger's handlers.
struct LoggingControls {
    QString txtFilename;
    QString txtLogRoll = QStringLiteral("10000");
    QString txtStopLogTmr = QStringLiteral("0");
    int cboxWhen = 0;                              // index into the six intervals
    int btnDataSelect = 1;                         // 0 basic, 1 all, 2 unaveraged
    std::array<bool, 3> btnDataSelectEnabled{true, true, false};   // the types the box delivers
    bool AlsoSave = false;
    std::array<bool, 5> Port{false, true, true, true, true};   // Port1..Port4
};

// What the status part of the logging page shows.
struct LoggingStatus {
    QString StartCaption;
    QString lblLoggingText;            // lines separated by CR LF
    QString lblLoggingColour;          // "#00FF00" logging, "#FF0000" stopped, else waiting or failing
    bool lblLoggingVisible = false;
    bool lblFilesizeVisible = false;
    QString FileSizeText;
    bool FileSizeVisible = false;
    bool settingsEnabled = true;       // the LoggingWhere, LoggingWhat and LoggingWhen frames
};

// Data logging: validates the settings, writes stamped CSV files with a
// header and legend, appends one line per logged point (every point or on
// tmrLogData), rolls over to a new file after RolloverPoint lines and stops
// after the time limit. A run writes only into the files it created. Lines
// that cannot be written wait and go out oldest first as soon as the file
// takes them; those still waiting when logging stops are saved in a file of
// their own that the error report names.
//
// The questions of Start and Browse are procedures started by their click
// handlers: polling and logging go on while they are open. Logging itself
// never waits for the user: a message from inside the acquisition cycle is
// shown and left open for its OK while the next cycles run.
class DataLogger : public QObject, public PointLogger {
    Q_OBJECT
public:
    static constexpr int MinRollover = 100;
    static constexpr int MaxRollover = 65000;
    static constexpr int DefaultRollover = 10000;
    static constexpr int FirstTickMs = 1500;
    static constexpr int MaxPendingLines = 10000;
    static constexpr int IntervalSeconds[6] = {0, 5, 10, 30, 60, 300};

    // The program's message dialog (validation messages) comes from
    // `messageDialog` when it is needed; plain boxes and file dialogs from
    // `dialogs`. The click handlers start their procedures in `procedures`.
    using MessageDialogSource = std::function<MessageDialog&()>;

    DataLogger(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs, MessageDialogSource messageDialog,
               Clock& clock, Procedures& procedures, QObject* parent = nullptr);

    // PointLogger: the acquisition writes a line for each point while this holds.
    bool logsEveryPoint() const override;
    void LogDataNow() override;

    // Handlers of the logging page
    void Start_Click();
    void Browse_Click();
    // What they start: logging starts or stops (the settings are checked,
    // a refusal says why); a file is chosen for the next run.
    Task<> StartSub();
    Task<> BrowseSub();
    void tmrLogData_Timer();
    void txtFilename_Change(const QString& text);
    void txtLogRoll_Change(const QString& text);
    void txtStopLogTmr_Change(const QString& text);
    void cboxWhen_Click(int index);
    void btnDataSelect_Click(int index);
    void AlsoSave_Click(bool checked);
    void Port_Click(int port, bool checked);

    // Names a new stamped file and writes its header block; false when the
    // file could not be written (reported).
    bool PrepDataFile();
    // Appends the legend line (an empty line when flag is non-zero).
    bool SaveLegend(int flag);
    // One data line for data-buffer index i; empty text on failure (reported).
    QString ConstructSaveLine(int i, bool unaveraged);

    // txtFilename shows a path chosen elsewhere (the saved-data loader).
    void showFilename(const QString& path);

    // The link was closed: logging stops and its controls come back.
    void stopLogging();
    // The line to the box was lost: logging waits for the link.
    void linkLost();
    // The lost line came back to the same box with the graph kept: a run
    // goes on in the same file; a timed run writes its next line only for a
    // point taken after the return, so no point is logged twice.
    void linkResumed();
    // A box answered on a newly opened link. A run that goes on continues in
    // a new file: the graph reset of the open starts the stamps again from a
    // new time zero, and the box may be another one.
    void linkOpened();
    // The box's firmware identity was read: offer the data types it delivers;
    // a run of a type it does not deliver stops with a message.
    void offerDataTypes();
    // "Clear All Graphs" runs: the logging timer is held, and the time zero
    // the stamps count from (kept by the clear) stays the header's time zero.
    void clearAllGraphsStarted();
    void clearAllGraphsFinished();
    // The logging page is being shown: its controls from the stored state.
    void refreshControls();

    // Also hands every logged reading to `readings` (none: the log alone).
    void setLoggedReadings(LoggedReadings* readings) { readings_ = readings; }

    // What the graph side tells the logging timer (defaults: not paused, no error).
    void setGraphQueries(std::function<bool()> pauseGraphChecked, std::function<bool()> commErrorShown);

    const LoggingControls& controls() const { return controls_; }
    const LoggingStatus& status() const { return status_; }
    QTimer& tmrLogData() { return tmrLogData_; }

    // Run state (read by the page and the tests)
    int RolloverPoint() const { return rolloverPoint_; }
    qint64 stopLogLimitSec() const { return stopLogLimitSec_; }
    int DataLogLineCnt() const { return dataLogLineCnt_; }
    int NumFiles() const { return numFiles_; }
    int PointsLogged() const { return pointsLogged_; }
    bool LogUnaveraged() const { return logUnaveraged_; }
    int pendingLines() const { return pending_.size(); }
    // The folder the file dialogs start in: the data directory until a file
    // was chosen.
    QString dialogFolder() const;
    void setDialogFolder(const QString& folder) { dialogFolder_ = folder; }

signals:
    void controlsChanged();
    void statusChanged();

private:
    Task<bool> validateSettings();
    Task<> showLoggingError(QString message);
    void finishLogging(bool hideStatus);
    void stopForMissingDataType();
    void saveExistingData();
    QString runningText() const;
    QString finishedText() const;
    void showRunningStatus();
    bool unaveragedDelivered() const;
    // Header (PrepDataFile) and legend (SaveLegend) of a new file of the run;
    // the file becomes the one lines go to. Not reported.
    LogFileWriter::Result prepDataFile();
    LogFileWriter::Result saveLegend(int flag);
    LogFileWriter::Result newDataFile();
    // Writes the waiting lines, oldest first, as far as the file takes them;
    // rolls over once for a file held by another program and starts a new
    // file for one that was removed or replaced. True when none is left.
    bool flushPending();
    void writeFailed(const LogFileWriter::Result& r);
    // Saves the `count` oldest waiting lines in the run's rescue file; false
    // when no folder takes them.
    bool rescueLines(int count);
    void keepPendingBounded();
    void reportUnwrittenLines();
    QString failureDetails(const QString& description) const;

    LoggingParts st_;
    ErrorReporter& errors_;
    Dialogs& dialogs_;
    MessageDialogSource messageDialog_;
    Clock& clock_;
    Procedures& procedures_;
    QTimer tmrLogData_;
    LoggedReadings* readings_ = nullptr;
    std::function<bool()> pauseGraphChecked_;
    std::function<bool()> commErrorShown_;

    LoggingControls controls_;
    LoggingStatus status_;
    QString dialogFolder_;

    int rolloverPoint_ = DefaultRollover;
    qint64 stopLogLimitSec_ = 0;
    QDateTime logStartDate_;
    int dataLogLineCnt_ = 0;
    int numFiles_ = 1;
    int pointsLogged_ = 0;
    bool logUnaveraged_ = false;

    LogFileWriter::FileId fileId_;   // the file this run writes into
    bool fileReady_ = false;         // it exists with its header and legend
    QStringList pending_;            // lines not yet in the file, oldest first
    bool failureReported_ = false;   // the current run of write failures was reported
    QString failing_;                // what fails while lines cannot be written
    bool waitingForLink_ = false;    // the line was lost while logging
    bool newFileDue_ = false;        // the link was opened again while logging
    bool freshPointDue_ = false;     // a timed run waits for a point after the line's return
    int headAtLoss_ = 0;             // the newest point when the line was lost
    long long stampAtLoss_ = 0;
    QString rescuePath_;             // where lines that could not wait went
    LogFileWriter::FileId rescueId_;
    int rescuedLines_ = 0;
    int droppedLines_ = 0;
    bool timerHeldByClear_ = false;
    QString timeZeroBeforeClear_;
};
