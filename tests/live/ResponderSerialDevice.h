#pragma once
#include "link/SerialDevice.h"
#include <QByteArray>
#include <functional>
#include <vector>

// A serial device whose box is a function (for endless polling): each command written gets the
// bytes the responder returns, at once. Records the commands.
class ResponderSerialDevice : public SerialDevice {
public:
    std::function<QByteArray(int command)> responder;
    std::vector<int> commands;
    bool opened = true;

    bool open(int) override { return opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    int comNumber() const override { return 1; }
    int bytesWaiting() override { return static_cast<int>(input_.size()); }
    QByteArray readAll() override
    {
        QByteArray b = input_;
        input_.clear();
        return b;
    }
    void clearInput() override { input_.clear(); }
    bool writeCommand(int value) override
    {
        commands.push_back(value);
        if (responder)
            input_ += responder(value);
        return true;
    }
    bool writeBlock(const uint8_t*, int) override { return true; }
    QString takeError() override { return QString(); }

    int count(int command) const
    {
        int n = 0;
        for (int c : commands)
            n += c == command;
        return n;
    }

private:
    QByteArray input_;
};
