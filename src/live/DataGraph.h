#pragma once
#include "core/Task.h"
#include "plot/AxisTicks.h"
#include <QString>
#include <Qt>
#include <array>
#include <functional>
#include <vector>

struct LiveState;
struct LinkState;
struct AxisRecord;
struct LiveControls;
class Dialogs;
class ErrorReporter;
class Procedures;

// What the graph shows: the view rectangle, the plotted series (one X array
// shared by all ports) and the trendline.
struct GraphView {
    double Xmin = 0, Xmax = 1, Ymin = 0, Ymax = 1;   // ViewXmin ... ViewYmax
    // The Y range drawn: an autoscaled view widened so that its highest and
    // lowest points (a constant line too) lie inside the frame, a hand-set
    // or zoomed view as it is; and its ticks at round values.
    double drawYmin = 0, drawYmax = 1;
    AxisTicks::Ticks yTicks;
    std::vector<double> x;                            // seconds since Time = 0
    std::vector<int> ringIndex;                       // graph-buffer index of each x
    struct Series {
        int port = 0;
        unsigned rgb = 0;
        std::vector<double> y;
    };
    std::array<Series, 4> series;
    int seriesCount = 0;
    int digits = 2;
    bool trend = false;
    double trendX1 = 0, trendY1 = 0, trendX2 = 0, trendY2 = 0;
    unsigned trendRgb = 0;
};

// The texts and marks around the plot.
struct GraphLabels {
    QString YaxisName;
    QString yTitle;   // the quantity and its unit, over the Y axis
    QString lblXmin, lblXmax, lblYmin, lblYmax;
    QString lblDateMin, lblDateMax;
    QString lblXsize, lblYsize;
    QString lblPlotX, lblPlotY;
    QString lblCurrent;
    QString statTitle, statAverage;
    bool AutoscaleEnabled = false;
    bool TrackTime = true;
    bool TrackTimeEnabled = true;
    bool LinearFit = false;
    bool crosshair = false;            // linX / linY
    double crossX = 0, crossY = 0;
    bool zoomBox = false;              // shaBox
    double boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0;
};

// Statistics of the points of one port inside the view.
struct GraphStats {
    int n = 0;
    double mean = 0, stdDev = 0, slopePerHour = 0;
};

// The data graph: which graph is selected, its axis record, the plotted
// arrays, autoscale, zoom, typed limits, statistics and the texts.
class DataGraph {
public:
    static constexpr int AxisRecords = 30;   // 5 port tabs x 6 quantities
    // Autoscale widens the Y range by this share of the span at each end.
    static constexpr double AutoscaleMargin = 0.002;
    // A zoom box narrower than this (pixels) is a click, not a zoom.
    static constexpr double MinZoomPixels = 2;

    // An input message is a procedure of its own, started in `procedures`.
    DataGraph(LiveState& live, const LinkState& link, LiveControls& controls, Dialogs& dialogs, ErrorReporter& errors,
              Procedures& procedures);

    // Called after every DisplayData with the new view and labels.
    void setRedraw(std::function<void()> f) { redraw_ = std::move(f); }
    // Size of the plot area in pixels (for the zoom box minimum).
    void setPlotSize(int widthPx, int heightPx);

    // Graph reset: every axis record to zeros with TrackOn, the view emptied.
    void resetAxes();
    // GraphIndex of the selected tabs.
    int selectedGraphIndex() const;
    // What the graph shows, for the name of its picture: "Data graph P2 IoR".
    QString pictureTitle() const;

    void TabSensorNum_Click(int tab);
    void TabWhichData_Click(int quantity);
    void DisplayData();
    double ReturnDataPoint(int port, int quantity, int index);
    void AutoscaleShown_Click();
    // A loaded log file is on show: autoscaled, Track Time not offered; the
    // all-ports graph draws the ports that have columns in the file
    // (portHasColumns[1..4]).
    void showLoadedData(const std::array<bool, 5>& portHasColumns);
    // Live data again: Track Time offered.
    void showLiveData();
    void TrackTime_Click(bool checked);
    void LinearFit_Click(bool checked);
    // Enter in lblXmin/lblXmax (xAxis) or lblYmin/lblYmax with both fields'
    // texts. A refused input leaves the range as it was and shows why; the
    // message stays open for its OK while the handler has ended.
    void axisLimitsEntered(bool xAxis, const QString& minText, const QString& maxText);
    // Enter in lblDateMin/lblDateMax.
    void UpdateUserAxis(const QString& dateMinText, const QString& dateMaxText);
    void picDataGraph_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);
    void picDataGraph_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, double x, double y);
    void picDataGraph_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);

    const GraphView& view() const { return view_; }
    const GraphLabels& labels() const { return labels_; }
    // Statistics of the last redraw for port 1..4 (n = 0 when not plotted).
    const GraphStats& stats(int port) const { return stats_.at(port); }
    // The view saved when the last zoom box started.
    std::array<double, 4> previousView() const { return prevView_; }

private:
    void DisplayDataSub(int port, unsigned rgb);
    void selectGraph();
    void fillX();
    void computeView(AxisRecord& rec);
    void placeYTicks();
    void yLimitTexts();
    void computeStats();
    void computeLabels();
    QString currentText() const;
    bool wallZero(qint64& msSinceEpoch) const;
    bool singlePort() const;
    void message(const QString& title, const QString& text);
    static Task<> warn(Dialogs& dialogs, QString title, QString text);

    LiveState& state_;
    const LinkState& link_;
    LiveControls& controls_;
    Dialogs& dialogs_;
    ErrorReporter& errors_;
    Procedures& procedures_;
    std::function<void()> redraw_;
    GraphView view_;
    GraphLabels labels_;
    std::array<GraphStats, 5> stats_{};
    std::array<double, 4> prevView_{0, 1, 0, 1};
    std::vector<double> inX_, inY_;   // in-view points (reused)
    // Per axis record: the newest time when its tracked span was last placed.
    std::array<double, AxisRecords + 1> trackRef_{};
    void anchorTrack();
    int plotW_ = 600, plotH_ = 400;
    std::array<bool, 5> loadedPorts_{};
};
