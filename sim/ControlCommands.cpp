/*
 * Parses and carries out one operator control line against a KxuBox. runControl trims the line,
 * lowercases the first word and dispatches on it. Fault kind names go to addFault, which builds a
 * Fault and arms it in the box's FaultPlan. format, ramp, cycle and fluid change a port's sensor
 * or fluid through their helpers, while plug, unplug, air, liquid, wrongid and firmware act on the
 * box directly. Line events are not carried out here: they are flagged in the returned
 * ControlResult for the caller to act on.
 */
#include "ControlCommands.h"
#include "KxuBox.h"
#include <QStringList>

namespace {
// Bounds in °C for fluid temperatures, shared by ramp, cycle and fluid temp=.
constexpr double MinFluidTemp = -10, MaxFluidTemp = 100;
// Longest ramp length or cycle period in minutes: one week, 7*24*60 = 10080.
constexpr double MaxProgramMinutes = 7 * 24 * 60;

// Plain results with no line event; callers set the event flags on the returned value.
ControlResult fail(const QString& text) { return {false, text}; }
ControlResult done(const QString& text) { return {true, text}; }

// Accepts a port as "P2", "p2" or "2": a leading P in either case is dropped before the number is
// read. Fails on non-numbers and on ports outside 1..KxuBox::Ports, and port may already be
// written when it fails.
bool parsePort(const QString& word, int& port)
{
    bool ok = false;
    QString w = word;
    if (w.startsWith(QLatin1Char('P'), Qt::CaseInsensitive))
        w = w.mid(1);
    port = w.toInt(&ok);
    return ok && port >= 1 && port <= KxuBox::Ports;
}

// Arguments of a fault line after its kind: [MS] (late only) [N|always]
// [cmd=C]; a write fault: P [N|always] [at=POS] (write-alter only).
ControlResult addFault(KxuBox& box, FaultKind kind, const QStringList& args)
{
    // Nothing is armed until every argument has passed, and fields not set here keep Fault's
    // defaults. Example: "late 2000 3 cmd=20" gives lateMs 2000, count 3 and command 20;
    // "write-alter P2 at=10" gives port 2 and alterAt 10.
    Fault f;
    f.kind = kind;
    const bool write = FaultPlan::isWriteFault(kind);
    const QString name = FaultPlan::kindName(kind);
    int i = 0;
    bool ok = false;
    // Write faults take their port as the first argument, so i moves past it before the option
    // loop.
    if (write) {
        if (args.isEmpty() || !parsePort(args[0], f.port))
            return fail(QStringLiteral("%1: which port (1..4)?").arg(name));
        ++i;
        // write-alter gets its default byte position up front so that a later at= overrides it.
        if (kind == FaultKind::WriteAlter)
            f.alterAt = FaultPlan::DefaultAlterAt;
    }
    // Only late reads a leading bare number as its delay; a number after that, or the first number
    // for any other kind, is the count. A leading word with '=' is left for the loop.
    if (kind == FaultKind::LateReply && i < args.size() && !args[i].contains(QLatin1Char('='))) {
        f.lateMs = args[i].toInt(&ok);
        if (!ok || f.lateMs <= 0)
            return fail(QStringLiteral("late: the delay must be a number of milliseconds"));
        ++i;
    }
    // Options may come in any order, and a repeated option overrides the earlier one.
    for (; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("always")) {
            // A count of 0 never runs out, because FaultPlan only decrements and removes faults
            // whose count is positive.
            f.count = 0;
        } else if (!write && a.startsWith(QLatin1String("cmd="))) {
            // cmd= is only taken for reply faults; on a write fault it falls through to the count
            // branch and fails there.
            f.command = a.mid(4).toInt(&ok);
            if (!ok || f.command < 0 || f.command > 255)
                return fail(QStringLiteral("cmd= needs a command value 0..255"));
        } else if (kind == FaultKind::WriteAlter && a.startsWith(QLatin1String("at="))) {
            // at= is a 1-based image byte, bounded by the buffer size.
            f.alterAt = a.mid(3).toInt(&ok);
            if (!ok || f.alterAt < 1 || f.alterAt > ByteBuffer::Size)
                return fail(QStringLiteral("at= needs an image byte 1..%1").arg(ByteBuffer::Size));
        } else {
            // Anything else must be a positive count; the error text lists only the options this
            // kind accepts.
            f.count = a.toInt(&ok);
            if (!ok || f.count < 1)
                return fail(QStringLiteral("%1: expected a count, 'always'%2, not '%3'")
                                .arg(name,
                                     write ? (kind == FaultKind::WriteAlter ? QStringLiteral(" or at=POS") : QString())
                                           : QStringLiteral(" or cmd=N"),
                                     a));
        }
    }
    // The confirmation quotes the last line of the plan's description.
    box.faults().add(f);
    return done(QStringLiteral("fault armed: %1").arg(box.faults().describe().last()));
}

