#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The TIR light curve of one port with its derived values, and the TIR
// logging state. Overwritten by every fetch and every load of a .TIR file;
// kept until the next one. Pixel arrays are 1-based (element 0 unused), so
// TIRcurve[i] belongs to pixel i = 1..128.
struct TIRCurveData {
    static constexpr int Pixels = 128;

    std::array<double, Pixels + 1> TIRcurve{};   // normalised intensity, about 1.0 in air
    std::array<int32_t, Pixels + 1> RawData{};   // raw counts, 0..65535 as received
    std::array<double, Pixels + 1> FstDeriv{};   // first derivative of TIRcurve; 1 and 128 are 0
    double PixelPos = 0;                         // the sensor's edge; exactly 1.0: no edge (in air)
    double FluidTemp = 0;
    double SensorTemp = 0;
    int16_t LedCode = 0;                         // LED drive code (x 0.03625 mA)
    int16_t IntTime = 0;                         // integration time as reported
    int16_t MemStatus = 0;                       // sensor memory self-test: 0 failed, 1 passed, else unknown
    QString TIRSerial;
    double Brightness = 0;                       // mean of the reference window (DisplayTIRData)
    double LineQuality = 0;                      // ripple / mean of the reference window (DisplayTIRData)

    // The state a .TIR load starts from: zeros, MemStatus 2 (unknown).
    static TIRCurveData cleared()
    {
        TIRCurveData d;
        d.MemStatus = 2;
        return d;
    }
};

// A text field of the sensor or the box without its padding: blanks and
// NUL characters around it removed.
inline QString trimmedField(const QString& text) { return QString(text).replace(QChar(0), QLatin1Char(' ')).trimmed(); }

struct TIRState : TIRCurveData {
    QString TIRLogPath;        // the file TIR logging appends to
    bool LogAllTIRs = false;   // logging alternates ports (else one port)
};
