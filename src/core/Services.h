#pragma once

struct AppState;
class ErrorReporter;
class Dialogs;
class Clock;
class SerialDevice;
class SerialTransport;
class LinkControl;

// What every subsystem is handed: the shared state and the seams to the
// outside. The main window (or a test fixture) owns all of them.
struct Services {
    AppState& state;
    ErrorReporter& errors;
    Dialogs& dialogs;
    Clock& clock;
    SerialDevice& device;
    SerialTransport& transport;
    LinkControl& link;
};
