/*
 * Builds the name a picture is offered under. Each whitespace character in the title becomes a
 * space, and control or reserved characters become "-". Runs of spaces then collapse, and trailing
 * dots are dropped. An empty result becomes "Plot", and the time is added. So "a/b. " gives "a-b".
 */
#include "plot/PictureName.h"

namespace PictureName {
namespace {
const QString Unfit = QStringLiteral("/\\:*?\"<>|");
const QString Fallback = QStringLiteral("Plot");
}

QString of(const QString& title, const QDateTime& when)
{
    QString name;
    for (const QChar c : title) {
        if (c.isSpace())
            name += QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control || Unfit.contains(c))
            name += QLatin1Char('-');
        else
            name += c;
    }
    name = name.simplified();
    // Trailing dots and spaces are dropped by some systems.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        name = Fallback;
    return name + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
}
}
