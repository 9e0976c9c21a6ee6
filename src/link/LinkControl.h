#pragma once
#include <QObject>
#include <QTimer>

struct AppState;

// Hands the serial link from live polling to a user action and back.
// Owns the polling timer tmrGetMore (the acquisition connects to it).
class LinkControl : public QObject {
    Q_OBJECT
public:
    explicit LinkControl(AppState& state, QObject* parent = nullptr);

    // Stops polling and takes the link. Returns the previous OverrideActive:
    // a caller that gets true must skip its exchange and its KillOldGetData.
    bool OverrideGetData();
    // Gives the link back: aborts a suspended polling wait, restarts polling.
    void KillOldGetData();

    QTimer& tmrGetMore() { return tmrGetMore_; }

private:
    AppState& state_;
    QTimer tmrGetMore_;
};
