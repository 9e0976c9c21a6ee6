#pragma once
#include "core/PageContext.h"
#include "core/Task.h"
#include "tir/TIRControls.h"
#include "tir/TIRDisplay.h"
#include <QObject>
#include <functional>

struct LiveState;
struct SensorState;
class SensorPortChoice;
struct TIRState;
struct TIRCurveData;

// The TIR page's fetch, analysis and display: the port and view tab
// handlers, the Update button, GetTIRData and DisplayTIRData. It keeps the
// state of the page's controls and the picture of its two canvases; the page
// shows them and forwards the user's actions here. A fetch is a procedure:
// the handlers start it and the page goes on while the curve comes.
class TIRDiagnostics : public QObject {
    Q_OBJECT
public:
    TIRDiagnostics(const PageContext& context, SensorState& sensor, LiveState& live, TIRState& tir,
                   QObject* parent = nullptr);

    const TIRControls& controls() const { return controls_; }
    TIRControls& controls() { return controls_; }
    const TIRDisplay& display() const { return display_; }
    TIRState& tir() { return tir_; }
    const PageContext& context() const { return context_; }

    // What the "Load" tab and the Reload button run (LoadTIRCurve).
    void setLoadCurve(std::function<Task<>()> load) { loadCurve_ = std::move(load); }
    // The port tab of the data graph (TabSensorNum: 0..3, 4 = all ports).
    void setGraphPortQuery(std::function<int()> query) { graphPort_ = std::move(query); }
    // The sensor page's port choice (SensorSelect); without it port 1.
    void setSensorPorts(const SensorPortChoice* ports) { ports_ = ports; }
    int selectedSensor() const;

    // Fetches and shows the curve of the chosen port; ends at once while
    // another fetch is under way.
    Task<> UpdateTIRCurve();
    void UpdateTIR_Click();
    // A tab of TIRTabSensorNum was chosen (0..3 ports, 4 "Load").
    void TIRTabSensorNum_Click(int tab);
    // A view of TabDataType was chosen (0 RawData, 1 TIRCurve, 2 First Derivative).
    void TabDataType_Click(int view);
    // Holds the link for the exchange only.
    Task<bool> GetTIRData();
    void DisplayTIRData();

    // The main tab strip enters the TIR tab from `leftTab`.
    void enteringTIRTab(int leftTab);
    // The user typed new axis limits of the main canvas.
    void setAxisTexts(const QString& ymin, const QString& ymax);
    // The port tab strip moves to `tab` without fetching (TIR logging, a
    // file load).
    void selectPortTab(int tab);
    // The four port tabs are offered (a link is open) or not.
    void setPortTabsEnabled(bool enabled);
    void setCommErrorVisible(bool visible);
    void setBusy(bool busy);

    // Fetches that brought a whole curve since the program started.
    int curvesFetched() const { return curvesFetched_; }
    // A fetch is under way (lbl_PP reads "Loading... Please Wait").
    bool fetching() const { return fetching_; }

    // Tells the page that the controls changed.
    void publish() { emit controlsChanged(); }

signals:
    void controlsChanged();
    void displayChanged();

private:
    void liveBookkeeping();
    void applyRecordSerial(TIRCurveData& t, int port) const;
    bool rawReferenceShown() const;

    PageContext context_;
    SensorState& sensor_;
    LiveState& live_;
    TIRState& tir_;
    TIRControls controls_;
    TIRDisplay display_;
    std::function<Task<>()> loadCurve_;
    std::function<int()> graphPort_;
    const SensorPortChoice* ports_ = nullptr;
    int curvesFetched_ = 0;
    bool fetching_ = false;
};
