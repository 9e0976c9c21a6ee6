#pragma once

struct ProgramState;
struct LinkState;
class ErrorReporter;
class Dialogs;
class Clock;
class SerialDevice;
class SerialTransport;
class LinkControl;
class BoxProtocol;
class Procedures;

// What every subsystem is handed: the program and link parts of the state,
// the seams to the outside and the link. The shell (or a test fixture) owns
// all of them.
struct Services {
    ProgramState& program;
    // What the box said of itself: written by the link alone.
    const LinkState& link;
    ErrorReporter& errors;
    Dialogs& dialogs;
    Clock& clock;
    SerialDevice& device;
    SerialTransport& transport;
    LinkControl& linkControl;
    BoxProtocol& protocol;
    // Where a click or a timer starts a procedure that nobody awaits.
    Procedures& procedures;
};
