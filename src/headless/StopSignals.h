#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT as a Qt signal: the handler only writes a byte to a
// pipe, and the event loop turns it into stopRequested().
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    bool installed() const { return notifier_ != nullptr; }

signals:
    void stopRequested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};
