#pragma once
#include "logging/LogLineFormat.h"

struct RingBuffer;

// Who else takes each reading the log stores, with the columns and digits of
// its line (the publisher of readings): called once per written log line.
class LoggedReadings {
public:
    virtual ~LoggedReadings() = default;
    virtual void readingLogged(const RingBuffer& data, int index, const LogLineFormat::Layout& layout) = 0;
};
