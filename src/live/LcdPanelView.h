#pragma once
#include "live/LcdPanel.h"
#include <QFrame>

class QLabel;
class QCheckBox;

// The panel that imitates the dEzo's display: a header and three columns
// (serial number end, concentration or IoR, fluid temperature), one line
// per port, light text on a dark ground.
// Each column is read out as its text; what it shows is its description.
class LcdPanelView : public QFrame {
    Q_OBJECT
public:
    explicit LcdPanelView(QWidget* parent = nullptr);
    void show(const LcdPanel::Texts& texts);
    void setPaused(bool paused);
    // Not live (no box talking: after a Close, a lost line or a loaded log):
    // the readings are dimmed and described as not live.
    void setLive(bool live);
    bool isLive() const { return live_; }

signals:
    void pauseClicked(bool checked);   // LCD_Pause

private:
    QLabel* header_ = nullptr;
    QLabel* sn_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* temp_ = nullptr;
    QCheckBox* pause_ = nullptr;
    bool live_ = false;
    bool styled_ = false;
};
