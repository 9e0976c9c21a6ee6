#pragma once
#include <QString>

// The six quantities of the graph, in the order of the quantity tabs
// (TabWhichData) and of the point record: 0 Conc, 1 IoR20C, 2 FTemp, 3 STemp,
// 4 PP, 5 IoR.
namespace GraphQuantity {
constexpr int Count = 6;
constexpr int Conc = 0, IoR20C = 1, FTemp = 2, STemp = 3, PP = 4, IoR = 5;
// Tabs from this one on are offered in expert mode only.
constexpr int FirstExpertTab = 3;

QString tabTitle(int q);
// Y-axis unit text shown in YaxisName: "(%)", "(RIU)", "(°C)", "(pixels)".
QString unitText(int q);
// Unit after the last current value: "%", "C" or nothing.
QString bareUnit(int q);
// Decimals a value of the quantity is shown with (digitsNeeded).
int digitsNeeded(int q);
}

// Port numbering of the graph: port tabs 0..3 are P1..P4, tab 4 all ports.
namespace GraphPorts {
constexpr int AllPortsTab = 4;
// TabColor as 0xRRGGBB: P1 blue, P2 dark green, P3 red, P4 black (port 1..4).
unsigned portRgb(int port);
}
