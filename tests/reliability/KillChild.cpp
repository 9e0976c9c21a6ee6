// A logging run that goes on until it is killed: the program's live data
// and logging against the simulated box, every point logged into FILE.
// After each point it writes "<points logged>" as one line to standard
// output, once the line is in the file.
//
//   log_kill_child FILE SEED
#include "LoggingRun.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    LoggingRun run;
    run.kxu.reseed(std::strtoull(argv[2], nullptr, 10));
    if (!run.open() || !run.startLogging(QString::fromLocal8Bit(argv[1]), DataLogger::MaxRollover))
        return 1;
    long long logged = 0;
    for (;;) {
        if (!run.cycle())
            continue;
        ++logged;
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%lld\n", logged);
        if (::write(STDOUT_FILENO, text, size_t(n)) != n)
            return 1;
    }
}
