#pragma once
#include "core/Task.h"
#include <QString>
#include <utility>

struct LinkState;
struct LiveState;
struct LiveControls;
class BoxProtocol;
class LinkControl;
class ErrorReporter;

// The dEzo-like panel: one line per port with the end of the sensor's serial
// number, its concentration (or IoR) and its fluid temperature; and the
// identification table the box reports for the four ports.
class LcdPanel {
public:
    struct Texts {
        QString header;   // lblLCDData
        QString sn;       // lblLCD_SN
        QString value;    // lblLCD_Conc
        QString temp;     // lblLCD_Temp
    };

    // Re-reads allowed while SNCRefreshCount is below this; a re-read moves the
    // counter up by RefreshStep, or to BackOff once it has reached RefreshStep.
    static constexpr int RefreshLimit = 3;
    static constexpr int RefreshStep = 2;
    static constexpr int BackOff = 100;
    static constexpr double MinPlausibleTemp = 10.0;
    static constexpr double MaxPlausibleTemp = 70.0;
    static constexpr double InAirConc = -113.0;

    LcdPanel(const LinkState& link, LiveState& live, LiveControls& controls, BoxProtocol& protocol,
             LinkControl& linkControl, ErrorReporter& errors);

    void LCD_Update2();
    // Reads the identification table (command 5) and, once data flows, the
    // port status bytes (command 10). linkHeld: the caller already holds the
    // link (the acquisition cycle), so no hand-over is made here.
    Task<> GetSensorSNC(bool linkHeld);
    // The panel found the identification table due for a re-read while it
    // was built (the back-off allowed it): taken once by the acquisition
    // cycle, which reads it under its own hold.
    bool takeRefreshDue() { return std::exchange(refreshDue_, false); }

    const Texts& texts() const { return texts_; }
    // No readings on show (a saved log is shown instead of live data).
    void blank();
    int refreshCount() const;

private:
    void build();
    void refreshIdentification();
    Task<bool> readIdentification();

    const LinkState& link_;
    LiveState& state_;
    LiveControls& controls_;
    BoxProtocol& protocol_;
    LinkControl& linkControl_;
    ErrorReporter& errors_;
    Texts texts_;
    bool refreshDue_ = false;
};
