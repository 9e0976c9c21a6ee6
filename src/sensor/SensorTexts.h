#pragma once
#include <QString>

// Texts of the sensor-memory page.
namespace SensorText {

// The show-IoR switch of the current sensor and the alarm captions it sets
// (each caption is one string whose runs of blanks place its words over the
// input boxes).
inline const QString ShowIoRStatus = QStringLiteral("Show IoR on LCD");
inline const QString ShowConcStatus = QStringLiteral("Show Conc on LCD");
inline const QString DoutIoRCaption = QStringLiteral(
    "Lowest IoR@20                               RIU                                                           Highest IoR@20                              RIU");
inline const QString DoutConcCaption = QStringLiteral(
    "Lowest Concentration                      %                                                            Highest Concentration                     %");
inline const QString DoutRangeIoR = QStringLiteral("Alarm outside IoR@20 range");
inline const QString DoutRangeConc = QStringLiteral("Alarm outside concentration range");

}
