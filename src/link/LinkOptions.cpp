/*
 * Reads the --com and --baud options, in the spaced or the "=" form, from a list of command-line
 * arguments into a LinkOptions. Each value goes to its own parser, which either fills the options
 * or writes a one-line reason. The first malformed value stops the scan.
 */
#include "link/LinkOptions.h"
#include "link/PortMap.h"

namespace {
const QString ComOption = QStringLiteral("--com");
const QString BaudOption = QStringLiteral("--baud");

bool parseCom(const QString& value, LinkOptions& options, QString& error)
{
    const int eq = value.indexOf(QLatin1Char('='));
    bool ok = false;
    // The COM number is the text before the first '=', so "3=/dev/ttyUSB0" gives 3 and
    // "/dev/ttyUSB0". eq > 0 refuses "=x", which has no number.
    const int com = eq > 0 ? value.left(eq).toInt(&ok) : 0;
    const QString path = eq > 0 ? value.mid(eq + 1) : QString();
    if (!ok || !PortMap::validCom(com) || path.isEmpty()) {
        error = QStringLiteral("--com needs N=PATH with N from %1 to %2, not \"%3\"")
                    .arg(PortMap::FirstCom)
                    .arg(PortMap::LastCom)
                    .arg(value);
        return false;
    }
    // A later --com for the same number replaces the earlier path.
    options.comPaths[com] = path;
    return true;
}

bool parseBaud(const QString& value, LinkOptions& options, QString& error)
{
    bool ok = false;
    // Parsed as 64-bit, so a number too large for qint32 still parses and is then refused by the
    // MaxBaud test rather than wrapping.
    const qint64 baud = value.toLongLong(&ok);
    if (!ok || baud <= 0 || baud > LineSettings::MaxBaud) {
        error = QStringLiteral("--baud needs a speed from 1 to %1, not \"%2\"")
                    .arg(LineSettings::MaxBaud)
                    .arg(value);
        return false;
    }
    options.baud = static_cast<qint32>(baud);
    return true;
}
}

LinkOptions parseLinkOptions(const QStringList& args, QString* error)
{
    LinkOptions options;
    QString problem;
    bool ok = true;
    for (int i = 0; ok && i < args.size(); ++i) {
        const QString& arg = args[i];
        // Each argument is tried against both names. One that matches neither is passed over. The
        // spaced form takes the next argument as its value and skips it.
        for (const QString& name : {ComOption, BaudOption}) {
            QString value;
            if (arg == name) {
                if (i + 1 >= args.size()) {
                    problem = name + QStringLiteral(" needs a value");
                    ok = false;
                    break;
                }
                value = args[++i];
            } else if (arg.startsWith(name + QLatin1Char('='))) {
                value = arg.mid(name.size() + 1);
            } else {
                continue;
            }
            ok = name == ComOption ? parseCom(value, options, problem)
                                   : parseBaud(value, options, problem);
            break;
        }
    }
    if (error)
        *error = ok ? QString() : problem;
    // Any failure gives the defaults as a whole, dropping options read before the bad one.
    return ok ? options : LinkOptions{};
}
