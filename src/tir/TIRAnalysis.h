#pragma once
#include "tir/TIRState.h"

struct IDChip;
struct TIRControls;
struct TIRDisplay;

// What DisplayTIRData works with besides the curve: the box's window bounds
// and, on the RawData view, the sensor record whose initialisation curves
// are drawn over the raw counts (nullptr: none).
struct TIRDisplaySetup {
    int B1 = 35;    // first pixel of the light-adjustment window (BoxParams(1))
    int B4 = 125;   // last pixel of the algorithm window (BoxParams(4))
    const IDChip* rawReference = nullptr;
};

// The analysis and drawing model behind DisplayTIRData.
namespace TIRAnalysis {
// Views of TabDataType
constexpr int RawDataView = 0;
constexpr int CurveView = 1;
constexpr int DerivativeView = 2;

constexpr int LastStage = 22;
// Ripple / mean of the reference window; below it ... and the edge test.
constexpr double FDPointBelow = -0.03;
constexpr double FDDepthFrom = -0.02;
constexpr double FDSumNeeded = 0.2;
constexpr int FDPointsNeeded = 5;

// Analyses `t` (its Brightness and LineQuality), sets the zoom and status
// texts of `c` and fills `d` for the view chosen in c.TabDataType. `stage`
// counts the progress from 1 to LastStage; a failure throws RuntimeFailure
// with `stage` where it stopped and leaves what was done so far.
void display(TIRCurveData& t, TIRControls& c, TIRDisplay& d, const TIRDisplaySetup& setup, int& stage);

// Nearest whole number, halves to the even one.
int roundHalfEven(double x);
}
