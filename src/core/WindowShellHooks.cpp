/*
 * Entering the logging tab is handed to the window's logging subsystem.
 */
#include "core/WindowShellHooks.h"
#include "core/MainWindow.h"
#include "live/LoggingSubsystem.h"

void WindowShellHooks::enteringLoggingTab() { window_.logging().enteringLoggingTab(); }
