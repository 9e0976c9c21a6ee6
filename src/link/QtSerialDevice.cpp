/*
 * Serial line over QSerialPort. COM numbers map to device paths through PortMap; a line opens with
 * fixed 8N1 settings at the given speed; reads and writes run blocking-style on top of Qt's queued
 * I/O. Failures are not thrown but kept as the first error text since the last takeError. A port
 * error while open closes the line and emits lineLost. Built from explicit paths alone, the device
 * looks at the system's devices on the first open of an unnamed COM number. Adapter serial numbers
 * let a COM number follow its adapter to a new path.
 */
#include "link/QtSerialDevice.h"
#include "core/RuntimeErrors.h"
#include <QDeadlineTimer>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QSerialPortInfo>
#endif
#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

namespace {
// Extra time allowed for a write beyond the bytes' time on the wire.
constexpr qint64 WriteMarginMs = 1000;

// A missing device, refused permission or closed port get their own texts. Every other port error
// is a device I/O error.
QString describe(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return RuntimeError::PathNotFound;
    case QSerialPort::PermissionError:
        return RuntimeError::PermissionDenied;
    case QSerialPort::NotOpenError:
        return RuntimeError::PortNotOpen;
    default:
        return RuntimeError::DeviceIOError;
    }
}
}

QtSerialDevice::QtSerialDevice(PortMap map, qint32 baud, QObject* parent)
    : QObject(parent), map_(std::move(map)), baud_(baud), port_(this)
{
    port_.setObjectName(QStringLiteral("serialPort"));
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialDevice::onError);
}

// Starts with the explicit paths alone. systemPending_ puts off the look at the system's devices
// until findSystemPorts.
QtSerialDevice::QtSerialDevice(std::map<int, QString> explicitPaths, qint32 baud, QObject* parent)
    : QtSerialDevice(PortMap::build({}, explicitPaths), baud, parent)
{
    explicitPaths_ = std::move(explicitPaths);
    systemPending_ = true;
}

bool QtSerialDevice::findSystemPorts()
{
    // Looks only once: returns false once the system has been looked at. lookup_, when set,
    // supplies the device list in place of the system's.
    if (!systemPending_)
        return false;
    systemPending_ = false;
    if (lookup_) {
        mapSystemPorts(lookup_(), explicitPaths_);
    } else {
#ifdef Q_OS_WIN
        map_ = PortMap::fromSystem(explicitPaths_);
#else
        mapSystemPorts(PortMap::systemPorts(), explicitPaths_);
#endif
    }
    return true;
}

std::vector<SystemSerialPort> QtSerialDevice::lookUpSystemPorts() const
{
    return lookup_ ? lookup_() : PortMap::systemPorts();
}

void QtSerialDevice::mapSystemPorts(const std::vector<SystemSerialPort>& system, const std::map<int, QString>& paths)
{
    map_ = PortMap::build(system, paths);
    serials_.clear();
    // Notes the adapter serial number of the device now at each COM number, so lineAvailable can
    // find that adapter again when its path changes.
    for (int com = PortMap::FirstCom; com <= PortMap::LastCom; ++com)
        for (const SystemSerialPort& port : system)
            if (!port.serialNumber.isEmpty() && port.path == map_.path(com))
                serials_[com] = port.serialNumber;
}

bool QtSerialDevice::lineAvailable(int comNumber)
{
    const QString path = map_.path(comNumber);
    // The line counts as present when its path exists as a file, or on Windows when a listed port
    // has that name.
    if (!path.isEmpty()) {
        if (QFileInfo::exists(path))
            return true;
#ifdef Q_OS_WIN
        // Windows names ports, not files.
        const auto present = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : present)
            if (info.portName() == path || info.systemLocation() == path)
                return true;
#endif
    }
    // Otherwise only a COM number whose adapter had a serial number can be found again. The first
    // listed device with that number and an existing path becomes this COM number's path, and the
    // whole map is rebuilt, which can move other system devices to other numbers.
    const auto serial = serials_.find(comNumber);
    if (serial == serials_.end())
        return false;
    const std::vector<SystemSerialPort> system = lookUpSystemPorts();
    for (const SystemSerialPort& port : system) {
        if (port.serialNumber != serial->second || port.path.isEmpty() || !QFileInfo::exists(port.path))
            continue;
        // The same adapter under another name: this COM number follows it.
        std::map<int, QString> paths = explicitPaths_;
        paths[comNumber] = port.path;
        mapSystemPorts(system, paths);
        return true;
    }
    return false;
}

QtSerialDevice::~QtSerialDevice()
{
    // Disconnected first so that errors raised by the closing below do not reach onError while the
    // object is being destroyed.
    disconnect(&port_, nullptr, this, nullptr);
    close();
}

bool QtSerialDevice::open(int comNumber)
{
    close();
    error_.clear();
    // A COM number named explicitly opens without looking at the system. Any other number triggers
    // the one-time look.
    if (!explicitPaths_.count(comNumber))
        findSystemPorts();
    const QString path = map_.path(comNumber);
    if (path.isEmpty()) {
        fail(RuntimeError::PathNotFound);
        return false;
    }
    port_.setPortName(path);
    port_.setBaudRate(baud_);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(LineSettings::InputBufferBytes);
    // On failure the reason is kept and the port's error is reset, so onError and later calls do
    // not see it again.
    if (!port_.open(QIODevice::ReadWrite)) {
        fail(describe(port_.error()));
        port_.clearError();
        return false;
    }
    com_ = comNumber;
    return true;
}

