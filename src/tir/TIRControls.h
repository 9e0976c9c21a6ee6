#pragma once
#include "tir/TIRTexts.h"
#include <QString>

// The TIR page's controls as the logic sets them; the page shows them and
// tells the logic about the user's changes.
struct TIRControls {
    static constexpr int LoadTab = 4;   // TIRTabSensorNum: 0..3 = Port1..Port4, 4 = "Load"

    int TIRTabSensorNum = 0;
    bool portTabsLocked = false;        // while a fetch runs
    bool portTabsEnabled = true;        // the four port tabs (off: a file shown without a link)
    int TabDataType = 0;                // 0 RawData, 1 TIRCurve, 2 First Derivative

    QString txt_Ymin = TIRText::StartYmin;
    QString txt_Ymax = TIRText::StartYmax;
    QString txt_ZYmin = TIRText::StartZYmin;
    QString txt_ZYmax = TIRText::StartZYmax;
    QString lbl_ZYsize = TIRText::StartZYsize;

    QString lbl_PP;
    QString lbl_TIRStatus = TIRText::StartStatus;
    QString lbl_Tests = TIRText::StartTests;
    QString lblTIR_SN = TIRText::StartSerial;
    bool TIR_CommErrorVisible = false;
    QString curveSource = TIRText::NoCurve;   // where the curve in the TIR state came from

    bool UpdateTIREnabled = true;
    QString UpdateTIRCaption = TIRText::Update;

    QString btn_LogTIRCaption = TIRText::LogTIRCurves;
    bool btn_LogTIREnabled = true;
    QString btn_LogAllTIRCaption = TIRText::LogAllTIRs;
    bool btn_LogAllTIREnabled = true;
    QString tirLogFile;                 // the TIR log's name and length, once logging has started
    bool busy = false;                  // busy pointer
    bool showTIREnabled = false;        // the connection page's way to the TIR tab (a box answers)

    // The port of the chosen port tab (1..4), 0 on "Load".
    int port() const { return TIRTabSensorNum >= 0 && TIRTabSensorNum < LoadTab ? TIRTabSensorNum + 1 : 0; }
};
