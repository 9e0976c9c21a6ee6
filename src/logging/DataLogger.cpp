/*
 * Writes live data points to CSV log files and keeps the logging page's controls and status in
 * step with the shared program, link, live and log state. StartSub checks the typed rollover and
 * time limit, then creates a stamped file with its header and legend. It can also write the points
 * already buffered, and it starts the timer unless LogWhen is 0. Each point goes through
 * LogDataNow into a pending queue that flushPending writes out. A new file is opened on rollover,
 * after a reopened link, or when the file was replaced or denied. Lines that no file takes go to a
 * rescue file or are counted as dropped.
 */
#include "logging/DataLogger.h"
#include "logging/LoggedReadings.h"
#include "core/ProgramState.h"
#include "link/LinkState.h"
#include "live/LiveState.h"
#include "logging/LoggingState.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/LocaleTexts.h"
#include "core/MessageDialog.h"
#include "core/Procedures.h"
#include "core/RuntimeErrors.h"
#include "live/LiveCommand.h"
#include "logging/LogFileNaming.h"
#include "logging/LogFileWriter.h"
#include "logging/LogLineFormat.h"
#include "logging/LoggingTexts.h"
#include "plot/PrettyFormat.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Timer interval after the first tick, by LogWhen (0 logs every point).
constexpr int TimerInterval[6] = {0, 5000, 10000, 30000, 60000, 60004};
// With LogWhen 5 the interval counts down by one each tick: 60004, 60003, 60002, 60001, 60000,
// then back to 60004. Only the tick at 60000 writes a line, so one tick in five logs, about every
// 300 s.
constexpr int FiveMinuteCycleTop = 60004;
constexpr int FiveMinuteLoggingTick = 60000;

// A number typed by the user: the locale's form or the plain "1.5" form.
bool readNumber(const QString& text, double& value)
{
    // The trimmed text is read in the current locale first; only if that fails is the C form
    // tried. An infinite or NaN result counts as unreadable.
    const QString t = text.trimmed();
    bool ok = false;
    value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

QString folderOf(const QString& path)
{
    // Native separators are turned into '/' first; a relative path gives a folder taken against
    // the current directory.
    return QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
}

// Tries of one write: the file, a new one for a replaced file, a new one
// for a file held by another program.
constexpr int FlushAttempts = 3;

}

// The controls start as a mirror of the shared state. The third data-type button, for unaveraged
// data, is enabled only when the box's firmware delivers it.
DataLogger::DataLogger(const LoggingParts& parts, ErrorReporter& errors, Dialogs& dialogs,
                       MessageDialogSource messageDialog, Clock& clock, Procedures& procedures, QObject* parent)
    : QObject(parent), st_(parts), errors_(errors), dialogs_(dialogs), messageDialog_(std::move(messageDialog)),
      clock_(clock), procedures_(procedures),
      tmrLogData_(this)
{
    controls_.txtFilename = st_.log.LogFilePath;
    controls_.btnDataSelectEnabled[2] = unaveragedDelivered();
    status_.StartCaption = LoggingTexts::StartLogging;
    connect(&tmrLogData_, &QTimer::timeout, this, &DataLogger::tmrLogData_Timer);
}

QString DataLogger::dialogFolder() const
{
    // The folder last chosen in Browse wins, then DataDir, then the current directory.
    if (!dialogFolder_.isEmpty())
        return dialogFolder_;
    return st_.program.DataDir.isEmpty() ? QDir::currentPath() : st_.program.DataDir;
}

// With LogWhen 0 the acquisition cycle calls LogDataNow for each point; StartSub does not start
// the timer in that case.
bool DataLogger::logsEveryPoint() const { return st_.log.LoggingActive && st_.log.LogWhen == 0; }

void DataLogger::setGraphQueries(std::function<bool()> pauseGraphChecked,
                                 std::function<bool()> commErrorShown)
{
    // A query left unset counts as false in tmrLogData_Timer.
    pauseGraphChecked_ = std::move(pauseGraphChecked);
    commErrorShown_ = std::move(commErrorShown);
}

// ---- settings handlers -------------------------------------------------------

void DataLogger::showFilename(const QString& path)
{
    // The shared path and the control change together, and the page is told to redraw.
    st_.log.LogFilePath = path;
    controls_.txtFilename = path;
    emit controlsChanged();
}

void DataLogger::txtFilename_Change(const QString& text)
{
    // No controlsChanged here: the change comes from the control itself, and emitting it would
    // write the text back while it is being typed.
    controls_.txtFilename = text;
    st_.log.LogFilePath = text;
}

void DataLogger::txtLogRoll_Change(const QString& text) { controls_.txtLogRoll = text; }
void DataLogger::txtStopLogTmr_Change(const QString& text) { controls_.txtStopLogTmr = text; }