void QtSerialDevice::close()
{
    // closing_ makes a close reached again during closing, through onError, return at once.
    if (!port_.isOpen() || closing_)
        return;
    // Closing a line that has failed can raise errors of its own.
    closing_ = true;
    port_.close();
    closing_ = false;
}

bool QtSerialDevice::isOpen() const { return port_.isOpen(); }

void QtSerialDevice::onError(QSerialPort::SerialPortError error)
{
    // Timeouts from the zero-length waits of the reads are not failures.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    // Failures to open are taken by open(); errors while closing are moot.
    if (!port_.isOpen() || closing_)
        return;
    const QString description = describe(error);
    fail(description);
    // Closed before the signal, so its receivers see a closed line.
    close();
    emit lineLost(description);
}

void QtSerialDevice::fail(const QString& description)
{
    // Only the first failure is kept until takeError, so follow-on errors do not hide its cause.
    if (error_.isEmpty())
        error_ = description;
}

bool QtSerialDevice::requireOpen()
{
    if (port_.isOpen())
        return true;
    fail(RuntimeError::PortNotOpen);
    return false;
}

QString QtSerialDevice::takeError()
{
    QString e = error_;
    error_.clear();
    return e;
}

// Moves what the system holds into QSerialPort's buffer (up to its size).
void QtSerialDevice::takeInWaiting()
{
    // Fills Qt's buffer until it holds InputBufferBytes or nothing more is waiting. On Unix,
    // FIONREAD reports how many bytes the driver queues and ends the loop when none are, and
    // waitForReadyRead(0) takes them in without blocking.
    while (port_.isOpen() && port_.bytesAvailable() < LineSettings::InputBufferBytes) {
#ifdef Q_OS_UNIX
        int queued = 0;
        if (::ioctl(port_.handle(), FIONREAD, &queued) == 0 && queued <= 0)
            return;
#endif
        if (!port_.waitForReadyRead(0))
            return;
    }
}

int QtSerialDevice::bytesWaiting()
{
    if (!requireOpen())
        return 0;
    takeInWaiting();
    // Taking data in can raise a port error that closes the line through onError, so the line is
    // checked again.
    if (!requireOpen())
        return 0;
    return static_cast<int>(port_.bytesAvailable());
}

QByteArray QtSerialDevice::readAll()
{
    if (!requireOpen())
        return QByteArray();
    takeInWaiting();
    if (!requireOpen())
        return QByteArray();
    return port_.readAll();
}

QByteArray QtSerialDevice::peek(int maxBytes)
{
    if (!requireOpen())
        return QByteArray();
    return port_.peek(maxBytes);
}

void QtSerialDevice::clearInput()
{
    if (!requireOpen())
        return;
    if (!port_.clear(QSerialPort::Input))
        fail(describe(port_.error()));
}

bool QtSerialDevice::writeCommand(int value)
{
    if (!requireOpen())
        return false;
    // A command is one byte on the wire, so values outside 0..255 are refused as overflow.
    if (value < 0 || value > 255) {
        fail(RuntimeError::Overflow);
        return false;
    }
    const char byte = static_cast<char>(value);
    return writeAll(&byte, 1);
}

bool QtSerialDevice::writeBlock(const uint8_t* data, int length)
{
    if (!requireOpen())
        return false;
    // A negative length, or null data with bytes to write, is refused. A length of 0 writes
    // nothing and succeeds.
    if (length < 0 || (length > 0 && !data)) {
        fail(RuntimeError::SubscriptOutOfRange);
        return false;
    }
    return writeAll(reinterpret_cast<const char*>(data), length);
}

// QSerialPort only queues what is written; the bytes go out here, within
// their time on the wire plus a margin.
bool QtSerialDevice::writeAll(const char* data, int length)
{
    if (length == 0)
        return true;
    if (port_.write(data, length) != length) {
        fail(describe(port_.error()));
        return false;
    }
    // Ten bits per byte on the wire (start, 8 data, stop). For example, 160 bytes at 9600 baud
    // take 160*10*1000/9600 = 166 ms, so the deadline is 1166 ms. qMax keeps a zero speed from
    // dividing by zero.
    const qint64 wireMs = qint64(length) * 10 * 1000 / qMax<qint32>(baud_, 1);
    QDeadlineTimer deadline(wireMs + WriteMarginMs);
    port_.flush();
    // Waits until everything is out, the line closes or the deadline passes, giving each wait at
    // least 1 ms.
    while (port_.isOpen() && port_.bytesToWrite() > 0 && !deadline.hasExpired())
        port_.waitForBytesWritten(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
    // The line can be lost during the wait.
    if (!requireOpen())
        return false;
    if (port_.bytesToWrite() > 0) {
        // What did not go out in time is dropped, not left to trickle out.
        port_.clear(QSerialPort::Output);
        fail(RuntimeError::DeviceIOError);
        return false;
    }
    return true;
}
