#pragma once
#include <array>

// The physical make-up of one sensor head, fixed when it was built and not
// stored in its memory: how its optics map the edge position to the index of
// refraction, how much the sensor temperature shifts that, and how bright its
// pixels are. A head's memory holds a calibration of these; the two agree
// only as well as the calibration is good.
struct SensorOptics {
    static constexpr int Pixels = 128;

    std::array<double, 4> curve{};             // pixel position -> IoR the optics see (c0..c3)
    double sensorTempCoeff = 0;                // RIU the optics shift per °C of sensor temperature above 20
    // RIU the prism adds per °C of fluid temperature above 20, on top of the
    // fluid's own change: an error the factory compensation may not know.
    double fluidTempCoeff = 0;
    std::array<int, Pixels + 1> airCounts{};   // raw counts in air, 1-based
    std::array<int, Pixels + 1> darkCounts{};  // raw counts with the LED off, 1-based
    int ledCode = 300;
    int intTime = 48;
    double edgeWidth = 1.4;      // pixels; the steepest nine-point slope of the edge is about -0.10
    double liquidLevel = 0.16;   // reflected share right of the edge
    double ppNoise = 0.015;      // pixels, one measurement
    double tempNoise = 0.01;     // °C, one measurement
    double countNoise = 3.0;     // raw counts, one pixel

    // Head number 1, 2, ...: each a little different, always the same.
    static SensorOptics forHead(int head);
    // The head's optical curve shifted along the pixel axis by `d` pixels.
    static std::array<double, 4> shiftedReference(double d);
};
