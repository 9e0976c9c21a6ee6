// 410-log: logs an RX-410 box's readings without a window (see --help).
#include "core/Clock.h"
#include "core/ProgramState.h"
#include "headless/HeadlessLogger.h"
#include "headless/LoggerOptions.h"
#include "headless/StopSignals.h"
#include "link/QtSerialDevice.h"
#include "logging/LogFileWriter.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    // A file-size limit makes a log write fail (and the logger keep the
    // line) instead of ending the program mid-line.
    LogFileWriter::ignoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    const LoggerOptions options = LoggerOptionsParser::parse(QCoreApplication::arguments());
    QTextStream out(stdout);
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << "410-log: " << options.error << "\nTry 410-log --help.\n";
        return HeadlessLogger::BadArguments;
    }
    if (options.showHelp) {
        out << LoggerOptionsParser::helpText();
        return 0;
    }
    if (options.showVersion) {
        out << "410-log " << ProgramState().VersionText << '\n';
        return 0;
    }

    // One line per change of state, flushed at once for the journal. A
    // terminal gets the time in front; the journal stamps lines itself.
    const bool stamped = qEnvironmentVariableIsEmpty("JOURNAL_STREAM");
    auto say = [&out, stamped](const QString& line) {
        if (stamped)
            out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) << line << '\n';
        else
            out << line << '\n';
        out.flush();
    };

    SystemClock clock;
    QtSerialDevice device(std::map<int, QString>{{1, options.device}}, options.baud);
    // The one device named is COM1; the system's other ports are no concern.
    device.setSystemPortLookup([] { return std::vector<SystemSerialPort>{}; });
    HeadlessLogger logger(options, device, clock, say);
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &logger, [&logger, &say](int number) {
        say(QStringLiteral("signal %1: stopping").arg(number));
        logger.stop();
    });
    QObject::connect(&logger, &HeadlessLogger::finished, &app, [](int code) { QCoreApplication::exit(code); });
    // Started by the event loop, so that a run that ends at once still ends it.
    QTimer::singleShot(0, &logger, &HeadlessLogger::start);
    return app.exec();
}
