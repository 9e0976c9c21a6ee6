#pragma once
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "link/SerialTransport.h"
#include <QByteArray>
#include <QString>
#include <ostream>

// Bytes 1, 2, 3, ... offset by `seed`, wrapping at 256.
inline QByteArray pattern(int n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return b;
}

// The reply as the codecs read it, positions 1..n, as bytes.
inline QByteArray replyPrefix(const Reply& reply, int n)
{
    return QByteArray(reinterpret_cast<const char*>(reply.buffer().data()), n);
}

// Number of entries in the error log.
inline int reportCount(const ErrorReporter& errors)
{
    return static_cast<int>(errors.logText().count(QStringLiteral(" Function: ")));
}

// Texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
