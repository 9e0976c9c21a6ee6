#pragma once
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/MemoryStatusLog.h"
#include "core/PageContext.h"
#include "core/Procedures.h"
#include "core/ShellEvents.h"
#include "headless/HeadlessDialogs.h"
#include "headless/LoggerOptions.h"
#include "link/BoxProtocol.h"
#include "link/ConnectionManager.h"
#include "link/LinkControl.h"
#include "link/LinkReconnect.h"
#include "link/SerialTransport.h"
#include "link/Services.h"
#include "live/LiveDataController.h"
#include "logging/DataLogger.h"
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class Clock;
class ReadingPublishing;
class SerialDevice;

// The logger without a window: the window's link, acquisition and logging
// logic, driven from the command line. It opens the line, identifies the
// box, polls and logs exactly as the window's Data Logging does (the same
// code), awaits a lost line and goes on when the box is back, and says each
// change of state in one line. stop() ends a run cleanly.
class HeadlessLogger : public QObject {
    Q_OBJECT
public:
    enum ExitCode { Stopped = 0, BadArguments = 2, NoBox = 3, LinkNeverBack = 4, CannotLog = 5 };
    using Say = std::function<void(const QString&)>;

    HeadlessLogger(const LoggerOptions& options, SerialDevice& device, Clock& clock, Say say,
                   QObject* parent = nullptr);
    ~HeadlessLogger() override;

    // Opens the line and starts logging.
    void start();
    // Logging stops with its last line whole, the box is told goodbye, the
    // broker gets the offline status; finished(Stopped) follows.
    void stop();

    DataLogger& logger() { return logger_; }
    const AppState& state() const { return state_; }
    // The box's name in the published topics.
    const QString& boxId() const { return boxId_; }
    // The box id the command line gives, else the USB adapter's serial
    // number, else the device's name.
    static QString boxIdFor(const LoggerOptions& options);

signals:
    void finished(int exitCode);

private:
    Task<> run();
    Task<> end(int code);
    void endWith(int code);
    void sayLinkLost();
    void sayLogFile();
    QString sensorsText() const;

    LoggerOptions options_;
    Clock& clock_;
    Say say_;
    AppState state_;
    ErrorReporter errors_;
    HeadlessDialogs dialogs_;
    SerialDevice& device_;
    SerialTransport transport_;
    BoxProtocol protocol_;
    Procedures procedures_;
    LinkControl link_;
    Services services_;
    ShellEvents events_;
    MemoryStatusLog memoryStatus_;
    ConnectionManager connection_;
    LinkReconnect reconnect_;
    NoTabs tabs_;
    PageContext context_;
    LiveDataController live_;
    DataLogger logger_;
    std::unique_ptr<ReadingPublishing> publishing_;
    QString boxId_;
    QTimer giveUp_;
    QDateTime lostAt_;
    QString logFile_;
    int errorLogLength_ = 0;
    bool opened_ = false;
    bool ending_ = false;
    Task<> ender_;
};
