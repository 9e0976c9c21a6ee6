#pragma once
#include "sensor/CalibrationTabs.h"
#include "sensor/SettingsGrid.h"
#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class MemoryStatusLog;
class MemoryStatusView;
class SensorMemoryController;

// Main tab 3, "Sensor Calibration": the sensor memory frame (port choice,
// load, save, initialise, files, the IoR switch, the markers, progress and
// the memory log), always in view, beside the calibration tab strip
// TabCalWindow whose first page holds the "Edit Info" settings grid.
class SensorPage : public QWidget, public CalibrationTabs {
    Q_OBJECT
public:
    SensorPage(SensorMemoryController& logic, MemoryStatusLog& memoryStatus, const QStringList& sensorEntries,
               QWidget* parent = nullptr);

    // CalibrationTabs
    void setPage(int index, QWidget* page) override;
    void selectPage(int index) override;
    int currentPage() const override;

    // The memory frame, for the shell to show where the user can reach it
    // while this page is hidden; keepMemoryFrame() takes it back.
    QWidget* memoryFrame() const { return frame_; }
    void keepMemoryFrame();

private:
    QWidget* buildMemoryFrame(MemoryStatusLog& memoryStatus, const QStringList& sensorEntries);
    QWidget* buildSettingsPage();
    void showState();
    void showGrid();
    void gridPressed(int row, int column);
    void showProgress(int done, int total, const QString& phase);

    SensorMemoryController& logic_;
    QWidget* frame_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
    QComboBox* sensorSelect_ = nullptr;
    QPushButton* loadInfo_ = nullptr;
    QPushButton* saveInfo_ = nullptr;
    QPushButton* initialize_ = nullptr;
    QPushButton* loadFile_ = nullptr;
    QPushButton* saveFile_ = nullptr;
    QPushButton* restoreBackup_ = nullptr;
    QCheckBox* showIoR_ = nullptr;
    QLabel* dataChanged_ = nullptr;
    QLabel* dataBad_ = nullptr;
    QProgressBar* progress_ = nullptr;
    MemoryStatusView* memoryStatus_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* sensorNum_ = nullptr;
    QLabel* recordState_ = nullptr;
    QTableWidget* grid_ = nullptr;
    std::vector<GridRow> shownRows_;
};
