#include "app/AccessCodeCommand.h"
#include "about/AccessCodes.h"
#include "app/AccessCodeCommandTexts.h"
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace AccessCodeCommand {

QString readHiddenLine(QTextStream& in, bool interactive, int terminalFd)
{
#ifdef Q_OS_UNIX
    termios saved{};
    const bool hide = interactive && tcgetattr(terminalFd, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(terminalFd, TCSANOW, &quiet);
    }
    QString line = in.readLine();
    if (hide)
        tcsetattr(terminalFd, TCSANOW, &saved);
#else
    (void)interactive;
    (void)terminalFd;
    QString line = in.readLine();
#endif
    line.remove(QLatin1Char('\r'));
    return line;
}

namespace {

// One hidden answer, its question shown on a terminal only.
QString ask(const QString& prompt, QTextStream& in, QTextStream& out, bool interactive)
{
    if (interactive)
        out << prompt << Qt::flush;
    const QString answer = readHiddenLine(in, interactive);
    if (interactive)
        out << Qt::endl;
    return answer;
}

// The code in force of level 4 or of `level`, asked for first. Locked
// levels (a set code's record damaged or missing) are named once before the
// question. A locked level has no code to check: its reset is not asked for
// one (whoever runs this can change the settings file anyway).
bool authorised(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive,
                bool resetting = false)
{
    const QList<int> locked = codes.damagedLevels();
    for (int damaged : locked)
        out << AccessCodeCommandText::damaged(damaged) << Qt::endl;
    if (resetting && locked.contains(level))
        return true;
    const QString current = ask(AccessCodeCommandText::currentCodePrompt(level), in, out, interactive);
    if (codes.authorises(level, current))
        return true;
    out << AccessCodeCommandText::NotAccepted << Qt::endl;
    return false;
}

}

int setFromInput(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive)
{
    if (!authorised(codes, level, in, out, interactive))
        return 1;
    const QString code = ask(AccessCodeCommandText::newCodePrompt(level), in, out, interactive);
    if (code.isEmpty()) {
        out << AccessCodeCommandText::NoCode << Qt::endl;
        return 1;
    }
    if (ask(AccessCodeCommandText::RepeatPrompt, in, out, interactive) != code) {
        out << AccessCodeCommandText::CodesDiffer << Qt::endl;
        return 1;
    }
    if (!codes.setCode(level, code)) {
        out << (codes.settingsFileIsLink() ? AccessCodeCommandText::SettingsAreLink : AccessCodeCommandText::NotWritten)
            << Qt::endl;
        return 1;
    }
    out << AccessCodeCommandText::stored(level) << Qt::endl;
    return 0;
}

int reset(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive)
{
    if (!authorised(codes, level, in, out, interactive, true))
        return 1;
    if (!codes.resetCode(level)) {
        out << (codes.settingsFileIsLink() ? AccessCodeCommandText::SettingsAreLink : AccessCodeCommandText::NotWritten)
            << Qt::endl;
        return 1;
    }
    out << (level == 1 ? AccessCodeCommandText::LevelOneCleared : AccessCodeCommandText::BuiltInAgain) << Qt::endl;
    return 0;
}
}
