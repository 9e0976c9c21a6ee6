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

// The code in force of level 4 or of `level`, asked for first. Damaged
// records are named once before the question (their built-in code applies).
bool authorised(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive)
{
    for (int damaged : codes.damagedLevels())
        out << AccessCodeCommandText::damaged(damaged) << Qt::endl;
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
    if (!authorised(codes, level, in, out, interactive))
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
