#pragma once
#include "FirmwareIdentity.h"
#include "SimRandom.h"
#include <QString>
#include <QList>
#include <QStringList>

// A control line to run once the line is up, this long after the start.
struct ScheduledControl {
    qint64 atMs = 0;
    QString line;
};

// Command line of kxu-sim.
struct SimOptions {
    static constexpr int DefaultBaud = 9600;

    QString linkPath;
    int baud = DefaultBaud;
    bool instant = false;
    FirmwareIdentity firmware;
    QString stateDir;
    QString controlFifo;
    quint64 seed = SimRandom::DefaultSeed;
    QStringList startupControls;   // control lines run before the line comes up
    QList<ScheduledControl> scheduledControls;   // in the order given
    bool help = false;
};

// False with a message for a bad command line.
bool parseSimOptions(const QStringList& args, SimOptions& options, QString& error);
QString simUsage();
