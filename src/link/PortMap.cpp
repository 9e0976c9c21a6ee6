/*
 * Assigns a device path to each of COM1..COM12. Explicit paths go in first. The system's devices,
 * sorted adapters first and then by natural path order, fill the free numbers from the lowest up.
 * On Windows the free numbers take the system names COMn instead.
 */
#include "link/PortMap.h"
#include <QSerialPortInfo>
#include <algorithm>

bool PortMap::naturalLess(const QString& a, const QString& b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // At two digit runs, leading zeros are skipped and the run with more significant digits is
        // the larger number. Runs of equal length compare as text, so "ttyS2" comes before
        // "ttyS10", while "ttyS007" and "ttyS7" tie here.
        if (a[i].isDigit() && b[j].isDigit()) {
            int si = i, sj = j;
            while (si < a.size() && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < b.size() && b[sj] == QLatin1Char('0'))
                ++sj;
            int ei = si, ej = sj;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one string runs out first, the one with fewer characters left is less, so "ttyUSB"
    // comes before "ttyUSB1".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;   // equal up to leading zeros: any fixed order
}

PortMap PortMap::build(std::vector<SystemSerialPort> system,
                       const std::map<int, QString>& explicitPaths)
{
    PortMap map;
    for (const auto& [com, path] : explicitPaths)
        if (validCom(com) && !path.isEmpty())
            map.paths_[static_cast<size_t>(com)] = path;

    // Adapters sort before other devices. Within each group, paths compare naturally.
    std::sort(system.begin(), system.end(), [](const SystemSerialPort& a, const SystemSerialPort& b) {
        if (a.isAdapter != b.isAdapter)
            return a.isAdapter;
        return naturalLess(a.path, b.path);
    });

    int com = FirstCom;
    for (const auto& port : system) {
        // A device already placed by an explicit path gets no second number, and a device with an
        // empty path is skipped.
        const bool named = std::find(map.paths_.begin(), map.paths_.end(), port.path) != map.paths_.end();
        if (named || port.path.isEmpty())
            continue;
        while (com <= LastCom && !map.paths_[static_cast<size_t>(com)].isEmpty())
            ++com;
        // Devices beyond the last free number get none.
        if (com > LastCom)
            break;
        map.paths_[static_cast<size_t>(com)] = port.path;
    }
    return map;
}

PortMap PortMap::fromSystem(const std::map<int, QString>& explicitPaths)
{
#ifdef Q_OS_WIN
    // COMn is the system's COMn unless named explicitly.
    PortMap map = build({}, explicitPaths);
    for (int com = FirstCom; com <= LastCom; ++com)
        if (map.paths_[static_cast<size_t>(com)].isEmpty())
            map.paths_[static_cast<size_t>(com)] = QStringLiteral("COM%1").arg(com);
    return map;
#else
    return build(systemPorts(), explicitPaths);
#endif
}

std::vector<SystemSerialPort> PortMap::systemPorts()
{
    std::vector<SystemSerialPort> system;
#ifndef Q_OS_WIN
    const auto ports = QSerialPortInfo::availablePorts();
    for (const auto& info : ports)
        system.push_back({info.systemLocation(), info.hasVendorIdentifier(), info.serialNumber()});
#endif
    return system;
}
