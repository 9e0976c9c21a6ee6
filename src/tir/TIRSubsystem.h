#pragma once
#include "core/PageContext.h"
#include "tir/IntensityTest.h"
#include "tir/TIRDiagnostics.h"
#include "tir/TIRFiles.h"
#include "tir/TIRLogger.h"
#include "tir/TIRRecordLoader.h"
#include "tir/TIRState.h"
#include <QObject>
#include <functional>

struct LiveState;
struct SensorState;

// The state parts TIR work uses besides the page context.
struct TIRParts {
    SensorState& sensor;   // the record: serial number, air reference, identity
    LiveState& live;       // the live time line a fetch keeps going
};

// TIR diagnostics as the main window holds it: the TIR state, the fetch and
// display, the files, the logging and the intensity test, and what the
// shell's events do to them. The page (TIRPage) shows it.
class TIRSubsystem : public QObject {
    Q_OBJECT
public:
    TIRSubsystem(const PageContext& context, const TIRParts& parts, QObject* parent = nullptr);

    TIRState& state() { return state_; }
    TIRDiagnostics& diagnostics() { return diagnostics_; }
    TIRFiles& files() { return files_; }
    TIRLogger& logger() { return logger_; }
    IntensityTest& intensity() { return intensity_; }
    TIRRecordLoader& records() { return records_; }

    // The data graph's port tab, read when the TIR tab is entered from the logging tab.
    void setGraphPortQuery(std::function<int()> query) { diagnostics_.setGraphPortQuery(std::move(query)); }
    // The sensor-memory page's LoadInfoSub, for TIR logging and the intensity test.
    void setLoadInfoSub(std::function<Task<bool>()> load) { records_.setLoadInfoSub(std::move(load)); }
    // The sensor page's port choice (SensorSelect), which TIR work follows
    // and sets; without it TIR works on the port it is given, port 1 else.
    void setSensorPorts(SensorPortChoice* ports)
    {
        diagnostics_.setSensorPorts(ports);
        records_.setSensorPorts(ports);
    }

    // Shows the TIR tab and turns to it (entering it fetches the chosen port).
    void showTIRTab();
    // The same for `port` (1..4), as an initialisation of that port asks.
    void showForPort(int port);

private:
    PageContext context_;
    TIRState state_;
    TIRDiagnostics diagnostics_;
    TIRRecordLoader records_;
    TIRFiles files_;
    TIRLogger logger_;
    IntensityTest intensity_;
};
