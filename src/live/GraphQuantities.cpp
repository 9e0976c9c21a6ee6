/*
 * Maps a quantity index to its tab title, unit texts and display decimals, and a port number to
 * its colour. Each switch returns an empty string, two decimals or black for any value it does not
 * list.
 */
#include "live/GraphQuantities.h"

namespace GraphQuantity {

QString tabTitle(int q)
{
    switch (q) {
    case Conc: return QStringLiteral("Concentration");
    case IoR20C: return QStringLiteral("IoR@20C");
    case FTemp: return QStringLiteral("Fluid Temp");
    case STemp: return QStringLiteral("Sensor Temp");
    case PP: return QStringLiteral("PixelPos");
    case IoR: return QStringLiteral("IoR");
    default: return QString();
    }
}

QString unitText(int q)
{
    switch (q) {
    case Conc: return QStringLiteral("(%)");
    case IoR20C:
    case IoR: return QStringLiteral("(RIU)");
    case FTemp:
    // The degree sign is added as a code point, so it does not depend on the encoding of the
    // source file.
    case STemp: return QStringLiteral("(") + QChar(0x00B0) + QStringLiteral("C)");
    case PP: return QStringLiteral("(pixels)");
    default: return QString();
    }
}

// Only concentration and the two temperatures get a bare unit; IoR, IoR20C and PP return none.
QString bareUnit(int q)
{
    switch (q) {
    case Conc: return QStringLiteral("%");
    case FTemp:
    case STemp: return QStringLiteral("C");
    default: return QString();
    }
}

int digitsNeeded(int q)
{
    switch (q) {
    case IoR20C:
    case IoR: return 5;
    case PP: return 3;
    default: return 2;
    }
}

}

namespace GraphPorts {

unsigned portRgb(int port)
{
    switch (port) {
    case 1: return 0x0000FFu;
    case 2: return 0x008000u;
    case 3: return 0xFF0000u;
    default: return 0x000000u;
    }
}

}
