// The stored choice whether a lost link reconnects by itself.
#include "app/ReconnectSetting.h"
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case pairs a stored text with the value load must return for it; a null `stored` leaves the
// key unset, so that case tests the default.
struct StoredCase {
    const char* name;
    const char* stored;   // nullptr: nothing stored
    bool on;
};

class StoredReconnect : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredReconnect, LoadsWhatIsStoredAndOnOtherwise)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    // Only a non-null text is written, under ReconnectSetting::Key and as a string, the way an INI
    // file holds it.
    if (GetParam().stored)
        settings.setValue(QLatin1String(ReconnectSetting::Key), QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(ReconnectSetting::load(settings), GetParam().on);
}

// On is expected both when nothing is stored and for text that is neither form ("perhaps"); off
// comes only from "false" and "0".
INSTANTIATE_TEST_SUITE_P(Settings, StoredReconnect,
                         ::testing::Values(StoredCase{"Nothing", nullptr, true}, StoredCase{"True", "true", true},
                                           StoredCase{"False", "false", false}, StoredCase{"Zero", "0", false},
                                           StoredCase{"Garbled", "perhaps", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReconnectSetting, SavedChoiceLoadsBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    for (bool on : {false, true}) {
        {
            QSettings settings(file, QSettings::IniFormat);
            ReconnectSetting::save(settings, on);
        }
        QSettings again(file, QSettings::IniFormat);
        EXPECT_EQ(ReconnectSetting::load(again), on);
    }
}
}
