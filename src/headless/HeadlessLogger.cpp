/*
 * Runs a logging session without a window. The constructor builds the link, protocol, connection,
 * acquisition and logger on the given device and clock, with dialogs that become status lines, and
 * it turns events and the error log into lines. start optionally starts MQTT publishing and then
 * runs run() as a procedure; run() opens the box, sets up the logger through its change and click
 * handlers and starts logging. Every ending goes through endWith, which runs end() once: it stops
 * logging, ends the link, lets publishing finish and then emits finished with the exit code.
 */
#include "headless/HeadlessLogger.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "link/QtSerialDevice.h"
#include "link/SerialDevice.h"
#include "logging/LoggingLink.h"
#include "publish/ReadingMessage.h"
#include "publish/ReadingPublishing.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Milliseconds given to publishing_->finish before finished is emitted.
constexpr int MqttGoodbyeMs = 3000;
}

QString HeadlessLogger::boxIdFor(const LoggerOptions& options)
{
    // An explicit box id wins; otherwise one is derived from the device name.
    return options.boxId.isEmpty() ? ReadingPublishing::boxIdForDevice(options.device) : options.boxId;
}

HeadlessLogger::HeadlessLogger(const LoggerOptions& options, SerialDevice& device, Clock& clock, Say say,
                               QObject* parent)
    : QObject(parent),
      options_(options),
      clock_(clock),
      say_(std::move(say)),
      errors_(state_.VersionText, clock_),
      dialogs_([this](const QString& line) { say_(line); }),
      device_(device),
      transport_(device_, clock_, errors_),
      protocol_(transport_, state_, errors_),
      procedures_(errors_),
      services_{state_, state_, errors_, dialogs_, clock_, device_, transport_, link_, protocol_, procedures_},
      memoryStatus_(state_.CrLf),
      connection_(services_, memoryStatus_, events_),
      reconnect_(connection_, device_, events_),
      context_{services_, connection_, [this]() -> MessageDialog& { return dialogs_; }, memoryStatus_, tabs_, events_},
      live_(context_, state_),
      logger_(state_.loggingParts(), errors_, dialogs_, [this]() -> MessageDialog& { return dialogs_; }, clock_,
              procedures_),
      boxId_(boxIdFor(options))
{
    const QString dir = options_.dir.isEmpty() ? Startup::defaultDataDir() : options_.dir;
    Startup::Main(state_, errors_, dir, false);
    connection_.setPortIndex(0);
    connection_.setReconnect(true);
    // Only a QtSerialDevice reports a lost line here; other devices are not wired to LineLost.
    if (auto* line = dynamic_cast<QtSerialDevice*>(&device_))
        connect(line, &QtSerialDevice::lineLost, &connection_, &ConnectionManager::LineLost);
    LoggingLink::followLink(logger_, events_);
    LoggingLink::attachToAcquisition(logger_, live_);

    // Every failure the program reports becomes a line of its own.
    // The reporter cuts a long log to its end: then the entry just added is
    // its last line.
    connect(&errors_, &ErrorReporter::logChanged, this, [this](const QString& text) {
        static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
        // Example: a log that was 40 characters long and is now 70 has characters 40 to 70 said,
        // one line each. When the log has become shorter, it was cut, and only its last line is
        // new.
        QStringList added = text.mid(errorLogLength_).split(breaks, Qt::SkipEmptyParts);
        if (text.size() < errorLogLength_) {
            const QStringList all = text.split(breaks, Qt::SkipEmptyParts);
            added = all.mid(all.size() - 1);
        }
        errorLogLength_ = int(text.size());
        for (const QString& line : added)
            say_(QStringLiteral("error: ") + line.trimmed());
    });
    connect(&events_, &ShellEvents::lineLost, this, &HeadlessLogger::sayLinkLost);
    connect(&events_, &ShellEvents::linkResumed, this, [this] {
        giveUp_.stop();
        // Seconds away to one decimal, or 0 when no loss time was recorded.
        const double away = lostAt_.isValid() ? double(lostAt_.msecsTo(clock_.now())) / 1000.0 : 0.0;
        say_(QStringLiteral("the same box is back on %1 after %2 s: logging goes on in %3")
                 .arg(options_.device, QString::number(away, 'f', 1), state_.LogFilePath));
    });
    // Another box on the awaited line opens as new: it says who it is, and
    // the log goes on in a new file under its own header.
    connect(&events_, &ShellEvents::openAttemptEnded, this, [this] {
        // The first open is reported by run(). Only after it (opened_) does a later open count as
        // another box.
        if (!opened_ || !device_.isOpen())
            return;
        giveUp_.stop();
        say_(QStringLiteral("another box answered on %1: talking to %2, firmware %3; sensors: %4")
                 .arg(options_.device, connection_.boxName(), QString::number(state_.FirmwareVersion), sensorsText()));
    });
    connect(&logger_, &DataLogger::statusChanged, this, &HeadlessLogger::sayLogFile);

    // Single shot, started by sayLinkLost and stopped when the link resumes or another box
    // answers.
    giveUp_.setSingleShot(true);
    connect(&giveUp_, &QTimer::timeout, this, [this] {
        say_(QStringLiteral("%1 stayed away for %2 s: giving up").arg(options_.device).arg(options_.giveUpSeconds));
        endWith(LinkNeverBack);
    });
}

