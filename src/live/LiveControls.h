#pragma once
#include <QString>
#include <array>

// The state of the graph page's controls as the live-data logic sets it; the
// page shows it (and tells the logic about the user's changes).
struct LiveControls {
    QString graphTitle;                 // frame title of the graph
    bool lblErrorVisible = false;       // "Comm Error: ..."
    bool PauseGraph = false;            // checked
    bool PauseGraphEnabled = true;
    bool PauseGraphVisible = true;
    bool LCD_Pause = false;
    bool lcdLive = false;               // the LCD shows readings of a box that is talking
    int TabSensorNum = 0;               // 0..3 = P1..P4, 4 = all ports
    int TabWhichData = 0;               // quantity 0..5
    std::array<bool, 5> portTabEnabled{true, true, true, true, true};
    std::array<bool, 6> quantityTabEnabled{true, true, true, true, true, true};
    int graphScaleIndex = 0;            // cBoxGraphScale
    bool graphScaleEnabled = true;
    bool graphScaleVisible = true;
    bool ClearScreenEnabled = true;
    bool UpdateSensorInfoEnabled = true;
    bool CommStuffVisible = true;
    bool FindTempCompOffered = false;   // by the "-113" hint (expert mode offers it too)
    QString lblSNC;
    bool lblSNCAlert = false;           // red text: a saved file is on show
    bool initYetShown = false;          // the hidden InitYet label
};
