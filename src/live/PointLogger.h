#pragma once

// What the acquisition cycle needs of data logging: whether logging is set to
// write a line for every data point, and the write itself.
class PointLogger {
public:
    virtual ~PointLogger() = default;
    virtual bool logsEveryPoint() const = 0;   // logging active and interval "data point"
    virtual void LogDataNow() = 0;
};
