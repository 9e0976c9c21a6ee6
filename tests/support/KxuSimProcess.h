#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// kxu-sim run as its own process: it serves a pseudo-terminal, prints the
// device path on its first line and takes control lines on its standard
// input. The process is ended when this goes.
class KxuSimProcess {
public:
    KxuSimProcess() = default;
    ~KxuSimProcess() { stop(); }
    KxuSimProcess(const KxuSimProcess&) = delete;
    KxuSimProcess& operator=(const KxuSimProcess&) = delete;

    // Starts `program` with `args` and waits for the device path. False, with
    // problem() telling why, when it does not start or prints no path.
    bool start(const QString& program, const QStringList& args);
    // The device it serves ("/dev/pts/N"); empty before a good start.
    const QString& device() const { return device_; }
    const std::string& problem() const { return problem_; }
    QProcess::ProcessState state() const { return process_.state(); }
    // One control line (kxu-sim --help lists them), written out before this returns.
    void control(const QByteArray& line);
    // Ends the process: asked first, killed when it does not go.
    void stop();

    // The simulator a benchmark runs: --sim PATH from the command line, else
    // $KXU_SIM, else the build tree next to the benchmark (../sim/kxu-sim).
    // The arguments other than --sim PATH are left in `rest`.
    static QString programFromArguments(int argc, char** argv, std::vector<char*>& rest);

private:
    QProcess process_;
    QString device_;
    std::string problem_;
};
