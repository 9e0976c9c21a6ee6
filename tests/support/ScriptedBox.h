#pragma once
#include "core/RuntimeErrors.h"
#include "link/Commands.h"
#include "link/SerialDevice.h"
#include <QByteArray>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// A serial line with scripted answers: each COM number that has a responder
// can be opened, and every command written to it gets the responder's bytes
// at once. Records every command written, with its COM number.
class ScriptedBox : public SerialDevice {
public:
    using Responder = std::function<QByteArray(int command)>;

    std::map<int, Responder> ports;
    std::vector<std::pair<int, int>> written;   // (COM, command)

    bool open(int com) override
    {
        last_ = com;
        if (!ports.count(com)) {
            error_ = QStringLiteral("No such port");
            return false;
        }
        open_ = true;
        input_.clear();
        return true;
    }
    void close() override
    {
        open_ = false;
        input_.clear();
    }
    bool isOpen() const override { return open_; }
    int comNumber() const override { return last_; }
    int bytesWaiting() override { return open_ ? static_cast<int>(input_.size()) : 0; }
    QByteArray readAll() override
    {
        QByteArray b = input_;
        input_.clear();
        return b;
    }
    void clearInput() override { input_.clear(); }
    bool writeCommand(int value) override
    {
        if (!open_) {
            error_ = RuntimeError::PortNotOpen;
            return false;
        }
        written.emplace_back(last_, value);
        input_ += ports[last_](value);
        return true;
    }
    bool writeBlock(const uint8_t*, int) override { return open_; }
    QString takeError() override { return std::exchange(error_, QString()); }

    int count(int command) const
    {
        int n = 0;
        for (const auto& w : written)
            n += w.second == command;
        return n;
    }

private:
    bool open_ = false;
    int last_ = 0;
    QByteArray input_;
    QString error_;
};

// Answers of a KXU box. firmware: the reply to command 2 (10 bytes, or the
// 4-byte short form); identification: the reply to command 1.
inline ScriptedBox::Responder kxuResponder(QByteArray firmware,
                                           QByteArray identification = QByteArray(BoxText::Identification))
{
    return [firmware, identification](int command) -> QByteArray {
        switch (command) {
        case Cmd::Identify: return identification;
        case Cmd::Firmware: return firmware;
        case Cmd::Farewell: return QByteArray(1, 'B');
        case Cmd::PortStatus: return QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        default: return QByteArray();
        }
    };
}

// The 10-byte firmware identity: name "V<version>KX", then four box parameters.
inline QByteArray firmwareReply(int version, std::array<char, 4> params = {30, 40, 41, 120})
{
    QByteArray b = QByteArrayLiteral("V") + QByteArray::number(version) + QByteArrayLiteral("KX");
    b.append(params.data(), 4);
    return b;
}
