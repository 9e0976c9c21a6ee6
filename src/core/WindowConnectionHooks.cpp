/*
 * Each method here passes its arguments straight to the ConnectionHooks method of the same name.
 * WindowConnectionHooks therefore behaves like its base for opening and closing the link, the
 * graph tab, the error display, data selection, logging, the load and save controls and the sensor
 * port.
 */
#include "core/WindowConnectionHooks.h"
#include "core/MainWindow.h"

void WindowConnectionHooks::linkOpenedTalking() { ConnectionHooks::linkOpenedTalking(); }

void WindowConnectionHooks::InitGraphTab(ConnectionManager& link) { ConnectionHooks::InitGraphTab(link); }

void WindowConnectionHooks::afterOpenAttempt() { ConnectionHooks::afterOpenAttempt(); }

void WindowConnectionHooks::hideCommError() { ConnectionHooks::hideCommError(); }

void WindowConnectionHooks::disableDataSelect(int index) { ConnectionHooks::disableDataSelect(index); }

void WindowConnectionHooks::stopLogging() { ConnectionHooks::stopLogging(); }

void WindowConnectionHooks::setLoadSavedDataEnabled(bool enabled)
{
    ConnectionHooks::setLoadSavedDataEnabled(enabled);
}

void WindowConnectionHooks::setLoadInfoEnabled(bool enabled) { ConnectionHooks::setLoadInfoEnabled(enabled); }

void WindowConnectionHooks::setSaveInfoEnabled(bool enabled) { ConnectionHooks::setSaveInfoEnabled(enabled); }

void WindowConnectionHooks::setLoadInfoCaption(const QString& caption)
{
    ConnectionHooks::setLoadInfoCaption(caption);
}

void WindowConnectionHooks::sensorPortChanged(int port) { ConnectionHooks::sensorPortChanged(port); }
