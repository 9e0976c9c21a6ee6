/*
 * Keeps an off-screen RGB32 image that every drawing call paints into through one QPainter opened
 * on demand, and shows that image when the widget paints. Scale sets user coordinates that map
 * linearly onto the plot rectangle, which is the widget less its margins. Drawing uses toPixel and
 * mouse events use toUser, the two directions of that mapping. The painter stays open between
 * drawing calls and is closed by endPainting before the image is shown, read or replaced, so
 * Refresh or picture should follow a batch of drawing. The crosshair and zoom box are drawn only
 * in paintEvent, on the widget over the image, so moving them never redraws the picture.
 */
#include "plot/PlotCanvas.h"
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would be reported only while a button is held; with it, mouseMoved
    // reports every position over the canvas.
    setMouseTracking(true);
    // paintEvent covers every pixel, either with the image or with a back-colour fill, so Qt need
    // not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 120);
}

// Closes a painter still open on the picture before the widget goes.
PlotCanvas::~PlotCanvas() { endPainting(); }

void PlotCanvas::setMargins(const QMargins& margins) { margins_ = margins; }

QRect PlotCanvas::plotRect() const
{
    // A widget smaller than its margins gives an invalid rectangle; the 1×1 fallback keeps the
    // divisions in toUser away from a zero or negative width. For example, 60 pixels across with
    // margins 66 and 16 would be -22 wide.
    const QRect r = QRect(QPoint(0, 0), size()).marginsRemoved(margins_);
    return r.isValid() ? r : QRect(0, 0, 1, 1);
}

// QRect::right() is left + width - 1, but toPixel maps scaleRight to left + width; the extra pixel
// keeps lines on the right and bottom edges inside the clip.
QRect PlotCanvas::clipRect() const { return plotRect().adjusted(0, 0, 1, 1); }

