/*
 * Runs the simulator as a child process, finds its device path on the first line of its output,
 * writes control lines to its standard input and ends it. A call to start() first ends any earlier
 * run, so one object can start the simulator again; device() and problem() tell the outcome of the
 * latest start.
 */
#include "KxuSimProcess.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr int StartMs = 5000;
constexpr int DevicePathMs = 10000;
constexpr int ControlWriteMs = 2000;
constexpr int StopMs = 5000;
}

bool KxuSimProcess::start(const QString& program, const QStringList& args)
{
    // Clearing both here means a failed start leaves device() empty and problem() saying only why
    // this attempt failed.
    stop();
    device_.clear();
    problem_.clear();
    process_.setProgram(program);
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted(StartMs)) {
        problem_ = "kxu-sim did not start: " + program.toStdString();
        return false;
    }
    QByteArray said = process_.readAllStandardOutput();
    // Reads until a newline arrives or 10 s pass with no output; without a newline, indexOf gives
    // -1 and left(-1) keeps the whole buffer, so "serving /dev/pts/7\n" yields "/dev/pts/7".
    while (!said.contains('\n') && process_.waitForReadyRead(DevicePathMs))
        said += process_.readAllStandardOutput();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(/dev/\\S+)")).match(QString::fromLocal8Bit(said.left(said.indexOf('\n'))));
    if (!m.hasMatch()) {
        problem_ = "kxu-sim printed no device path: " + said.toStdString();
        return false;
    }
    device_ = m.captured(1);
    return true;
}

void KxuSimProcess::control(const QByteArray& line)
{
    process_.write(line + '\n');
    process_.waitForBytesWritten(ControlWriteMs);
}

void KxuSimProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // A process that ignores the polite request within 5 s is killed.
    if (!process_.waitForFinished(StopMs)) {
        process_.kill();
        process_.waitForFinished(StopMs);
    }
}

QString KxuSimProcess::programFromArguments(int argc, char** argv, std::vector<char*>& rest)
{
    QString program;
    for (int i = 0; i < argc; ++i) {
        // A "--sim" given as the last argument has no path after it and stays in `rest`.
        if (QByteArray(argv[i]) == "--sim" && i + 1 < argc) {
            program = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (program.isEmpty())
        program = qEnvironmentVariable("KXU_SIM");
    if (program.isEmpty())
        program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sim/kxu-sim"));
    // A relative path is taken from the current directory.
    return QFileInfo(program).absoluteFilePath();
}
