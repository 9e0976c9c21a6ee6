#pragma once
#include <QString>

class KxuBox;

// The simulator's control language: one command a line, from the command
// line (--fault), standard input or the control FIFO. Box and sensor changes
// are made here; line events (a hang-up now) are handed back to the server.
// How long the line stays down after a hang-up unless told otherwise.
inline constexpr int DefaultLineDownMs = 500;

struct ControlResult {
    bool ok = true;
    QString text;            // what to tell the operator
    bool hangUpNow = false;  // close the line now ...
    int lineDownMs = 0;      // ... and bring a new one up after this long (-1: only on link-plug)
    bool linkUnplug = false; // the line vanishes like a pulled USB adapter (with lineDownMs)
    bool linkPlug = false;   // a pulled line comes back under the same link path
    bool quit = false;
};

ControlResult runControl(KxuBox& box, const QString& line);
QString controlHelp();
QString boxStatus(const KxuBox& box);
