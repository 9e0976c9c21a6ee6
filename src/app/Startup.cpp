/*
 * Sets up a run: the data directory for the platform, its creation and its use as the current
 * directory, and a field separator chosen from how PrettyFormat writes 0.5. Main sets every start
 * value of AppState. The last two functions give the entries of the COM port list and the sensor
 * port list.
 */
#include "app/Startup.h"
#include "app/AppState.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/SerialDevice.h"
#include "plot/GraphLimitTexts.h"
#include "plot/PrettyFormat.h"
#include <QDir>

namespace Startup {

QString defaultDataDir()
{
#ifdef Q_OS_WIN
    // toNativeSeparators turns the path's slashes into backslashes on Windows.
    return QDir::toNativeSeparators(QDir(QStringLiteral("C:/")).filePath(QStringLiteral("RX410Data")));
#else
    return QDir::home().filePath(QStringLiteral("RX410Data"));
#endif
}

bool prepareDataDirectory(const QString& dir, bool makeCurrent)
{
    QDir d(dir);
    // mkpath's result is not used; existence is checked again afterwards, so a directory that
    // could not be created makes the function return false.
    if (!d.exists())
        QDir().mkpath(dir);
    const bool there = d.exists();
    if (there && makeCurrent)
        QDir::setCurrent(dir);
    return there;
}

QString chooseFieldSeparator()
{
    // When 0.5 is written with a comma, a comma-based separator would split numbers, so a tab is
    // used instead.
    return PrettyFormat(0.5, 1, 0).contains(QLatin1Char(',')) ? QStringLiteral("\t")
                                                              : QStringLiteral(", ");
}

void Main(AppState& s, ErrorReporter& errors, const QString& dataDir, bool makeCurrent)
{
    try {
        s.ModelName = QStringLiteral("RX410");
        s.VersionText = QStringLiteral("4.5.1");
        s.SensorMemory.fill(0);
        s.CurveChoice = QStringLiteral("Chemical");
        s.CrLf = QStringLiteral("\r\n");

        s.DataDir = dataDir;
        // Its result is ignored, so a missing directory does not stop start-up, and LogFilePath
        // still points into it.
        prepareDataDirectory(dataDir, makeCurrent);

        s.LogFilePath = QDir(dataDir).filePath(QStringLiteral("test.csv"));
        // Sensor ports are numbered from 1, so only indices 1 to SensorPorts are set here.
        for (int p = 1; p <= SensorPorts; ++p)
            s.PortActive[p] = 1;
        s.DataMode = 1;
        s.LogWhen = 0;
        s.LoggingActive = false;

        s.FieldSeparator = chooseFieldSeparator();
        s.GraphLimits = {limitText(StartYmax), limitText(StartYmin), limitText(StartZYmax), limitText(StartZYmin)};

        s.GetDataBusy = false;
        s.SNCRefreshCount = 0;
        s.BufferSize = 10000;
        s.PortShowIoR.fill(false);
        s.ExpertLevel = 0;
        s.FirmwareVersion = 306;
        s.HighPrecision = false;

        IDChipInit(s.Sensor);
        // DataChanged is cleared last, after every value above, so the run starts with nothing
        // counted as unsaved.
        s.DataChanged = false;
    } catch (const std::exception& e) {
        // A throw skips the remaining assignments, which keep whatever values AppState already
        // had.
        errors.report(QStringLiteral("Main"), describeFailure(e));
    }
}

QStringList portListEntries(const std::map<int, QString>& devicePaths)
{
    QStringList entries;
    // For example, with {3: "/dev/ttyUSB0"} the third entry is the name of port 3, then two spaces
    // and "(/dev/ttyUSB0)". An empty path adds nothing.
    for (int n = 1; n <= PortCount; ++n) {
        QString entry = SerialDevice::portName(n);
        const auto it = devicePaths.find(n);
        if (it != devicePaths.end() && !it->second.isEmpty())
            entry += QStringLiteral("  (") + it->second + QLatin1Char(')');
        entries << entry;
    }
    return entries;
}

QStringList sensorListEntries()
{
    QStringList entries;
    for (int p = 1; p <= SensorPorts; ++p)
        entries << QString::number(p);
    return entries;
}
}

