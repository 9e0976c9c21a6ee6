#pragma once
#include <QString>
#include <QStringList>

// Which service control of the main window belongs to which expert level.
// A control is available at its level and above (and, where a firmware
// version is given, only with that firmware or newer); below it is withdrawn.
// Controls are found by objectName, so one that is added to the window later
// follows this table without further code.
struct ExpertControl {
    const char* name;
    int level;
    int minFirmware;   // 0: any firmware
};

namespace ExpertLevels {
constexpr int Off = 0;
constexpr int Max = 4;
constexpr int OverrideFirmware = 311;

inline constexpr ExpertControl Controls[] = {
    {"Expert_FactoryCal", 1, 0},
    {"Frame22", 1, 0},
    {"SuperCalFactory", 1, 0},
    {"FindTempComp", 1, 0},
    {"DIWaterRef", 2, 0},
    {"GetRef", 2, 0},
    {"Initialize", 2, 0},
    {"frm_SlopeOffset", 2, 0},
    {"RezeroRefTxt", 2, 0},
    {"OverrideAOsHigh", 2, OverrideFirmware},
    {"OverrideAOsLow", 2, OverrideFirmware},
    {"OverrideAOsOff", 2, OverrideFirmware},
    {"Autorezero19", 3, 0},
    {"Autorezero20", 3, 0},
    {"AutoTitrate19", 3, 0},
    {"AutoTitrate20", 3, 0},
    {"btn_IntensityTest", 3, 0},
    {"btn_LogTIR", 4, 0},
    {"btn_LogAllTIR", 4, 0},
};

inline bool available(const ExpertControl& c, int level, int firmware)
{
    return level >= c.level && firmware >= c.minFirmware;
}

// From level 3 on, the factory calibration frame carries this title.
inline constexpr const char* FactoryCalFrame = "Expert_FactoryCal";
inline constexpr int FactoryCalTitleLevel = 3;
inline const QString FactoryCalTitle =
    QStringLiteral("Factory Calibration: Pixel Position to Index of Refraction");

// TabWhichData has six tabs from level 1 on; these are the titles of the last three.
inline QStringList extraDataTabTitles()
{
    return {QStringLiteral("Sensor Temp"), QStringLiteral("PixelPos"), QStringLiteral("IoR")};
}
constexpr int BasicDataTabs = 3;

inline QString modeLabel(int level)
{
    return level < 1 ? QStringLiteral("Expert Mode is currently OFF")
                     : QStringLiteral("Expert Mode is currently ON");
}
inline QString buttonCaption(int level)
{
    return level < 1 ? QStringLiteral("Enable Expert Mode") : QStringLiteral("Turn Off Expert Mode");
}
}
