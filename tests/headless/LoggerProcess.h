#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// 410-log run as its own process, as a service manager runs it: its status
// lines read as they come, SIGTERM to stop it, its exit code.
class LoggerProcess {
public:
    ~LoggerProcess();
    void start(const QStringList& args);
    // Waits until a status line matches `pattern` (true), or `ms` pass or
    // the program ends (false).
    bool waitForLine(const QString& pattern, int ms);
    // SIGTERM, then the exit code (-1 when it did not end within `ms`).
    int terminate(int ms = 20000);
    // The exit code once it ends by itself (-1 when not within `ms`).
    int waitForExit(int ms);
    // SIGKILL: ends it with no chance to say goodbye.
    void kill();
    // Everything it said so far.
    QString said();

private:
    void read();
    QProcess process_;
    QString said_;
};
