#pragma once
#include "core/Procedures.h"
#include "core/Task.h"
#include "tcc/TCCWizard.h"
#include <QDialog>
#include <array>

class Dialogs;
struct Services;
class PlotCanvas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// frmTempComp, the temperature-compensation wizard's window: the two plots
// with their axis labels and the zoom box, the flatness measures, the four
// coefficient boxes with their arrow bars, the search, fit and optimise
// buttons, and the buttons that leave the wizard. It shows the state of its
// TCCWizard and forwards every user action to it; "Update Sensor" and "Exit
// Without Saving" close it (accepted / rejected), as does closing the window,
// which hands nothing back.
//
// A button that waits for the user (a message, the save dialog, the
// question before an update with FTCC1 0) runs as a procedure of the
// window: it ends with the window, where it waits.
class TCCWizardWindow : public QDialog {
    Q_OBJECT
public:
    // The wizard is already loaded (TCCWizard::Form_Load). Messages of the
    // buttons (a search that found nothing, "Optimization Complete!") go
    // through `dialogs`. With the services, each plot has its picture menu.
    TCCWizardWindow(TCCWizard& wizard, Dialogs& dialogs, QWidget* parent = nullptr);
    TCCWizardWindow(TCCWizard& wizard, const Services& services, QWidget* parent = nullptr);
    ~TCCWizardWindow() override;

    // Shows the wizard's state again (every box, label, plot and measure).
    void refresh();
    const TCCWizard& wizard() const { return wizard_; }
    // The procedures the window's buttons started.
    Procedures& procedures() { return procedures_; }

private:
    TCCWizardWindow(TCCWizard& wizard, Dialogs& dialogs, const Services* services, QWidget* parent);
    QWidget* buildPlot(bool left);
    QWidget* buildCoefficients();
    QWidget* coefficientRow(TCCBox box, TCCBar bar, const QString& caption);
    void coefficientEdited(TCCBox box, const QString& text);
    void barMoved(TCCBar bar, int value);
    void run(const QString& name, TCCOutcome (TCCWizard::*action)());
    Task<> runSub(TCCOutcome (TCCWizard::*action)());
    Task<> OptimizeAllSub();
    Task<> SaveCompDataSub();
    Task<> TCChangeSub();
    Task<> showOutcome(TCCOutcome outcome);
    void zoomPressed(Qt::MouseButton button, double x, double y);
    void zoomMoved(Qt::MouseButtons buttons, double x, double y);
    void zoomReleased(Qt::MouseButton button, double x, double y);
    void paintPlots();

    TCCWizard& wizard_;
    Dialogs& dialogs_;
    const Services* services_;
    std::array<QLineEdit*, 4> box_{};
    std::array<QScrollBar*, 4> bar_{};
    QGroupBox* frameFTCC2_ = nullptr;
    QGroupBox* frameFTCC3_ = nullptr;
    QGroupBox* frameSTCC1_ = nullptr;
    QCheckBox* autoFit_ = nullptr;
    QPushButton* optimizeAll_ = nullptr;
    QPushButton* undo_ = nullptr;
    QLabel* maxMinReport_ = nullptr;
    QLabel* seedSource_ = nullptr;
    QPushButton* ftcc3MaxMin_ = nullptr;
    QPushButton* ftcc3Regress_ = nullptr;
    QPushButton* tcChange_ = nullptr;
    QCheckBox* linearFit_ = nullptr;
    QCheckBox* tempIoR_ = nullptr;
    QCheckBox* tempCIoR_ = nullptr;
    PlotCanvas* left_ = nullptr;
    PlotCanvas* right_ = nullptr;
    // lblYmin, lblYmax, lblTmin, lblTmax of each plot
    std::array<QLabel*, 4> leftLabels_{};
    std::array<QLabel*, 4> rightLabels_{};
    QLabel* cursor_ = nullptr;
    QLineEdit* slope_ = nullptr;
    QLineEdit* maxMin_ = nullptr;
    QLineEdit* range_ = nullptr;
    QLabel* numericError_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* zoomError_ = nullptr;
    // Zoom box on picTempComp, in plot coordinates.
    bool dragging_ = false;
    double dragX_ = 0, dragY_ = 0;
    Procedures procedures_;
};
