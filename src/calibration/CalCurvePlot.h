#pragma once
#include "calibration/CalibrationMath.h"
#include "plot/PlotPixelData.h"
#include <QString>
#include <vector>

struct IDChip;
class ErrorReporter;
class RegressionObject;

// What the calibration-curve window draws of one record: the factory curve
// (pixel position to IoR) or the chemical curve (IoR@20 to concentration),
// fitted from the record's points as a save would fit them, the points
// themselves, the full view and the zoom around the points.
struct CurvePlot {
    static constexpr int Samples = 900;

    struct Point {
        int slot = 0;   // 1-based slot of the table
        double x = 0, y = 0;
    };
    struct Axis {
        PlotRect rect;
        QString xMin, xMax, yMin, yMax;
    };

    bool factory = true;
    bool hasRecord = false;
    CurveFit fit = CurveFit::Failed;
    QString caption, xLabel, yLabel;
    QString xTitle, yTitle;      // the labels with their units, as the plots' axes show them
    QString coeffText;           // "A", "B", "C", "D" lines (cubic first)
    QString status;              // fitted, default curve, failed, no record
    std::vector<double> curveX, curveY;   // empty when no curve is drawn
    std::vector<Point> points;
    Axis main, zoom;
};

// The curve of `chip` (a copy: the record itself is not touched). Fit
// failures go to `fitErrors` under the fit's name.
CurvePlot buildCurvePlot(IDChip chip, bool factory, bool hasRecord, RegressionObject& reg, ErrorReporter& fitErrors);

// The four coefficients as the window's label shows them: A (cubic) to D
// (constant), each PrettyFormat(c, 7, 0.01), on lines joined by CR LF.
QString coefficientText(const std::array<double, 4>& coeff);
