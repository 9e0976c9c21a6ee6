#pragma once
#include <QString>

// The user name and password for the broker, read from a file of two lines.
// The file must belong to the user running the program and be readable by
// its owner only (chmod 600), as ssh asks of its keys: a password others can
// read is refused, and it is never taken from the command line.
struct MqttCredentials {
    QString user;
    QString password;

    // Empty `problem` on success.
    static MqttCredentials read(const QString& path, QString* problem);
};
