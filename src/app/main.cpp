/*
 * Parses the command line and first handles the modes that need no window. These are a parse error
 * (exit code 2), help that shows the settings file's path, the version, and setting or resetting
 * an access-code level from standard input. Only after those does it build the application, the
 * serial device and the main window, and then run the event loop. With the exit-after-shown
 * option, a filter on the window's native handle quits the loop once the window is exposed.
 */
#include "about/AccessCodes.h"
#include "app/AccessCodeCommand.h"
#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "link/QtSerialDevice.h"
#include "logging/LogFileWriter.h"
#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// Quits the program once the window it watches is on screen (--exit-after-shown).
class QuitWhenExposed : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            // An Expose event also arrives when the window stops being visible, so only an exposed
            // window counts. The quit is queued with zero delay so that it runs after this event
            // has been handled.
            if (window && window->isExposed())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

QSettings programSettings()
{
    return QSettings(QString::fromLatin1(AccessCodes::SettingsOrganisation),
                     QString::fromLatin1(AccessCodes::SettingsApplication));
}

bool stdinIsTerminal()
{
#ifdef Q_OS_UNIX
    // This tells the access-code commands whether their input is typed. On platforms other than
    // Unix, input is always treated as a terminal.
    return isatty(STDIN_FILENO) == 1;
#else
    return true;
#endif
}
}

int main(int argc, char** argv)
{
    // A file-size limit makes a log write fail (and the logger keep the line)
    // instead of ending the program mid-line.
    LogFileWriter::ignoreFileSizeLimitSignal();

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Every argument is converted with the local 8-bit encoding before parsing, including the
    // program name at index 0.
    const AppOptions options = AppOptionsParser::parse(arguments);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!options.error.isEmpty()) {
        err << options.error << "\nTry 410-link --help.\n";
        return 2;
    }
    if (options.showHelp) {
        QSettings settings = programSettings();
        out << AppOptionsParser::helpText(settings.fileName());
        return 0;
    }
    if (options.showVersion) {
        out << "410-link 4.5.1\n";
        return 0;
    }
    // The access-code commands run before any QApplication exists, so no window ever opens. When
    // both options are given, reset wins.
    if (options.setAccessCodeLevel || options.resetAccessCodeLevel) {
        QSettings settings = programSettings();
        AccessCodes codes(settings);
        QTextStream in(stdin);
        if (options.resetAccessCodeLevel)
            return AccessCodeCommand::reset(codes, options.resetAccessCodeLevel, in, out, stdinIsTerminal());
        return AccessCodeCommand::setFromInput(codes, options.setAccessCodeLevel, in, out, stdinIsTerminal());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AccessCodes::SettingsApplication));
    QApplication::setOrganizationName(QString::fromLatin1(AccessCodes::SettingsOrganisation));

    // The system's serial ports are looked up after the window is shown.
    QtSerialDevice device(options.link.comPaths, options.link.baud);
    MainWindowSeams seams;
    seams.device = &device;
    seams.protocolTrace = options.protocolTrace;
    MainWindow window(seams);

    QuitWhenExposed quitWhenExposed;
    window.show();
    // The native handle exists only after show(). Without a handle the filter is not installed and
    // the program keeps running.
    if (options.exitAfterShown && window.windowHandle())
        window.windowHandle()->installEventFilter(&quitWhenExposed);
    return app.exec();
}
