#pragma once
#include <QTextStream>

class AccessCodes;

// --set-access-code / --reset-access-code: the administrator's way to change
// the expert access codes. Returns the process exit code.
namespace AccessCodeCommand {
int setFromInput(AccessCodes& codes, int level, QTextStream& in, QTextStream& out, bool interactive);
int reset(AccessCodes& codes, int level, QTextStream& out);
// Reads one line from standard input without echo when it is a terminal.
QString readHiddenLine(QTextStream& in, bool interactive);
}