void DataLogger::cboxWhen_Click(int index)
{
    // LogWhen is kept within 0..5 so that the TimerInterval lookup in the timer stays in range.
    if (index < 0 || index > 5)
        return;
    controls_.cboxWhen = index;
    st_.log.LogWhen = index;
}

void DataLogger::btnDataSelect_Click(int index)
{
    // The raw index 0..2 is stored here, but StartSub keeps DataMode at 0 or 1 and tracks index 2
    // in logUnaveraged_.
    if (index < 0 || index > 2)
        return;
    controls_.btnDataSelect = index;
    st_.log.DataMode = index;
}

void DataLogger::AlsoSave_Click(bool checked) { controls_.AlsoSave = checked; }

void DataLogger::Port_Click(int port, bool checked)
{
    if (port < 1 || port > 4)
        return;
    controls_.Port[static_cast<size_t>(port)] = checked;
    // This takes effect at once: PortActive is the shared flag that acquisition and logging read,
    // not only a control state.
    st_.live.PortActive[static_cast<size_t>(port)] = checked ? 1 : 0;
}

void DataLogger::refreshControls()
{
    // A LogWhen outside 0..5 is shown as 0, and a DataMode outside 0..2 is shown as 1.
    controls_.cboxWhen = (st_.log.LogWhen >= 0 && st_.log.LogWhen <= 5) ? st_.log.LogWhen : 0;
    controls_.txtFilename = st_.log.LogFilePath;
    for (int p = 1; p <= 4; ++p)
        controls_.Port[static_cast<size_t>(p)] = st_.live.PortActive[static_cast<size_t>(p)] != 0;
    // A run of unaveraged data stores DataMode 1; the page keeps showing its choice.
    const bool unaveragedChoice = controls_.btnDataSelect == 2 && st_.log.DataMode == 1;
    // For example, a control at 2 with DataMode 1 stays at 2, while a control at 2 with DataMode 0
    // shows 0.
    if (!unaveragedChoice)
        controls_.btnDataSelect = (st_.log.DataMode >= 0 && st_.log.DataMode <= 2) ? st_.log.DataMode : 1;
    emit controlsChanged();
}

// ---- the box and the link ----------------------------------------------------

bool DataLogger::unaveragedDelivered() const
{
    // The short firmware form never counts, whatever its version number.
    return !st_.link.FirmwareShortForm && st_.link.FirmwareVersion >= UnaveragedFirmware;
}

void DataLogger::offerDataTypes()
{
    try {
        const bool unaveraged = unaveragedDelivered();
        controls_.btnDataSelectEnabled = {true, true, unaveraged};
        // If unaveraged data disappears while it is chosen, a running unaveraged log is stopped
        // and the choice falls back to averaged (1).
        if (!unaveraged && controls_.btnDataSelect == 2) {
            if (st_.log.LoggingActive && logUnaveraged_)
                stopForMissingDataType();
            controls_.btnDataSelect = 1;
            st_.log.DataMode = 1;
        }
        emit controlsChanged();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("offerDataTypes"), describeFailure(e));
    }
}

void DataLogger::stopForMissingDataType()
{
    // finishLogging(false) leaves the label visible with its finished text, so the notice below is
    // appended after that text.
    finishLogging(false);
    logUnaveraged_ = false;
    status_.lblLoggingVisible = true;
    status_.lblLoggingText += st_.program.CrLf + LoggingTexts::LoggingStoppedUnaveraged;
    emit statusChanged();
    // Met inside the acquisition cycle: the message stays open for its OK,
    // and nobody waits for it (dropping the wait leaves the dialog open).
    Task<> shown = messageDialog_().Display(LoggingTexts::LoggingErrorTitle, LoggingTexts::LoggingStoppedUnaveraged,
                                            MessageDialogMode::Notice);
}

void DataLogger::linkLost()
{
    if (!st_.log.LoggingActive)
        return;
    // The head slot and its stamp are remembered. Until a point with a different head or stamp
    // arrives, freshPointDue_ keeps the timer from logging a stale point twice.
    waitingForLink_ = true;
    const RingBuffer& data = st_.live.Live.Data;
    headAtLoss_ = data.Head;
    // A head of 0 or past the buffer records stamp 0; the timer's later comparison uses the same
    // rule.
    stampAtLoss_ = data.Head > 0 && size_t(data.Head) < data.Time.size() ? data.Time.at(size_t(data.Head)) : 0;
    freshPointDue_ = true;
    showRunningStatus();
}

void DataLogger::linkResumed()
{
    if (!st_.log.LoggingActive)
        return;
    // A resumed link goes on in the same file, while an opened link also sets newFileDue_, so its
    // first line starts a new file.
    waitingForLink_ = false;
    showRunningStatus();
}

