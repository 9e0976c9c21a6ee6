#pragma once
#include <QString>

// What the whole program shares of one run: its texts, the data directory
// and the expert level.
struct ProgramState {
    QString ModelName = QStringLiteral("RX410");
    QString VersionText = QStringLiteral("4.5.1");
    QString ProgramName = QStringLiteral("410-link");
    QString CurveChoice = QStringLiteral("Chemical");   // the curve the calibration-curve window draws
    QString CrLf = QStringLiteral("\r\n");
    QString FieldSeparator = QStringLiteral(", ");   // log fields; a tab under a comma locale
    QString DataDir;                                  // the data directory
    int ExpertLevel = 0;                              // 0 = expert mode off
};
