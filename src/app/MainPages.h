#pragma once
#include <functional>

struct AppState;
struct PageContext;
class CalibrationTabs;
class ConnectionPage;
class ForcedOutputs;
class LiveDataController;
class LiveDataTab;
class LoggingSubsystem;
class RecordKeeper;
class SensorMemoryController;
class SensorPage;
class QWidget;

// What the pages hand each other as they are built, row by row (nullptr
// where a page is absent). The shell reads it too (the record keeper for the
// tab switch).
struct PageLinks {
    ConnectionPage* connectionPage = nullptr;
    LiveDataController* live = nullptr;
    LoggingSubsystem* logging = nullptr;
    RecordKeeper* recordKeeper = nullptr;
    // The sensor page: the record's load/save logic (its writer is the one
    // way to a sensor's memory) and the calibration tab strip whose pages 1
    // to 4 the calibration and I/O pages fill.
    SensorMemoryController* sensorMemory = nullptr;
    CalibrationTabs* calibrationTabs = nullptr;
    // The sensor page itself: the shell places its memory frame.
    SensorPage* sensorPage = nullptr;
    // The output override of the Digital I/O page: Close and Exit ask about
    // outputs left forced.
    ForcedOutputs* forcedOutputs = nullptr;
    // The graph page itself: other pages put notices on it.
    LiveDataTab* graphPage = nullptr;
    // Makes one more "outputs forced" notice (it shows and hides itself).
    std::function<QWidget*()> overrideNotice;
};

// The page table of the main tab strip: one row per page, in tab order. A row
// builds its page from the context and the parts of the state it uses, and
// may leave its logic in PageLinks for the rows after it. Further rows of
// the same tab fill parts of the first row's page (the pages of its tab
// strip) and return nullptr.
namespace MainPages {
struct Row {
    int tab;
    QWidget* (*create)(const PageContext& context, AppState& state, PageLinks& links);
};

// The page of main tab `index` (1..4); a page not part of this build says so.
QWidget* create(int index, const PageContext& context, AppState& state, PageLinks& links);
}
