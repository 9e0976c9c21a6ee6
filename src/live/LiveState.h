#pragma once
#include "live/LiveBuffers.h"
#include <array>
#include <cstdint>

// Axis settings of one graph (1-based records).
struct AxisRecord {
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    int16_t UserX = 0, UserY = 0, TrackOn = -1, Zoomed = 0;
};

// Live data: the acquisition flags, the two ring buffers, the graph's axis
// records and the per-port flags of the live display.
struct LiveState {
    bool GetDataBusy = false;      // an acquisition cycle is running
    int BufferSize = 10000;
    LiveData Live;
    std::array<AxisRecord, 31> Axes{};   // 1..30
    int GraphIndex = 1;
    int PrevGraphIndex = 1;
    // Ports (1..4; element 0 unused)
    std::array<int16_t, 5> PortActive{0, 1, 1, 1, 1};   // take part in acquisition and logging
    std::array<bool, 5> PortShowIoR{};                  // shown as IoR, not concentration
    int SNCRefreshCount = 0;                            // back-off of the LCD's identification re-reads
};
