/*
 * Builds the Qt frame that shows the LcdPanel texts: a header, three fixed-size monospaced columns
 * side by side, and a pause check box below them. show copies a Texts value into the four labels.
 * setLive switches the style and the accessible descriptions between live and dimmed, and
 * setPaused mirrors a pause state into the check box. Column widths are counted in digit widths of
 * the panel font, so the texts line up under the header words.
 */
#include "live/LcdPanelView.h"
#include "core/ControlNames.h"
#include "live/LiveTexts.h"
#include "live/ValueLabels.h"
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The header's words stand over the columns: column 2 starts at character
// 14, column 3 at character 30.
constexpr int SnChars = 14;
// The header label spans all three widths, 49 characters.
constexpr int ValueChars = 16;
constexpr int TempChars = 19;

// The entries are in the order header, serial, value, temperature, and setLive indexes them in
// that order.
const QString ColumnWhat[4] = {QStringLiteral("LCD header"), QStringLiteral("Serial number ends, one line per port"),
                               QStringLiteral("Concentrations or IoR, one line per port"),
                               QStringLiteral("Fluid temperatures, one line per port")};
const QString NotLive = QStringLiteral(" (not live: no box is talking)");

// Light text on a dark ground; dimmed when the readings are not live.
QString panelStyle(bool live)
{
    // %1 colours the column labels and the check box and %2 the header; the live pair is brighter
    // than the dimmed pair.
    return QStringLiteral("#LCDPanel { background: #0c1a12; border: 2px solid #2c3b31; border-radius: 6px; }"
                          "#LCDPanel QLabel { color: %1; background: transparent; }"
                          "#LCDPanel QLabel#lblLCDData { color: %2; }"
                          "#LCDPanel QCheckBox { color: %1; }")
        .arg(live ? QStringLiteral("#9cf5b4") : QStringLiteral("#4f7a5b"),
             live ? QStringLiteral("#62b97c") : QStringLiteral("#3f6a4c"));
}

QLabel* column(const char* name, QWidget* parent, const QString& what, const QFont& font)
{
    auto* l = new QLabel(parent);
    // Set on the label itself: a style sheet stops fonts passing down.
    l->setFont(font);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleDescription(what);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text means the readings are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}
}

LcdPanelView::LcdPanelView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("LCDPanel"));
    setFrameShape(QFrame::Box);
    // The system fixed font is set to bold 9 point with monospace hints, so every character has
    // the same advance.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9);
    mono.setBold(true);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    setFont(mono);
    const int cw = QFontMetrics(mono).horizontalAdvance(QLatin1Char('0'));

    header_ = column("lblLCDData", this, ColumnWhat[0], mono);
    header_->setText(LiveText::LcdHeaderConc);
    sn_ = column("lblLCD_SN", this, ColumnWhat[1], mono);
    value_ = column("lblLCD_Conc", this, ColumnWhat[2], mono);
    temp_ = column("lblLCD_Temp", this, ColumnWhat[3], mono);
    // styled_ is still false here, so this first call applies the style even though live_ already
    // equals false.
    setLive(false);   // no readings until a box talks
    // Fixed sizes: a new reading repaints its column alone and never lays
    // the window out again.
    const int lines = QFontMetrics(mono).lineSpacing() * 4 + 4;
    sn_->setFixedSize(cw * SnChars, lines);
    value_->setFixedSize(cw * ValueChars, lines);
    temp_->setFixedSize(cw * TempChars, lines);
    header_->setFixedSize(cw * (SnChars + ValueChars + TempChars), QFontMetrics(mono).lineSpacing() + 2);

    pause_ = new QCheckBox(LiveText::LcdPause, this);
    pause_->setObjectName(QStringLiteral("LCD_Pause"));
    explainControl(pause_, QStringLiteral("Pause the LCD panel"));
    // The pause box uses a smaller, non-bold copy of the panel font.
    QFont small = font();
    small.setBold(false);
    small.setPointSizeF(8.5);
    pause_->setFont(small);
    // clicked fires only for user clicks, so setPaused changing the box does not echo back through
    // pauseClicked.
    connect(pause_, &QCheckBox::clicked, this, &LcdPanelView::pauseClicked);

    auto* cols = new QHBoxLayout;
    cols->setSpacing(0);
    cols->addWidget(sn_);
    cols->addWidget(value_);
    cols->addWidget(temp_);
    cols->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 6);
    v->setSpacing(4);
    v->addWidget(header_);
    v->addLayout(cols);
    v->addWidget(pause_, 0, Qt::AlignRight);
}

void LcdPanelView::setLive(bool live)
{
    // Once the style has been applied, a call with an unchanged state does nothing.
    if (live == live_ && styled_)
        return;
    styled_ = true;
    live_ = live;
    setStyleSheet(panelStyle(live));
    QLabel* columns[4] = {header_, sn_, value_, temp_};
    for (int k = 0; k < 4; ++k)
        columns[k]->setAccessibleDescription(live ? ColumnWhat[k] : ColumnWhat[k] + NotLive);
}

void LcdPanelView::show(const LcdPanel::Texts& t)
{
    ValueLabels::show(header_, t.header);
    ValueLabels::show(sn_, t.sn);
    ValueLabels::show(value_, t.value);
    ValueLabels::show(temp_, t.temp);
}

void LcdPanelView::setPaused(bool paused)
{
    if (pause_->isChecked() != paused)
        pause_->setChecked(paused);
}
