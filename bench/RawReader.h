#pragma once
#include <QString>

// The anchor of the polling benchmarks: a raw reader that sends command 20
// and blocks for its 304-byte reply on the line at `path`, again and again
// for `ms`. Returns the share of a core (%) this process used meanwhile;
// `exchanges` gets how many replies came whole.
double rawReaderCpuShare(const QString& path, int baud, int ms, int& exchanges);

// CPU time of this process (all threads), ms.
double ownCpuMs();
