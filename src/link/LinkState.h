#pragma once
#include <QString>
#include <array>
#include <cstdint>

// What the box said of itself and of its four ports. Written by the link
// (src/link) alone; pages read it.
struct LinkState {
    // Box identity
    static constexpr int NoBoxFirmwareVersion = 306;   // until a box has answered
    static constexpr std::array<int, 4> DefaultBoxParams{35, 44, 45, 125};
    int FirmwareVersion = NoBoxFirmwareVersion;
    bool HighPrecision = false;
    bool FirmwareShortForm = false;   // the box answered command 2 in its 4-byte form
    std::array<int, 4> BoxParams = DefaultBoxParams;

    // Ports (1..4; element 0 unused). Identification texts from command 5:
    // [port][0] serial number text, [port][1] second text, 20 characters each.
    using PortIdentTable = std::array<std::array<QString, 2>, 5>;
    PortIdentTable PortIdent;
    // Port status block from command 10, and how many times this run has
    // read it: a page that keeps a copy of its own takes it again when the
    // count moves.
    std::array<uint8_t, 5> PortStatusA{};
    std::array<uint8_t, 5> PortStatusB{};
    uint64_t PortStatusReads = 0;

    LinkState() { resetPortIdent(); }
    // The identity of no box: what a box that does not answer command 2 is taken for.
    void resetBoxIdentity()
    {
        FirmwareVersion = NoBoxFirmwareVersion;
        HighPrecision = false;
        FirmwareShortForm = false;
        BoxParams = DefaultBoxParams;
    }
    // Blank identification table: every text 20 spaces.
    void resetPortIdent()
    {
        for (auto& entry : PortIdent)
            entry = {blankIdent(), blankIdent()};
    }
    static QString blankIdent() { return QString(20, QLatin1Char(' ')); }
};