void DataLogger::linkOpened()
{
    if (!st_.log.LoggingActive)
        return;
    waitingForLink_ = false;
    newFileDue_ = true;
    showRunningStatus();
}

void DataLogger::clearAllGraphsStarted()
{
    // The timer is stopped during the clear, and finishing restarts it only if it was running and
    // logging is still on.
    timerHeldByClear_ = tmrLogData_.isActive();
    tmrLogData_.stop();
    // The clear keeps FirstTick: once a point has been stamped the stamps go
    // on from the same zero.
    timeZeroBeforeClear_ = st_.live.Live.FirstTick != 0 ? st_.live.Live.TimeZeroText : QString();
}

void DataLogger::clearAllGraphsFinished()
{
    // An empty saved text means no point had been stamped before the clear, and then the new
    // time-zero text stays.
    if (!timeZeroBeforeClear_.isEmpty())
        st_.live.Live.TimeZeroText = timeZeroBeforeClear_;
    timeZeroBeforeClear_.clear();
    if (timerHeldByClear_ && st_.log.LoggingActive)
        tmrLogData_.start();
    timerHeldByClear_ = false;
}

// ---- Start / Stop ------------------------------------------------------------

QString DataLogger::runningText() const
{
    // For example, file 2 with 150 points gives the file line ending "2..." and a second line
    // starting "150". A write failure and a wait for the link each add a line of their own.
    QString text = (logUnaveraged_ ? LoggingTexts::LoggingRawToFile : LoggingTexts::LoggingToFile)
        + QString::number(numFiles_) + QStringLiteral("...") + st_.program.CrLf + QString::number(pointsLogged_)
        + LoggingTexts::PointsSoFar;
    if (!failing_.isEmpty())
        text += st_.program.CrLf + LoggingTexts::WriteFailing + failing_ + QStringLiteral(", ")
            + QString::number(pending_.size()) + LoggingTexts::LinesWaiting;
    if (waitingForLink_)
        text += st_.program.CrLf + LoggingTexts::WaitingForLink;
    return text;
}

void DataLogger::showRunningStatus()
{
    status_.lblLoggingText = runningText();
    // The colour favours waiting for the link over a failing write, and a failing write over
    // normal logging.
    status_.lblLoggingColour = waitingForLink_ ? LoggingTexts::ColourWaiting
        : !failing_.isEmpty()                  ? LoggingTexts::ColourFailing
                                               : LoggingTexts::ColourLogging;
    emit statusChanged();
}

QString DataLogger::finishedText() const
{
    const QDateTime now = clock_.now();
    return QString::number(pointsLogged_) + LoggingTexts::PointsLoggedToFile + st_.program.CrLf
        + LoggingTexts::LoggingFinishedAt + st_.program.CrLf + LocaleTexts::hhmmss(now.time()) + st_.program.CrLf
        + QStringLiteral("on ") + QLocale().toString(now.date(), QStringLiteral("MMM dd yy"));
}

void DataLogger::finishLogging(bool hideStatus)
{
    // The timer stops first so that no tick writes while the run is being closed. Lines still
    // waiting are flushed, then rescued; whatever is left is counted as dropped before the totals
    // are reported.
    tmrLogData_.stop();
    // Lines still waiting for a writable file get a last chance, then a file
    // of their own.
    if (!pending_.isEmpty())
        flushPending();
    if (!pending_.isEmpty() && !rescueLines(pending_.size())) {
        droppedLines_ += pending_.size();
        pending_.clear();
    }
    reportUnwrittenLines();
    st_.log.LoggingActive = false;
    waitingForLink_ = false;
    newFileDue_ = false;
    freshPointDue_ = false;
    failing_.clear();
    fileReady_ = false;
    status_.StartCaption = LoggingTexts::StartLogging;
    // The Stop path hides the label, while the other callers leave it showing the finished text in
    // the stopped colour.
    if (hideStatus) {
        status_.lblLoggingVisible = false;
    } else {
        status_.lblLoggingColour = LoggingTexts::ColourStopped;
        status_.lblLoggingText = finishedText();
    }
    status_.lblFilesizeVisible = false;
    status_.FileSizeVisible = false;
    status_.settingsEnabled = true;
    emit statusChanged();
}

void DataLogger::stopLogging()
{
    try {
        // The timer is stopped even when no run is active, so a stray tick cannot follow a stop.
        tmrLogData_.stop();
        if (st_.log.LoggingActive)
            finishLogging(true);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("stopLogging"), describeFailure(e));
    }
}

Task<> DataLogger::showLoggingError(QString message)
{
    co_await messageDialog_().Display(LoggingTexts::LoggingErrorTitle, message, MessageDialogMode::ModalOk);
}