// ramp P FROM TO MINUTES and cycle P LOW HIGH MINUTES.
ControlResult programCommand(KxuBox& box, bool ramp, QStringList args)
{
    // After parsing, v[0] and v[1] are the two temperatures and v[2] is the length in minutes.
    const QString usage = ramp ? QStringLiteral("ramp P FROM TO MINUTES") : QStringLiteral("cycle P LOW HIGH MINUTES");
    int port = 0;
    if (args.size() != 4 || !parsePort(args[0], port))
        return fail(usage);
    double v[3];
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        v[k] = args[k + 1].toDouble(&ok);
        if (!ok)
            return fail(usage);
    }
    // Both temperatures must lie within MinFluidTemp..MaxFluidTemp, and the length must be above 0
    // and at most a week.
    for (int k = 0; k < 2; ++k)
        if (v[k] < MinFluidTemp || v[k] > MaxFluidTemp)
            return fail(QStringLiteral("%1: temperatures %2..%3 °C").arg(usage).arg(MinFluidTemp).arg(MaxFluidTemp));
    if (v[2] <= 0 || v[2] > MaxProgramMinutes)
        return fail(QStringLiteral("%1: minutes above 0, at most %2").arg(usage).arg(MaxProgramMinutes));
    // A ramp may fall, rise or stay flat, but a cycle needs LOW strictly below HIGH.
    if (!ramp && v[0] >= v[1])
        return fail(QStringLiteral("%1: LOW below HIGH").arg(usage));
    // The models are given the length times 60: 90 minutes is passed as 5400.
    FluidModel& fluid = box.fluid(port);
    if (ramp)
        fluid.startRamp(v[0], v[1], v[2] * 60);
    else
        fluid.startCycle(v[0], v[1], v[2] * 60);
    return done(QStringLiteral("P%1 fluid: %2, composition held").arg(port).arg(fluid.programText()));
}

// format P 101|201: the sensor's memory is in a layout of another format.
ControlResult formatCommand(KxuBox& box, const QStringList& args)
{
    // Exactly two words are accepted, a port and a code, and the code must be 101 or 201.
    int port = 0;
    if (args.size() != 2 || !parsePort(args[0], port))
        return fail(QStringLiteral("format P 101|201"));
    bool ok = false;
    const int code = args[1].toInt(&ok);
    if (!ok || (code != 101 && code != 201))
        return fail(QStringLiteral("format: the code is 101 or 201, not '%1'").arg(args[1]));
    // The sensor check comes first so that an empty port gets its own message; a false from
    // setFormatCode is reported as a new head with no calibration.
    if (!box.hasSensor(port))
        return fail(QStringLiteral("P%1 has no sensor").arg(port));
    if (!box.setFormatCode(port, code))
        return fail(QStringLiteral("P%1 holds a new head; its memory has no calibration to keep").arg(port));
    return done(QStringLiteral("P%1: memory in format %2").arg(port).arg(code));
}

