#pragma once
#include "core/RuntimeErrors.h"
#include "link/SerialDevice.h"

// A serial line that never opens: the program runs, every exchange fails
// quietly and the connection page reports each port as not valid.
class ClosedSerialDevice : public SerialDevice {
public:
    bool open(int comNumber) override
    {
        last_ = comNumber;
        error_ = QStringLiteral("No serial device is available for %1").arg(portName(comNumber));
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    int comNumber() const override { return last_; }
    int bytesWaiting() override { return 0; }
    QByteArray readAll() override { return {}; }
    QByteArray peek(int) override { return {}; }
    void clearInput() override {}
    bool writeCommand(int) override { return refuse(); }
    bool writeBlock(const uint8_t*, int) override { return refuse(); }
    QString takeError() override
    {
        QString e = error_;
        error_.clear();
        return e;
    }

private:
    bool refuse()
    {
        error_ = RuntimeError::PortNotOpen;
        return false;
    }
    int last_ = 0;
    QString error_;
};
