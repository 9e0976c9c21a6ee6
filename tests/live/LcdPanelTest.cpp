/*
 * Checks the text columns the live LCD panel builds (serial-number tail, value, temperature,
 * header), its pause behaviour and the schedule of identification re-reads. PanelRig builds on
 * LiveFixture: it gives every port an identity and one newest point at buffer index 1, and its
 * update() does what one acquisition cycle does, running LCD_Update2 first and then GetSensorSNC
 * when takeRefreshDue reports a re-read. Each column of texts() is one string holding one line per
 * port, ports 1 to 4 in order, so tests split it and pick a line by port.
 */
#include "Finish.h"
#include "LiveTestSupport.h"
#include "live/LcdPanel.h"
#include "live/LiveControls.h"
#include "live/LiveTexts.h"
#include <gtest/gtest.h>

namespace {

// The panel over a buffer holding one newest point per port.
struct PanelRig : LiveFixture {
    LiveControls controls;
    // controls is declared before panel, so it already exists when the panel is built from the
    // fixture's state, protocol, link and error reporter.
    LcdPanel panel{state, state, controls, protocol, link, errors};

    PanelRig()
    {
        // resetBuffers clears InitYet, so it is set again after the reset; with InitYet false
        // every temperature line reads NoSensor.
        resetBuffers();
        state.Live.InitYet = true;
        // Head 1 makes index 1 the newest point, which is the slot set() writes.
        state.Live.Data.Head = 1;
        for (int p = 1; p <= 4; ++p) {
            // PortIdent is indexed by port 1..4 while the fixture arrays are 0-based; padding to
            // 20 characters matches the identification reply.
            state.PortIdent[p][0] = serials[size_t(p - 1)].leftJustified(20);
            state.PortIdent[p][1] = seconds[size_t(p - 1)].leftJustified(20);
            set(p, 12.345, 1.341234, 25.5);
        }
        state.SNCRefreshCount = 100;   // no re-reads unless a test wants them
    }
    void set(int p, double conc, double ior20, double ftemp)
    {
        PortSeries& s = state.Live.Data.Ports[p];
        // at() is bounds-checked, so index 1 relies on resetBuffers having sized the series from
        // state.BufferSize.
        s.Conc.at(1) = conc;
        s.IoR20C.at(1) = ior20;
        s.FTemp.at(1) = ftemp;
    }
    // The panel update of an acquisition cycle, with the identification
    // re-read it asks for.
    void update()
    {
        panel.LCD_Update2();
        // The re-read runs only when the panel reports it due, and finish drives it to completion
        // before update returns.
        if (panel.takeRefreshDue())
            finish(panel.GetSensorSNC(true));
    }
    QStringList lines(const QString& column) const { return column.split(QLatin1Char('\n')); }
    // p is 1-based; at() fails on a port past the line count.
    QString line(const QString& column, int p) const { return lines(column).at(p - 1); }
};

TEST(LcdPanel, SerialNumberColumnShowsTheLastTwoCharacters)
{
    struct Row {
        QString ident;
        QString shown;
    };
    // Trailing padding is ignored: "SN000123" shows "23", the single character "7" shows itself, "
    // RX 4X" shows "4X", and an all-blank ident shows an empty line.
    const Row rows[] = {{QStringLiteral("SN000123            "), QStringLiteral("23")},
                        {QStringLiteral("7                   "), QStringLiteral("7")},
                        {QStringLiteral("   RX 4X            "), QStringLiteral("4X")},
                        {QString(20, QLatin1Char(' ')), QString()}};
    for (const Row& r : rows) {
        PanelRig rig;
        rig.state.PortIdent[2][0] = r.ident;
        rig.panel.LCD_Update2();
        const LcdPanel::Texts& t = rig.panel.texts();
        // The column keeps four lines even when a port's line is empty.
        ASSERT_EQ(rig.lines(t.sn).size(), 4);
        EXPECT_EQ(rig.line(t.sn, 2), r.shown) << r.ident.toStdString();
        // Port 1 still reads "21" from "RX0021", so changing port 2 leaves the other lines alone.
        EXPECT_EQ(rig.line(t.sn, 1), QStringLiteral("21"));
    }
}

TEST(LcdPanel, ValueAndTemperatureColumns)
{
    PanelRig rig;
    rig.set(3, -5.005, 1.3, 9.999);   // implausible temperature
    rig.state.PortIdent[4][0] = AppState::blankIdent();
    rig.set(4, -113, 1.3, 0.5);        // no sensor text, reads "in air"
    rig.panel.LCD_Update2();
    const LcdPanel::Texts& t = rig.panel.texts();
    // 12.345 is shown with two decimals and a percent sign, 25.5 as "25.50".
    EXPECT_EQ(rig.line(t.value, 1), QStringLiteral("12.35%"));
    EXPECT_EQ(rig.line(t.temp, 1), QStringLiteral("25.50"));
    // Port 3's 9.999 degrees is out of range, so its value and serial lines are blank and only the
    // temperature line carries NoSensor.
    EXPECT_EQ(rig.line(t.value, 3), QString());
    EXPECT_EQ(rig.line(t.sn, 3), QString());
    EXPECT_EQ(rig.line(t.temp, 3), LiveText::NoSensor);
    // Port 4 has a blank ident and reads -113, so the value line says InAir and the temperature
    // line stays blank.
    EXPECT_EQ(rig.line(t.value, 4), LiveText::InAir);
    EXPECT_EQ(rig.line(t.temp, 4), QString());
}

TEST(LcdPanel, TemperatureMustLieStrictlyBetweenTenAndSeventy)
{
    // 10.0 and 70.0 are on the bounds and count as implausible; 10.01 and 69.99 are inside; -20 is
    // far outside.
    for (double temp : {10.0, 70.0, 10.01, 69.99, -20.0}) {
        PanelRig rig;
        rig.state.PortShowIoR[1] = true;
        rig.set(1, 0, 1.35, temp);
        rig.panel.LCD_Update2();
        const bool plausible = temp > 10 && temp < 70;
        const LcdPanel::Texts& t = rig.panel.texts();
        EXPECT_EQ(rig.line(t.temp, 1) == LiveText::NoSensor, !plausible) << temp;
        EXPECT_EQ(rig.line(t.value, 1).isEmpty(), !plausible) << temp;
        EXPECT_EQ(rig.state.PortShowIoR[1], plausible) << temp;   // without sensor: back to concentration
    }
    PanelRig rig;
    rig.state.Live.InitYet = false;
    rig.panel.LCD_Update2();
    // With InitYet false all four ports read NoSensor whatever their temperature.
    EXPECT_EQ(rig.panel.texts().temp.count(LiveText::NoSensor), 4);
}

TEST(LcdPanel, IoRModeShowsIoR20OrInAir)
{
    struct Row {
        double ior20;
        QString shown;
    };
    // Exactly 1.0 reads InAir; anything else, even 1.0000001, is printed with six decimals, so
    // 1.3412345 shows "1.341235".
    for (const Row& r : {Row{1.0, LiveText::InAir}, Row{1.0000001, QStringLiteral("1.000000")},
                         Row{1.3412345, QStringLiteral("1.341235")}}) {
        PanelRig rig;
        rig.state.PortShowIoR[2] = true;
        rig.set(2, 33.3, r.ior20, 30);
        rig.panel.LCD_Update2();
        EXPECT_EQ(rig.line(rig.panel.texts().value, 2), r.shown) << r.ior20;
        EXPECT_DOUBLE_EQ(rig.state.Live.Data.Ports[2].Conc.at(1), 33.3);   // the display leaves the data alone
    }
}

TEST(LcdPanel, HeaderFollowsHowManyShownPortsAreInIoR)
{
    struct Row {
        std::array<bool, 4> ior;
        std::array<bool, 4> fitted;
        QString header;
    };
    // Ports with a blank ident don't count: one fitted port in IoR gives the IoR header, and no
    // fitted port gives the concentration header even with every IoR flag set.
    const Row rows[] = {
        {{true, true, true, true}, {true, true, true, true}, LiveText::LcdHeaderIoR},
        {{true, false, true, false}, {true, true, true, true}, LiveText::LcdHeaderMixed},
        {{false, false, false, false}, {true, true, true, true}, LiveText::LcdHeaderConc},
        {{true, false, false, false}, {true, false, false, false}, LiveText::LcdHeaderIoR},
        {{true, true, true, true}, {false, false, false, false}, LiveText::LcdHeaderConc},
    };
    for (const Row& r : rows) {
        PanelRig rig;
        for (int p = 1; p <= 4; ++p) {
            rig.state.PortShowIoR[p] = r.ior[size_t(p - 1)];
            if (!r.fitted[size_t(p - 1)])
                rig.state.PortIdent[p][0] = AppState::blankIdent();
        }
        rig.panel.LCD_Update2();
        EXPECT_EQ(rig.panel.texts().header, r.header);
    }
}

TEST(LcdPanel, PauseKeepsTheLastContent)
{
    PanelRig rig;
    rig.panel.LCD_Update2();
    const LcdPanel::Texts before = rig.panel.texts();
    // While paused, new data and a mode change must not reach the texts.
    rig.controls.LCD_Pause = true;
    rig.set(1, 99.99, 1.4, 44);
    rig.state.PortShowIoR[1] = true;
    rig.panel.LCD_Update2();
    EXPECT_EQ(rig.panel.texts().value, before.value);
    EXPECT_EQ(rig.panel.texts().header, before.header);
    rig.controls.LCD_Pause = false;
    rig.panel.LCD_Update2();
    // After the pause ends the newest point shows at once, in IoR mode, as 1.4 with six decimals.
    EXPECT_EQ(rig.line(rig.panel.texts().value, 1), QStringLiteral("1.400000"));
}

TEST(LcdPanel, IdentificationReReadsBackOff)
{
    PanelRig rig;
    // One fitted port with a plausible reading; the others empty and warm.
    for (int p = 2; p <= 4; ++p) {
        rig.serials[size_t(p - 1)].clear();
        rig.state.PortIdent[p][0] = AppState::blankIdent();
    }
    rig.serials[0] = QStringLiteral("RX0021");
    rig.state.SNCRefreshCount = 0;
    // counter after each update, and whether that update re-read the table
    const int expected[][2] = {{1, 1}, {2, 1}, {99, 1}, {98, 0}};
    for (const auto& e : expected) {
        // The device records every command, so the reads of one update are the difference of two
        // counts.
        const int before = rig.device.count(Cmd::SerialNumbers);
        rig.update();
        EXPECT_EQ(rig.device.count(Cmd::SerialNumbers) - before, e[1]);
        EXPECT_EQ(rig.state.SNCRefreshCount, e[0]);
    }
    // 95 more updates take the counter from 98 down to 3 without any read, leaving three reads in
    // all.
    for (int k = 0; k < 95; ++k)
        rig.update();
    EXPECT_EQ(rig.state.SNCRefreshCount, 3);
    EXPECT_EQ(rig.device.count(Cmd::SerialNumbers), 3);
    rig.update();   // 3 -> 2, still no re-read
    EXPECT_EQ(rig.device.count(Cmd::SerialNumbers), 3);
    rig.update();   // below 3 again: one re-read, straight back to 100
    EXPECT_EQ(rig.device.count(Cmd::SerialNumbers), 4);
    EXPECT_EQ(rig.state.SNCRefreshCount, 99);

    // An empty port reading exactly 0 degrees asks for a re-read too.
    PanelRig zero;
    zero.state.PortIdent[1][0] = AppState::blankIdent();
    zero.set(1, 0, 0, 0);
    zero.state.SNCRefreshCount = 1;
    zero.update();
    EXPECT_EQ(zero.device.count(Cmd::SerialNumbers), 1);
}

TEST(LcdPanel, GetSensorSNCReadsTheTableAndThePortStatus)
{
    PanelRig rig;
    // An empty serial must come back as the blank ident, not as an empty string.
    rig.serials = {QStringLiteral("SN-A1"), QString(), QStringLiteral("SN-C3"), QStringLiteral("SN-D4")};
    rig.seconds = {QStringLiteral("Glucose"), QString(), QString(), QStringLiteral("H2SO4")};
    finish(rig.panel.GetSensorSNC(false));
    EXPECT_EQ(rig.state.PortIdent[1][0], QStringLiteral("SN-A1").leftJustified(20));
    EXPECT_EQ(rig.state.PortIdent[2][0], AppState::blankIdent());
    EXPECT_EQ(rig.state.PortIdent[4][1], QStringLiteral("H2SO4").leftJustified(20));
    const QStringList snc = rig.controls.lblSNC.split(QLatin1Char('\n'));
    ASSERT_EQ(snc.size(), 4);
    // Each label line is "P<n> is ", the 20-character serial, two spaces and the 20-character
    // second text.
    EXPECT_EQ(snc[0], QStringLiteral("P1 is ") + QStringLiteral("SN-A1").leftJustified(20) + QStringLiteral("  ")
                          + QStringLiteral("Glucose").leftJustified(20));
    EXPECT_TRUE(snc[3].startsWith(QStringLiteral("P4 is SN-D4")));
    // Data flows, so the status bytes were read and the link handed back.
    EXPECT_EQ(rig.state.PortStatusA[3], 5);
    EXPECT_EQ(rig.state.PortStatusB[3], 6);
    EXPECT_FALSE(rig.link.held());
    EXPECT_TRUE(rig.link.tmrGetMore().isActive());
    // The timer is stopped so it cannot fire during the rest of the test.
    rig.link.tmrGetMore().stop();

    // A failed read leaves table and label as they were.
    const QString before = rig.controls.lblSNC;
    // An empty reply makes the table read fail.
    rig.device.responder = [](int) { return QByteArray(); };
    finish(rig.panel.GetSensorSNC(false));
    EXPECT_EQ(rig.controls.lblSNC, before);
    EXPECT_EQ(rig.state.PortIdent[1][0], QStringLiteral("SN-A1").leftJustified(20));
    rig.link.tmrGetMore().stop();

    // A user action already holding the link: nothing is sent.
    PanelRig held;
    // OverrideGetData takes the link the way a user action does; GetSensorSNC then writes nothing
    // and leaves the link held.
    held.link.OverrideGetData();
    finish(held.panel.GetSensorSNC(false));
    EXPECT_TRUE(held.device.written.empty());
    EXPECT_TRUE(held.link.held());
}

}