ControlResult fluidCommand(KxuBox& box, int port, const QStringList& args)
{
    // Each key=value word is applied as soon as it checks out, so a bad word after a good one
    // fails with the earlier setting already made. A word without '=' gives indexOf -1, which
    // makes key and value both the whole word, so it fails as an unknown key or a bad value. With
    // no words, the command only reports the current fluid.
    FluidModel& fluid = box.fluid(port);
    for (const QString& a : args) {
        const int eq = a.indexOf(QLatin1Char('='));
        const QString key = a.left(eq);
        const QString value = a.mid(eq + 1);
        bool ok = false;
        if (key == QLatin1String("conc")) {
            const double c = value.toDouble(&ok);
            if (!ok || c < 0 || c > 100)
                return fail(QStringLiteral("conc= needs a concentration 0..100 %"));
            fluid.setConcentration(c);
        } else if (key == QLatin1String("temp")) {
            const double t = value.toDouble(&ok);
            if (!ok || t < MinFluidTemp || t > MaxFluidTemp)
                return fail(QStringLiteral("temp= needs a temperature %1..%2 °C").arg(MinFluidTemp).arg(MaxFluidTemp));
            fluid.setTemperature(t);
        } else if (key == QLatin1String("drift") && (value == QLatin1String("on") || value == QLatin1String("off"))) {
            fluid.setDrift(value == QLatin1String("on"));
        } else {
            return fail(QStringLiteral("fluid: expected conc=X, temp=Y or drift=on|off, not '%1'").arg(a));
        }
    }
    // Reports the values read back from the model, each to two decimals.
    return done(QStringLiteral("P%1 fluid: %2 % at %3 °C, drift %4")
                    .arg(port)
                    .arg(fluid.concentration(), 0, 'f', 2)
                    .arg(fluid.temperature(), 0, 'f', 2)
                    .arg(fluid.drift() ? QStringLiteral("on") : QStringLiteral("off")));
}
}

