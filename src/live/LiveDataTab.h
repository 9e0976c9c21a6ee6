#pragma once
#include <QWidget>
#include <array>
#include <functional>

class LiveDataController;
class DataGraphView;
class LcdPanelView;
class PlotCanvas;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

// The data graph page: port and quantity tabs, the graph with its axis
// fields, the LCD panel, the statistics box and the acquisition controls.
// It shows the state of its LiveDataController and forwards every user
// action to it.
class QVBoxLayout;

class LiveDataTab : public QWidget {
    Q_OBJECT
public:
    explicit LiveDataTab(LiveDataController& controller, QWidget* parent = nullptr);

    LiveDataController& controller() { return controller_; }
    PlotCanvas& canvas();
    DataGraphView& graphView() { return *graphView_; }

    // The temperature-compensation wizard; the button stays withdrawn
    // until one is given.
    void setFindTempCompHandler(std::function<void()> handler);

    // Re-reads every control state from the controller.
    void syncControls();
    void syncLcd();
    void syncGraphTexts();

    // statAverage_Click: the statistics text to the clipboard.
    void statAverage_Click();

    // A notice of another page shown above the LCD (it shows and hides
    // itself), such as the one that says the outputs are forced.
    void addNotice(QWidget* notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;


private:
    QWidget* buildSidePanel();
    QWidget* buildTabs();

    LiveDataController& controller_;
    std::function<void()> wizard_;
    QGroupBox* graphFrame_;
    QTabBar* tabSensorNum_;
    QTabBar* tabWhichData_;
    std::array<QLabel*, 4> colourKeys_{};
    DataGraphView* graphView_;
    LcdPanelView* lcd_;
    QLabel* statTitle_;
    QLabel* statAverage_;
    QLabel* lblCurrent_;
    QPushButton* autoscale_;
    QCheckBox* trackTime_;
    QCheckBox* linearFit_;
    QCheckBox* pauseGraph_;
    QComboBox* graphScale_;
    QLabel* graphScaleTitle_;
    QPushButton* clearScreen_;
    QPushButton* findTempComp_;
    QGroupBox* commStuff_;
    QPushButton* updateSensorInfo_;
    QLabel* lblSNC_;
    QLabel* lblError_;
    QLabel* initYet_;
    bool sncAlertShown_ = false;
    bool sizesKept_ = false;
    QVBoxLayout* sideLayout_ = nullptr;
};
