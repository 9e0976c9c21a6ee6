#pragma once
#include "core/PageContext.h"
#include "core/Task.h"
#include "tcc/NewTCC.h"
#include <QObject>
#include <functional>

class LiveDataController;
class SensorMemoryController;
class TCCWizard;

// What the launcher needs of the windows around it.
struct TCCWizardViewHooks {
    // Opens the wizard window modally to the main window and ends when it
    // has closed; the event loop runs on meanwhile (polling, logging).
    std::function<Task<>(TCCWizard&)> showModal;
    // The busy pointer on (true) or back to normal (false).
    std::function<void(bool)> busyPointer;
};

// FindTempComp_Click, the graph page's button "Adjust Temperature
// Compensation": loads the sensor of the graph's port, opens the
// temperature-compensation wizard on the graph's points of that port and,
// when the wizard hands back new coefficients, writes them into the sensor
// through the sensor page's SaveInfoSub.
//
// The button starts the procedure FindTempCompSub; it waits for the
// sensor's load, for the wizard and for the write, and polling and logging
// go on under the open wizard.
//
// The sensor page may be absent: the wizard then works on a record of
// defaults and cannot update a sensor.
class TCCWizardLauncher : public QObject {
    Q_OBJECT
public:
    TCCWizardLauncher(const PageContext& context, LiveDataController& live,
                      std::function<SensorMemoryController*()> sensorMemory, QObject* parent = nullptr);

    void setViewHooks(TCCWizardViewHooks hooks) { hooks_ = std::move(hooks); }

    void FindTempComp_Click();
    Task<> FindTempCompSub();

    // NewTCC(1..4) as the last wizard handed it back (FTCC1 0: no change).
    const NewTCCArray& NewTCC() const { return newTCC_; }
    // True while FindTempCompSub runs (a second click is ignored).
    bool running() const { return running_; }
    // The outcome of the last automatic change: true when the sensor was written.
    bool lastWriteSucceeded() const { return lastWrite_; }

private:
    Task<> run();

    PageContext context_;
    LiveDataController& live_;
    std::function<SensorMemoryController*()> sensorMemory_;
    TCCWizardViewHooks hooks_;
    NewTCCArray newTCC_{};
    bool running_ = false;
    bool lastWrite_ = false;
};