ControlResult runControl(KxuBox& box, const QString& line)
{
    // Blank lines and lines starting with # succeed with empty text, so scripts may carry
    // comments.
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return done(QString());
    // Words are split on single spaces with empty parts dropped. Only the verb is lowercased;
    // arguments keep their case.
    QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.takeFirst().toLower();

    // Fault names are tried first, so "hangup-mid" is a fault kind while plain "hangup" is the
    // line event handled below.
    FaultKind kind;
    if (FaultPlan::kindFromName(verb, kind))
        return addFault(box, kind, words);

    if (verb == QLatin1String("format"))
        return formatCommand(box, words);
    if (verb == QLatin1String("ramp") || verb == QLatin1String("cycle"))
        return programCommand(box, verb == QLatin1String("ramp"), words);
    if (verb == QLatin1String("clear")) {
        box.faults().clear();
        return done(QStringLiteral("faults cleared"));
    }
    // The line is closed by whoever handles the result. A time of 0 ms is allowed and a negative
    // time is not; words after the time are ignored.
    if (verb == QLatin1String("hangup")) {
        ControlResult r = done(QStringLiteral("hanging up the line"));
        r.hangUpNow = true;
        r.lineDownMs = DefaultLineDownMs;
        if (!words.isEmpty()) {
            bool ok = false;
            r.lineDownMs = words[0].toInt(&ok);
            if (!ok || r.lineDownMs < 0)
                return fail(QStringLiteral("hangup: the time the line stays down must be milliseconds"));
        }
        return r;
    }
    // lineDownMs -1 keeps the link away until link-plug, while a given time brings it back on its
    // own. More than one argument is refused before anything is parsed.
    if (verb == QLatin1String("link-unplug")) {
        ControlResult r = done(QStringLiteral("link unplugged"));
        r.linkUnplug = true;
        r.lineDownMs = -1;
        if (words.size() > 1)
            return fail(QStringLiteral("link-unplug [MS]"));
        if (!words.isEmpty()) {
            bool ok = false;
            r.lineDownMs = words[0].toInt(&ok);
            if (!ok || r.lineDownMs < 0)
                return fail(QStringLiteral("link-unplug: the time the link stays away must be milliseconds"));
            r.text = QStringLiteral("link unplugged for %1 ms").arg(r.lineDownMs);
        }
        return r;
    }
    if (verb == QLatin1String("link-plug")) {
        if (!words.isEmpty())
            return fail(QStringLiteral("link-plug takes no arguments"));
        ControlResult r = done(QStringLiteral("link plugged in"));
        r.linkPlug = true;
        return r;
    }
    // All five of these verbs need a port first; fluid passes the remaining words on.
    if (verb == QLatin1String("unplug") || verb == QLatin1String("plug") || verb == QLatin1String("air")
        || verb == QLatin1String("liquid") || verb == QLatin1String("fluid")) {
        int port = 0;
        if (words.isEmpty() || !parsePort(words[0], port))
            return fail(QStringLiteral("%1: which port (1..4)?").arg(verb));
        if (verb == QLatin1String("fluid"))
            return fluidCommand(box, port, words.mid(1));
        if (verb == QLatin1String("unplug")) {
            box.unplug(port);
            return done(QStringLiteral("P%1: no sensor").arg(port));
        }
        if (verb == QLatin1String("plug")) {
            // The reply names the plugged sensor by its trimmed serial text.
            box.plug(port);
            return done(QStringLiteral("P%1: sensor %2").arg(port).arg(QString::fromLatin1(box.sensor(port)->serialText()).trimmed()));
        }
        // air and liquid need a fitted sensor; liquid puts the sensor back in its fluid.
        if (!box.hasSensor(port))
            return fail(QStringLiteral("P%1 has no sensor").arg(port));
        box.setInAir(port, verb == QLatin1String("air"));
        return done(QStringLiteral("P%1: sensor in %2").arg(port).arg(verb == QLatin1String("air") ? QStringLiteral("air") : QStringLiteral("the fluid")));
    }
    if (verb == QLatin1String("wrongid")) {
        // Exactly one word is accepted, on or off.
        if (words.size() != 1 || (words[0] != QLatin1String("on") && words[0] != QLatin1String("off")))
            return fail(QStringLiteral("wrongid on|off"));
        box.setWrongIdentification(words[0] == QLatin1String("on"));
        // The confirmation shows either the box's wrong identification text or the regular one.
        return done(QStringLiteral("identification: %1").arg(box.wrongIdentification() ? QString::fromLatin1(KxuBox::wrongIdentificationText()) : QStringLiteral("ZuviRizad!")));
    }
    if (verb == QLatin1String("firmware")) {
        // Any word count other than one gives an empty optional, so that case fails like an
        // unknown firmware name.
        const auto fw = words.size() == 1 ? FirmwareIdentity::parse(words[0]) : std::nullopt;
        if (!fw)
            return fail(QStringLiteral("firmware 306|330|331|340|341|short"));
        box.setFirmware(*fw);
        return done(QStringLiteral("firmware %1").arg(fw->text()));
    }
    if (verb == QLatin1String("status"))
        return done(boxStatus(box));
    if (verb == QLatin1String("help"))
        return done(controlHelp());
    if (verb == QLatin1String("quit")) {
        ControlResult r = done(QStringLiteral("bye"));
        r.quit = true;
        return r;
    }
    // The message shows the verb lowercased.
    return fail(QStringLiteral("unknown command '%1' (try: help)").arg(verb));
}

// Builds one line for firmware and identification, one line for each port from 1 to KxuBox::Ports,
// and one line for the armed faults, all joined by newlines.
QString boxStatus(const KxuBox& box)
{
    QStringList lines;
    lines << QStringLiteral("firmware %1, identification %2")
                 .arg(box.firmware().text())
                 .arg(box.wrongIdentification() ? QStringLiteral("wrong") : QStringLiteral("ZuviRizad!"));
    for (int p = 1; p <= KxuBox::Ports; ++p) {
        const SensorModel* s = box.sensor(p);
        if (!s) {
            lines << QStringLiteral("P%1: no sensor").arg(p);
            continue;
        }
        // Shows the averaged reading beside what the fluid model is set to: PP to 3 decimals,
        // IoR@20 to 6, and concentration and temperatures to 2.
        const SensorReading r = box.readings(p).averaged;
        const FluidModel& f = box.fluid(p);
        QString line = QStringLiteral("P%1: %2 %3 PP %4 IoR@20 %5 conc %6 FTemp %7 (fluid %8 % at %9 °C)")
                     .arg(p)
                     .arg(QString::fromLatin1(s->serialText()).trimmed())
                     .arg(s->inAir() ? QStringLiteral("in air") : QStringLiteral("in fluid"))
                     .arg(r.pp, 0, 'f', 3)
                     .arg(r.ior20, 0, 'f', 6)
                     .arg(r.conc, 0, 'f', 2)
                     .arg(r.ftemp, 0, 'f', 2)
                     .arg(f.concentration(), 0, 'f', 2)
                     .arg(f.temperature(), 0, 'f', 2);
        // A program is mentioned only while one is set.
        if (f.program() != FluidModel::Program::None)
            line += QStringLiteral(", ") + f.programText();
        lines << line;
    }
    const QStringList faults = box.faults().describe();
    lines << (faults.isEmpty() ? QStringLiteral("no faults armed") : QStringLiteral("faults: ") + faults.join(QStringLiteral("; ")));
    return lines.join(QLatin1Char('\n'));
}

