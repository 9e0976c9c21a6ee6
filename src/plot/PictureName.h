#pragma once
#include <QDateTime>
#include <QString>

// The name a plot's picture is first offered under: what the plot shows
// (its title and port) and when, e.g. "Data graph P2 IoR 2026-12-13 2210".
// Characters that a file name cannot hold on some system (/ \ : * ? " < > |
// and control characters) become "-"; runs of spaces become one.
namespace PictureName {
QString of(const QString& title, const QDateTime& when);
}
