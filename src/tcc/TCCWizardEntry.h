#pragma once
#include <functional>

struct PageContext;
class LiveDataTab;
class SensorMemoryController;
class TCCWizardLauncher;

// Gives the graph page's FindTempComp button its wizard: a launcher owned by
// the page, which opens TCCWizardWindow modally over the page's window.
// `sensorMemory` gives the sensor page's logic when the button is pressed
// (nullptr without a sensor page).
TCCWizardLauncher* attachTCCWizard(const PageContext& context, LiveDataTab& graphPage,
                                   std::function<SensorMemoryController*()> sensorMemory);
