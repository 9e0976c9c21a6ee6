#pragma once
#include "calibration/CalibrationTexts.h"
#include "calibration/CalibrationWork.h"
#include "core/Task.h"
#include <QObject>
#include <array>
#include <functional>

class FactoryCalibration;
class LinkLease;
class RecordCorrections;
class TabControl;

// The two batches over all four ports: one factory calibration point on
// every sensor (the same reference fluid on all), and a rezero of every
// sensor against its own reference. Each port is loaded through the sensor
// page's LoadInfoSub, corrected, and written through the sensor page's
// writer (guard, backup, verify). A batch is a procedure of about 20 s: it
// asks about unsaved edits first (polling goes on under the question), then
// holds the link for all its exchanges; the window keeps painting while it
// waits, its progress is published, and a cancel takes effect between
// ports, so that every sensor is either untouched or written and verified
// (or a write that failed is named), as the closing lines say.
class CalibrationBatches : public QObject, public CalibrationWork {
    Q_OBJECT
public:
    // What a batch did to a port.
    enum class PortOutcome {
        NotReached,   // the batch ended before this port
        NotLoaded,    // no sensor, or its memory could not be read
        NoChange,     // no point taken (the batch stopped here)
        Written,      // written and verified
        Refused,      // the write was refused before anything was sent
        Failed,       // the write was tried and not verified
        Cancelled,    // cancelled before this port
    };

    CalibrationBatches(const CalibrationParts& parts, FactoryCalibration& factory, RecordCorrections& corrections,
                       TabControl& tabs, QObject* parent = nullptr);

    const QString& superCalIoR() const { return superCalIoR_; }
    void SuperCalIoR_Change(const QString& text);

    void SuperCalAdd_Click();
    void SuperReZero_Click();
    // Ends the running batch after the port it is working on.
    void cancel();

    bool running() const { return running_; }
    bool cancelRequested() const { return cancel_; }
    bool canStart() const;
    PortOutcome outcome(int port) const { return outcomes_[size_t(port)]; }

    static constexpr int StepsPerPort = 3;   // load, correct, write

signals:
    void runningChanged(bool running);
    // The step under way ("SuperCal: Sensor #2 of 4, loading its memory")
    // and how far the whole batch has come, in thousandths.
    void progressed(const QString& step, int permille);
    void calibrationPageRequested(int index);
    void changed();

private:
    enum class PortWork { Done, Skip, Stop };
    // The correction of one loaded port, under the batch's hold on the link.
    using Work = std::function<Task<PortWork>(int port, const LinkLease& lease)>;
    Task<> SuperCalAddSub();
    Task<> SuperReZeroSub();
    // Runs `work` for ports 1..4, holding the link, once the unsaved edits
    // of the record are settled and the user has agreed to the sensors it
    // names (`caption`: the button's); false when nothing ran (edits not
    // settled, not agreed, the link not free), or when the work stopped the
    // batch.
    Task<bool> runBatch(QString name, QString caption, QString beginning, Work work);
    Task<bool> settleUnsavedEdits();
    Task<bool> load(int port, const LinkLease& lease);
    Task<PortOutcome> save(int port, const LinkLease& lease, QString operation);
    Task<PortWork> addPointTo(int port, QString fluid, const LinkLease& lease);
    Task<PortWork> rezero(int port, const LinkLease& lease);
    void step(int port, int index, const QString& text);
    void stepFraction(int done, int total);
    void finish(const QString& name, int lastPort, bool cancelled, LinkLease& lease);

    FactoryCalibration& factory_;
    RecordCorrections& corrections_;
    TabControl& tabs_;
    QString superCalIoR_ = CalibrationText::SuperCalIoRDefault;
    QString batchName_;
    QString stepText_;
    int stepIndex_ = 0;
    bool running_ = false;
    bool cancel_ = false;
    std::array<PortOutcome, 5> outcomes_{};
};
