#pragma once
#include "LineSchedule.h"
#include "link/SerialDevice.h"
#include <QByteArray>
#include <QString>
#include <set>

class Clock;
class KxuBox;

// The serial line to a simulated box, in-process. The box sits on the COM
// ports given to attach(); other attached-but-silent ports open and never
// answer; every other port fails to open. Reply bytes arrive by the clock:
// after the reply delay, then one byte time each at the chosen line speed
// (by default at once), so with a settable clock a test runs instantly and
// the same way every time.
//
//   KxuBox box;
//   SettableClock clock;
//   SimSerialDevice dev(box, clock);
//   dev.attach(3);            // the box is on COM3
class SimSerialDevice : public SerialDevice {
public:
    SimSerialDevice(KxuBox& box, Clock& clock);

    void attach(int comNumber);        // the box answers on this port
    void attachSilent(int comNumber);  // a port that opens but where nothing answers
    void detach(int comNumber);
    void setReplyDelayMs(int ms);      // from a command to the first reply byte (default 0)
    // Pace at 10 bits a byte; 0 = at once (default). A speed also sets the
    // box's own line speed, by which it times a memory write.
    void setBaud(int baud);
    // The line goes down now: bytes on the way are lost and the port reads as
    // closed; opening it again works (the line is back).
    void hangUp();
    KxuBox& box() { return *box_; }
    // Another box on the same line from now on (the one before was
    // unplugged: hang up first); it keeps the line speed set.
    void setBox(KxuBox& box);
    int commandsWritten() const { return commandsWritten_; }

    static QString noSuchPortText(int comNumber);
    static QString hungUpText();

    bool open(int comNumber) override;
    void close() override;
    bool isOpen() const override;
    int comNumber() const override { return com_; }
    int bytesWaiting() override;
    QByteArray readAll() override;
    QByteArray peek(int maxBytes) override;
    void clearInput() override;
    bool writeCommand(int value) override;
    bool writeBlock(const uint8_t* data, int length) override;
    QString takeError() override;

private:
    void pump() const;
    void serviceBox(qint64 nowMs) const;
    void dropLine() const;
    bool send(const QByteArray& bytes);

    KxuBox* box_;
    Clock& clock_;
    std::set<int> answering_;
    std::set<int> silent_;
    int com_ = 0;
    mutable bool open_ = false;
    mutable QByteArray input_;
    mutable LineSchedule line_;
    mutable QString error_;
    int delayMs_ = 0;
    int commandsWritten_ = 0;
};