Task<bool> DataLogger::validateSettings()
{
    // Both fields are checked and every error gets its own message. An unreadable rollover leaves
    // the old value. An out-of-range rollover resets it and the field to DefaultRollover.
    bool ok = true;
    double value = 0;
    if (!readNumber(controls_.txtLogRoll, value)) {
        co_await showLoggingError(LoggingTexts::RolloverNotInteger);
        ok = false;
    } else if (std::llround(value) < MinRollover || std::llround(value) > MaxRollover
               || std::fabs(value) > 1e9) {
        co_await showLoggingError(LoggingTexts::RolloverRange);
        rolloverPoint_ = DefaultRollover;
        controls_.txtLogRoll = QString::number(DefaultRollover);
        emit controlsChanged();
        ok = false;
    } else {
        rolloverPoint_ = static_cast<int>(std::llround(value));
    }

    const double limitMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Hours become seconds: 1.5 gives 5400. A value over the int32 range in seconds, such as
    // 600000 h (2.16e9 s), is reported as not a number.
    if (!readNumber(controls_.txtStopLogTmr, value) || value * 3600.0 > limitMax) {
        co_await showLoggingError(LoggingTexts::TimeLimitNotNumber);
        ok = false;
    } else if (value * 3600.0 < 0) {
        co_await showLoggingError(LoggingTexts::TimeLimitNegative);
        // A negative limit is reset to 0, and LogDataNow treats 0 as no time limit.
        stopLogLimitSec_ = 0;
        controls_.txtStopLogTmr = PrettyFormat(0, 1, 0);
        emit controlsChanged();
        ok = false;
    } else {
        stopLogLimitSec_ = std::llround(value * 3600.0);
    }
    co_return ok;
}

// StartSub runs as a named procedure, so its dialogs can be awaited without blocking the caller.
void DataLogger::Start_Click() { procedures_.start(QStringLiteral("Start_Click"), StartSub()); }

// Every question here ends the procedure: logging is not running while one
// is open, and nothing after it depends on the time it was open.
Task<> DataLogger::StartSub()
{
    try {
        logStartDate_ = QDateTime();
        logUnaveraged_ = false;
        numFiles_ = 1;

        // The same button stops a running run: its caption is StopLogging while logging is active.
        if (st_.log.LoggingActive) {
            finishLogging(false);
            co_return;
        }

        // A rejected setting puts every control back to the stopped look, with the settings
        // enabled again.
        if (!co_await validateSettings()) {
            tmrLogData_.stop();
            st_.log.LoggingActive = false;
            status_.StartCaption = LoggingTexts::StartLogging;
            status_.lblLoggingVisible = false;
            status_.lblFilesizeVisible = false;
            status_.FileSizeVisible = false;
            status_.settingsEnabled = true;
            emit statusChanged();
            co_return;
        }

        // Only the folder of the typed path must exist; the file name gets a stamp in
        // prepDataFile.
        if (!QDir(folderOf(st_.log.LogFilePath)).exists()) {
            co_await dialogs_.message(st_.program.ProgramName,
                                      LoggingTexts::FolderMissing + st_.program.CrLf + LoggingTexts::FolderMissing2,
                                      MsgButtons::Ok, MsgIcon::None);
            co_return;
        }
        // A data type the box does not deliver would give a file without lines.
        if (controls_.btnDataSelect == 2 && !unaveragedDelivered()) {
            co_await showLoggingError(LoggingTexts::UnaveragedNotDelivered);
            co_return;
        }

        // Ports and path are taken from the controls here, at start, and not from the shared
        // state.
        for (int p = 1; p <= 4; ++p)
            st_.live.PortActive[static_cast<size_t>(p)] = controls_.Port[static_cast<size_t>(p)] ? 1 : 0;
        const QString typed = controls_.txtFilename;
        st_.log.LogFilePath = typed;

        // Buttons 1 and 2 both store DataMode 1, and logUnaveraged_ alone tells them apart.
        st_.log.DataMode = controls_.btnDataSelect == 0 ? 0 : 1;
        logUnaveraged_ = controls_.btnDataSelect == 2;
        st_.log.LogWhen = controls_.cboxWhen;
        // Every counter and flag of the last run is cleared, so that its pending lines, failures
        // and rescue file do not carry over.
        pending_.clear();
        failureReported_ = false;
        failing_.clear();
        waitingForLink_ = false;
        newFileDue_ = false;
        freshPointDue_ = false;
        rescuePath_.clear();
        rescuedLines_ = 0;
        droppedLines_ = 0;
        pointsLogged_ = 0;

        // The file must be there before logging counts as started.
        const LogFileWriter::Result created = newDataFile();
        // newDataFile may have changed LogFilePath to a stamped name. The typed name is shown
        // again, and the message names the file that was tried.
        if (!created.ok) {
            const QString tried = st_.log.LogFilePath;
            showFilename(typed);
            logUnaveraged_ = false;
            co_await dialogs_.message(st_.program.ProgramName,
                                      LoggingTexts::CannotCreateLogFile + tried + st_.program.CrLf
                                          + QStringLiteral("(") + created.description + QStringLiteral(")")
                                          + st_.program.CrLf + LoggingTexts::FolderMissing2,
                                      MsgButtons::Ok, MsgIcon::Warning);
            co_return;
        }
        st_.log.LoggingActive = true;

        status_.lblLoggingColour = LoggingTexts::ColourLogging;
        status_.lblLoggingText = (logUnaveraged_ ? LoggingTexts::LoggingRawToFile : LoggingTexts::LoggingToFile)
            + QString::number(numFiles_) + QStringLiteral("...") + st_.program.CrLf;

        // saveExistingData sets pointsLogged_ and its own status text; n carries that count past
        // the status reset below.
        int n = 0;
        if (controls_.AlsoSave) {
            saveExistingData();
            n = pointsLogged_;
        }

        status_.FileSizeText = QStringLiteral("0");
        status_.lblLoggingVisible = true;
        status_.lblFilesizeVisible = true;
        status_.FileSizeVisible = true;
        pointsLogged_ = n;

        // The first tick comes after FirstTickMs, and tmrLogData_Timer then switches to the table
        // interval for LogWhen.
        if (st_.log.LogWhen != 0) {
            tmrLogData_.setInterval(FirstTickMs);
            tmrLogData_.start();
        }
        status_.StartCaption = LoggingTexts::StopLogging;
        status_.settingsEnabled = false;
        emit statusChanged();
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("Start_Click"), describeFailure(e));
    }
}

