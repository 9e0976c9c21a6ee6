/*
 * Holds every user-visible string of the Digital I/O page and the analog-output override in one
 * namespace, as inline constants and small formatting functions. The functions fill numbered
 * placeholders with terminal, port, mode or count values through chained arg calls. Callers pass
 * crlf to choose their own line break. The texts cover captions, log lines, conflict and
 * confirmation questions, clearing reports and the terminal table.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Texts of the digital I/O page and the analog-output override.
namespace IOText {

// Frames and controls of one terminal (19 or 20)
inline QString outputFrame(int t) { return QStringLiteral("Digital Output Settings for Terminal %1").arg(t); }
inline QString inputFrame(int t) { return QStringLiteral("Digital Input Settings for Terminal %1").arg(t); }
inline const QString DoutProb = QStringLiteral("Alarm on sensor problem (bubbles, window fouling, etc)");
inline const QString DoutDelay = QStringLiteral("Number cycles to delay Alarm");
inline QString autorezero(int t) { return QStringLiteral("Enable Remote-Rezero for T%1").arg(t); }
inline QString autoTitrate(int t) { return QStringLiteral("Enable Remote-Retitrate for T%1").arg(t); }

// Mixing system
inline const QString MixingFrame = QStringLiteral("Mixing System Settings");
inline const QString MixingBack = QStringLiteral("Use P1 sensor as background (e.g. slurry)");
inline const QString MixingOption1 = QStringLiteral("Option 1: Use P2 sensor as spike chemical");
inline const QString MixingOption2 =
    QStringLiteral("Option 2: Use information below for spike chemical (assumes unchanging)");
inline const QString MixingIoRDefault = QStringLiteral("1.35356");
inline const QString MixingConcDefault = QStringLiteral("31.00");
inline const QString MixingCaption = QStringLiteral(
    "Index of Refraction                         RIU    Concentration                                 %");
inline const QString MixingNote = QStringLiteral("Mixing System can only be enabled for Sensors on P3 and P4");

// Lines of the memory status log
inline const QString EnabledRange = QStringLiteral("Enabled Range Alarm on ");
inline const QString DisabledRange = QStringLiteral("Disabled Range Alarm");
inline const QString EnabledProblem = QStringLiteral("Enabled Problem Alarm on ");
inline const QString DisabledProblem = QStringLiteral("Disabled Problem Alarm");
inline const QString EnabledRezero = QStringLiteral("Enabled Remote-Rezero on ");
inline const QString DisabledRezero = QStringLiteral("Disabled Remote-Rezero");
inline const QString EnabledRetitrate = QStringLiteral("Enabled Remote-Retitrate on ");
inline const QString DisabledRetitrate = QStringLiteral("Disabled Remote-Retitrate");
inline QString pin(int t) { return QStringLiteral("Pin %1").arg(t); }
inline const QString EnabledMixing = QStringLiteral("Enabled Mixing System");
inline const QString DisabledMixing = QStringLiteral("Disabled Mixing System");
inline const QString UseP2 = QStringLiteral("Use P2 for Mixing");
inline const QString DontUseP2 = QStringLiteral("Don't use P2 for Mixing");

// Digital inputs need the box's hardware set up for them
inline const QString HardwareQuestion = QStringLiteral("Has the KXU hardware been configured to accept digital inputs?");
inline const QString ConfigureHardware = QStringLiteral("Please configure hardware before using this feature.");

// A terminal wanted one way that other sensors use the other way
inline const QString ConflictTitle = QStringLiteral("I/O Conflict");
inline const QString Output = QStringLiteral("output");
inline const QString Input = QStringLiteral("input");
// `ports`: the other sensors that use terminal t the other way.
inline QString conflict(int t, bool wantOutput, int port, const std::vector<int>& ports, const QString& crlf)
{
    QString text = QStringLiteral("Digital IO Conflict: Cannot assign pin %1 as an ").arg(t)
        + (wantOutput ? Output : Input) + crlf + QStringLiteral(" for sensor %1. Pin assigned as ").arg(port)
        + (wantOutput ? QStringLiteral("input for sensor(s)") : QStringLiteral("output for sensor(s)"));
    // The first port gets a space and each later one " and ", so three ports read "1 and 2 and 4".
    for (size_t k = 0; k < ports.size(); ++k)
        text += (k == 0 ? QStringLiteral(" ") : QStringLiteral(" and ")) + QString::number(ports[k]);
    return text;
}
inline QString clearQuestion(int t)
{
    return QStringLiteral("Would you like to clear all current IO Configurations for Pin %1?").arg(t);
}
inline const QString ClearingIOConfigs = QStringLiteral("Clearing IO Configs");
// Counts are not pluralised; 0 gives "0 Sensor IO Config(s) Cleared".
inline QString cleared(int count) { return QString::number(count) + QStringLiteral(" Sensor IO Config(s) Cleared"); }

// The clearing ends by reloading the requesting sensor: its unsaved edits
// are asked about first.
inline QString unsavedBeforeClearing(int port, const QString& crlf)
{
    return QStringLiteral("The record of Sensor #%1 holds changes that are not saved!").arg(port) + crlf
        + QStringLiteral("The clearing reloads it from the sensor when it ends.") + crlf + crlf
        + QStringLiteral("Do you want to save changes now?");
}

// What the clearing did with each sensor (log lines and the page's report)
inline QString clearedOn(int t, int port) { return QStringLiteral("Pin %1 cleared on Sensor #%2").arg(t).arg(port); }
inline QString notClearedOn(int t, int port)
{
    return QStringLiteral("Pin %1 NOT cleared on Sensor #%2").arg(t).arg(port);
}
inline QString skipped(int port) { return QStringLiteral("Sensor #%1 not loaded: skipped").arg(port); }
inline const QString LinkBusy = QStringLiteral("Link busy: another exchange is running, nothing was cleared");
// (20, 2, 1, 3) gives "Clearing pin 20: Sensor #2 (1 of 3)"; each arg fills the lowest placeholder
// still open.
inline QString clearingStep(int t, int port, int index, int count)
{
    return QStringLiteral("Clearing pin %1: Sensor #%2 (%3 of %4)").arg(t).arg(port).arg(index).arg(count);
}
inline QString clearingTitle(int t, int port)
{
    return QStringLiteral("Last clearing of pin %1 (asked for by Sensor #%2):").arg(t).arg(port);
}
inline const QString ClearingNone = QStringLiteral("no other sensor used the pin");
inline QString pinFree(int t, int port)
{
    return QStringLiteral("Pin %1 is now used by no other sensor: tick its box again to use it for Sensor #%2.")
        .arg(t)
        .arg(port);
}
// The port fills %1 first, so the backup text lands in %2.
inline QString reportCleared(int port, const QString& backup)
{
    return QStringLiteral("Sensor #%1: cleared and verified; backup %2").arg(port).arg(backup);
}
inline QString reportNotLoaded(int port, const QString& why)
{
    return QStringLiteral("Sensor #%1: not loaded (%2), skipped").arg(port).arg(why);
}
inline QString reportNotWritten(int port, const QString& why)
{
    return QStringLiteral("Sensor #%1: NOT cleared: %2").arg(port).arg(why);
}

// Terminal modes as the page names them
inline QString modeMeaning(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("no function");
    case 2: return QStringLiteral("alarm outside the window");
    case 3: return QStringLiteral("alarm on sensor problem");
    case 4: return QStringLiteral("both alarms");
    case 5: return QStringLiteral("remote rezero");
    case 6: return QStringLiteral("remote retitrate");
    default: return QStringLiteral("not a known function");
    }
}
// Mode 0 shows as "-", and mode 5 as "5: remote rezero".
inline QString modeCell(int mode)
{
    return mode == 0 ? QStringLiteral("-") : QStringLiteral("%1: %2").arg(mode).arg(modeMeaning(mode));
}
// (19, 3) gives "Terminal 19 in this record: mode 3, alarm on sensor problem".
inline QString recordMode(int t, int mode)
{
    return QStringLiteral("Terminal %1 in this record: mode %2, %3").arg(t).arg(mode).arg(modeMeaning(mode));
}
// Put before the name of a control that both terminals have.
inline QString terminalPrefix(int t) { return QStringLiteral("Terminal %1: ").arg(t); }
inline const QString TableFrame = QStringLiteral("Terminals of all sensors (as the box reports them)");
inline QString terminalColumn(int t) { return QStringLiteral("Terminal %1").arg(t); }
inline QString portRow(int port) { return QStringLiteral("P%1").arg(port); }
// The longest row header; the page sizes the table's header column from selectedPort(4).
inline QString selectedPort(int port) { return QStringLiteral("P%1 (selected)").arg(port); }
inline QString loadFirst(int port)
{
    return QStringLiteral("Load Memory of Sensor #%1 to edit its terminals and mixing system.").arg(port);
}

// Analog-output override
inline const QString OverrideFrame = QStringLiteral("Analog and Digital Output Override");
inline const QString OverrideHigh = QStringLiteral("Force all AOs and DOs High (20mA, 5V)");
inline const QString OverrideLow = QStringLiteral("Force all AOs and DOs Low (4ma, 0V)");
inline const QString OverrideOff = QStringLiteral("Return AOs and DOs to normal operation");
inline const QString OverrideNote =
    QStringLiteral("NOTE: Analog Outputs and Digital Outputs are currently in Override Mode");
// Leaving normal operation is confirmed; switching between high and low
// while the outputs are forced is not.
inline const QString OverrideQuestionTitle = QStringLiteral("Force analog and digital outputs");
// high picks 20 mA and 5 V; otherwise 4 mA and 0 V. The Off button's caption is quoted so the
// message names the button exactly.
inline QString overrideQuestion(bool high, const QString& crlf)
{
    return QStringLiteral("This forces every 4-20 mA analog output of the box to %1 and every digital output to %2, "
                          "whatever the sensors read.")
               .arg(high ? QStringLiteral("20 mA") : QStringLiteral("4 mA"))
               .arg(high ? QStringLiteral("5 V") : QStringLiteral("0 V"))
        + crlf + crlf
        + QStringLiteral("Equipment driven by these outputs acts on them until \"%1\" is pressed.").arg(OverrideOff)
        + crlf + crlf + QStringLiteral("Force the outputs now?");
}
// Outputs left forced when the link closes, the program ends or the line is lost
inline const QString OverrideNoteUncertain = QStringLiteral(
    "NOTE: Analog Outputs and Digital Outputs may still be in Override Mode (the link to the box was lost)");
inline const QString ReturnTitle = QStringLiteral("Analog and digital outputs forced");
inline QString returnQuestion(const QString& crlf)
{
    return QStringLiteral("The analog and digital outputs of the box are forced (Override Mode).") + crlf
        + QStringLiteral("Equipment driven by them acts on the forced levels until they are returned.") + crlf + crlf
        + QStringLiteral("Return AOs and DOs to normal operation now?");
}
inline const QString ReturnNotConfirmed =
    QStringLiteral("The box did not confirm the return to normal operation: its analog and digital outputs may "
                   "still be forced.");
// Embeds the Off button's caption through arg when the constant is initialised.
inline const QString ReturnNotSent = QStringLiteral("\"%1\" was not sent: the link to the box is closed. Its "
                                                    "analog and digital outputs may still be forced.")
                                         .arg(OverrideOff);
// Ends by naming the Off button, quoted as it appears.
inline QString lostWhileForced(const QString& crlf)
{
    return QStringLiteral("The link to the box was lost while its analog and digital outputs were forced: they may "
                          "still be forced.")
        + crlf + crlf + QStringLiteral("Press \"%1\" when the link is back.").arg(OverrideOff);
}
inline const QString OverrideFailed =
    QStringLiteral("Unable to Override AOs.  Possible causes: Com Error, Incompatible (<V3.1.1) firmware");

}
