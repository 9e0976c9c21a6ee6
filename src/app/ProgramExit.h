#pragma once

struct Services;
class ConnectionManager;

// Ending the program: Exit_Click (asks first when the sensor record has
// unsaved changes) and Form_QueryUnload (the window is being closed).
class ProgramExit {
public:
    ProgramExit(Services& services, ConnectionManager& connection)
        : s_(services), connection_(connection) {}

    // Returns true when the program is to end (the farewell has been sent and
    // the port closed); false when the user kept it running.
    bool Exit_Click();
    void Form_QueryUnload();

private:
    Services& s_;
    ConnectionManager& connection_;
};
