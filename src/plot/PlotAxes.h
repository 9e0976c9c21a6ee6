#pragma once
#include "plot/AxisTicks.h"
#include <QMargins>
#include <QString>
#include <functional>

class PlotCanvas;

// The one look of every plot of the program: the plot area on a light
// margin, grid lines and ticks at round values, their labels, the axis
// titles with their units (the bottom one centred under the tick labels,
// the upright one over the upper left corner) and a frame drawn over the
// data.
namespace PlotAxes {
// Room around the plot area for the tick labels and titles.
constexpr int LeftMargin = 66, TopMargin = 20, RightMargin = 16, BottomMargin = 38;

struct Axis {
    double min = 0, max = 1;   // the drawn range
    QString title;             // what the axis shows, with its unit
    // Ticks to draw; none given: round values for the axis's length.
    bool ticksGiven = false;
    AxisTicks::Ticks ticks;
    // A tick's label; none given: the value with the decimals of the step.
    std::function<QString(double)> text;
};

// Gives `canvas` the margins and the font of every plot.
void setUp(PlotCanvas& canvas);

// Clears the canvas and draws the plot area, grid, ticks, tick labels and
// titles; scales the canvas to the two ranges and keeps the axis texts in
// it (PlotCanvas::axisTexts).
void begin(PlotCanvas& canvas, const Axis& x, const Axis& y);
// The frame over what was drawn; shows the picture.
void end(PlotCanvas& canvas);

// The plain picture of a plot that has nothing to show: the area and frame.
void blank(PlotCanvas& canvas);
}
