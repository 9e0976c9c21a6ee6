#pragma once
#include "live/LcdPanel.h"
#include <QFrame>

class QLabel;
class QCheckBox;

// The panel that imitates the dEzo's display: a header and three columns
// (serial number end, concentration or IoR, fluid temperature), one line
// per port, light text on a dark ground.
class LcdPanelView : public QFrame {
    Q_OBJECT
public:
    explicit LcdPanelView(QWidget* parent = nullptr);
    void show(const LcdPanel::Texts& texts);
    void setPaused(bool paused);
    bool isLive() const { return live_; }

signals:
    void pauseClicked(bool checked);   // LCD_Pause

private:
    QLabel* header_;
    QLabel* sn_;
    QLabel* value_;
    QLabel* temp_;
    QCheckBox* pause_;
    bool live_ = true;
};
