#pragma once
#include <QString>
#include <QStringList>
#include <map>

struct AppState;
class ErrorReporter;

// Start of a run: the program-wide state and its defaults, the data
// directory, and the entries of the start-up lists.
namespace Startup {

constexpr int PortCount = 12;     // COM1..COM12
constexpr int SensorPorts = 4;    // P1..P4
// The graph limits start-up writes: main Y range and zoom Y range.
constexpr double StartYmax = 1.5, StartYmin = 0, StartZYmax = 1.1, StartZYmin = 0.9;

// C:\RX410Data on Windows, ~/RX410Data elsewhere.
QString defaultDataDir();

// Creates the directory when missing and, when makeCurrent, makes it the
// current directory. Returns false when it is not there afterwards; start-up
// goes on either way.
bool prepareDataDirectory(const QString& dir, bool makeCurrent);

// ", ", or a tab where the decimal separator is a comma.
QString chooseFieldSeparator();

// Sets every start value of the state; dataDir is created when missing.
// Failures are reported under "Main".
void Main(AppState& state, ErrorReporter& errors, const QString& dataDir, bool makeCurrent);

// "COM1".."COM12"; an entry whose COM number maps to a device path shows it
// beside the name. Entry i stands for COM(i + 1).
QStringList portListEntries(const std::map<int, QString>& devicePaths);
// "1".."4"
QStringList sensorListEntries();
}
