/*
 * Turns the 410-log command line into a LoggerOptions value, and gives the help text and the names
 * of the logging intervals. parse walks the arguments once, left to right, filling fields as each
 * option comes. The first error found is kept in error and ends the walk, and main checks error
 * before showHelp or showVersion. The interval and data tables below are shared by parse and
 * everyText, so while error is empty, every and dataSelect are positions in them.
 */
#include "headless/LoggerOptions.h"
#include "logging/DataLogger.h"
#include <QRegularExpression>
#include <iterator>

namespace {
// The position of each name is what parse stores in dataSelect: basic 0, all 1, unaveraged 2.
const char* const DataNames[] = {"basic", "all", "unaveraged"};

// The intervals as --every takes them; each index is the logging page's.
struct Every {
    const char* text;
    int seconds;
};
// The position is what --every stores; seconds is used only to match the "Ns" spelling, and
// point's 0 is never matched that way.
const Every EveryNames[] = {{"point", 0}, {"5s", 5}, {"10s", 10}, {"30s", 30}, {"1min", 60}, {"5min", 300}};

// Returns the position of value in EveryNames, or -1 when neither the name nor the seconds
// spelling fits.
int everyIndex(const QString& value)
{
    for (int i = 0; i < int(std::size(EveryNames)); ++i)
        if (value == QLatin1String(EveryNames[i].text))
            return i;
    // "60s" and "300s" are the same intervals written in seconds.
    static const QRegularExpression seconds(QStringLiteral("^([0-9]+)s$"));
    // Only the listed seconds match: "60s" gives 4 (1min) and "300s" gives 5 (5min), while "0s" or
    // "45s" give -1, since the search below starts past point.
    const QRegularExpressionMatch m = seconds.match(value);
    if (m.hasMatch())
        for (int i = 1; i < int(std::size(EveryNames)); ++i)
            if (m.captured(1).toInt() == EveryNames[i].seconds)
                return i;
    return -1;
}

// Reads a whole number within low..high into out; out is left untouched when the text is not a
// number or is out of range.
bool parseInt(const QString& value, int low, int high, int& out)
{
    bool ok = false;
    // Read as 64 bits so that a value past the int range, such as "3000000000", is refused by the
    // range check rather than wrapping first.
    const qint64 v = value.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

// A file name part: letters, digits, '-', '_' and '.' only, and not a path.
bool plainName(const QString& name)
{
    // Between 1 and 64 characters; "." and ".." fit the pattern but name folders, so they are
    // turned away.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    return plain.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}
}

namespace LoggerOptionsParser {

QString everyText(int every)
{
    // An index outside the table gives an empty string.
    return every >= 0 && every < int(std::size(EveryNames)) ? QString::fromLatin1(EveryNames[every].text) : QString();
}

LoggerOptions parse(const QStringList& arguments)
{
    LoggerOptions o;
    // Keeps only the first message, so the error names the first option that went wrong.
    auto fail = [&o](const QString& text) {
        if (o.error.isEmpty())
            o.error = text;
    };
    // Starts at 1 to skip the program name; the walk stops as soon as error is set.
    for (int i = 1; i < arguments.size() && o.error.isEmpty(); ++i) {
        QString arg = arguments[i];
        QString value;
        bool hasValue = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        // "--every=5s" splits into "--every" and "5s"; a single-dash argument is never split, so
        // "-h=x" ends up as an unknown option.
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        // Help and version take no value and do not end the walk; a later wrong option still sets
        // error, which main reports instead.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            o.showHelp = true;
            continue;
        }
        if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
            o.showVersion = true;
            continue;
        }
        static const QStringList takesValue = {
            QStringLiteral("--com"),       QStringLiteral("--baud"),        QStringLiteral("--data"),
            QStringLiteral("--every"),     QStringLiteral("--dir"),         QStringLiteral("--name"),
            QStringLiteral("--max-size"),  QStringLiteral("--give-up"),     QStringLiteral("--box-id"),
            QStringLiteral("--mqtt"),      QStringLiteral("--mqtt-cafile"), QStringLiteral("--mqtt-auth"),
            QStringLiteral("--mqtt-queue")};
        // The message quotes the argument as given, value included, e.g. "--speed=5".
        if (!takesValue.contains(arg)) {
            fail(QStringLiteral("unknown option \"%1\"").arg(arguments[i]));
            break;
        }
        // Without "=" the value is the next argument, whatever it looks like: "--com --baud" takes
        // "--baud" as the device path.
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                fail(arg + QStringLiteral(" needs a value"));
                break;
            }
            value = arguments[++i];
        }
        // An option given twice keeps its last value.
        if (arg == QLatin1String("--com")) {
            o.device = value;
            if (value.isEmpty())
                fail(QStringLiteral("--com needs the device path, e.g. /dev/ttyUSB0"));
        } else if (arg == QLatin1String("--baud")) {
            int baud = 0;
            if (!parseInt(value, 1, LineSettings::MaxBaud, baud))
                fail(QStringLiteral("--baud needs a speed from 1 to %1, not \"%2\"").arg(LineSettings::MaxBaud).arg(value));
            o.baud = baud;
        } else if (arg == QLatin1String("--data")) {
            o.dataSelect = -1;
            for (int k = 0; k < 3; ++k)
                if (value == QLatin1String(DataNames[k]))
                    o.dataSelect = k;
            // Any name outside the three leaves -1 and fails.
            if (o.dataSelect < 0)
                fail(QStringLiteral("--data is basic, all or unaveraged, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--every")) {
            o.every = everyIndex(value);
            if (o.every < 0)
                fail(QStringLiteral("--every is point, 5s, 10s, 30s, 1min or 5min, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--dir")) {
            o.dir = value;
        } else if (arg == QLatin1String("--name")) {
            o.name = value;
            if (!plainName(value))
                fail(QStringLiteral("--name takes letters, digits, '-', '_' and '.' only, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--max-size")) {
            // The limits come from DataLogger, and the message quotes the same constants, so both
            // follow any change there.
            if (!parseInt(value, DataLogger::MinRollover, DataLogger::MaxRollover, o.linesPerFile))
                fail(QStringLiteral("--max-size needs a number of lines from %1 to %2, not \"%3\"")
                         .arg(DataLogger::MinRollover)
                         .arg(DataLogger::MaxRollover)
                         .arg(value));
        } else if (arg == QLatin1String("--give-up")) {
            // At most one year: 365 × 24 × 3600 = 31,536,000 seconds; 0 means wait for ever.
            if (!parseInt(value, 0, 365 * 24 * 3600, o.giveUpSeconds))
                fail(QStringLiteral("--give-up needs a number of seconds, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--box-id")) {
            o.boxId = value;
            if (!plainName(value))
                fail(QStringLiteral("--box-id takes letters, digits, '-', '_' and '.' only, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--mqtt")) {
            // Setting publish here is what lets --mqtt-cafile and --mqtt-auth pass the check after
            // the loop, in whichever order they come.
            o.publish = true;
            if (!MqttOptions::parseBroker(value, o.mqtt))
                fail(QStringLiteral("--mqtt needs HOST or HOST:PORT, not \"%1\"").arg(value));
        } else if (arg == QLatin1String("--mqtt-cafile")) {
            o.mqtt.caFile = value;
        } else if (arg == QLatin1String("--mqtt-auth")) {
            o.mqtt.authFile = value;
        } else if (arg == QLatin1String("--mqtt-queue")) {
            // Between 1 and 10,000,000 messages.
            if (!parseInt(value, 1, 10000000, o.mqtt.queueLimit))
                fail(QStringLiteral("--mqtt-queue needs a number of messages, not \"%1\"").arg(value));
        }
    }
    // Checked after the walk because --com may come anywhere; help or version alone need no
    // device.
    if (o.error.isEmpty() && !o.showHelp && !o.showVersion && o.device.isEmpty())
        fail(QStringLiteral("--com PATH is needed: the serial device of the box, e.g. /dev/ttyUSB0"));
    // Also after the walk, so "--mqtt-cafile F --mqtt H" passes as well as the other order.
    if (o.error.isEmpty() && !o.publish && (!o.mqtt.caFile.isEmpty() || !o.mqtt.authFile.isEmpty()))
        fail(QStringLiteral("--mqtt-cafile and --mqtt-auth need --mqtt HOST"));
    return o;
}

// A fixed text printed for -h or --help; the defaults it names are not read from the code and must
// be kept in step with LoggerOptions by hand.
QString helpText()
{
    return QStringLiteral(
        "Usage: 410-log --com PATH [options]\n"
        "Logs the readings of an RX-410 box to CSV files without a window, the same\n"
        "files the window's Data Logging writes, until SIGTERM or SIGINT. A lost line\n"
        "is awaited and the log goes on when the box is back.\n"
        "\n"
        "Options:\n"
        "  --com PATH          the serial device of the box, e.g. /dev/ttyUSB0\n"
        "  --baud N            line speed (default 9600)\n"
        "  --data TYPE         basic, all (default) or unaveraged\n"
        "  --every WHEN        point (default), 5s, 10s, 30s, 1min or 5min\n"
        "  --dir DIR           folder of the log files (default ~/RX410Data)\n"
        "  --name NAME         files are NAME_<date>_<time>.csv (default rx410)\n"
        "  --max-size LINES    a new file after LINES lines (100 to 65000, default 10000)\n"
        "  --give-up S         end (exit code 4) when a lost line stays away S seconds\n"
        "                      (default 0: wait for ever)\n"
        "  --box-id ID         the box's name in published topics (default: the USB\n"
        "                      adapter's serial number, else the device's name)\n"
        "  --mqtt HOST[:PORT]  also publish every logged reading to this MQTT broker\n"
        "                      (port 1883, or 8883 with --mqtt-cafile)\n"
        "  --mqtt-cafile FILE  use TLS, trusting the authorities in FILE\n"
        "  --mqtt-auth FILE    user name (first line) and password (second line); the\n"
        "                      file must be readable by its owner only\n"
        "  --mqtt-queue N      readings kept while the broker is away (default 10000)\n"
        "  -h, --help          this text\n"
        "  -v, --version       the program's version\n"
        "\n"
        "Topics: rx410/<box id>/P<port> (one JSON message per logged reading, QoS 1,\n"
        "retained) and rx410/<box id>/status (online/offline and the link's state).\n"
        "\n"
        "Exit codes: 0 stopped by a signal, 2 bad arguments, 3 no box on the line,\n"
        "4 the lost line did not come back, 5 logging could not start or go on.\n");
}

}
