#pragma once

// Which controls of CustomDialog each mode shows, and how its bar moves.
struct DialogModeLayout {
    bool loadBar = false;   // loadBar (with loadProgressTmr)
    bool yesNo = false;     // Yes and No
    bool okButton = false;  // OKButton
    bool options = false;   // Option1 choices, Cb1 and CLbl1
    bool modal = false;     // Display waits for the answer
};

namespace CustomDialogModes {
constexpr int Wait = 0;
constexpr int YesNo = 1;
constexpr int Message = 2;
constexpr int ModalMessage = 3;
constexpr int Options = 4;

constexpr int BarMaximum = 100;
constexpr int BarStep = 10;
constexpr int BarRestart = 0;
constexpr int TimerIntervalMs = 100;

// Any mode not listed behaves as mode 0.
DialogModeLayout layoutFor(int mode);

// One step of the bar: +BarStep while below the maximum, else back to the start.
int nextBarValue(int value);
}
