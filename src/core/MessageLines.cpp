/*
 * Turns line breaks into "\n", then drops each line's leading blanks, but only when there are more
 * than IndentBlanks of them.
 */
#include "core/MessageLines.h"
#include <QStringList>

namespace MessageLines {

QString shown(const QString& text)
{
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        // Five leading blanks are all removed; four stay.
        if (blanks > IndentBlanks)
            line.remove(0, blanks);
    }
    return lines.join(QLatin1Char('\n'));
}
}
