#pragma once
#include "tir/TIRSubsystem.h"
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class LiveDataController;
class PlotCanvas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// The TIR diagnostics page (main tab 4): port and view tabs, the light-curve
// canvas and its zoom, the status lines, the file, logging and intensity-test
// buttons. It shows its TIRSubsystem and forwards every user action to it.
class TIRPage : public QWidget {
    Q_OBJECT
public:
    explicit TIRPage(const PageContext& context, const TIRParts& parts, QWidget* parent = nullptr);
    ~TIRPage() override;

    // The page with its logic; `graph` (may be nullptr) is the data graph,
    // whose port tab the TIR tab follows when entered from the logging tab.
    static TIRPage* create(const PageContext& context, const TIRParts& parts, LiveDataController* graph);

    TIRSubsystem& subsystem() { return *tir_; }
    PlotCanvas& mainCanvas() { return *picIDAirRef_; }
    PlotCanvas& zoomCanvas() { return *picTIRZoom_; }

    // The connection page's section with cmd_LoadTIR, which shows a .TIR
    // file also while no box is open.
    QWidget* createLoadSection();

    void syncControls();
    void syncDisplay();

private:
    QWidget* buildMainFrame();
    QWidget* buildZoomFrame();
    QWidget* buildStatus();
    QWidget* buildButtons();
    void setBusyPointer(bool busy);

    TIRSubsystem* tir_;
    QTabBar* TIRTabSensorNum_;
    QPushButton* UpdateTIR_;
    QLabel* TIR_CommError_;
    QGroupBox* Frame16_;
    QTabBar* TabDataType_;
    PlotCanvas* picIDAirRef_;
    QLineEdit* txt_Ymax_;
    QLineEdit* txt_Ymin_;
    QGroupBox* Frame17_;
    PlotCanvas* picTIRZoom_;
    QLineEdit* txt_ZYmax_;
    QLineEdit* txt_ZYmin_;
    QLabel* lbl_ZYsize_;
    QLabel* lblTIRSource_;
    QLabel* lbl_PP_;
    QLabel* lbl_TIRStatus_;
    QLabel* lbl_Tests_;
    QLabel* lblTIR_SN_;
    QPushButton* SaveTIR_;
    QPushButton* cmdClipboard_;
    QPushButton* btn_LogTIR_;
    QPushButton* btn_LogAllTIR_;
    QPushButton* btn_IntensityTest_;
    QLabel* tirLogCaption_;
    QLabel* tirLogFile_;
    QPointer<QPushButton> cmdShowTIR_;   // on the connection page
    bool syncing_ = false;
    bool busyShown_ = false;
};
