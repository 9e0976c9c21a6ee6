#pragma once
#include <QString>
#include <array>
#include <map>
#include <vector>

// A serial device the system offers. Adapters (USB and the like, with a
// vendor identifier) are the likely ones to carry a box.
struct SystemSerialPort {
    QString path;
    bool isAdapter = false;
    QString serialNumber;   // the adapter's own serial number, where it has one
};

// Which device path each of COM1..COM12 stands for. On Windows COMn is the
// system's COMn. Elsewhere the system's serial devices are assigned in a
// stable order (adapters first, then the rest, each by path with numbers
// compared as numbers); paths given explicitly (--com N=PATH) keep their
// numbers and the system's devices fill the numbers left free.
class PortMap {
public:
    static constexpr int FirstCom = 1;
    static constexpr int LastCom = 12;

    static bool validCom(int com) { return com >= FirstCom && com <= LastCom; }

    // The map from given devices and explicit paths.
    static PortMap build(std::vector<SystemSerialPort> system,
                         const std::map<int, QString>& explicitPaths);
    // The map of this machine: its serial devices plus the explicit paths.
    static PortMap fromSystem(const std::map<int, QString>& explicitPaths);
    // The serial devices this machine offers (none listed on Windows, where
    // COMn is the system's COMn).
    static std::vector<SystemSerialPort> systemPorts();

    // The device path of COMn; empty when nothing is assigned to it.
    QString path(int com) const { return validCom(com) ? paths_[static_cast<size_t>(com)] : QString(); }

    // True when `a` comes before `b`, with digit runs compared as numbers
    // ("/dev/ttyS2" before "/dev/ttyS10").
    static bool naturalLess(const QString& a, const QString& b);

private:
    std::array<QString, LastCom + 1> paths_;   // element 0 unused
};