void DataLogger::saveExistingData()
{
    // Walks the buffer in time order and writes a point only when its time is at least one log
    // step after the last written point. For example, with a 10 s step and points 1300 ms apart,
    // it writes the points at 0, 10400 and 20800 ms. A wrapped buffer starts from its oldest
    // slot's time. All lines go in one append, and a failed append counts as zero points.
    const RingBuffer& data = st_.live.Live.Data;
    const int when = (st_.log.LogWhen >= 0 && st_.log.LogWhen <= 5) ? st_.log.LogWhen : 0;
    const long long stepMs = 1000LL * IntervalSeconds[when];
    const std::vector<int> order = data.orderedIndexes();
    QByteArray bytes;
    int n = 0;
    if (!order.empty() && st_.live.Live.InitYet) {
        long long threshold = data.Wrapped ? data.Time.at(static_cast<size_t>(order.front())) : 0;
        for (int i : order) {
            const long long t = data.Time.at(static_cast<size_t>(i));
            if (t < threshold)
                continue;
            const QString line = ConstructSaveLine(i, logUnaveraged_);
            // An empty line means ConstructSaveLine failed, and every later point is left
            // unwritten.
            if (line.isEmpty())
                break;
            bytes += (line + st_.program.CrLf).toUtf8();
            threshold = t + stepMs;
            ++n;
        }
    }
    if (n > 0) {
        const LogFileWriter::Result r = LogFileWriter::append(st_.log.LogFilePath, fileId_, bytes);
        if (!r.ok) {
            errors_.report(QStringLiteral("Start_Click"), r.description, st_.log.LogFilePath);
            n = 0;
        }
    }
    pointsLogged_ = n;
    status_.lblLoggingText = LoggingTexts::SaveAcquired + QString::number(n) + QStringLiteral(" points");
}

// ---- files -------------------------------------------------------------------

LogFileWriter::Result DataLogger::prepDataFile()
{
    // fileReady_ stays false until a legend is written, so a file with only a header is never
    // written into.
    fileReady_ = false;
    const QByteArray header = LogLineFormat::headerBlock(st_, logUnaveraged_).toUtf8();
    QString name = LogFileNaming::freeStampedName(st_.log.LogFilePath, clock_.now(), &LogFileWriter::nameTaken);
    LogFileWriter::Result r;
    // The name can be taken between the look and the creation; never replace it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        showFilename(name);
        r = LogFileWriter::createNew(name, header);
        if (r.ok || !r.exists)
            break;
        name = LogFileNaming::freeStampedName(name, clock_.now(), &LogFileWriter::nameTaken);
    }
    if (r.ok)
        fileId_ = r.id;
    return r;
}