QString controlHelp()
{
    // The %1..%3 markers are filled from FaultPlan's constants, so the help follows any change to
    // them. A % followed by a space or comma is not a marker and stays as written.
    return QStringLiteral(
        "Control commands (one a line, on standard input or the --control FIFO):\n"
        "  noreply [N|always] [cmd=C]     swallow the next N replies (default 1)\n"
        "  short [N|always] [cmd=C]       send replies one byte short\n"
        "  extra [N|always] [cmd=C]       send replies with one byte too many\n"
        "  late [MS] [N|always] [cmd=C]   send replies MS ms late (default 3500)\n"
        "  corrupt [N|always] [cmd=C]     change bytes of the replies (length kept)\n"
        "  hangup-mid [N|always] [cmd=C]  send half a reply, then hang up the line\n"
        "  write-hangup P [N|always]      the next N memory writes to port P: the line\n"
        "                                 goes down when %1 bytes of the block are in\n"
        "  write-short P [N|always]       ... %2 bytes of the block are lost on the line:\n"
        "                                 the box waits for the rest and never confirms\n"
        "  write-alter P [N|always] [at=POS]\n"
        "                                 ... confirmed with \"d\", but image byte POS is\n"
        "                                 stored changed (default %3, in FTCC1)\n"
        "  format P 101|201               the memory of port P's sensor is in a layout of\n"
        "                                 format 101 or 201 (byte 2); it measures as before\n"
        "  clear                          drop every armed fault\n"
        "  hangup [MS]                    hang up the line now; a new one comes up\n"
        "                                 after MS ms (default 500) at the same --link\n"
        "  link-unplug [MS]               the box's line vanishes as a pulled USB adapter:\n"
        "                                 the client sees a hang-up, the --link path goes;\n"
        "                                 it stays away until link-plug (or for MS ms)\n"
        "  link-plug                      a new line comes up under the same --link path,\n"
        "                                 the box as it was\n"
        "  unplug P | plug P              take the sensor off port P / put it back\n"
        "  air P | liquid P               sensor on port P in air / back in its fluid\n"
        "  fluid P [conc=X] [temp=Y] [drift=on|off]\n"
        "                                 set the fluid on port P (%, °C); a new\n"
        "                                 temperature or drift ends a ramp or cycle\n"
        "  ramp P FROM TO MINUTES         the fluid temperature on port P goes from FROM\n"
        "                                 straight to TO in MINUTES, then holds TO\n"
        "  cycle P LOW HIGH MINUTES       ... follows a sine LOW -> HIGH -> LOW every\n"
        "                                 MINUTES; while either runs the composition\n"
        "                                 holds still (for compensation data)\n"
        "  wrongid on|off                 answer command 1 as another device\n"
        "  firmware 306|330|331|340|341|short\n"
        "  status | help | quit\n"
        "cmd=C limits a fault to replies to command value C (e.g. cmd=20, cmd=137).")
        .arg(FaultPlan::WriteHangUpAfterBytes)
        .arg(FaultPlan::WriteShortLostBytes)
        .arg(FaultPlan::DefaultAlterAt);
}
