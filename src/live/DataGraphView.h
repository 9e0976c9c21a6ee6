#pragma once
#include <QWidget>

class DataGraph;
class PlotCanvas;
class QLabel;
class QLineEdit;

// The graph canvas picDataGraph with its axis fields around it: the typed
// limits (lblYmax, lblYmin, lblXmin, lblXmax), the date-time ends
// (lblDateMin, lblDateMax), the spans, the cursor position and the unit.
class DataGraphView : public QWidget {
    Q_OBJECT
public:
    DataGraphView(DataGraph& graph, QWidget* parent = nullptr);

    PlotCanvas& canvas() { return *canvas_; }
    // Paints the graph as DisplayData left it.
    void redraw();
    // Shows the texts and marks of the graph.
    void showLabels();

private:
    QLineEdit* field(const char* name, const QString& accessible);
    void setField(QLineEdit* f, const QString& text);

    DataGraph& graph_;
    PlotCanvas* canvas_;
    QLineEdit *yMax_, *yMin_, *xMin_, *xMax_, *dateMin_, *dateMax_;
    QLabel *xSize_, *ySize_, *plotX_, *plotY_;
};
