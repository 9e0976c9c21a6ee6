/*
 * Tests chkShowIoR_Click, which takes the state, the new checkbox value, whether a box is open and
 * a line separator, sets the record's ShowIoR and DataChanged, and returns optional page texts and
 * visibility; with no box open it returns nothing and changes nothing.
 */
#include "sensor/SensorState.h"
#include "sensor/SensorTexts.h"
#include "sensor/ShowIoRSwitch.h"
#include <gtest/gtest.h>

namespace {

TEST(ShowIoRSwitch, UpdatesTheRecordAndSaysWhatThePageShows)
{
    SensorState st;
    const QString crlf = QStringLiteral("\r\n");

    const auto ior = chkShowIoR_Click(st, true, true, crlf);
    ASSERT_TRUE(ior);
    EXPECT_EQ(st.Sensor.ShowIoR, 1);
    EXPECT_TRUE(st.DataChanged);
    // The status line begins with the separator passed in, here CRLF.
    EXPECT_EQ(ior->statusLine, QStringLiteral("\r\nShow IoR on LCD"));
    EXPECT_FALSE(ior->chemCalFrameVisible);
    EXPECT_EQ(ior->alarmRange, QStringLiteral("Alarm outside IoR@20 range"));
    EXPECT_TRUE(ior->alarmLimits.startsWith(QStringLiteral("Lowest IoR@20 ")));

    // Unticking in the same state sets ShowIoR back to 0 and shows the chemical calibration frame
    // again.
    const auto conc = chkShowIoR_Click(st, false, true, crlf);
    ASSERT_TRUE(conc);
    EXPECT_EQ(st.Sensor.ShowIoR, 0);
    EXPECT_EQ(conc->statusLine, QStringLiteral("\r\nShow Conc on LCD"));
    EXPECT_TRUE(conc->chemCalFrameVisible);
    EXPECT_EQ(conc->alarmRange, QStringLiteral("Alarm outside concentration range"));
    EXPECT_TRUE(conc->alarmLimits.startsWith(QStringLiteral("Lowest Concentration ")));
}

TEST(ShowIoRSwitch, DoesNothingWhileNoBoxIsOpen)
{
    SensorState st;
    // A false third argument gives an empty optional, so ShowIoR and DataChanged keep their
    // defaults.
    EXPECT_FALSE(chkShowIoR_Click(st, true, false, QStringLiteral("\r\n")));
    EXPECT_EQ(st.Sensor.ShowIoR, 0);
    EXPECT_FALSE(st.DataChanged);
}

}
