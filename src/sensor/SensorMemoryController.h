#pragma once
#include "core/PageContext.h"
#include "core/RecordKeeper.h"
#include "core/Task.h"
#include "sensor/IDChip.h"
#include "sensor/MemoryProgress.h"
#include "sensor/SensorPortChoice.h"
#include "sensor/SettingsGrid.h"
#include "sensor/SensorWriter.h"
#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class LinkLease;
struct SensorState;
class RecordCurves;

// What the sensor page reads and writes of the live display: whether data
// has been acquired yet (InitYet) and the per-port IoR-display flags.
struct LiveDisplayFlags {
    const bool& InitYet;
    std::array<bool, 5>& PortShowIoR;
};

// The sensor-memory page's logic: loading, saving, initialising and filing
// the sensor record, the settings grid, the choice of sensor port and the
// calibration tab strip's port-status read. It answers the shell's tab
// switch (RecordKeeper) and follows the link through the shell's events.
class SensorMemoryController : public QObject, public RecordKeeper {
    Q_OBJECT
public:
    SensorMemoryController(const PageContext& context, SensorState& sensor, LiveDisplayFlags live,
                           QObject* parent = nullptr);

    // Marks the page busy while it lives: the memory frame's buttons and the
    // calibration tab strip are withdrawn and the tab switch is told a load
    // is pending. Nests; a page that runs a batch of memory work (a terminal
    // clearing) holds one for the whole batch.
    class Busy {
    public:
        explicit Busy(SensorMemoryController& c);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        SensorMemoryController& c_;
    };

    // The memory frame. Each button starts its procedure; the procedures
    // are the Subs, which others await.
    void LoadInfo_Click();
    // Loads the selected port's sensor into the record, holding the link
    // for the whole read (polling stops, the progress shows). False when
    // the record is not a valid loaded one (and when nothing was read).
    Task<bool> LoadInfoSub();
    // LoadInfoSub for a batch that holds the link with `lease` (and may hold
    // Busy): the selected port is loaded under that lease, and the
    // calibration tab strip stays on the page the batch shows. The caller
    // keeps `lease` until this procedure has ended.
    Task<bool> LoadInfoSub(const LinkLease& lease);
    void SaveInfo_Click();
    // Writes the record to the port it belongs to through the writer,
    // holding the link for the whole write; true when the sensor confirmed
    // it and it read back as written.
    Task<bool> SaveInfoSub() override;
    // The same, named `operation` in the sensor's history (SensorWriter::write).
    Task<bool> SaveInfoAsSub(QString operation);
    bool loadPending() const override { return busy_ > 0; }
    void Initialize_Click();
    void SaveSensorFile_Click();
    void LoadSensorFile_Click();
    // Writes a backup file (.RX410) to the selected port's sensor exactly as
    // it was kept, after its own confirmation; the port is loaded again
    // afterwards.
    void cmdRestoreBackup_Click();
    Task<> RestoreBackupSub();
    // index: the list index of SensorSelect (0 = port 1). Unsaved edits are
    // asked about first: Yes saves them to their own port, No drops them,
    // Cancel (or a save that fails) keeps the port.
    void SensorSelect_Click(int index);
    Task<> SensorSelectSub(int index);
    void chkShowIoR_Click(bool checked);
    // Fills the controls that show the record: the page's own, and through
    // recordShown those of the other pages. The LoadInfo caption becomes
    // "Revert Changes".
    void SetUpSensorInfo();

    // The calibration tab strip and the grid. A press on a value asks for
    // the new one; the edited cell's text is told by cellEdited.
    void TabCalWindow_Click(int newTab);
    void grdGrid_MouseDown(const QString& label, int column);
    std::vector<GridRow> gridRows() const;

    // For the pages that edit the record and write it.
    SensorWriter& writer() { return writer_; }
    // The chosen sensor port and the Load/Save buttons, for every page.
    SensorPortChoice& ports() { return ports_; }
    const SensorPortChoice& ports() const { return ports_; }
    void setRecordCurves(RecordCurves* curves);
    // Shows the TIR page for a port (an initialisation asks for it); none
    // without a TIR page.
    void setShowTIRForPort(std::function<void(int)> show) { showTIRForPort_ = std::move(show); }
    // An edit made elsewhere: DataChanged shows.
    void markChanged();
    // text: what DataBad says when not the plain "numerical input" text.
    void setDataBad(bool shown, const QString& text = QString());

    // What the view shows
    bool busy() const { return busy_ > 0; }
    int selectedPort() const;
    QString recordStateText() const;
    bool recordEditable() const;       // an editable record (format 101/102/201)
    bool linkOpen() const;
    const MemoryButtons& buttons() const { return ports_.buttons(); }
    SensorState& sensor() { return sensor_; }
    MemoryProgress& progress() { return progress_; }
    const WriteResult& lastWrite() const { return lastWrite_; }

signals:
    // Something the page shows changed: record, markers, busy state, link.
    void changed();
    // The calibration tab strip is to show page `index`.
    void calibrationPageRequested(int index);
    // SensorSelect is to show `port` (a change refused or cancelled).
    void portShown(int port);
    // The grid's cell of row `label` shows `text` (an edit), until the grid
    // is next built.
    void cellEdited(const QString& label, const QString& text);

private:
    Task<std::optional<bool>> loadWith(const LinkLease& lease);
    Task<> LoadInfoClickSub();
    Task<> SaveInfoClickSub();
    Task<> InitializeSub();
    Task<> SaveSensorFileSub();
    Task<> LoadSensorFileSub();
    Task<> TabCalWindowSub(int newTab);
    Task<> grdGridSub(QString label, int column);
    void portChanged(int port);
    // A box answered on a newly opened link (after a Close, or another box
    // back on a lost line): the record belonged to the box before and is
    // dropped; unsaved edits are kept aside in a file, said so, and never
    // written to the box now on the link.
    void newBoxOpened();
    void dropRecord();
    void recordWritten(int port);
    void linkGone();
    GridGates gates() const;
    bool readFileInto(const QString& path, int port);
    std::optional<IDChip> ownHead(int port) const;

    PageContext context_;
    Services& s_;
    SensorState& sensor_;
    LiveDisplayFlags live_;
    MemoryProgress progress_;
    SensorWriter writer_;
    SensorPortChoice ports_;
    SettingsGrid grid_;
    WriteResult lastWrite_;
    std::function<void(int)> showTIRForPort_;
    int busy_ = 0;   // depth of the Busy marks held
};
