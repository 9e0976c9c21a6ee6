#pragma once
#include <QByteArray>

// One answer of the box as it goes onto the line: the bytes, how long after
// the command the first byte leaves, and whether the line goes down once the
// bytes are out (a hang-up in the middle of an exchange).
struct BoxReply {
    int command = 0;          // the command value that asked for it
    QByteArray bytes;
    int delayMs = 0;
    bool hangUpAfter = false;
};