HeadlessLogger::~HeadlessLogger()
{
    // Destroying ender_ ends end() where it waits, before the other procedures are stopped and the
    // timers halted.
    ender_ = Task<>();
    procedures_.stopAll();
    link_.tmrGetMore().stop();
    reconnect_.retryTimer().stop();
    // The logger is left with no pointer into publishing_'s readings before publishing_ is
    // destroyed.
    logger_.setLoggedReadings(nullptr);
}

void HeadlessLogger::start()
{
    if (options_.publish) {
        publishing_ = std::make_unique<ReadingPublishing>(options_.mqtt, boxId_, state_, clock_, events_);
        connect(publishing_.get(), &ReadingPublishing::problem, this, [this](const QString& text) { say_(text); });
        connect(publishing_.get(), &ReadingPublishing::stateChanged, this, [this] {
            if (!ending_)
                say_(publishing_->stateText());
        });
        QString problem;
        // Publishing that cannot start ends the run with BadArguments before any port is opened.
        if (!publishing_->start(&problem)) {
            say_(QStringLiteral("MQTT: ") + problem);
            endWith(BadArguments);
            return;
        }
        logger_.setLoggedReadings(&publishing_->readings());
    }
    // procedures_ keeps the run() task until it ends.
    procedures_.start(QStringLiteral("410-log"), run());
}

Task<> HeadlessLogger::run()
{
    say_(QStringLiteral("opening %1 at %2 baud").arg(options_.device).arg(options_.baud));
    co_await connection_.cmdOpenSub();
    // An open counts only when the device is open and closing the link is enabled.
    if (!device_.isOpen() || !connection_.controls().cmdCloseEnabled) {
        // The window's texts name the COM number; here the device is what counts.
        QString why = connection_.controls().openProblem.isEmpty() ? connection_.statusText()
                                                                   : connection_.controls().openProblem;
        // Texts that name the first port number are rewritten with the device name.
        why.replace(SerialDevice::portName(1), options_.device);
        say_(QStringLiteral("no box on %1 (%2)").arg(options_.device, why));
        endWith(NoBox);
        co_return;
    }
    opened_ = true;
    say_(QStringLiteral("talking to %1, firmware %2; sensors: %3")
             .arg(connection_.boxName().isEmpty() ? QStringLiteral("the box") : connection_.boxName(),
                  QString::number(state_.FirmwareVersion), sensorsText()));

    // The file name is options_.name with ".csv", in the folder of the current log file path.
    logger_.txtFilename_Change(QDir(QFileInfo(state_.LogFilePath).absolutePath()).filePath(options_.name + QStringLiteral(".csv")));
    logger_.txtLogRoll_Change(QString::number(options_.linesPerFile));
    logger_.txtStopLogTmr_Change(QStringLiteral("0"));
    logger_.cboxWhen_Click(options_.every);
    logger_.btnDataSelect_Click(options_.dataSelect);
    // All four sensor ports are selected.
    for (int p = 1; p <= 4; ++p)
        logger_.Port_Click(p, true);
    co_await logger_.StartSub();
    // StartSub may return without logging; LoggingActive tells whether it began.
    if (!state_.LoggingActive) {
        say_(QStringLiteral("logging did not start"));
        endWith(CannotLog);
        co_return;
    }
    say_(QStringLiteral("logging %1 data, every %2, %3 lines a file")
             .arg(ReadingMessage::dataType(LogLineFormat::layoutOf(state_.loggingParts(), logger_.LogUnaveraged())),
                  LoggerOptionsParser::everyText(options_.every))
             .arg(options_.linesPerFile));
}

