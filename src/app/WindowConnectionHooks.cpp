/*
 * Routes each connection hook to the owner of its control. Graph hooks go to LiveGraphPage's
 * static functions with this window, and logging hooks go to the window's logging subsystem. The
 * sensor memory and calibration hooks call the ConnectionHooks base explicitly, so they behave as
 * the base does.
 */
#include "app/WindowConnectionHooks.h"
#include "app/MainWindow.h"
#include "live/LiveGraphPage.h"
#include "logging/LoggingSubsystem.h"

void WindowConnectionHooks::linkOpenedTalking() { LiveGraphPage::linkOpenedTalking(&window_); }

void WindowConnectionHooks::InitGraphTab(ConnectionManager& link) { LiveGraphPage::InitGraphTab(&window_, link); }

void WindowConnectionHooks::afterOpenAttempt() { LiveGraphPage::afterOpenAttempt(&window_); }

void WindowConnectionHooks::hideCommError() { LiveGraphPage::hideCommError(&window_); }

void WindowConnectionHooks::disableDataSelect(int index) { window_.logging().disableDataSelect(index); }

void WindowConnectionHooks::stopLogging() { window_.logging().stopLogging(); }

void WindowConnectionHooks::setLoadSavedDataEnabled(bool enabled)
{
    window_.logging().setLoadSavedDataEnabled(enabled);
}

void WindowConnectionHooks::setLoadInfoEnabled(bool enabled) { ConnectionHooks::setLoadInfoEnabled(enabled); }

void WindowConnectionHooks::setSaveInfoEnabled(bool enabled) { ConnectionHooks::setSaveInfoEnabled(enabled); }

void WindowConnectionHooks::setLoadInfoCaption(const QString& caption)
{
    ConnectionHooks::setLoadInfoCaption(caption);
}

void WindowConnectionHooks::sensorPortChanged(int port) { ConnectionHooks::sensorPortChanged(port); }
