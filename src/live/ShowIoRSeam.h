#pragma once
#include <QString>

// What the show-IoR switch of the current sensor changes on the calibration
// page. The calibration page implements it; until it exists nothing is wired
// and the switch does nothing.
class ShowIoRSeam {
public:
    virtual ~ShowIoRSeam() = default;
    virtual bool loadInfoEnabled() const = 0;             // the link is open
    virtual void appendMemoryStatus(const QString& text) = 0;   // at the end of MemoryStatus
    virtual void setChemCalFrameVisible(bool visible) = 0;      // frameChemCal
    // lblDoutConcs19/20 and chkDoutRange19/20 captions.
    virtual void setAlarmCaptions(const QString& limits, const QString& range) = 0;
    virtual void SetUpGrid() = 0;
    virtual void showDataChanged() = 0;
};