LogFileWriter::Result DataLogger::saveLegend(int flag)
{
    // A nonzero flag writes only a line break, and SaveLegend then leaves the file marked not
    // ready.
    const QString line =
        flag != 0 ? QString() : LogLineFormat::legendLine(LogLineFormat::layoutOf(st_, logUnaveraged_));
    return LogFileWriter::append(st_.log.LogFilePath, fileId_, (line + st_.program.CrLf).toUtf8());
}

LogFileWriter::Result DataLogger::newDataFile()
{
    // A file counts as ready only after its header and legend are both written.
    LogFileWriter::Result r = prepDataFile();
    if (!r.ok)
        return r;
    r = saveLegend(0);
    if (!r.ok) {
        // A file without its legend would not load: it goes again.
        QFile::remove(st_.log.LogFilePath);
        return r;
    }
    fileReady_ = true;
    return r;
}

bool DataLogger::PrepDataFile()
{
    try {
        // Wrappers that report a failure through ErrorReporter and give a plain success flag.
        const LogFileWriter::Result r = prepDataFile();
        if (!r.ok)
            errors_.report(QStringLiteral("PrepDataFile"), r.description, st_.log.LogFilePath);
        return r.ok;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("PrepDataFile"), describeFailure(e));
        return false;
    }
}

bool DataLogger::SaveLegend(int flag)
{
    try {
        const LogFileWriter::Result r = saveLegend(flag);
        if (!r.ok) {
            errors_.report(QStringLiteral("SaveLegend"), r.description, st_.log.LogFilePath);
            return false;
        }
        fileReady_ = flag == 0;
        return true;
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("SaveLegend"), describeFailure(e));
        return false;
    }
}

QString DataLogger::ConstructSaveLine(int i, bool unaveraged)
{
    try {
        // An exception gives an empty line, and every caller treats an empty line as no line.
        return LogLineFormat::dataLine(st_.live.Live.Data, i, LogLineFormat::layoutOf(st_, unaveraged));
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("ConstructSaveLine"), describeFailure(e));
        return QString();
    }
}

// ---- writing lines -----------------------------------------------------------

QString DataLogger::failureDetails(const QString& description) const
{
    // The counters are added so that a reported write failure shows how far the run had got.
    return description + QStringLiteral(" DataLogLineCnt: ") + QString::number(dataLogLineCnt_)
        + QStringLiteral(" NumFiles: ") + QString::number(numFiles_) + QStringLiteral(" stopLogLimitSec: ")
        + QString::number(stopLogLimitSec_);
}

bool DataLogger::rescueLines(int count)
{
    // Moves the oldest count pending lines to a rescue file and returns true when they are saved;
    // a count of 0 or less returns true at once. The rescue file already in use is tried first.
    count = std::min(count, static_cast<int>(pending_.size()));
    if (count <= 0)
        return true;
    std::vector<QByteArray> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        lines.push_back((pending_[k] + st_.program.CrLf).toUtf8());

    bool saved = false;
    if (!rescuePath_.isEmpty())
        saved = LogFileWriter::appendLines(rescuePath_, rescueId_, lines).ok;
    if (!saved) {
        // A file of its own, with a header and legend so that it loads like a
        // log: in the log's folder, else the data directory, else the
        // system's temporary folder (often another disk).
        const QString base = QFileInfo(LogFileNaming::cutStamp(st_.log.LogFilePath)).completeBaseName()
            + LoggingTexts::RescueSuffix + LoggingTexts::CsvExtension;
        const QByteArray head = (LogLineFormat::headerBlock(st_, logUnaveraged_)
                                 + LogLineFormat::legendLine(LogLineFormat::layoutOf(st_, logUnaveraged_))
                                 + st_.program.CrLf)
                                    .toUtf8();
        // Folders repeated or empty are tried once or not at all. A created file that cannot take
        // the lines is removed, and the next folder is tried.
        QStringList folders;
        for (const QString& f : {folderOf(st_.log.LogFilePath), st_.program.DataDir, QDir::tempPath()})
            if (!f.isEmpty() && !folders.contains(f))
                folders << f;
        for (const QString& folder : folders) {
            const QString name =
                LogFileNaming::freeStampedName(QDir(folder).filePath(base), clock_.now(), &LogFileWriter::nameTaken);
            const LogFileWriter::Result c = LogFileWriter::createNew(name, head);
            if (!c.ok)
                continue;
            if (LogFileWriter::appendLines(name, c.id, lines).ok) {
                rescuePath_ = name;
                rescueId_ = c.id;
                saved = true;
                break;
            }
            QFile::remove(name);
        }
    }
    if (!saved)
        return false;
    // Only saved lines leave the queue, and they are counted for the report at the end of the run.
    pending_.erase(pending_.begin(), pending_.begin() + count);
    rescuedLines_ += count;
    return true;
}