void PlotCanvas::Scale(double left, double top, double right, double bottom)
{
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

// With a plot rect starting at x = 66 and 200 wide, and scale 0..10, x = 5 maps to 66 + 5 * 200 /
// 10 = 166. A zero span puts every point on the left or top edge instead of dividing by zero. The
// default top 1, bottom 0 puts larger y values higher.
QPointF PlotCanvas::toPixel(double x, double y) const
{
    const QRect r = plotRect();
    const double w = right_ - left_;
    const double h = bottom_ - top_;
    return {r.left() + (w != 0 ? (x - left_) * r.width() / w : 0.0),
            r.top() + (h != 0 ? (y - top_) * r.height() / h : 0.0)};
}

// Inverse of toPixel; plotRect is never zero-sized, so the divisions are defined even when the
// user span is zero.
QPointF PlotCanvas::toUser(const QPointF& pixel) const
{
    const QRect r = plotRect();
    return {left_ + (pixel.x() - r.left()) * (right_ - left_) / r.width(),
            top_ + (pixel.y() - r.top()) * (bottom_ - top_) / r.height()};
}

// A change in widget size throws the old picture away and starts a new one filled with the back
// colour, at least 1×1. The open painter must end before picture_ is replaced, because it paints
// on the old image.
QPainter& PlotCanvas::painter()
{
    const QSize want = size().expandedTo(QSize(1, 1));
    if (picture_.size() != want) {
        endPainting();
        QImage fresh(want, QImage::Format_RGB32);
        fresh.fill(back_);
        picture_ = fresh;
    }
    if (!painter_)
        painter_ = std::make_unique<QPainter>(&picture_);
    return *painter_;
}

void PlotCanvas::endPainting()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void PlotCanvas::Cls()
{
    QPainter& p = painter();
    p.setClipping(false);
    p.fillRect(picture_.rect(), back_);
}

void PlotCanvas::Line(double x1, double y1, double x2, double y2, const QColor& c, Qt::PenStyle style, int width)
{
    QPainter& p = painter();
    // Clipping is set and cleared around each user-coordinate call, so pixel calls that follow
    // (labels in the margins) are not clipped.
    p.setClipRect(clipRect());
    p.setPen(QPen(c, width, style));
    p.drawLine(toPixel(x1, y1), toPixel(x2, y2));
    p.setClipping(false);
}

void PlotCanvas::PSet(double x, double y, const QColor& c)
{
    QPainter& p = painter();
    p.setClipRect(clipRect());
    // A pen width of 0 is Qt's cosmetic pen, one device pixel wide.
    p.setPen(QPen(c, 0));
    p.drawPoint(toPixel(x, y));
    p.setClipping(false);
}

void PlotCanvas::Box(double x1, double y1, double x2, double y2, const QColor& c, bool filled)
{
    QPainter& p = painter();
    p.setClipRect(clipRect());
    // Normalizing lets the corners come in any order, which matters because y usually grows upward
    // in user values.
    const QRectF r = QRectF(toPixel(x1, y1), toPixel(x2, y2)).normalized();
    // The outline is drawn in the same colour after the fill, so a filled box also covers its edge
    // pixels.
    if (filled)
        p.fillRect(r, c);
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setClipping(false);
}

void PlotCanvas::Text(double x, double y, const QString& text, const QColor& c, Qt::Alignment align)
{
    pixelText(toPixel(x, y), text, c, align);
}

void PlotCanvas::pixelLine(const QPointF& a, const QPointF& b, const QColor& c, Qt::PenStyle style)
{
    QPainter& p = painter();
    p.setPen(QPen(c, 0, style));
    p.drawLine(a, b);
}

void PlotCanvas::pixelRect(const QRectF& r, const QColor& line, const QColor& fill)
{
    QPainter& p = painter();
    if (fill.isValid())
        p.fillRect(r, fill);
    p.setPen(QPen(line, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void PlotCanvas::pixelText(const QPointF& at, const QString& text, const QColor& c, Qt::Alignment align)
{
    QPainter& p = painter();
    p.setFont(font());
    p.setPen(c);
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    double x = at.x();
    double y = at.y();
    // The anchor `at` sits on the text's right, centre or left edge, and on its bottom, centre or
    // top edge. For example, with a width of 40 and a height of 14, AlignRight|AlignVCenter at
    // (60, 100) puts the box corner at (20, 93). Right wins over HCenter and bottom wins over
    // VCenter.
    if (align & Qt::AlignRight)
        x -= w;
    else if (align & Qt::AlignHCenter)
        x -= w / 2.0;
    if (align & Qt::AlignBottom)
        y -= h;
    else if (align & Qt::AlignVCenter)
        y -= h / 2.0;
    // Drawn left/top-aligned in a box one pixel wider than the advance, the text starts at the
    // computed corner.
    p.drawText(QRectF(x, y, w + 1, h), Qt::AlignLeft | Qt::AlignTop, text);
}

void PlotCanvas::pixelPolyline(const QPoint* points, int count)
{
    // A single point is drawn as a dot rather than as a one-vertex polyline.
    if (count < 1)
        return;
    QPainter& p = painter();
    p.setClipRect(clipRect());
    p.setPen(QPen(fore_, 0));
    if (count == 1)
        p.drawPoint(points[0]);
    else
        p.drawPolyline(points, count);
    p.setClipping(false);
}

int PlotCanvas::textWidth(const QString& text) const { return QFontMetrics(font()).horizontalAdvance(text); }

int PlotCanvas::textHeight() const { return QFontMetrics(font()).height(); }

void PlotCanvas::Refresh()
{
    // The painter is closed before update, so paintEvent shows everything drawn so far.
    endPainting();
    update();
}

const QImage& PlotCanvas::picture()
{
    // Opening the painter first makes sure the picture exists at the widget's size even when
    // nothing has been drawn yet.
    painter();
    endPainting();
    return picture_;
}

void PlotCanvas::setCrosshair(bool visible, double x, double y)
{
    // An unchanged state returns without update, so repeated moves to the same spot cause no
    // repaint.
    if (visible == crossVisible_ && x == crossX_ && y == crossY_)
        return;
    crossVisible_ = visible;
    crossX_ = x;
    crossY_ = y;
    update();
}

void PlotCanvas::setZoomBox(bool visible, double x1, double y1, double x2, double y2)
{
    if (visible == boxVisible_ && x1 == boxX1_ && y1 == boxY1_ && x2 == boxX2_ && y2 == boxY2_)
        return;
    boxVisible_ = visible;
    boxX1_ = x1;
    boxY1_ = y1;
    boxX2_ = x2;
    boxY2_ = y2;
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*)
{
    endPainting();
    QPainter p(this);
    // After a resize the picture keeps its old size until the next drawing call, and the back
    // colour is shown meanwhile.
    if (picture_.size() == size())
        p.drawImage(0, 0, picture_);
    else
        p.fillRect(rect(), back_);
    // The marks are clipped like the user-coordinate drawing calls, to the plot area plus one
    // pixel.
    p.setClipRect(clipRect());
    if (crossVisible_) {
        const QPointF c = toPixel(crossX_, crossY_);
        const QRect r = plotRect();
        p.setPen(QPen(QColor(90, 90, 90), 0, Qt::DashLine));
        // The line runs to right() + 1, the edge that toPixel gives for the scale's right end.
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right() + 1, c.y()));   // linX
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom() + 1));   // linY
    }
    if (boxVisible_) {
        p.setPen(QPen(ZoomBoxColour, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(toPixel(boxX1_, boxY1_), toPixel(boxX2_, boxY2_)).normalized());   // shaBox
    }
    if (hasFocus()) {
        // Keyboard focus (the menu key opens the picture menu): the usual
        // focus frame just inside the edge.
        p.setClipping(false);
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

void PlotCanvas::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void PlotCanvas::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

// Only signals; the picture is rebuilt at the new size by the next drawing call.
void PlotCanvas::resizeEvent(QResizeEvent*) { emit resized(); }

void PlotCanvas::mousePressEvent(QMouseEvent* e)
{
    // Positions in the margins give values outside the scale range; receivers get them unchanged.
    const QPointF u = toUser(e->position());
    emit mousePressed(e->button(), e->modifiers(), u.x(), u.y());
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF u = toUser(e->position());
    emit mouseMoved(e->buttons(), e->modifiers(), u.x(), u.y());
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF u = toUser(e->position());
    emit mouseReleased(e->button(), e->modifiers(), u.x(), u.y());
}
