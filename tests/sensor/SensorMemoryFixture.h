#pragma once
#include "Finish.h"
#include "PageFixture.h"
#include "calibration/CalibrationMath.h"
#include "calibration/RegressionObject.h"
#include "sensor/RecordCurves.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// The curves refitted as the calibration pages do before a write; the
// chemical fit can be made to fail.
struct FittedCurves : RecordCurves {
    explicit FittedCurves(ErrorReporter& errors) : errors(errors), reg(&errors) {}
    ErrorReporter& errors;
    RegressionObject reg;
    bool chemicalFails = false;
    Task<bool> refitChemical(IDChip& c) override
    {
        co_return !chemicalFails && GetConcCalCoeff(c, reg, errors) != CurveFit::Failed;
    }
    bool refitFactory(IDChip& c) override { return GetCalCoeff(c, reg, errors) != CurveFit::Failed; }
};

// The sensor page's logic without a window: the data directory (for the
// backups) in a temporary folder, US texts, expert level 2.
struct SensorPageBits {
    QTemporaryDir dir;
    bool initYet = false;
    std::unique_ptr<FittedCurves> curves;
    std::unique_ptr<SensorMemoryController> memory;

    void make(PageParts& p)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        p.state.DataDir = dir.path();
        p.state.ExpertLevel = 2;
        curves = std::make_unique<FittedCurves>(p.errors);
        memory = std::make_unique<SensorMemoryController>(p.context, p.state,
                                                          LiveDisplayFlags{initYet, p.state.PortShowIoR});
        memory->setRecordCurves(curves.get());
    }
    // SensorSelect as the user changes it, to its end.
    void select(int port) { finish(memory->SensorSelectSub(port - 1)); }
    QStringList backups() const
    {
        return QDir(dir.filePath(QStringLiteral("backups"))).entryList(QDir::Files, QDir::Name);
    }
    QString backupPath(int k = 0) const { return dir.filePath(QStringLiteral("backups/") + backups().value(k)); }
};

// On the simulated box.
struct SimSensorPage : SimLine, PageParts, SensorPageBits {
    SimSensorPage() : PageParts(line, clock) { make(*this); }
};
// On a scripted line.
struct ScriptedSensorPage : ScriptedLine, PageParts, SensorPageBits {
    ScriptedSensorPage() : PageParts(box, clock) { make(*this); }
};

// The last `n` lines of a memory log.
inline QStringList lastLines(const QString& log, int n)
{
    const QStringList all = log.split(QStringLiteral("\r\n"));
    return all.mid(qMax(0, int(all.size()) - n));
}

// Texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
