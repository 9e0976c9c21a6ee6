#pragma once
// The Digital I/O page's logic on the sensor page's logic, on the simulated
// box (P1 alarms outside its window on terminal 19, P2 on sensor problems
// on terminal 20, P3 uses neither, P4 is empty).
#include "Finish.h"
#include "../sensor/SensorMemoryFixture.h"
#include "core/ErrorReporter.h"
#include "io/DigitalIOController.h"
#include "io/TerminalTable.h"
#include "sensor/CalibrationTabs.h"
#include "sensor/IDChipCodec.h"
#include <gtest/gtest.h>

// The calibration tab strip, recorded.
struct RecordingCalibrationTabs : CalibrationTabs {
    int current = 0;
    std::vector<int> selected;
    void setPage(int, QWidget*) override {}
    void selectPage(int index) override
    {
        current = index;
        selected.push_back(index);
    }
    int currentPage() const override { return current; }
};

class IOFixture : public ::testing::Test, public SimSensorPage {
protected:
    RecordingCalibrationTabs calTabs;
    std::unique_ptr<DigitalIOController> io;

    void SetUp() override
    {
        line.attach(1);
        connection.setPortIndex(0);
        connection.cmdOpen_Click();
        settle(procedures);
        ASSERT_TRUE(line.isOpen());
        finish(connection.GetFirmwareVersion());
        ASSERT_TRUE(finish(protocol.readSerialNumbers()));
        io = std::make_unique<DigitalIOController>(context, state, state, *memory, &calTabs);
    }
    void TearDown() override { link.tmrGetMore().stop(); }

    // The record of the sensor on `port` as the sensor holds it.
    IDChip sensorRecord(int port)
    {
        IDChip chip;
        ByteBuffer scratch;
        EXPECT_TRUE(IDChipDecode(chip, kxu.sensor(port)->image(), scratch, 102, errors));
        return chip;
    }
    // Gives the sensor on `port` other terminal modes, as a save would.
    void setTerminals(int port, int mode19, int mode20)
    {
        IDChip chip = sensorRecord(port);
        chip.DIOMode19 = int16_t(mode19);
        chip.DIOMode20 = int16_t(mode20);
        ByteBuffer image;
        ASSERT_TRUE(IDChipEncode(chip, image, errors, clock.now()));
        ASSERT_TRUE(kxu.storeImage(port, image));
    }
    // Chooses and loads `port`; the terminal table as the box has it.
    void load(int port)
    {
        select(port);
        ASSERT_TRUE(finish(memory->LoadInfoSub()));
        ASSERT_TRUE(finish(protocol.readPortStatus()));
    }
    // The page's terminal table.
    int tableMode(int port, int t) const { return io->terminalTable().mode(port, t); }
    QString log() const { return memoryStatus.text(); }
    // The lines the log gained since `before` (its text then).
    QStringList linesSince(const QString& before) const
    {
        QString added = log().mid(before.size());
        if (added.startsWith(state.CrLf))
            added.remove(0, state.CrLf.size());
        return added.isEmpty() ? QStringList() : added.split(state.CrLf);
    }
    // The messages asked since `from` (index into dialogs.asked).
    std::vector<ScriptedDialogs::Asked> askedSince(size_t from) const
    {
        return {dialogs.asked.begin() + long(from), dialogs.asked.end()};
    }
};