void HeadlessLogger::sayLogFile()
{
    // A new path is reported each time it changes while logging, for example when the log rolls to
    // the next file.
    if (state_.LoggingActive && state_.LogFilePath != logFile_) {
        logFile_ = state_.LogFilePath;
        say_(QStringLiteral("logging to ") + logFile_);
    } else if (!state_.LoggingActive && !logFile_.isEmpty() && !ending_ && opened_) {
        // The run ended by itself (a box without its data type, a time limit).
        logFile_.clear();
        say_(QStringLiteral("logging stopped"));
        endWith(CannotLog);
    }
}

void HeadlessLogger::sayLinkLost()
{
    // Kept so linkResumed can say how long the box was away.
    lostAt_ = clock_.now();
    const QString detail = connection_.controls().linkLostDetail;
    say_(QStringLiteral("link lost%1; waiting for %2 to come back")
             .arg(detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')'), options_.device));
    // A giveUpSeconds of 0 or less waits forever; 60 starts a 60000 ms timer.
    if (options_.giveUpSeconds > 0)
        giveUp_.start(options_.giveUpSeconds * 1000);
}

QString HeadlessLogger::sensorsText() const
{
    QStringList parts;
    for (int p = 1; p <= 4; ++p) {
        const QString serial = state_.PortIdent[size_t(p)][0].trimmed();
        // Example of the whole text: "P1 none, P2 none, P3 none, P4 none" when no port holds a
        // sensor.
        parts << QStringLiteral("P%1 %2").arg(p).arg(serial.isEmpty() ? QStringLiteral("none") : serial);
    }
    return parts.join(QStringLiteral(", "));
}

void HeadlessLogger::stop() { endWith(Stopped); }

void HeadlessLogger::endWith(int code)
{
    // Only the first code counts; later calls are ignored.
    if (ending_)
        return;
    ending_ = true;
    // end() runs until its first wait, and ender_ keeps it alive after that.
    ender_ = end(code);
}

Task<> HeadlessLogger::end(int code)
{
    giveUp_.stop();
    reconnect_.retryTimer().stop();
    // Read before stopLogging, which changes these values.
    const bool logged = state_.LoggingActive;
    const int lines = logger_.PointsLogged();
    const int files = logger_.NumFiles();
    const QString last = state_.LogFilePath;
    // The last line is whole: lines are written whole, and those still
    // waiting for the file go to it now (or to a file of their own).
    logger_.stopLogging();
    if (logged)
        say_(QStringLiteral("stopped logging: %1 lines in %2 file(s), the last %3").arg(lines).arg(files).arg(last));
    if (device_.isOpen()) {
        // The lease is held until the end of this block, so EndLink runs with the link taken.
        LinkLease lease = co_await link_.take();
        co_await connection_.EndLink();
    }
    say_(QStringLiteral("stopped"));
    if (publishing_) {
        // finished is emitted only after publishing has ended and its summary has been said, with
        // the code captured here.
        connect(publishing_.get(), &ReadingPublishing::finished, this, [this, code] {
            say_(publishing_->summary());
            emit finished(code);
        });
        publishing_->finish(MqttGoodbyeMs);
        co_return;
    }
    emit finished(code);
}
