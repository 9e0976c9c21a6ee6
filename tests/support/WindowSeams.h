#pragma once
#include "app/MainWindow.h"
#include <QString>
#include <QTemporaryDir>

class Clock;
class Dialogs;
class QSettings;
class SerialDevice;

// The data folder of a window under test, inside its temporary folder.
inline QString testDataDir(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("RX410Data")); }

// The seams of a main window under test: `device` as its line, `dialogs`,
// `settings`, the data folder in `dir`, the working directory left as it is.
// Without `clock` the window runs on the system clock.
inline MainWindowSeams testSeams(SerialDevice& device, Dialogs& dialogs, QSettings& settings,
                                 const QTemporaryDir& dir, Clock* clock = nullptr)
{
    MainWindowSeams seams;
    seams.device = &device;
    seams.dialogs = &dialogs;
    seams.clock = clock;
    seams.settings = &settings;
    seams.dataDir = testDataDir(dir);
    seams.makeDataDirCurrent = false;
    return seams;
}
