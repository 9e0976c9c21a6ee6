#pragma once
#include "link/LinkOptions.h"
#include "link/PortMap.h"
#include "link/SerialDevice.h"
#include <QObject>
#include <QSerialPort>
#include <functional>
#include <map>
#include <vector>

// The serial line on QSerialPort: 8N1 without flow control at the given
// speed, a 16384-byte input buffer, COM numbers resolved through a PortMap.
//
// QSerialPort queues writes until the event loop runs, so every write is
// pushed out at once. Its bytesAvailable() knows only what it has already
// taken from the system, so counting and reading first take in what the
// system holds. When the line fails while open (the other end hangs up, a
// USB adapter is pulled) QSerialPort keeps reporting the error at full speed
// until the port is closed: any error other than a time-out closes the port,
// keeps the first description for takeError() and emits lineLost() once.
class QtSerialDevice : public QObject, public SerialDevice {
    Q_OBJECT
public:
    // A fixed map.
    explicit QtSerialDevice(PortMap map, qint32 baud = LineSettings::DefaultBaud,
                            QObject* parent = nullptr);
    // The paths named on the command line at once; the system's serial
    // devices fill the other COM numbers once findSystemPorts() has run.
    QtSerialDevice(std::map<int, QString> explicitPaths, qint32 baud, QObject* parent = nullptr);

    using SystemPortLookup = std::function<std::vector<SystemSerialPort>()>;
    // The lookup findSystemPorts() runs (the system's, by default).
    void setSystemPortLookup(SystemPortLookup lookup) { lookup_ = std::move(lookup); }
    bool findSystemPorts() override;
    ~QtSerialDevice() override;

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
    QString devicePath(int comNumber) const override { return map_.path(comNumber); }
    // The path is there again, or an adapter with the serial number the COM
    // number's device had (when the system lookup last saw it) is there
    // under another path: the COM number then stands for that path.
    bool lineAvailable(int comNumber) override;

    // A new map takes effect at the next open.
    void setPortMap(PortMap map)
    {
        map_ = std::move(map);
        systemPending_ = false;
        serials_.clear();
    }
    const PortMap& portMap() const { return map_; }
    double baudRate() const override { return baud_; }

signals:
    // The line failed while open and the port has been closed.
    void lineLost(const QString& description);

private:
    void onError(QSerialPort::SerialPortError error);
    void fail(const QString& description);
    bool requireOpen();
    void takeInWaiting();
    bool writeAll(const char* data, int length);
    // The map from the system's devices, remembering each COM number's
    // adapter serial number.
    void mapSystemPorts(const std::vector<SystemSerialPort>& system, const std::map<int, QString>& paths);
    std::vector<SystemSerialPort> lookUpSystemPorts() const;

    PortMap map_;
    std::map<int, QString> explicitPaths_;
    std::map<int, QString> serials_;   // COM number -> adapter serial number
    SystemPortLookup lookup_;
    bool systemPending_ = false;
    qint32 baud_;
    QSerialPort port_;
    int com_ = 0;
    QString error_;
    bool closing_ = false;
};
