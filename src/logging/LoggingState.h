#pragma once
#include <QString>

struct ProgramState;
struct LinkState;
struct LiveState;

// Logging settings and run flag.
struct LoggingState {
    QString LogFilePath;         // current log file
    int DataMode = 1;            // 0 basic, 1 all data
    int LogWhen = 0;             // interval index (0 = every data point)
    bool LoggingActive = false;
};

// What logging reads and writes of the program's state: the texts of the
// program, what the box told of itself and its ports (the link's, read
// only), the live data and its own part.
struct LoggingParts {
    const ProgramState& program;
    const LinkState& link;
    LiveState& live;
    LoggingState& log;
};
