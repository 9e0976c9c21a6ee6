#include "tcc/TCCWizardLauncher.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/MainTabs.h"
#include "core/MemoryStatusLog.h"
#include "core/MessageDialog.h"
#include "core/Procedures.h"
#include "core/ProgramState.h"
#include "core/RuntimeErrors.h"
#include "core/ShellEvents.h"
#include "link/Codecs.h"
#include "link/LinkControl.h"
#include "link/LinkState.h"
#include "link/Services.h"
#include "live/GraphQuantities.h"
#include "live/LiveDataController.h"
#include "live/LiveState.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/IDChip.h"
#include "sensor/RecordText.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorTexts.h"
#include "sensor/SensorState.h"
#include "tcc/TCCTexts.h"
#include "tcc/TCCWizard.h"

namespace {

constexpr int WaitBoxMode = 0;

// The sensor record with edits not yet written, as it stood before the
// wizard's load replaced it: put back when the wizard writes nothing.
struct UnsavedRecord {
    int selectedPort = 1;
    IDChip Sensor;
    ByteBuffer SensorMemory;
    int RecordPort = 0;
    RecordSource Source = RecordSource::Nothing;
    int ImageFormat = 0;
    bool DataBad = false;

    static UnsavedRecord of(const SensorState& s, int selectedPort)
    {
        return {selectedPort, s.Sensor, s.SensorMemory, s.RecordPort, s.Source, s.ImageFormat, s.DataBad};
    }
    void restoreInto(SensorState& s) const
    {
        s.Sensor = Sensor;
        s.SensorMemory = SensorMemory;
        s.RecordPort = RecordPort;
        s.Source = Source;
        s.ImageFormat = ImageFormat;
        s.DataBad = DataBad;
        s.DataChanged = true;
    }
};

// True from the start of the procedure to its end, however it ends.
class RunningMark {
public:
    explicit RunningMark(bool& running) : running_(running) { running_ = true; }
    ~RunningMark() { running_ = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    bool& running_;
};

// The busy pointer, once on, is back to normal when the procedure ends,
// however it ends.
class BusyPointer {
public:
    explicit BusyPointer(std::function<void(bool)> set) : set_(std::move(set)) {}
    ~BusyPointer()
    {
        if (on_)
            set_(false);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void on()
    {
        if (set_ && !on_) {
            set_(true);
            on_ = true;
        }
    }

private:
    std::function<void(bool)> set_;
    bool on_ = false;
};

}

TCCWizardLauncher::TCCWizardLauncher(const PageContext& context, LiveDataController& live,
                                     std::function<SensorMemoryController*()> sensorMemory, QObject* parent)
    : QObject(parent), context_(context), live_(live), sensorMemory_(std::move(sensorMemory))
{
}

void TCCWizardLauncher::FindTempComp_Click()
{
    // The sensor's load waits for the box and the wizard for the user, with
    // the event loop running: a second click meanwhile starts no second
    // wizard.
    if (running_)
        return;
    context_.services.procedures.start(QStringLiteral("FindTempComp_Click"), FindTempCompSub());
}

Task<> TCCWizardLauncher::FindTempCompSub()
{
    if (running_)
        co_return;
    const RunningMark running(running_);
    try {
        co_await run();
    } catch (const std::exception& e) {
        context_.services.errors.report(QStringLiteral("FindTempComp_Click"), describeFailure(e));
    }
}

Task<> TCCWizardLauncher::run()
{
    Services& s = context_.services;
    LiveState& liveState = live_.live();
    SensorMemoryController* memory = sensorMemory_ ? sensorMemory_() : nullptr;
    MessageDialog& wait = context_.messageDialog();

    // 1. The graph shows IoR@20C. With every port on show, the wizard works
    // on the port chosen in SensorSelect and the graph shows that port.
    live_.TabWhichData_Click(GraphQuantity::IoR20C);
    if (live_.controls().TabSensorNum == GraphPorts::AllPortsTab)
        live_.TabSensorNum_Click((memory ? memory->selectedPort() : 1) - 1);
    const int port = live_.controls().TabSensorNum + 1;

    // 2. The wait box with its moving bar.
    co_await wait.Display(TCCText::LoadingCaption, TCCText::LoadingMessage, WaitBoxMode);
    wait.startTmr();

    // 3. The graph's port in SensorSelect and, unless a saved log is on
    // show, that sensor's memory.
    const bool loadedData = liveState.Live.LoadedData;
    bool dataChanged = false;
    bool recordLoaded = false;
    UnsavedRecord unsaved;
    IDChip defaults;
    IDChipInit(defaults);
    // On a log on show, the sensor its header names on the graph's port;
    // its record, when in memory from whatever port, is what the wizard
    // starts from.
    const QString loggedSerial = loadedData ? live_.loadedLayout().PortSerial[size_t(port)] : QString();
    bool loggedInMemory = false;
    if (memory) {
        SensorState& sensor = memory->sensor();
        dataChanged = sensor.DataChanged;
        if (dataChanged)
            unsaved = UnsavedRecord::of(sensor, memory->selectedPort());
        loggedInMemory = !loggedSerial.isEmpty() && sensor.Source != RecordSource::Nothing && sensor.RecordPort != 0
            && StringFilter(shownText(sensor.Sensor.SerialNumber)) == loggedSerial;
        if (memory->selectedPort() != port && !loggedInMemory)
            memory->ports().SensorSelect_Click(port - 1);
        if (!loadedData) {
            const bool loaded = co_await memory->LoadInfoSub();
            recordLoaded = loaded && sensor.recordOf(port);
        }
    }

    // 4. The wizard, modally; polling and logging go on while it is open.
    TCCWizard wizard(s.errors, s.dialogs, &wait);
    TCCWizardSetup setup;
    setup.expertLevel = s.program.ExpertLevel;
    setup.port = port;
    setup.loadedData = loadedData;
    setup.recordLoaded = recordLoaded;
    setup.dataChanged = dataChanged;
    setup.dataWrapped = liveState.Live.Data.Wrapped;
    setup.graphEvery = liveState.Live.GraphEvery;
    setup.bufferSize = liveState.BufferSize;
    const GraphView& view = live_.graph().view();
    setup.windowLeft = view.Xmin;
    setup.windowWidth = view.Xmax - view.Xmin;
    setup.graphQuantity = GraphQuantity::IoR20C;
    setup.highPrecision = s.link.HighPrecision;
    setup.modelName = s.program.ModelName;
    setup.versionText = s.program.VersionText;
    setup.fieldSeparator = s.program.FieldSeparator;
    setup.crlf = s.program.CrLf;
    // Which record the boxes start from: on a log on show no sensor is
    // read, so it is the logged sensor's record in memory, or another one,
    // or the defaults, said plainly.
    if (!memory) {
        setup.seedSource = TCCText::seedNotLogged(TCCText::SeedFromDefaults, loggedSerial);
    } else if (recordLoaded) {
        setup.seedSource = TCCText::seedFromSensor(port);
    } else if (loggedInMemory) {
        setup.seedSource = TCCText::seedFromLoggedRecord(memory->sensor().RecordPort, loggedSerial);
    } else {
        const SensorState& sensor = memory->sensor();
        const bool inMemory = sensor.Source != RecordSource::Nothing && sensor.RecordPort != 0;
        setup.seedSource = TCCText::seedNotLogged(
            inMemory ? TCCText::seedFromRecord(sensor.RecordPort, sensor.Sensor.SerialNumber) : TCCText::SeedFromDefaults,
            loggedSerial);
    }
    co_await wizard.Form_Load(memory ? memory->sensor().Sensor : defaults, liveState.Live, setup);
    wait.hideDialog();
    if (!wizard.refusal().isEmpty())
        co_await s.dialogs.message(TCCText::WindowTitle, wizard.refusal(), MsgButtons::Ok, MsgIcon::Warning);
    else if (hooks_.showModal)
        co_await hooks_.showModal(wizard);
    wait.stopTmr();
    newTCC_ = wizard.NewTCC();

    // 5. New coefficients go into the record and the sensor.
    if (newTCC_[NewTCCIndex::FTCC1] == 0 || !memory) {
        if (memory && dataChanged) {
            // Nothing is written: the edits not yet saved come back as they were.
            if (memory->selectedPort() != unsaved.selectedPort)
                memory->ports().SensorSelect_Click(unsaved.selectedPort - 1);
            unsaved.restoreInto(memory->sensor());
            context_.memoryStatus.appendLine(TCCText::UnsavedChangesKept);
            memory->SetUpSensorInfo();
            memory->ports().setSaveInfo(memory->linkOpen());
        }
        co_return;
    }
    // The wizard was open for as long as the user liked: its coefficients
    // go only into the record still loaded from its port's sensor.
    if (!memory->sensor().recordOf(port)) {
        context_.memoryStatus.appendLine(TCCText::AutoChangeFailure);
        lastWrite_ = false;
        co_return;
    }
    BusyPointer busy(hooks_.busyPointer);
    busy.on();
    AutoChangeHooks change;
    change.showCalibrationTab = [this] { context_.tabs.selectTab(MainTab::Calibration); };
    change.stopPolling = [&s] { s.linkControl.tmrGetMore().stop(); };
    change.refreshSettings = [this, memory] {
        emit memory->calibrationPageRequested(CalibrationTabs::Settings);
        memory->markChanged();
        emit context_.events.recordShown();
    };
    change.saveInfo = [memory] { return memory->SaveInfoAsSub(SensorText::History::CompensationWizard); };
    lastWrite_ = co_await autoChangeTCCs(memory->sensor().Sensor, newTCC_, s.program.ExpertLevel,
                                         context_.memoryStatus, change);
}
