/*
 * Collects the fixed texts of the main window shell: menu entries and tips, the title and labels
 * of the publishing dialog, the help and first-steps texts, and the object-name/title pairs of the
 * main tab strip. Texts that depend on the program name, the version or the line break are
 * functions; the rest are inline constants. The line break comes in as crlf, so each caller picks
 * the separator its target widget expects.
 */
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

// For example, windowTitle("P", "V") gives "P, Version V".
inline QString windowTitle(const QString& programName, const QString& version)
{
    return programName + QStringLiteral(", Version ") + version;
}

inline const QString HelpTitle = QStringLiteral("410-link Help");
inline const QString OptionsMenu = QStringLiteral("O&ptions");
inline const QString BoxNotAnswering = QStringLiteral("The box is not answering");
inline const QString ReconnectAction = QStringLiteral("&Reconnect Automatically");
inline const QString ReconnectTip = QStringLiteral(
    "When the link is lost (adapter pulled, box switched off), open it again by itself "
    "as soon as the box is back, keeping the graph and the logging run");

// Options > Publish to MQTT...
inline const QString PublishAction = QStringLiteral("Publish to &MQTT...");
inline const QString PublishTip = QStringLiteral(
    "Send every logged reading to an MQTT broker, as 410-log does: the plant's dashboards get them live");
inline const QString PublishTitle = QStringLiteral("Publish to MQTT");
inline const QString PublishEnabled = QStringLiteral("&Publish every logged reading");
inline const QString PublishBroker = QStringLiteral("&Broker:");
inline const QString PublishBoxId = QStringLiteral("Box &id:");
inline const QString PublishCaFile = QStringLiteral("C&A file (TLS):");
inline const QString PublishCredentials = QStringLiteral("&Credentials file:");
inline const QString PublishQueue = QStringLiteral("&Queue while away:");
inline const QString PublishTopics = QStringLiteral(
    "Readings go to rx410/<box id>/P<port> (one JSON message per logged reading, QoS 1, retained) "
    "while a logging run is on; rx410/<box id>/status says online or offline and the state of the link. "
    "The password is read from the credentials file, never kept here.");

// The support text of the Help box: product, version, where support comes from.
inline QString helpText(const QString& programName, const QString& version, const QString& crlf)
{
    // Two crlf after the description leave a blank line before the support paragraph. No separator
    // follows the last sentence.
    return programName + QStringLiteral(" Version ") + version + crlf
        + QStringLiteral("Software for commissioning, calibrating and logging the RX-410 liquid "
                         "concentration measurement system.")
        + crlf + crlf
        + QStringLiteral("For support, please contact the service department of the supplier "
                         "of your RX-410 system, and quote the program version above.");
}

// The Help menu's first steps: the key tasks, where expert mode is switched
// on and what each level adds to the ones below it.
inline const QString GettingStartedMenu = QStringLiteral("&Getting Started");
inline const QString GettingStartedTitle = QStringLiteral("410-link: Getting Started");
// Joins a fixed list of lines, putting crlf after each, then cuts the last crlf. Each empty
// QString entry becomes a blank line between paragraphs. The four level lines have no blanks
// between them, so they follow the expert mode paragraph directly.
inline QString gettingStartedText(const QString& crlf)
{
    const QString lines[] = {
        QStringLiteral("Open the link: on the Connection tab choose the serial port of the KXU box and press "
                       "Open, or press Find Box to try COM1 to COM12 in turn. When the box answers, the "
                       "Data Graph and Data Logging tabs appear."),
        QString(),
        QStringLiteral("Graph: the Data Graph tab plots the live readings of each sensor port, with "
                       "statistics; the plot can be paused, saved or copied as a picture."),
        QString(),
        QStringLiteral("Log: the Data Logging tab writes the readings to a CSV file at the interval you "
                       "choose; Load Saved Data on the Connection tab shows a log again."),
        QString(),
        QStringLiteral("Sensor memory and TIR: without expert mode the Connection tab loads a sensor's "
                       "memory and saves it back to the same sensor, and Show TIR Diagnostics opens the "
                       "TIR tab (the light curve of each sensor)."),
        QString(),
        QStringLiteral("Expert mode: in Help > About 410-link type the access code of your level (given "
                       "by your supplier) and press Enable Expert Mode; a wrong or empty code turns "
                       "expert mode off. Each level adds to the ones below it:"),
        QStringLiteral("Level 1: the Sensor Calibration tab: sensor memory with the settings grid, "
                       "chemical and factory calibration, the multi-sensor page and the Digital I/O "
                       "terminals; the temperature-compensation wizard; Sensor Temp, PixelPos and IoR "
                       "on the graph."),
        QStringLiteral("Level 2: Initialize a sensor, the re-zero reference (DI Water, Get from Sensor), "
                       "the slope adjustment, more rows of the settings grid, all four coefficients in "
                       "the compensation wizard, and forcing the analog and digital outputs (firmware "
                       "311 and newer)."),
        QStringLiteral("Level 3: automatic re-zero and titration on terminals 19 and 20, the TIR intensity "
                       "test, changing the sensor number; a sensor file keeps its own serial number."),
        QStringLiteral("Level 4: TIR logging (one port or all), the sensor head's manufacturing rows and "
                       "the IOR time delay in the settings grid."),
    };
    QString text;
    for (const QString& line : lines)
        text += line + crlf;
    // Removes exactly one trailing separator: with crlf "\r\n" that is two characters, and with
    // "\n" it is one.
    return text.left(text.size() - crlf.size());
}

// Forwards to the core text, so the shell shows the same unsaved-changes wording as the core.
inline QString unsavedText(const QString& crlf) { return CoreText::unsavedLeaveText(crlf); }

inline const QString ExitUnsavedText = QStringLiteral(
    "You have unsaved sensor calibration changes, are you sure you wish to exit 410-link?");

}

// Names and titles of the main tab strip's pages.
namespace MainTab {
// Plain char pointers let Pages be a constexpr array. objectName is the page widget's object name,
// and title is the text shown on the tab.
struct PageName {
    const char* objectName;
    const char* title;
};
// Sized by MainTab::Count. With fewer initialisers than Count, the remaining entries would hold
// null pointers; with more, this would not compile.
inline constexpr PageName Pages[Count] = {
    {"tabConnection", "Connection"},
    {"tabGraph", "Data Graph"},
    {"tabLogging", "Data Logging"},
    {"tabCalibration", "Sensor Calibration"},
    {"tabTIR", "TIR Diagnostics"},
};
}
