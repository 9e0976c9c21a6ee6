/*
 * Turns the kxu-sim command line into SimOptions and builds its help text. Most options that
 * change the box are not applied here but rewritten as control lines: start-up lines for main to
 * run before the line comes up, and scheduled lines with a time in milliseconds after the start.
 * The help takes its write-timing numbers from KxuBox and its compensation numbers from a model of
 * one default head, so the text follows those values.
 */
#include "SimOptions.h"
#include "ControlCommands.h"
#include "DefaultSensors.h"
#include "KxuBox.h"
#include "sensor/IDChip.h"
#include <QRegularExpression>
#include <cmath>

namespace {
// Fails for text that is not a whole number and for ports outside 1..4; port is written even when
// it fails.
bool portArg(const QString& value, int& port)
{
    bool ok = false;
    port = value.toInt(&ok);
    return ok && port >= 1 && port <= 4;
}
}

// Reads left to right and returns at the first error. An option given twice keeps its last value,
// while --fault, --at, --ramp, --cycle, --link-unplug-at, --wrong-id and the port options each add
// lines in the order given. A --help does not stop the scan, so a later bad argument still fails.
bool parseSimOptions(const QStringList& args, SimOptions& o, QString& error)
{
    // Options that take the next argument as their value; the flags handled before the lookup take
    // none.
    static const QStringList valueOptions{
        QStringLiteral("--link"),  QStringLiteral("--baud"),  QStringLiteral("--firmware"),
        QStringLiteral("--state-dir"), QStringLiteral("--control"), QStringLiteral("--seed"),
        QStringLiteral("--fault"), QStringLiteral("--unplug"), QStringLiteral("--air"), QStringLiteral("--plug"),
        QStringLiteral("--ramp"), QStringLiteral("--cycle"), QStringLiteral("--link-unplug-at"), QStringLiteral("--at")};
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
            // Becomes the control line 'wrongid on', run with the other start-up lines.
            o.startupControls << QStringLiteral("wrongid on");
            continue;
        }
        // Anything else, a bare word included, is refused.
        if (!valueOptions.contains(a)) {
            error = QStringLiteral("unknown argument '%1' (see --help)").arg(a);
            return false;
        }
        // An option at the very end has no value and fails.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        // The next argument is taken as it stands, so '--link --instant' makes the link path
        // '--instant'.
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
            // The line is not checked here; main runs it and stops on one the control commands
            // refuse.
            o.startupControls << v;
        } else if (a == QLatin1String("--link-unplug-at")) {
            // S or S,D: pulled S seconds after the start, plugged in D seconds later.
            const QStringList parts = v.split(QLatin1Char(','));
            // Each part must parse and be at least 0, and the loop stops at the first bad one.
            // '90' unplugs at 90000 ms and plugs nowhere, '90,5' also plugs at 95000 ms, and '90,'
            // or '1,2,3' are refused.
            double at[2] = {0, -1};
            bool good = parts.size() <= 2;
            for (int k = 0; good && k < parts.size(); ++k) {
                at[k] = parts[k].trimmed().toDouble(&good);
                good = good && at[k] >= 0;
            }
            if (!good) {
                error = QStringLiteral("--link-unplug-at needs SECONDS or SECONDS,DOWN_SECONDS, not '%1'").arg(v);
                return false;
            }
            // Times round to whole milliseconds; the down time counts from the unplug, not from
            // the start.
            const qint64 unplugMs = std::llround(at[0] * 1000);
            o.scheduledControls.append({unplugMs, QStringLiteral("link-unplug")});
            if (parts.size() == 2)
                o.scheduledControls.append({unplugMs + std::llround(at[1] * 1000), QStringLiteral("link-plug")});
        } else if (a == QLatin1String("--at")) {
            // "SECONDS LINE"
            const int blank = v.indexOf(QLatin1Char(' '));
            // ok keeps its false start when there is no blank or the value begins with one, so
            // those are refused below. '60 ramp 2 20 40 20' gives 60000 ms and the line 'ramp 2 20
            // 40 20'.
            const double seconds = blank > 0 ? v.left(blank).toDouble(&ok) : 0;
            const QString line = blank > 0 ? v.mid(blank + 1).trimmed() : QString();
            if (!ok || seconds < 0 || line.isEmpty()) {
                error = QStringLiteral("--at needs 'SECONDS CONTROL-LINE', not '%1'").arg(v);
                return false;
            }
            o.scheduledControls.append({std::llround(seconds * 1000), line});
        } else if (a == QLatin1String("--ramp") || a == QLatin1String("--cycle")) {
            // "P FROM TO MINUTES", with blanks or commas between.
            const QStringList parts = v.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
            if (parts.size() != 4) {
                error = QStringLiteral("%1 needs 'P %2 MINUTES', not '%3'")
                            .arg(a, a == QLatin1String("--ramp") ? QStringLiteral("FROM TO") : QStringLiteral("LOW HIGH"), v);
                return false;
            }
            // Strips the leading dashes, so '--cycle 1,15,35,10' becomes the control line 'cycle 1
            // 15 35 10'.
            o.startupControls << a.mid(2) + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
        } else {   // --unplug, --plug, --air
            if (!portArg(v, port)) {
                error = QStringLiteral("%1 needs a port 1..4").arg(a);
                return false;
            }
            // '--air 3' becomes the control line 'air 3'.
            o.startupControls << QStringLiteral("%1 %2").arg(a.mid(2)).arg(port);
        }
    }
    // Reaching the end means every argument was accepted; the options may still hold only
    // defaults.
    return true;
}

