/*
 * Builds the calibration logic and its three pages, with the sensor page as owner, and wires two
 * requests from the logic to the view. A page request selects that tab in the strip. A
 * curve-window request reloads the single window, which is created the first time and created
 * again if it has been destroyed.
 */
#include "calibration/CalibrationPages.h"
#include "calibration/CalCurveWindow.h"
#include "calibration/CalibrationSubsystem.h"
#include "calibration/ChemicalCalPage.h"
#include "calibration/FactoryCalPage.h"
#include "calibration/MultiSensorPage.h"
#include "sensor/CalibrationTabs.h"
#include <QPointer>
#include <memory>

namespace CalibrationPages {

CalibrationSubsystem* create(const PageContext& context, SensorState& sensor, SensorMemoryController& memory,
                             CalibrationTabs& tabs, QWidget* owner)
{
    auto* logic = new CalibrationSubsystem(context, sensor, memory, owner);
    tabs.setPage(CalibrationTabs::Chemical, new ChemicalCalPage(*logic));
    tabs.setPage(CalibrationTabs::Factory, new FactoryCalPage(*logic));
    tabs.setPage(CalibrationTabs::MultipleSensors, new MultiSensorPage(*logic));
    // `tabs` is captured by reference, so it has to outlive this connection.
    QObject::connect(logic, &CalibrationSubsystem::calibrationPageRequested, owner,
                     [&tabs](int index) { tabs.selectPage(index); });

    // The curve window floats over the main window; made when first opened.
    auto window = std::make_shared<QPointer<CalCurveWindow>>();
    // The QPointer is held in a shared pointer so every call of the lambda sees the same window,
    // and it reads as null once that window is deleted.
    QObject::connect(logic, &CalibrationSubsystem::curveWindowRequested, owner, [logic, owner, window] {
        if (!*window)
            *window = new CalCurveWindow(*logic, owner->window());
        (*window)->Form_Load();
    });
    return logic;
}

}
