#include "app/AccessCodeCommand.h"
#include "about/AccessCodes.h"
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace AccessCodeCommand {

QString readHiddenLine(QTextStream& in, bool interactive)
{
#ifdef Q_OS_UNIX
    termios saved{};
    const bool hide = interactive && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = in.readLine();
    if (hide)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return line;
#else
    (void)interactive;
    return in.readLine();
#endif
}

int setFromInput(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive)
{
    if (interactive) {
        out << "New access code for expert level " << level << ": " << Qt::flush;
    }
    QString code = readHiddenLine(in, interactive);
    if (interactive)
        out << Qt::endl;
    code.remove(QLatin1Char('\r'));
    if (code.isEmpty()) {
        out << "No code given; nothing changed." << Qt::endl;
        return 1;
    }
    if (!codes.setCode(level, code)) {
        out << "The settings could not be written; nothing changed." << Qt::endl;
        return 1;
    }
    out << "Access code for expert level " << level << " stored (as a salted digest)." << Qt::endl;
    return 0;
}

int reset(AccessCodes& codes, int level, QTextStream& out)
{
    if (!codes.resetCode(level)) {
        out << "The settings could not be written; nothing changed." << Qt::endl;
        return 1;
    }
    out << (level == 1 ? "Expert level 1 has no access code now."
                       : "Expert level uses its built-in access code again.")
        << Qt::endl;
    return 0;
}
}