namespace {
// The timing rule of a memory write, with the box's own numbers.
QString writeRuleHelp()
{
    // The %1 appears twice, for the start and the confirm limits. The pause in milliseconds is
    // worked out at the default speed and truncated to whole milliseconds, whatever --baud says.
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

namespace {
// Zero prints as '0' and any other value with six decimals, so a magnitude below 0.0000005 prints
// as 0.000000 or -0.000000.
QString coeffText(double v) { return v == 0 ? QStringLiteral("0") : QString::number(v, 'f', 6); }

// What the default sensors' temperature compensation leaves, in numbers.
QString compensationHelp()
{
    constexpr int Port = DefaultSensors::DriftingCompensationHead;
    // A real model of that head, built from its default optics and memory image: record() gives
    // the stored coefficients, and trueCompensation() gives those its optics and fluid call for.
    const SensorModel head(SensorOptics::forHead(Port), DefaultSensors::image(Port));
    const TempCompensation::Coeffs truth = head.trueCompensation();
    const IDChip& stored = head.record();
    return QStringLiteral(
               "Temperature compensation: the box reports IoR@20 and the concentration\n"
               "compensated with the four coefficients in each sensor's memory. The head on\n"
               "P%1 reads with a temperature error that its stored coefficients\n"
               "  FTCC1 %2  STCC1 %3  FTCC2 %4  FTCC3 %5\n"
               "do not remove, so on a ramp its reading drifts. It is compensated exactly by\n"
               "  FTCC1 %6  STCC1 %7  FTCC2 %8  FTCC3 %9\n"
               "and, written into the sensor, these make its reading flat. The heads on P1\n"
               "and P3 are compensated exactly.\n"
               "\n")
        .arg(Port)
        .arg(coeffText(stored.FTCC1), coeffText(stored.STCC1), coeffText(stored.FTCC2), coeffText(stored.FTCC3),
             coeffText(truth.ftcc1), coeffText(truth.stcc1), coeffText(truth.ftcc2), coeffText(truth.ftcc3));
}
}

// Fixed text followed by the generated write-rule and compensation sections and the control
// command list; each call builds the sensor model again.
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
               "  --ramp 'P FROM TO MINUTES'\n"
               "                      from the start, the fluid temperature on port P goes\n"
               "                      from FROM to TO °C in MINUTES (control line ramp)\n"
               "  --cycle 'P LOW HIGH MINUTES'\n"
               "                      ... cycles LOW -> HIGH -> LOW every MINUTES (cycle)\n"
               "  --wrong-id          answer the identification as another device\n"
               "  --link-unplug-at S[,D]\n"
               "                      S seconds after the start the line vanishes as a pulled\n"
               "                      USB adapter (control line link-unplug); with D it is\n"
               "                      plugged in again D seconds later (link-plug)\n"
               "  --at 'S LINE'       run control line LINE S seconds after the start, e.g.\n"
               "                      --at '60 ramp 2 20 40 20'  (repeatable)\n"
               "  -h, --help          this text\n"
               "\n"
               "\n")
        + writeRuleHelp() + compensationHelp()
        + controlHelp() + QLatin1Char('\n');
}
