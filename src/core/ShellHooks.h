#pragma once

// What the main window shell asks of capabilities that plug into it: the
// sensor memory (save, information view), the calibration pages, the logging
// and TIR pages. Each default does what can be done without that capability;
// the developer who builds it overrides the method when wiring it in.
class ShellHooks {
public:
    virtual ~ShellHooks() = default;

    // Saves the sensor memory now (SaveInfoSub). Without the sensor-memory
    // work nothing can mark the record changed, so there is nothing to save.
    virtual void SaveInfoSub() {}
    // Refreshes the sensor information view (SetUpSensorInfo). No view yet.
    virtual void SetUpSensorInfo() {}
    // Rebuilds the settings grid (SetUpGrid), whose rows depend on the expert
    // level. No grid yet.
    virtual void SetUpGrid() {}
    // The calibration tab was entered: SetUpTable, the rezero and titration
    // fields, and the grid when its tab is showing. No calibration page yet.
    virtual void enteringCalibrationTab() {}
    // The logging tab was entered: cboxWhen, txtFilename, Port1..Port4 and the
    // data-type button are refilled from the state. No logging page yet.
    virtual void enteringLoggingTab() {}
    // The TIR tab was entered from `leftTab`. No TIR page yet.
    virtual void enteringTIRTab(int leftTab) { (void)leftTab; }
    // A sensor-memory load is under way (the port-status read waits for it).
    virtual bool calibrationLoadPending() const { return false; }
};
