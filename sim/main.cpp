// kxu-sim: a simulated KXU box on a pseudo-terminal (see kxu-sim --help).
#include "ControlCommands.h"
#include "KxuBox.h"
#include "PtyServer.h"
#include "SimOptions.h"
#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    SimOptions options;
    QString error;
    // Exit code 2 for a bad command line or a start-up failure; --help is honoured only when every
    // argument parsed.
    if (!parseSimOptions(args, options, error)) {
        std::fprintf(stderr, "kxu-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options.help) {
        std::fputs(simUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    KxuBox box;
    box.setFirmware(options.firmware);
    box.reseed(options.seed);
    box.setLineSpeed(options.baud);
    // The path is made absolute before the box keeps it.
    if (!options.stateDir.isEmpty() && !box.setStateDir(QDir(options.stateDir).absolutePath(), &error)) {
        std::fprintf(stderr, "kxu-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    for (const QString& line : options.startupControls) {
        const ControlResult r = runControl(box, line);
        // Lines that would hang up, move the link or quit are refused at start, as are lines the
        // box rejects; either stops the program before a server exists.
        if (!r.ok || r.hangUpNow || r.linkUnplug || r.linkPlug || r.quit) {
            std::fprintf(stderr, "kxu-sim: '%s': %s\n", line.toLocal8Bit().constData(),
                         r.ok ? "not a start-up command" : r.text.toLocal8Bit().constData());
            return 2;
        }
    }
    PtyServer server(box, options);
    // The server's result is the exit code.
    return server.run();
}