void DataLogger::keepPendingBounded()
{
    // Nothing happens until pending passes MaxPendingLines. A single extra line still rescues
    // MaxPendingLines/2 lines. If rescuing fails, only the oldest excess lines are dropped and
    // counted.
    const int excess = pending_.size() - MaxPendingLines;
    if (excess <= 0)
        return;
    // Half of the waiting lines at a time, so the file is not opened per line.
    if (rescueLines(std::max(excess, MaxPendingLines / 2)))
        return;
    pending_.erase(pending_.begin(), pending_.begin() + excess);
    droppedLines_ += excess;
}

void DataLogger::reportUnwrittenLines()
{
    // The totals are reported once, then reset, so a later report counts only new losses.
    if (rescuedLines_ > 0)
        errors_.report(QStringLiteral("LogDataNow"),
                       QString::number(rescuedLines_) + LoggingTexts::LinesRescued + rescuePath_,
                       st_.log.LogFilePath);
    if (droppedLines_ > 0)
        errors_.report(QStringLiteral("LogDataNow"), LoggingTexts::LinesDropped + QString::number(droppedLines_),
                       st_.log.LogFilePath);
    rescuedLines_ = 0;
    droppedLines_ = 0;
}

void DataLogger::writeFailed(const LogFileWriter::Result& r)
{
    // Only the first failure of a streak is reported; a successful write clears failureReported_
    // again. The pending lines are kept, within the bound.
    if (!failureReported_) {
        errors_.report(QStringLiteral("LogDataNow"), failureDetails(r.description), st_.log.LogFilePath);
        failureReported_ = true;
    }
    failing_ = r.description;
    keepPendingBounded();
}

bool DataLogger::flushPending()
{
    if (pending_.isEmpty())
        return true;
    // Makes up to FlushAttempts passes. Each pass makes a file if none is ready, then writes every
    // pending line. A replaced or missing file, and a denied file, each get one new file per call.
    // The report of why a new file was made waits until that file exists.
    bool rolledForDenial = false;
    bool renewedForReplacement = false;
    for (int attempt = 0; attempt < FlushAttempts && !pending_.isEmpty(); ++attempt) {
        if (!fileReady_) {
            const LogFileWriter::Result c = newDataFile();
            if (!c.ok) {
                writeFailed(c);
                return false;
            }
            if (rolledForDenial)
                errors_.report(QStringLiteral("LogDataNow"), LoggingTexts::PermissionDeniedRollover,
                               st_.log.LogFilePath);
            if (renewedForReplacement)
                errors_.report(QStringLiteral("LogDataNow"), LoggingTexts::FileReplaced, st_.log.LogFilePath);
        }
        std::vector<QByteArray> lines;
        lines.reserve(static_cast<size_t>(pending_.size()));
        for (const QString& line : pending_)
            lines.push_back((line + st_.program.CrLf).toUtf8());
        const LogFileWriter::Result r = LogFileWriter::appendLines(st_.log.LogFilePath, fileId_, lines);
        // Lines that went into the file leave the queue and count as logged, even when the write
        // then fails partway.
        if (r.linesWritten > 0) {
            pending_.erase(pending_.begin(), pending_.begin() + r.linesWritten);
            dataLogLineCnt_ += r.linesWritten;
            pointsLogged_ += r.linesWritten;
            status_.FileSizeText = QString::number(r.size);
        }
        if (r.ok) {
            failureReported_ = false;
            failing_.clear();
            return true;
        }
        if ((r.replaced || r.missing) && !renewedForReplacement) {
            // Never through the name into whatever is there now: a new file.
            renewedForReplacement = true;
            fileReady_ = false;
            // The stamp is cut so that newDataFile stamps the base name afresh, instead of
            // stamping an already stamped name.
            st_.log.LogFilePath = LogFileNaming::cutStamp(st_.log.LogFilePath);
            continue;
        }
        if (r.permissionDenied && !rolledForDenial) {
            // The file is held by another program: one new file, one more try.
            rolledForDenial = true;
            fileReady_ = false;
            st_.log.LogFilePath = LogFileNaming::cutStamp(st_.log.LogFilePath);
            continue;
        }
        writeFailed(r);
        return false;
    }
    // Reached after the last pass: true only if every line went.
    return pending_.isEmpty();
}

