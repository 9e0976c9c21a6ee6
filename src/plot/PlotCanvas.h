#pragma once
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QStringList>
#include <QWidget>
#include <memory>

class QPainter;

// A picture canvas: what is drawn on it stays in its picture until Cls, and
// the widget shows that picture. Drawing takes user coordinates of the plot
// area (set with Scale) or device pixels. The margins around the plot area
// hold axis labels. Data lines are drawn with pens one pixel wide: a wider
// pen makes a large polyline many times slower.
//
// Two marks float above the picture without touching it: the crosshair
// (linX, linY) and the zoom box (shaBox).
class PlotCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget* parent = nullptr);
    ~PlotCanvas() override;

    // Plot area: the widget less these margins.
    void setMargins(const QMargins& margins);
    QRect plotRect() const;

    // User coordinates of the plot area: x runs from left to right across it,
    // y from top (upper edge) to bottom (lower edge).
    void Scale(double left, double top, double right, double bottom);
    double scaleLeft() const { return left_; }
    double scaleTop() const { return top_; }
    double scaleRight() const { return right_; }
    double scaleBottom() const { return bottom_; }
    QPointF toPixel(double x, double y) const;
    QPointF toUser(const QPointF& pixel) const;

    void setBackColor(const QColor& c) { back_ = c; }
    QColor backColor() const { return back_; }
    // The pen colour of the next drawing without a colour of its own.
    void setForeColor(const QColor& c) { fore_ = c; }
    QColor foreColor() const { return fore_; }

    // Clears the picture to the back colour.
    void Cls();
    // User-coordinate drawing, clipped to the plot area.
    void Line(double x1, double y1, double x2, double y2, const QColor& c, Qt::PenStyle style = Qt::SolidLine,
              int width = 0);
    void PSet(double x, double y, const QColor& c);
    void Box(double x1, double y1, double x2, double y2, const QColor& c, bool filled = false);
    void Text(double x, double y, const QString& text, const QColor& c, Qt::Alignment align);
    // Device-pixel drawing, anywhere on the canvas.
    void pixelLine(const QPointF& a, const QPointF& b, const QColor& c, Qt::PenStyle style = Qt::SolidLine);
    void pixelRect(const QRectF& r, const QColor& line, const QColor& fill = QColor());
    void pixelText(const QPointF& at, const QString& text, const QColor& c, Qt::Alignment align);
    // One polyline in device pixels, in the fore colour, clipped to the plot area.
    void pixelPolyline(const QPoint* points, int count);
    // Width of a text in the canvas's font (pixels).
    int textWidth(const QString& text) const;
    int textHeight() const;

    // Shows what was drawn.
    void Refresh();
    // The picture as it stands (drawing finished).
    const QImage& picture();

    void setCrosshair(bool visible, double x, double y);
    void setZoomBox(bool visible, double x1, double y1, double x2, double y2);
    bool crosshairVisible() const { return crossVisible_; }
    bool zoomBoxVisible() const { return boxVisible_; }

    static inline const QColor ZoomBoxColour = QColor(255, 0, 255);

    // What the axes of the last picture say: their titles and tick labels
    // (bottom axis left to right, upright axis bottom to top).
    struct AxisTexts {
        QString xTitle, yTitle;
        QStringList xTicks, yTicks;
    };
    void setAxisTexts(AxisTexts texts) { axisTexts_ = std::move(texts); }
    const AxisTexts& axisTexts() const { return axisTexts_; }

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, double x, double y);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers mods, double x, double y);
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QPainter& painter();
    void endPainting();
    QRect clipRect() const;

    QImage picture_;
    std::unique_ptr<QPainter> painter_;
    QMargins margins_;
    double left_ = 0, top_ = 1, right_ = 1, bottom_ = 0;
    QColor back_ = Qt::white;
    QColor fore_ = Qt::black;
    bool crossVisible_ = false;
    double crossX_ = 0, crossY_ = 0;
    AxisTexts axisTexts_;
    bool boxVisible_ = false;
    double boxX1_ = 0, boxY1_ = 0, boxX2_ = 0, boxY2_ = 0;
};
