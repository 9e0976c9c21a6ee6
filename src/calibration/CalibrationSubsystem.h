#pragma once
#include "calibration/CalCurvePlot.h"
#include "calibration/CalibrationBatches.h"
#include "calibration/CalibrationCurves.h"
#include "calibration/ChemicalCalibration.h"
#include "calibration/FactoryCalibration.h"
#include "calibration/RecordCorrections.h"
#include "core/ErrorReporter.h"
#include "core/PageContext.h"
#include <QObject>

struct SensorState;
class SensorMemoryController;

// The calibration pages' logic as the main window holds it: the factory and
// chemical tables, the rezero and titration corrections, the multi-sensor
// batches, the curves the sensor page refits before a write, and the
// calibration-curve window's choice of curve. All of it works on the record
// of the port it was loaded from and follows the shell's events.
class CalibrationSubsystem : public QObject {
    Q_OBJECT
public:
    CalibrationSubsystem(const PageContext& context, SensorState& sensor, SensorMemoryController& memory,
                         QObject* parent = nullptr);

    FactoryCalibration& factory() { return factory_; }
    ChemicalCalibration& chemical() { return chemical_; }
    RecordCorrections& corrections() { return corrections_; }
    CalibrationBatches& batches() { return batches_; }
    CalibrationCurves& curves() { return curves_; }

    // Rebuilds every calibration list (and the name) from the record.
    void SetUpTable();
    // The record as the pages show it: the lists, the name, the corrections.
    void showRecord();

    // The curve window: the factory curve, the chemical curve, or the kind
    // last chosen.
    void LaunchCalCurve_Click();
    void ChemCalCurve_Click();
    void ShowCalCurve_Click();
    bool factoryCurveChosen() const;
    // The chosen curve of the record. `formLoad`: the window is opening,
    // and a fit that fails is reported (redraws afterwards stay quiet).
    CurvePlot curvePlot(bool formLoad);

    // "Sensor #1: loaded from the sensor": whose record the pages show.
    QString recordCaption() const;
    // The port whose record the pages show: the record's, else the one chosen.
    int shownPort() const;
    bool chemFrameShown() const;
    bool batchRunning() const { return batches_.running(); }
    const PageContext& context() const { return context_; }
    // A view's procedure reports its failure.
    void report(const QString& procedure, const std::exception& e);

signals:
    // Something the pages show changed (record, markers, busy state, link).
    void changed();
    // The curve window is to be shown (in front of the main window).
    void curveWindowRequested();
    void calibrationPageRequested(int index);

private:
    PageContext context_;
    SensorState& sensor_;
    SensorMemoryController& memory_;
    ErrorReporter quietErrors_;
    CalibrationParts parts_;
    CalibrationCurves curves_;
    FactoryCalibration factory_;
    ChemicalCalibration chemical_;
    RecordCorrections corrections_;
    CalibrationBatches batches_;
};
