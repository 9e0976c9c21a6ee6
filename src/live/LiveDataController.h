#pragma once
#include "live/Acquisition.h"
#include "live/DataGraph.h"
#include "live/LcdPanel.h"
#include "live/LiveControls.h"
#include "core/Services.h"
#include <QObject>
#include <functional>

struct LoadedDataLayout;
class PointLogger;

// What the live-data page needs from the rest of the window. Each hook may be
// left empty where the window has nothing to offer yet.
struct LiveDataHooks {
    std::function<void()> GetFirmwareVersion;            // reads the firmware; starts polling
    std::function<void()> enableLoggingTab;              // main tab 2
    std::function<void()> selectGraphPage;               // main tab 1, enabled and selected
    std::function<bool()> loggingTimerEnabled;           // tmrLogData
    std::function<void(bool)> setLoggingTimerEnabled;
    std::function<bool()> askClearAllGraphs;             // the "Clear All Graphs" question; true = yes
};

// The live-data logic of the graph page: the acquisition cycle driven by
// tmrGetMore, the LCD panel, the graph reset and "Clear All Graphs", and the
// switch to a loaded log file and back.
class LiveDataController : public QObject {
    Q_OBJECT
public:
    explicit LiveDataController(const Services& services, QObject* parent = nullptr);

    void setPointLogger(PointLogger* logger) { logger_ = logger; }
    void setHooks(LiveDataHooks hooks) { hooks_ = std::move(hooks); }
    // For filling in one hook later (the logging page: the logging timer).
    LiveDataHooks& hooks() { return hooks_; }

    Acquisition& acquisition() { return acquisition_; }
    LcdPanel& lcd() { return lcd_; }
    DataGraph& graph() { return graph_; }
    LiveControls& controls() { return controls_; }
    const Services& services() const { return services_; }

    // Acquisition
    void tmrGetMore_Timer();
    void GetMoreData();
    // Graph reset and clear
    void InitGraphTab();
    void ClearScreen_Click();
    // Controls of the page
    void PauseGraph_Click(bool checked);
    void cBoxGraphScale_Click(int index);
    void LCD_Pause_Click(bool checked);
    void UpdateSensorInfo_Click();
    void TabSensorNum_Click(int tab);
    void TabWhichData_Click(int quantity);

    // Effects of the connection logic on this page.
    void linkOpenedTalking();          // a box answered: live controls back, pause reset
    void resetGraphEvery();            // GraphEvery 1, "Every point" shown
    void hideCommError();              // the link was closed or reopened
    // A log file was loaded into the buffers: offer its tabs, pause, show it.
    void showLoadedData(const LoadedDataLayout& layout);

signals:
    void controlsChanged();
    void lcdChanged();

private:
    void changed();

    Services services_;
    LiveControls controls_;
    Acquisition acquisition_;
    LcdPanel lcd_;
    DataGraph graph_;
    PointLogger* logger_ = nullptr;
    LiveDataHooks hooks_;
};
