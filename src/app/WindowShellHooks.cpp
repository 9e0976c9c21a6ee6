/*
 * Forwards the shell's hook for entering the logging tab to the main window's logging page.
 */
#include "app/WindowShellHooks.h"
#include "app/MainWindow.h"
#include "logging/LoggingSubsystem.h"

void WindowShellHooks::enteringLoggingTab() { window_.logging().enteringLoggingTab(); }
