#pragma once
#include <QWidget>
#include <array>

class DataLogger;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Data Logging" page: where, what and when to log, the Start button and
// the logging status. Every edit goes to the DataLogger; the page shows what
// the logger holds.
class LoggingTab : public QWidget {
    Q_OBJECT
public:
    explicit LoggingTab(DataLogger& logger, QWidget* parent = nullptr);

    // The page is being shown (main tab switch): controls from the stored state.
    void showStoredSettings();

private:
    void showControls();
    void showStatus();

    DataLogger& logger_;
    QGroupBox* LoggingWhere_;
    QGroupBox* LoggingWhat_;
    QGroupBox* LoggingWhen_;
    QLineEdit* txtFilename_;
    QPushButton* Browse_;
    QLineEdit* txtLogRoll_;
    std::array<QCheckBox*, 5> Port_{};
    std::array<QRadioButton*, 3> btnDataSelect_{};
    QCheckBox* AlsoSave_;
    QComboBox* cboxWhen_;
    QLineEdit* txtStopLogTmr_;
    QPushButton* Start_;
    QLabel* lblLoggingCaption_;
    QLabel* lblLogging_;
    QLabel* lblFilesize_;
    QLabel* FileSize_;
};
