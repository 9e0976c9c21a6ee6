#pragma once

// What a change of expert level does to the main window.
class ExpertHooks {
public:
    virtual ~ExpertHooks() = default;
    // Make every control of the level table available or withdrawn for this
    // level and firmware, and give the factory calibration frame its title.
    virtual void applyExpertControls(int level, int firmware) = 0;
    // Main tab 3 (calibration).
    virtual void setCalibrationTabVisible(bool visible) = 0;
    // The three extra data-type tabs of TabWhichData.
    virtual void setExtraDataTabs(bool shown) = 0;
    // The settings grid, whose rows depend on the level (SetUpGrid).
    virtual void SetUpGrid() = 0;
};
