#pragma once
#include "link/LinkOptions.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

// The serial line to the box, as the transport needs it. The real device
// drives QSerialPort; tests use the in-process simulator or a scripted device.
// Operations never throw; a refused operation returns false and leaves its
// description in lastError() (taken and cleared by takeError()).
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    virtual bool open(int comNumber) = 0;        // COM1..COM12
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int comNumber() const = 0;           // the COM number last opened (0: none)

    // Bytes that have arrived and not been read. The real device first moves
    // whatever the operating system holds into its own buffer.
    virtual int bytesWaiting() = 0;
    virtual QByteArray readAll() = 0;
    // Up to `maxBytes` of what has arrived, left unread.
    virtual QByteArray peek(int maxBytes) = 0;
    virtual void clearInput() = 0;
    virtual bool writeCommand(int value) = 0;    // one command value as one byte
    virtual bool writeBlock(const uint8_t* data, int length) = 0;

    virtual QString takeError() = 0;

    // The line speed, which sets how long a quiet line must stay quiet.
    virtual double baudRate() const { return LineSettings::DefaultBaud; }

    // The device path a COM number stands for ("/dev/ttyUSB0"), shown beside
    // "COMn" in the port list; empty where the number is the name itself.
    virtual QString devicePath(int comNumber) const
    {
        Q_UNUSED(comNumber);
        return QString();
    }

    // Looks up the system's serial devices, which devicePath() then shows
    // (once; the lookup can take tens of milliseconds, so it waits until the
    // window is on screen or a port is needed). True when it looked now.
    virtual bool findSystemPorts() { return false; }

    // Whether the device of a COM number is there now, after its line was
    // lost: its path is back, or the same adapter (by its serial number) came
    // up under another path, which the COM number then stands for. Where the
    // device cannot tell, it says yes and an open attempt finds out.
    virtual bool lineAvailable(int comNumber)
    {
        Q_UNUSED(comNumber);
        return true;
    }

    // "COM3"; where COM numbers map to device paths, the path is not part of it.
    static QString portName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }
};
