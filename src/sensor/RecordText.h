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

// True when `text` holds a line break, a tab or another control character
// (C0, DEL, C1). `padded`: a text read from an image, which ends at the NUL
// bytes that pad it; a typed text holds no NUL at all.
inline bool holdsControl(const QString& text, bool padded)
{
    for (const QChar ch : text) {
        if (padded && ch.unicode() == 0)
            return false;
        if (ch.category() == QChar::Other_Control)
            return true;
    }
    return false;
}
