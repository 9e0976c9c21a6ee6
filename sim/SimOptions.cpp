#include "SimOptions.h"
#include "ControlCommands.h"
#include "KxuBox.h"

namespace {
bool portArg(const QString& value, int& port)
{
    bool ok = false;
    port = value.toInt(&ok);
    return ok && port >= 1 && port <= 4;
}
}

bool parseSimOptions(const QStringList& args, SimOptions& o, QString& error)
{
    static const QStringList valueOptions{
        QStringLiteral("--link"),  QStringLiteral("--baud"),  QStringLiteral("--firmware"),
        QStringLiteral("--state-dir"), QStringLiteral("--control"), QStringLiteral("--seed"),
        QStringLiteral("--fault"), QStringLiteral("--unplug"), QStringLiteral("--air"), QStringLiteral("--plug")};
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString v;
        int port = 0;
        bool ok = false;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (a == QLatin1String("--instant")) {
            o.instant = true;
            continue;
        }
        if (a == QLatin1String("--wrong-id")) {
            o.startupControls << QStringLiteral("wrongid on");
            continue;
        }
        if (!valueOptions.contains(a)) {
            error = QStringLiteral("unknown argument '%1' (see --help)").arg(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        v = args[++i];
        if (a == QLatin1String("--link")) {
            o.linkPath = v;
        } else if (a == QLatin1String("--baud")) {
            o.baud = v.toInt(&ok);
            if (!ok || o.baud < 50 || o.baud > 4000000) {
                error = QStringLiteral("--baud needs a line speed, not '%1'").arg(v);
                return false;
            }
        } else if (a == QLatin1String("--firmware")) {
            const auto fw = FirmwareIdentity::parse(v);
            if (!fw) {
                error = QStringLiteral("--firmware takes 306, 330, 331, 340, 341 or short, not '%1'").arg(v);
                return false;
            }
            o.firmware = *fw;
        } else if (a == QLatin1String("--state-dir")) {
            o.stateDir = v;
        } else if (a == QLatin1String("--control")) {
            o.controlFifo = v;
        } else if (a == QLatin1String("--seed")) {
            o.seed = v.toULongLong(&ok);
            if (!ok) {
                error = QStringLiteral("--seed needs a whole number");
                return false;
            }
        } else if (a == QLatin1String("--fault")) {
            o.startupControls << v;
        } else {   // --unplug, --plug, --air
            if (!portArg(v, port)) {
                error = QStringLiteral("%1 needs a port 1..4").arg(a);
                return false;
            }
            o.startupControls << QStringLiteral("%1 %2").arg(a.mid(2)).arg(port);
        }
    }
    return true;
}

namespace {
// The timing rule of a memory write, with the box's own numbers.
QString writeRuleHelp()
{
    return QStringLiteral(
               "Memory writes: the begin-write (port+10) is answered \"Proceed!\" and the\n"
               "next bytes are taken as the 2048-byte block, then the confirm (132). The\n"
               "block must start within %1 s of the begin-write and must not pause for more\n"
               "than %2 character times at the --baud speed (%3 ms at %4; at least\n"
               "%5 ms), also with --instant; the confirm must come within %1 s of the block.\n"
               "A write that breaks these rules, or whose line goes down, is dropped: the\n"
               "memory keeps its image and a later confirm is refused. A \"block\" of one\n"
               "byte was a command sent instead of the block; it is answered as that\n"
               "command once the pause has run out.\n"
               "\n")
        .arg(KxuBox::BlockStartMs / 1000)
        .arg(KxuBox::BlockPauseChars)
        .arg(static_cast<int>(KxuBox::blockPauseMsAt(SimOptions::DefaultBaud)))
        .arg(SimOptions::DefaultBaud)
        .arg(KxuBox::BlockPauseMinMs);
}
}

QString simUsage()
{
    return QStringLiteral(
               "Usage: kxu-sim [options]\n"
               "A simulated KXU box with four sensor ports, served on a pseudo-terminal.\n"
               "Prints the device path it serves on standard output (one line; again\n"
               "after every hang-up, when a new line comes up). Ends on SIGTERM/SIGINT\n"
               "or the control command quit. Control replies and messages go to\n"
               "standard error.\n"
               "\n"
               "The default box: firmware 341, sensors on P1 to P3 (P3 shows IoR only),\n"
               "P4 empty (plug 4 adds a new, uninitialised head). Each fluid is H2O2 in\n"
               "water whose concentration and temperature drift slowly.\n"
               "\n"
               "Options:\n"
               "  --link PATH         keep a symbolic link PATH to the device (across hang-ups)\n"
               "  --baud N            line speed for pacing replies (default 9600; 8N1,\n"
               "                      10 bits a byte)\n"
               "  --instant           send replies at once, without pacing\n"
               "  --firmware V        306, 330, 331, 340, 341 (default) or short\n"
               "                      (the 4-byte identity of old boxes, version 306)\n"
               "  --state-dir DIR     keep the sensor memories as DIR/P1.RX410 .. P4.RX410\n"
               "                      (raw 2048-byte images), so written calibrations stay;\n"
               "                      a file there puts a sensor on its port at start\n"
               "  --control FIFO      also read control commands from FIFO (made if missing)\n"
               "  --seed N            seed of the measurement noise (default 410)\n"
               "  --fault LINE        run a control command at start, e.g.\n"
               "                      --fault 'short 2 cmd=20', --fault 'format 2 101',\n"
               "                      --fault 'write-alter 1'  (repeatable)\n"
               "  --unplug P          start with no sensor on port P\n"
               "  --plug P            start with a sensor on port P\n"
               "  --air P             start with the sensor on port P in air\n"
               "  --wrong-id          answer the identification as another device\n"
               "  -h, --help          this text\n"
               "\n"
               "\n")
        + writeRuleHelp()
        + controlHelp() + QLatin1Char('\n');
}
