#pragma once

class DataLogger;
class LiveDataController;
class ShellEvents;

// What the link and the acquisition do to a logging run, the same for the
// window and for the headless logger: a newly opened box starts a new file,
// the box's firmware decides the data types, a lost line makes the run wait,
// the same box back goes on in the same file, a closed link ends the run;
// each stored point is logged and the graph's pause and comm error hold the
// logging timer.
namespace LoggingLink {
void followLink(DataLogger& logger, ShellEvents& events);
void attachToAcquisition(DataLogger& logger, LiveDataController& live);
}
