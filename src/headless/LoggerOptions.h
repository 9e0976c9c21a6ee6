#pragma once
#include "link/LinkOptions.h"
#include "publish/MqttOptions.h"
#include <QString>
#include <QStringList>

// The command line of 410-log, the logger without a window.
struct LoggerOptions {
    QString device;                              // --com PATH
    qint32 baud = LineSettings::DefaultBaud;     // --baud N
    int dataSelect = 1;                          // --data basic|all|unaveraged (0, 1, 2)
    int every = 0;                               // --every: index into the logging intervals
    QString dir;                                 // --dir DIR (empty: the program's data folder)
    QString name = QStringLiteral("rx410");      // --name NAME: files are NAME_<stamp>.csv
    int linesPerFile = 10000;                    // --max-size LINES: a new file after so many lines
    int giveUpSeconds = 0;                       // --give-up S: end when a lost line stays away S s (0 never)
    QString boxId;                               // --box-id ID: the box's name in the published topics
    bool publish = false;                        // --mqtt given
    MqttOptions mqtt;

    bool showHelp = false;
    bool showVersion = false;
    QString error;                               // not empty: the command line is wrong
};

namespace LoggerOptionsParser {
// arguments: the whole command line, program name first.
LoggerOptions parse(const QStringList& arguments);
QString helpText();
// "point", "5s", "10s", "30s", "1min", "5min" for the six logging intervals.
QString everyText(int every);
}
