#pragma once
#include <QString>

// The box's end of a pseudo-terminal: the master side, in raw mode and
// non-blocking, and the slave device a client opens like a serial port.
// With a link path, a symbolic link there always names the present slave,
// across hang-ups and new lines.
class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    void setLinkPath(const QString& path) { linkPath_ = path; }
    QString linkPath() const { return linkPath_; }

    // A new pseudo-terminal (and the link to it). False with a reason.
    bool open(QString* error);
    // Closes the master (the client sees a hang-up) and removes the link.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    QString devicePath() const { return device_; }

private:
    bool makeLink(QString* error);
    void removeLink();

    int fd_ = -1;
    QString device_;
    QString linkPath_;
};
