/*
 * An in-process serial port to a simulated box. Writes go straight to the box, and its replies are
 * queued in a LineSchedule stamped with the clock, so bytes appear only when a later call finds
 * their time has come. Each reading call first pumps the schedule, which also fetches replies the
 * box gives on its own deadlines and carries out a due hang-up.
 */
#include "SimSerialDevice.h"
#include "KxuBox.h"
#include "core/Clock.h"
#include "core/RuntimeErrors.h"

SimSerialDevice::SimSerialDevice(KxuBox& box, Clock& clock) : box_(&box), clock_(clock) {}

void SimSerialDevice::setBox(KxuBox& box)
{
    // Drops the line first, so the old box hears of a write cut short, and reads its speed before
    // the pointer moves.
    dropLine();
    box.setLineSpeed(box_->lineSpeed());
    box_ = &box;
}

QString SimSerialDevice::noSuchPortText(int comNumber)
{
    return QStringLiteral("%1: no such port").arg(portName(comNumber));
}

QString SimSerialDevice::hungUpText() { return QStringLiteral("The device hung up"); }

void SimSerialDevice::attach(int comNumber)
{
    // A port sits in at most one of the two sets; attaching it again moves it.
    silent_.erase(comNumber);
    answering_.insert(comNumber);
}

void SimSerialDevice::attachSilent(int comNumber)
{
    answering_.erase(comNumber);
    silent_.insert(comNumber);
}

void SimSerialDevice::detach(int comNumber)
{
    answering_.erase(comNumber);
    silent_.erase(comNumber);
    if (open_ && com_ == comNumber)
        hangUp();
}

void SimSerialDevice::setReplyDelayMs(int ms) { delayMs_ = ms > 0 ? ms : 0; }

void SimSerialDevice::setBaud(int baud)
{
    // Speed 0 still sets the byte time, but the box keeps its last speed.
    line_.setByteTimeMs(LineSchedule::byteTimeForBaud(baud));
    if (baud > 0)
        box_->setLineSpeed(baud);
}

// The line is gone: what was on its way is lost, and so is a write under way.
void SimSerialDevice::dropLine() const
{
    // Only a box that heard the line is told; a silent port never reached it.
    if (open_ && !silent_.count(com_))
        box_->lineDropped();
    open_ = false;
    input_.clear();
    line_.clear();
}

void SimSerialDevice::hangUp()
{
    if (open_)
        error_ = hungUpText();
    dropLine();
}

// Replies the box gives as time passes (a write that timed out), each
// leaving when it was given.
void SimSerialDevice::serviceBox(qint64 nowMs) const
{
    if (silent_.count(com_))
        return;
    // Takes every deadline that has passed, one at a time, and stamps each reply with its deadline
    // instead of now, so a late poll does not delay it.
    for (auto due = box_->nextDeadlineMs(); due && *due <= nowMs; due = box_->nextDeadlineMs())
        for (BoxReply reply : box_->poll(*due)) {
            reply.delayMs += delayMs_;
            line_.push(reply, static_cast<double>(*due));
        }
}

// Moves the bytes that have arrived by now into the input buffer.
void SimSerialDevice::pump() const
{
    if (!open_)
        return;
    serviceBox(clock_.ticks());
    const double now = static_cast<double>(clock_.ticks());
    const bool hangUp = line_.hangUpDue(now);
    input_ += line_.takeDue(now);
    // A due hang-up closes the port, and dropLine clears the input along with the bytes just
    // taken.
    if (hangUp) {
        error_ = hungUpText();
        dropLine();
    }
}

bool SimSerialDevice::open(int comNumber)
{
    if (open_)
        close();
    // On failure the earlier port stays closed, since it was dropped above.
    if (!answering_.count(comNumber) && !silent_.count(comNumber)) {
        error_ = noSuchPortText(comNumber);
        return false;
    }
    com_ = comNumber;
    open_ = true;
    input_.clear();
    line_.clear();
    return true;
}

void SimSerialDevice::close() { dropLine(); }

bool SimSerialDevice::isOpen() const
{
    pump();
    return open_;
}

int SimSerialDevice::bytesWaiting()
{
    pump();
    return open_ ? static_cast<int>(input_.size()) : 0;
}

QByteArray SimSerialDevice::readAll()
{
    pump();
    QByteArray out;
    out.swap(input_);
    return out;
}

QByteArray SimSerialDevice::peek(int maxBytes)
{
    pump();
    return input_.left(maxBytes);
}

void SimSerialDevice::clearInput()
{
    pump();
    input_.clear();
}

bool SimSerialDevice::send(const QByteArray& bytes)
{
    pump();
    if (!open_) {
        error_ = RuntimeError::PortNotOpen;
        return false;
    }
    // A silent port swallows the bytes and reports success; writeCommand still counts them.
    if (silent_.count(com_))
        return true;
    const qint64 now = clock_.ticks();
    for (BoxReply reply : box_->receive(bytes, now)) {
        reply.delayMs += delayMs_;
        line_.push(reply, static_cast<double>(now));
    }
    return true;
}

bool SimSerialDevice::writeCommand(int value)
{
    if (value < 0 || value > 255) {
        error_ = RuntimeError::Overflow;
        return false;
    }
    if (!send(QByteArray(1, static_cast<char>(value))))
        return false;
    ++commandsWritten_;
    return true;
}

bool SimSerialDevice::writeBlock(const uint8_t* data, int length)
{
    if (!data || length < 0) {
        error_ = RuntimeError::SubscriptOutOfRange;
        return false;
    }
    return send(QByteArray(reinterpret_cast<const char*>(data), length));
}

QString SimSerialDevice::takeError()
{
    QString e;
    e.swap(error_);
    return e;
}
