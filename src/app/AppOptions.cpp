/*
 * Turns the command line into an AppOptions value and builds the help text. One function builds
 * the option list, and the list is fed both to the parser that parses and to a second parser used
 * only for the help text, so the two stay in step. parse stops at the first problem and leaves its
 * message in the error field, with later fields at their defaults. The serial link options are
 * handed to a separate link parser.
 */
#include "app/AppOptions.h"
#include "core/ProgramState.h"
#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {
const QString ComOption = QStringLiteral("com");
const QString BaudOption = QStringLiteral("baud");
const QString SetCodeOption = QStringLiteral("set-access-code");
const QString ResetCodeOption = QStringLiteral("reset-access-code");
const QString ExitAfterShownOption = QStringLiteral("exit-after-shown");
const QString TraceOption = QStringLiteral("trace");

// Built afresh on each call. The first element of each entry is the option name and the second its
// help line; a third, where given, is the value name, which makes the option take a value.
QList<QCommandLineOption> options()
{
    return {
        {ComOption, QStringLiteral("Attach COM number N (1-12) to the serial device PATH."),
         QStringLiteral("N=PATH")},
        {BaudOption, QStringLiteral("Serial line speed (default 9600)."), QStringLiteral("N")},
        {SetCodeOption,
         QStringLiteral("Change the access code of expert level LEVEL (1-4): asks for the current code "
                        "of level 4 or of LEVEL, then the new code twice, and stores its salted digest."),
         QStringLiteral("LEVEL")},
        {ResetCodeOption,
         QStringLiteral("Return expert level LEVEL (1-4) to its built-in code (level 1: no code); "
                        "asks for the current code of level 4 or of LEVEL."),
         QStringLiteral("LEVEL")},
        {ExitAfterShownOption, QStringLiteral("Quit as soon as the main window is on screen "
                                              "(start-up timing).")},
        {TraceOption, QStringLiteral("Record every exchange with the box (time, command, lengths, bytes in "
                                     "hex, duration) in 410-link-trace.txt in the data directory, for "
                                     "support. Also in the File menu.")},
    };
}

// Writes the converted number into level even when it is out of range or not a number, so level is
// only meaningful on a true return: "5" gives level 5 and false, and "x" gives 0 and false.
bool parseLevel(const QString& text, int& level)
{
    bool ok = false;
    level = text.toInt(&ok);
    return ok && level >= 1 && level <= 4;
}
}

namespace AppOptionsParser {

AppOptions parse(const QStringList& arguments)
{
    AppOptions o;
    QCommandLineParser parser;
    // Single-dash words such as -trace are read as long options, not as a run of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions(options());
    // parse, unlike process, does not exit on unknown options or missing values; it leaves the
    // message in errorText for the caller to show.
    if (!parser.parse(arguments)) {
        o.error = parser.errorText();
        return o;
    }
    o.showHelp = parser.isSet(help);
    o.showVersion = parser.isSet(version);
    // Help and version are recorded before this check, so a result can carry both an error and
    // showHelp.
    if (!parser.positionalArguments().isEmpty()) {
        o.error = QStringLiteral("Unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return o;
    }
    // The link options are read by the link's own parser.
    o.link = parseLinkOptions(arguments.mid(1), &o.error);
    if (!o.error.isEmpty())
        return o;
    // A bad level fails the whole parse. Without the option, setAccessCodeLevel stays 0.
    if (parser.isSet(SetCodeOption) && !parseLevel(parser.value(SetCodeOption), o.setAccessCodeLevel)) {
        o.error = QStringLiteral("--set-access-code expects a level from 1 to 4");
        return o;
    }
    if (parser.isSet(ResetCodeOption) && !parseLevel(parser.value(ResetCodeOption), o.resetAccessCodeLevel)) {
        o.error = QStringLiteral("--reset-access-code expects a level from 1 to 4");
        return o;
    }
    o.exitAfterShown = parser.isSet(ExitAfterShownOption);
    o.protocolTrace = parser.isSet(TraceOption);
    return o;
}

QString helpText(const QString& settingsPath)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "410-link: commissioning, calibration and data logging for the RX-410 liquid "
        "concentration measurement system."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(options());
    // Qt's usage line names the program by the path it was started with, or
    // by a placeholder when the help is printed before an application object
    // exists (as it is): it always says the program's name instead.
    QString usage = parser.helpText();
    // The text up to the first newline is Qt's usage line; only that line is replaced, and Qt's
    // option list below it is kept. The name comes from a freshly built ProgramState.
    usage.replace(0, usage.indexOf(QLatin1Char('\n')),
                  QStringLiteral("Usage: %1 [options]").arg(ProgramState().ProgramName));
    // This raw text is appended after the option list. Its one %1 is filled with settingsPath, the
    // place where the digests are kept.
    return usage + QStringLiteral(R"(
Attaching a box:
  Connect the KXU electronics box with a serial cable (or a USB-serial
  adapter), start 410-link, choose the port in the list and press Open, or
  press Find Box to try COM1 to COM12 in turn.
  On Windows the list entries are the system's COM ports. Elsewhere each
  entry COM1..COM12 stands for a serial device; the list shows the device
  beside the entry. Name a device yourself with --com, for example
      410-link --com 1=/dev/ttyUSB0
  The line runs at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow
  control; --baud N changes the speed if the box is set differently.
  kxu-sim, the simulated box, prints the device it serves: pass it the same
  way (--com 1=/dev/pts/N); scripts/run does this for you.

Expert access codes:
  The About box switches expert mode on with an access code. Only salted
  digests of the codes are kept, never the codes, in
      %1
  under ExpertAccess/Level1 .. ExpertAccess/Level4; the file is kept
  readable by its owner only. Levels 2 to 4 have built-in codes; level 1
  (a code that opens level 1 only) has none until an administrator sets one:
      410-link --set-access-code 1
  then type the current code of level 4 (or of the level being changed)
  and the new code twice, each followed by Enter (nothing typed is shown).
  Codes are compared in lower case. --reset-access-code LEVEL returns a
  level to its built-in code (level 1: no code); it asks for the current
  code the same way. Without the current code nothing is changed.
  A level whose set code's record is damaged or gone (the settings file
  deleted included; which levels had a code set is kept beside it, in
  410-link.codes-set) stays locked until --reset-access-code LEVEL, which
  then asks for no code.
)")
        .arg(settingsPath);
}
}
