#pragma once
#include <QString>

// A text field of the record as it is shown and compared: without the NUL
// bytes that pad a head text read from the image, and without surrounding
// blanks.
inline QString shownText(const QString& text)
{
    QString s = text;
    const int nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s.trimmed();
}
