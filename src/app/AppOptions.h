#pragma once
#include "link/LinkOptions.h"
#include <QString>
#include <QStringList>

// The command line of 410-link.
struct AppOptions {
    // Serial line: COM number -> device path (--com N=PATH), line speed (--baud N).
    LinkOptions link;

    bool exitAfterShown = false;     // measurement: quit once the window is on screen
    bool protocolTrace = false;      // --trace: record every exchange with the box from the start
    int setAccessCodeLevel = 0;      // --set-access-code LEVEL (1..4)
    int resetAccessCodeLevel = 0;    // --reset-access-code LEVEL (1..4)

    bool showHelp = false;
    bool showVersion = false;
    QString error;                   // not empty: the command line is wrong
};

namespace AppOptionsParser {
// arguments: the whole command line, program name first. settingsPath: where
// the access code digests are kept (named in the help text).
AppOptions parse(const QStringList& arguments);
QString helpText(const QString& settingsPath);
}
