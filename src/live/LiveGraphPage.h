#pragma once

class MainWindow;
class ConnectionManager;
class LiveDataTab;
class QWidget;

// The data graph page as the main window holds it: the page, its logic and
// their ties to the window (tab strip, message dialog, connection logic).
namespace LiveGraphPage {
// Builds the page for main tab 1; the page owns its LiveDataController.
LiveDataTab* create(MainWindow& window);
// The window's graph page (nullptr while it has none).
LiveDataTab* of(QWidget* window);

// The connection logic's effects on the graph page.
void linkOpenedTalking(QWidget* window);
void InitGraphTab(QWidget* window, ConnectionManager& link);
void afterOpenAttempt(QWidget* window);
void hideCommError(QWidget* window);
}
