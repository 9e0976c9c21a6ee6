#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

class SerialDevice;

// How far a memory load or save has come, in bytes on the line. A phase that
// reads a reply counts the bytes already waiting on the line, so the bar
// moves while the 2048 bytes arrive (about 2.1 s at 9600 baud).
class MemoryProgress : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 50;

    explicit MemoryProgress(SerialDevice& device, QObject* parent = nullptr);

    void start(int totalBytes);
    // The next phase moves `bytes`; the phase before it is done. A reading
    // phase counts the reply's bytes as they arrive.
    void step(const QString& phase, int bytes, bool reading);
    // Adds to the total (a phase found necessary on the way).
    void addTotal(int bytes);
    void finish();

    bool active() const { return active_; }
    int done() const;
    int total() const { return total_; }
    const QString& phase() const { return phase_; }

signals:
    void changed(int done, int total, const QString& phase);

private:
    void publish();

    SerialDevice& device_;
    QTimer tick_;
    bool active_ = false;
    int total_ = 0;
    int completed_ = 0;   // bytes of the phases before the present one
    int phaseBytes_ = 0;
    bool reading_ = false;
    QString phase_;
};
