#pragma once
#include "link/ConnectionHooks.h"

class MainWindow;

// The main window's answer to the connection logic's hooks: each effect goes
// to the page that owns the control. A page owner fills in the methods of
// their controls when wiring the page in; until then each does what the base
// does.
class WindowConnectionHooks : public ConnectionHooks {
public:
    explicit WindowConnectionHooks(MainWindow& window) : window_(window) {}

    // Graph page
    void linkOpenedTalking() override;
    void InitGraphTab(ConnectionManager& link) override;
    void afterOpenAttempt() override;
    void hideCommError() override;
    // Logging page
    void disableDataSelect(int index) override;
    void stopLogging() override;
    void setLoadSavedDataEnabled(bool enabled) override;
    // Sensor memory and calibration pages
    void setLoadInfoEnabled(bool enabled) override;
    void setSaveInfoEnabled(bool enabled) override;
    void setLoadInfoCaption(const QString& caption) override;
    void sensorPortChanged(int port) override;

private:
    MainWindow& window_;
};
