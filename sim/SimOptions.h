#pragma once
#include "FirmwareIdentity.h"
#include "SimRandom.h"
#include <QString>
#include <QStringList>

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
    bool help = false;
};

// False with a message for a bad command line.
bool parseSimOptions(const QStringList& args, SimOptions& options, QString& error);
QString simUsage();
