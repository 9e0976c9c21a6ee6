#pragma once
#include "core/CoreTexts.h"
#include "core/MainTabs.h"
#include <QString>

// Texts of the main window shell, in one place.
namespace AppText {

// The File menu's switch of the protocol trace.
inline const QString ProtocolTraceMenu = QStringLiteral("Protocol &Trace");
inline const QString ProtocolTraceTip =
    QStringLiteral("Record every exchange with the box in 410-link-trace.txt in the data directory");

inline QString windowTitle(const QString& programName, const QString& version)
{
    return programName + QStringLiteral(", Version ") + version;
}

inline const QString HelpTitle = QStringLiteral("410-link Help");
inline const QString OptionsMenu = QStringLiteral("O&ptions");
inline const QString ReconnectAction = QStringLiteral("&Reconnect Automatically");
inline const QString ReconnectTip = QStringLiteral(
    "When the link is lost (adapter pulled, box switched off), open it again by itself "
    "as soon as the box is back, keeping the graph and the logging run");

// The support text of the Help box: product, version, where support comes from.
inline QString helpText(const QString& programName, const QString& version, const QString& crlf)
{
    return programName + QStringLiteral(" Version ") + version + crlf
        + QStringLiteral("Software for commissioning, calibrating and logging the RX-410 liquid "
                         "concentration measurement system.")
        + crlf + crlf
        + QStringLiteral("For support, please contact the service department of the supplier "
                         "of your RX-410 system, and quote the program version above.");
}

inline QString unsavedText(const QString& crlf) { return CoreText::unsavedLeaveText(crlf); }

inline const QString ExitUnsavedText = QStringLiteral(
    "You have unsaved sensor calibration changes, are you sure you wish to exit 410-link?");

}

// Names and titles of the main tab strip's pages.
namespace MainTab {
struct PageName {
    const char* objectName;
    const char* title;
};
inline constexpr PageName Pages[Count] = {
    {"tabConnection", "Connection"},
    {"tabGraph", "Data Graph"},
    {"tabLogging", "Data Logging"},
    {"tabCalibration", "Sensor Calibration"},
    {"tabTIR", "TIR Diagnostics"},
};
}
