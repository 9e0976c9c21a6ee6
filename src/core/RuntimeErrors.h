#pragma once
#include <stdexcept>
#include <QString>

// Descriptions of the run-time failures that procedures report through the
// error reporter. One place, so every report of the same failure reads alike.
namespace RuntimeError {
inline const QString SubscriptOutOfRange = QStringLiteral("Subscript out of range");
inline const QString Overflow = QStringLiteral("Overflow");
inline const QString DivisionByZero = QStringLiteral("Division by zero");
inline const QString TypeMismatch = QStringLiteral("Type mismatch");
inline const QString PortNotOpen = QStringLiteral("Communication Port is Not Open!");
inline const QString FileNotFound = QStringLiteral("File not found");
inline const QString PermissionDenied = QStringLiteral("Permission denied");
inline const QString PathNotFound = QStringLiteral("Path not found");
inline const QString DiskFull = QStringLiteral("Disk full");
inline const QString DeviceIOError = QStringLiteral("Device I/O error");
}

// A run-time failure carrying the description that is reported for it.
class RuntimeFailure : public std::runtime_error {
public:
    explicit RuntimeFailure(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

// The description of any exception caught at a procedure boundary.
QString describeFailure(const std::exception& e);
