#pragma once

class MainWindow;
class QWidget;

namespace MainPages {
// The page of main tab `index` (1..4). The graph, logging, calibration and
// TIR pages are built by their own subsystems; each is created here, in one
// line per page.
QWidget* create(int index, MainWindow& window);
}
