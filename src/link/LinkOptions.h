#pragma once
#include <QString>
#include <QStringList>
#include <map>

// Line settings of the link: 8 data bits, no parity, 1 stop bit, no flow
// control, at DefaultBaud unless the command line says otherwise.
namespace LineSettings {
constexpr qint32 DefaultBaud = 9600;
constexpr qint32 MaxBaud = 4000000;
constexpr int InputBufferBytes = 16384;
}

// What the command line says about the link:
//   --com N=PATH   COMn (N = 1..12) is the device at PATH (repeatable)
//   --baud N       line speed in baud
struct LinkOptions {
    std::map<int, QString> comPaths;
    qint32 baud = LineSettings::DefaultBaud;
};

// Reads --com and --baud (also written --com=N=PATH, --baud=N) from `args`
// and leaves every other argument alone. On a malformed value *error gets a
// one-line description and the result is the defaults.
LinkOptions parseLinkOptions(const QStringList& args, QString* error);
