#pragma once
#include "core/ShellHooks.h"

class MainWindow;

// The main window's answer to the shell's hooks: each goes to the page that
// owns it. Page owners fill in their methods when wiring the page in; the
// others do what the base does.
class WindowShellHooks : public ShellHooks {
public:
    explicit WindowShellHooks(MainWindow& window) : window_(window) {}

    // Logging page
    void enteringLoggingTab() override;

private:
    MainWindow& window_;
};
