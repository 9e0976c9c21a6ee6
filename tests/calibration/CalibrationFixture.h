#pragma once
#include "Finish.h"
#include "PageFixture.h"
#include "calibration/CalibrationSubsystem.h"
#include "link/Codecs.h"
#include "link/Commands.h"
#include "sensor/SensorMemoryController.h"
#include "sensor/SensorState.h"
#include <QLocale>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// The calibration pages' logic on the sensor page's logic, without a
// window: the data directory (backups, table files) in a temporary folder,
// US texts, expert level 2.
struct CalibrationBits {
    QTemporaryDir dir;
    bool initYet = false;
    std::unique_ptr<SensorMemoryController> memory;
    std::unique_ptr<CalibrationSubsystem> cal;

    void make(PageParts& p)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        p.state.DataDir = dir.path();
        p.state.ExpertLevel = 2;
        memory = std::make_unique<SensorMemoryController>(p.context, p.state,
                                                          LiveDisplayFlags{initYet, p.state.PortShowIoR});
        cal = std::make_unique<CalibrationSubsystem>(p.context, p.state, *memory);
    }
    FactoryCalibration& factory() { return cal->factory(); }
    ChemicalCalibration& chemical() { return cal->chemical(); }
    RecordCorrections& corrections() { return cal->corrections(); }
    CalibrationBatches& batches() { return cal->batches(); }
};

// On the simulated box, the link open on COM1.
struct SimCalibration : SimLine, PageParts, CalibrationBits {
    SimCalibration() : PageParts(line, clock) { make(*this); }
    void open()
    {
        line.attach(1);
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        settle(procedures);
        finish(connection.GetFirmwareVersion());
        (void)finish(protocol.readSerialNumbers());
    }
    bool load(int port)
    {
        finish(memory->SensorSelectSub(port - 1));
        return finish(memory->LoadInfoSub());
    }
};

// On a scripted line (open on COM1), with a loaded record of port 1 in place.
struct ScriptedCalibration : ScriptedLine, PageParts, CalibrationBits {
    ScriptedCalibration() : PageParts(box, clock) { make(*this); }
    void openWithRecord()
    {
        box.open(1);
        IDChip c;
        c.FormatCode = 102;
        c.SerialNumber = QStringLiteral("RX4-TEST-0001");
        state.Sensor = c;
        state.RecordPort = 1;
        state.Source = RecordSource::Loaded;
        emit events.recordShown();
    }
    // The 4-byte decimal float of the box.
    static QByteArray f4(double v)
    {
        uint8_t b[4];
        FloatEncodeBytes(v, b);
        return QByteArray(reinterpret_cast<const char*>(b), 4);
    }
    // Commands written to the box since the line was opened.
    int sent() const { return int(box.written.size()); }
};

inline QString lastLine(const QString& log) { return log.mid(log.lastIndexOf(QStringLiteral("\r\n")) + 2); }

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
