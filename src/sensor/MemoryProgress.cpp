/*
 * Reports how many bytes of a memory load or save have moved. start() resets the counts and starts
 * a timer that republishes every TickMs, step() closes the previous phase, and finish() stops the
 * timer and marks everything done. Each change emits changed().
 */
#include "sensor/MemoryProgress.h"
#include "link/SerialDevice.h"
#include <algorithm>

MemoryProgress::MemoryProgress(SerialDevice& device, QObject* parent) : QObject(parent), device_(device)
{
    tick_.setInterval(TickMs);
    connect(&tick_, &QTimer::timeout, this, &MemoryProgress::publish);
}

void MemoryProgress::start(int totalBytes)
{
    active_ = true;
    total_ = totalBytes;
    completed_ = 0;
    phaseBytes_ = 0;
    reading_ = false;
    phase_.clear();
    tick_.start();
    publish();
}

void MemoryProgress::step(const QString& phase, int bytes, bool reading)
{
    // The phase being left counts as done in full only now, when the next one begins.
    completed_ += phaseBytes_;
    phaseBytes_ = bytes;
    reading_ = reading;
    phase_ = phase;
    publish();
}

void MemoryProgress::addTotal(int bytes)
{
    total_ += bytes;
    publish();
}

void MemoryProgress::finish()
{
    tick_.stop();
    completed_ = total_;
    phaseBytes_ = 0;
    reading_ = false;
    active_ = false;
    phase_.clear();
    publish();
}

int MemoryProgress::done() const
{
    int now = completed_;
    // Only an open line is asked: a closed one would keep the question as
    // its error for the transport's next call.
    if (reading_ && device_.isOpen())
        now += std::clamp(device_.bytesWaiting(), 0, phaseBytes_);
    // Capped at the total, in case the phases add up to more than start() and addTotal() declared.
    return std::min(now, total_);
}

void MemoryProgress::publish() { emit changed(done(), total_, phase_); }
