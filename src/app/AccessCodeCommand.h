#pragma once
#include <QTextStream>

class AccessCodes;

// --set-access-code / --reset-access-code: the administrator's way to change
// the expert access codes. Both first ask for the code in force of level 4
// or of the level being changed, and change nothing without it; a new code
// is typed twice. On a terminal (`interactive`) each question is shown and
// the answers are read without echo; otherwise one answer per line is read
// from `in`. Returns the process exit code (0 changed, 1 nothing changed).
namespace AccessCodeCommand {
int setFromInput(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive);
int reset(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive);
// Reads one line from `in`; when interactive, the terminal `terminalFd`
// does not echo it meanwhile (the echo is back afterwards).
QString readHiddenLine(QTextStream& in, bool interactive, int terminalFd = 0);
}
