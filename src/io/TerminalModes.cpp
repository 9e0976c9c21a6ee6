/*
 * Converts between a terminal's saved mode number and its four tick boxes, and works out which of
 * its controls accept input. For modes 0 and 2 to 6, modeOf(ticksOf(m)) gives m back; enablesOf
 * looks only at the ticks and the editable flag.
 */
#include "io/TerminalModes.h"

TerminalKind kindOf(int mode)
{
    if (mode == TerminalMode::None)
        return TerminalKind::None;
    // Every nonzero mode below RemoteRezero counts as an output, including 1 and unknown values.
    // Every value from 5 up counts as an input, so kindOf(7) is Input.
    return mode >= TerminalMode::RemoteRezero ? TerminalKind::Input : TerminalKind::Output;
}

int modeOf(const TerminalTicks& t)
{
    // Input boxes are checked first, so ticks with both rezero and range set give RemoteRezero.
    if (t.rezero)
        return TerminalMode::RemoteRezero;
    if (t.retitrate)
        return TerminalMode::RemoteRetitrate;
    if (t.range)
        return t.prob ? TerminalMode::BothAlarms : TerminalMode::RangeAlarm;
    return t.prob ? TerminalMode::ProblemAlarm : TerminalMode::None;
}

TerminalTicks ticksOf(int mode)
{
    TerminalTicks t;
    t.range = mode == TerminalMode::RangeAlarm || mode == TerminalMode::BothAlarms;
    t.prob = mode == TerminalMode::ProblemAlarm || mode == TerminalMode::BothAlarms;
    t.rezero = mode == TerminalMode::RemoteRezero;
    t.retitrate = mode == TerminalMode::RemoteRetitrate;
    return t;
}

TerminalEnables enablesOf(const TerminalTicks& t, bool editable)
{
    TerminalEnables e;
    // A read-only terminal gets the default-constructed result, with every control disabled.
    if (!editable)
        return e;
    const bool outputs = !t.input();
    e.range = e.prob = e.limitsCaption = e.delayCaption = outputs;
    e.low = e.high = outputs && t.range;
    e.delay = outputs && t.output();
    // Ticking rezero disables retitrate and the output boxes but leaves rezero enabled so it can
    // be unticked.
    e.rezero = !t.output() && !t.retitrate;
    e.retitrate = !t.output() && !t.rezero;
    return e;
}
