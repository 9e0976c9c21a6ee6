#pragma once
#include "calibration/CalCurvePlot.h"
#include <QWidget>

class CalibrationSubsystem;
class PlotCanvas;
class QGroupBox;
class QLabel;

// The calibration-curve window frmCalCurve: the chosen curve of the record
// with its points, in full and zoomed to the points, and its coefficients
// (a double-click on them copies them to the clipboard). It follows the
// record: an edit, a load or another port redraws it, and its title names
// the port whose record it shows.
class CalCurveWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalCurveWindow(CalibrationSubsystem& logic, QWidget* parent = nullptr);

    // Opens the window (anew) and brings it in front.
    void Form_Load();
    // Draws the record as it stands now (no reports).
    void redraw();
    void lbl_CurveCoeffs_Click();

    const CurvePlot& plot() const { return plot_; }
    PlotCanvas& mainCanvas() { return *picCalCurve_; }
    PlotCanvas& zoomCanvas() { return *picCalCurveZoom_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showPlot(const CurvePlot& plot);
    QWidget* axisFrame(PlotCanvas*& canvas, const char* canvasName, const char* const names[4], QLabel* texts[4],
                       QLabel* xLabel, QLabel* yLabel);

    CalibrationSubsystem& logic_;
    CurvePlot plot_;
    QGroupBox* CalCurve_;
    PlotCanvas* picCalCurve_ = nullptr;
    PlotCanvas* picCalCurveZoom_ = nullptr;
    QLabel* mainTexts_[4]{};
    QLabel* zoomTexts_[4]{};
    QLabel* lbl_Xaxis_;
    QLabel* lbl_Yaxis_;
    QLabel* lbl_CurveCoeffs_;
    QLabel* status_;
};
