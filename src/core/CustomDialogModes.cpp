/*
 * Maps each mode number to the controls it shows and steps the progress bar around a fixed cycle.
 */
#include "core/CustomDialogModes.h"

namespace CustomDialogModes {

DialogModeLayout layoutFor(int mode)
{
    DialogModeLayout l;
    switch (mode) {
    case YesNo:
        l.yesNo = true;
        l.modal = true;
        break;
    case Message:
        l.okButton = true;
        break;
    case ModalMessage:
        l.okButton = true;
        l.modal = true;
        break;
    case Options:
        l.okButton = true;
        l.options = true;
        l.modal = true;
        break;
    default:
        // Covers Wait (0) and every number not listed.
        l.loadBar = true;
        break;
    }
    return l;
}

int nextBarValue(int value)
{
    // From 0: 90 gives 100, and 100 gives BarRestart (0).
    return value < BarMaximum ? value + BarStep : BarRestart;
}
}
