#pragma once
#include "core/PageContext.h"
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

class AnalogOutputOverride;
class CalibrationTabs;
class CaptionRow;
class DigitalIOController;
struct IOState;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SensorMemoryController;
struct SensorState;

// Page 3 of the sensor page's calibration tab strip, "Digital I/O": the
// output and input settings of terminals 19 and 20 and the mixing system of
// the current sensor record, the terminal table of all ports, the progress
// and report of a terminal clearing, and the analog-output override.
class DigitalIOPage : public QWidget {
    Q_OBJECT
public:
    // The page with its logic (owned by the page).
    static DigitalIOPage* create(const PageContext& context, SensorState& sensor, IOState& io,
                                 SensorMemoryController& memory, CalibrationTabs* tabs);

    DigitalIOPage(const PageContext& context, DigitalIOController& logic, AnalogOutputOverride& override,
                  SensorMemoryController& memory, QWidget* parent = nullptr);
    ~DigitalIOPage() override;

    DigitalIOController& logic() { return logic_; }
    AnalogOutputOverride& outputOverride() { return override_; }

    // A note for another page (the connection page) that shows only while
    // the outputs are known to be in override; owned by whoever places it.
    QWidget* createOverrideNotice();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TerminalWidgets {
        QGroupBox* outputs = nullptr;
        QGroupBox* inputs = nullptr;
        QCheckBox* range = nullptr;
        QCheckBox* prob = nullptr;
        CaptionRow* limits = nullptr;
        QLineEdit* low = nullptr;
        QLineEdit* high = nullptr;
        QLabel* delayCaption = nullptr;
        QLineEdit* delay = nullptr;
        QCheckBox* rezero = nullptr;
        QCheckBox* retitrate = nullptr;
        QLabel* mode = nullptr;
    };

    QWidget* buildTerminal(int t);
    QWidget* buildMixing();
    QWidget* buildTable();
    QWidget* buildClearing();
    QWidget* buildOverride();
    void showState();
    void showTable();
    void showOverride();
    void applyExpertLevel();
    void showProgress(int done, int total, const QString& phase);

    PageContext context_;
    DigitalIOController& logic_;
    AnalogOutputOverride& override_;
    SensorMemoryController& memory_;
    std::array<TerminalWidgets, 2> terminals_;
    QLabel* hint_ = nullptr;
    QCheckBox* mixingBack_ = nullptr;
    std::array<QRadioButton*, 2> mixingOptions_{};
    CaptionRow* mixingCaption_ = nullptr;
    QLineEdit* mixingIoR_ = nullptr;
    QLineEdit* mixingConc_ = nullptr;
    QTableWidget* table_ = nullptr;
    QGroupBox* clearingFrame_ = nullptr;
    QLabel* clearingStep_ = nullptr;
    QProgressBar* clearingProgress_ = nullptr;
    QLabel* clearingReport_ = nullptr;
    QGroupBox* overrideFrame_ = nullptr;
    std::array<QPushButton*, 3> overrideButtons_{};
    QLabel* overrideNote_ = nullptr;
    QList<QPointer<QLabel>> notices_;
    QTimer tableWatch_;
    bool waitCursor_ = false;
};
