#pragma once
#include <QString>
#include <array>

// Which columns a loaded log file held, so the graph can offer the matching
// port and quantity tabs while the file is on show.
struct LoadedDataLayout {
    std::array<bool, 5> PortHasColumns{};   // 1..4: "_Conc" or "_STemp" columns present
    bool AnySTemp = false;                  // any "_STemp" column present
    int FirstPort = 1;                      // first port with columns
    QString FileName;                       // the file on show (path or name)
    // 1..4: the serial number of the sensor the header names on the port
    // ("Pn is 3 #n; serial; ..."); empty when none is named, or when joined
    // logs name different sensors on it.
    std::array<QString, 5> PortSerial{};
};
