#pragma once
#include <functional>

struct Services;
class ConnectionManager;
class MessageDialog;
class MemoryStatusLog;
class ShellEvents;
class TabControl;

// What a page of the main window is given: the services (state parts of the
// program and the link, seams, transport, link control, protocol), the
// connection logic, the
// program's one message dialog, the memory-status log, the main tab strip and
// the shell's events. A page never sees the main window itself.
struct PageContext {
    Services& services;
    ConnectionManager& connection;   // the COM port choice, the firmware read
    std::function<MessageDialog&()> messageDialog;
    MemoryStatusLog& memoryStatus;
    TabControl& tabs;
    ShellEvents& events;
};
