#pragma once
#include "core/Task.h"

struct Services;
class MemoryStatusLog;

// At the start: the writes to a sensor a previous run began and never ended
// (the program was ended in the middle of one) are said in the memory log
// and in one message, each with its sensor, port, time and backup, and then
// kept in that sensor's history as unended. Started once the window is
// shown; asks nothing but the message. Marks and history lines that cannot
// be read are reported and skipped.
Task<> UnendedWritesSub(Services& s, MemoryStatusLog& log);
