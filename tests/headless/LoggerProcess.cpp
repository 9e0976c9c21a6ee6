/*
 * Runs 410-log as a child process with its standard output and error merged, and appends
 * everything it prints to one growing text. Every read adds to that text, so said() and
 * waitForLine see all output since start, not only what is new. terminate() asks the program to
 * stop and then waits through waitForExit. The destructor kills a process still running, so no run
 * outlives its object.
 */
#include "LoggerProcess.h"
#include <QElapsedTimer>

#ifndef LOGGER_EXECUTABLE
#error "LOGGER_EXECUTABLE names the 410-log program"
#endif

LoggerProcess::~LoggerProcess()
{
    // Only a live process is killed; the wait gives it up to 5 s to be reaped.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void LoggerProcess::start(const QStringList& args)
{
    process_.setProgram(QStringLiteral(LOGGER_EXECUTABLE));
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
    // The wait's result is not checked: a program that fails to start shows up later as a
    // waitForLine that returns false.
    process_.waitForStarted(10000);
}

void LoggerProcess::read() { said_ += QString::fromUtf8(process_.readAll()); }

QString LoggerProcess::said()
{
    read();
    return said_;
}

bool LoggerProcess::waitForLine(const QString& pattern, int ms)
{
    // MultilineOption lets ^ and $ in a pattern anchor at each line of the accumulated output.
    const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
    QElapsedTimer t;
    t.start();
    while (true) {
        read();
        if (re.match(said_).hasMatch())
            return true;
        // Output is read and matched before this check, so lines printed just before the program
        // ended still count.
        if (t.elapsed() > ms || process_.state() == QProcess::NotRunning)
            return false;
        process_.waitForReadyRead(100);
    }
}

int LoggerProcess::waitForExit(int ms)
{
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms))
        return -1;
    read();
    // A crash or a kill is not a NormalExit, so -1 comes back then instead of a meaningless exit
    // code.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int LoggerProcess::terminate(int ms)
{
    if (process_.state() != QProcess::NotRunning)
        process_.terminate();
    return waitForExit(ms);
}

void LoggerProcess::kill()
{
    process_.kill();
    process_.waitForFinished(5000);
}
