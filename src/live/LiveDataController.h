#pragma once
#include "live/LoadedDataLayout.h"
#include "live/Acquisition.h"
#include "live/DataGraph.h"
#include "live/LcdPanel.h"
#include "live/LiveControls.h"
#include "core/PageContext.h"
#include <QObject>

struct LiveState;
class PointLogger;

// The live-data logic of the graph page: the acquisition cycle driven by
// tmrGetMore, the LCD panel, the graph reset and "Clear All Graphs", and the
// switch to a loaded log file and back. It follows the link through the
// shell's events.
class LiveDataController : public QObject {
    Q_OBJECT
public:
    LiveDataController(const PageContext& context, LiveState& live, QObject* parent = nullptr);

    // The logger that writes a line for each stored point (none: no logging).
    void setPointLogger(PointLogger* logger) { logger_ = logger; }

    Acquisition& acquisition() { return acquisition_; }
    LcdPanel& lcd() { return lcd_; }
    DataGraph& graph() { return graph_; }
    LiveControls& controls() { return controls_; }
    const PageContext& context() const { return context_; }
    LiveState& live() { return live_; }

    // Acquisition: each tick of tmrGetMore starts a cycle when the link is
    // free for polling; the cycle holds it until its end.
    void tmrGetMore_Timer();
    Task<> GetMoreData();
    // A cycle is under way.
    bool cycleRunning() const { return !cycle_.done(); }
    // Graph reset, run by the open (or "Clear All Graphs") that holds the link.
    Task<> InitGraphTab();
    void ClearScreen_Click();
    Task<> ClearScreenSub();
    // Controls of the page
    void PauseGraph_Click(bool checked);
    void cBoxGraphScale_Click(int index);
    void LCD_Pause_Click(bool checked);
    void UpdateSensorInfo_Click();
    Task<> UpdateSensorInfoSub();
    void TabSensorNum_Click(int tab);
    void TabWhichData_Click(int quantity);

    // Effects of the link on this page.
    void linkOpenedTalking();          // a box answered: live controls back, pause reset
    void resetGraphEvery();            // GraphEvery 1, "Every point" shown
    void hideCommError();              // the link was closed or reopened
    // A log file was loaded into the buffers: offer its tabs, pause, show it.
    void showLoadedData(const LoadedDataLayout& layout);
    // The layout of the log file last loaded (meaningful while LoadedData).
    const LoadedDataLayout& loadedLayout() const { return loadedLayout_; }

signals:
    void controlsChanged();
    void lcdChanged();
    // "Clear All Graphs" is about to reset the graph (timed logging pauses)
    // and has finished (timed logging resumes as it was).
    void clearAllGraphsStarted();
    void clearAllGraphsFinished();

private:
    void changed();

    PageContext context_;
    const Services& s_;
    LiveState& live_;
    LiveControls controls_;
    LoadedDataLayout loadedLayout_;
    Acquisition acquisition_;
    LcdPanel lcd_;
    DataGraph graph_;
    PointLogger* logger_ = nullptr;
    Task<> cycle_;   // the acquisition cycle under way; ends with this object
};
