/*
 * Ties a DataLogger to the link events and to the live acquisition through Qt signal connections,
 * and no state is kept here.
 */
#include "logging/LoggingLink.h"
#include "core/ShellEvents.h"
#include "live/LiveDataController.h"
#include "logging/DataLogger.h"

namespace LoggingLink {

void followLink(DataLogger& logger, ShellEvents& events)
{
    QObject::connect(&events, &ShellEvents::linkOpened, &logger, &DataLogger::linkOpened);
    QObject::connect(&events, &ShellEvents::boxIdentified, &logger, &DataLogger::offerDataTypes);
    QObject::connect(&events, &ShellEvents::lineLost, &logger, &DataLogger::linkLost);
    QObject::connect(&events, &ShellEvents::linkResumed, &logger, &DataLogger::linkResumed);
    QObject::connect(&events, &ShellEvents::linkClosed, &logger, &DataLogger::stopLogging);
}

// The lambdas keep a raw pointer to live and read its controls each time they are called, so the
// live controller must outlive any use of these queries.
void attachToAcquisition(DataLogger& logger, LiveDataController& live)
{
    live.setPointLogger(&logger);
    LiveDataController* g = &live;
    logger.setGraphQueries([g] { return g->controls().PauseGraph; }, [g] { return g->controls().lblErrorVisible; });
    QObject::connect(g, &LiveDataController::clearAllGraphsStarted, &logger, &DataLogger::clearAllGraphsStarted);
    QObject::connect(g, &LiveDataController::clearAllGraphsFinished, &logger, &DataLogger::clearAllGraphsFinished);
}

}