void DataLogger::LogDataNow()
{
    try {
        // logStartDate_ is reset in StartSub, so the first line of a run sets the start time that
        // the time limit is measured from.
        if (!logStartDate_.isValid()) {
            logStartDate_ = clock_.now();
            dataLogLineCnt_ = 0;
        }
        // An unaveraged run stops once the firmware no longer delivers those values or port 1
        // holds no unaveraged concentrations.
        if (logUnaveraged_
            && (!unaveragedDelivered() || st_.live.Live.Data.Ports[1].ConcU.empty())) {
            stopForMissingDataType();
            return;
        }
        // If newDataFile fails here, fileReady_ stays false and flushPending below tries again.
        // numFiles_ counts the roll either way.
        if (newFileDue_ || dataLogLineCnt_ >= rolloverPoint_) {
            // Rollover, or the first line after the link was opened again.
            // A file that cannot be made now is made by the write below.
            newFileDue_ = false;
            st_.log.LogFilePath = LogFileNaming::cutStamp(st_.log.LogFilePath);
            newDataFile();
            numFiles_ += 1;
            dataLogLineCnt_ = 0;
        }
        // Head is the slot of the newest point.
        const QString line = ConstructSaveLine(st_.live.Live.Data.Head, logUnaveraged_);
        if (!line.isEmpty()) {
            pending_.push_back(line);
            // readings_ is optional; it is told only of lines that were actually built.
            if (readings_)
                readings_->readingLogged(st_.live.Live.Data, st_.live.Live.Data.Head,
                                         LogLineFormat::layoutOf(st_, logUnaveraged_));
        }
        flushPending();
        showRunningStatus();

        // For example, a limit of 1.5 h ends the run with the first line at or after 5400 s from
        // its start.
        if (stopLogLimitSec_ != 0 && logStartDate_.secsTo(clock_.now()) >= stopLogLimitSec_) {
            finishLogging(false);
            logUnaveraged_ = false;
            return;
        }
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("LogDataNow"), failureDetails(describeFailure(e)));
    }
}

void DataLogger::tmrLogData_Timer()
{
    try {
        // A line is written only on a logging tick (interval at most 60000) while not paused,
        // active and not waiting for the link. It also needs InitYet, no comm error, and a point
        // newer than the one held at the link loss.
        const bool paused = pauseGraphChecked_ && pauseGraphChecked_();
        if (tmrLogData_.interval() <= FiveMinuteLoggingTick && !paused && st_.log.LoggingActive
            && !waitingForLink_) {
            const bool commError = commErrorShown_ && commErrorShown_();
            if (freshPointDue_) {
                const RingBuffer& data = st_.live.Live.Data;
                const bool same = data.Head == headAtLoss_
                    && (data.Head <= 0 || size_t(data.Head) >= data.Time.size()
                        || data.Time.at(size_t(data.Head)) == stampAtLoss_);
                // freshPointDue_ stays set while the head and its stamp are unchanged since the
                // loss, and clears on the first new point.
                freshPointDue_ = same;
            }
            if (st_.live.Live.InitYet && !commError && !freshPointDue_)
                LogDataNow();
        }
        const int when = st_.log.LogWhen;
        // The first tick switches from FirstTickMs to the table interval for LogWhen 1..5.
        if (tmrLogData_.interval() == FirstTickMs && when >= 1 && when <= 5)
            tmrLogData_.setInterval(TimerInterval[when]);
        // After that, LogWhen 5 steps the interval down through the cycle described at the top of
        // the file.
        if (when == 5) {
            int next = tmrLogData_.interval() - 1;
            if (next == FiveMinuteLoggingTick - 1)
                next = FiveMinuteCycleTop;
            tmrLogData_.setInterval(next);
        }
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("tmrLogData_Timer"), describeFailure(e));
    }
}

void DataLogger::Browse_Click() { procedures_.start(QStringLiteral("Browse_Click"), BrowseSub()); }

Task<> DataLogger::BrowseSub()
{
    try {
        const QString filter = st_.program.ModelName + QStringLiteral(" CSV Data File (*.csv);;All files (*.*)");
        const QString path = co_await dialogs_.saveFileName(QStringLiteral("Save As"), dialogFolder(), filter);
        if (path.isEmpty())
            co_return;
        // The question only confirms the choice: logging writes a newly stamped name, so the
        // existing file is never overwritten.
        if (QFileInfo::exists(path)) {
            const MsgAnswer a = co_await dialogs_.message(
                LoggingTexts::SaveAsWarning, LoggingTexts::FileExists + st_.program.CrLf + LoggingTexts::OverwriteFile,
                MsgButtons::OkCancel, MsgIcon::Warning);
            if (a != MsgAnswer::Ok)
                co_return;
            // Logging writes a newly stamped name, never the chosen one: the
            // file that is there stays.
        }
        // The file of a run that started meanwhile is not changed under it.
        if (st_.log.LoggingActive)
            co_return;
        // The folder is remembered as the starting place of the next dialog.
        showFilename(path);
        dialogFolder_ = folderOf(path);
    } catch (const std::exception& e) {
        errors_.report(QStringLiteral("Browse_Click"), describeFailure(e));
    }
}
