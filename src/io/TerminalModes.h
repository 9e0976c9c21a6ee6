#pragma once
#include <array>

// The two digital terminals of the box and the modes a sensor gives them.
namespace Terminal {
inline constexpr std::array<int, 2> All{19, 20};
constexpr bool valid(int t) { return t == 19 || t == 20; }
constexpr int index(int t) { return t == 20 ? 1 : 0; }
}

namespace TerminalMode {
constexpr int None = 0;
constexpr int RangeAlarm = 2;     // alarm outside the window
constexpr int ProblemAlarm = 3;   // alarm on a sensor problem
constexpr int BothAlarms = 4;
constexpr int RemoteRezero = 5;
constexpr int RemoteRetitrate = 6;
}

// Modes 1 to 4 drive the terminal (outputs), 5 and above read it (inputs).
enum class TerminalKind { None, Output, Input };
TerminalKind kindOf(int mode);

// The four tick boxes of one terminal.
struct TerminalTicks {
    bool range = false;       // chkDoutRange
    bool prob = false;        // chkDoutProb
    bool rezero = false;      // Autorezero
    bool retitrate = false;   // AutoTitrate

    bool output() const { return range || prob; }
    bool input() const { return rezero || retitrate; }
    bool operator==(const TerminalTicks& o) const
    {
        return range == o.range && prob == o.prob && rezero == o.rezero && retitrate == o.retitrate;
    }
};

// The mode the boxes give (inputs take precedence over outputs).
int modeOf(const TerminalTicks& ticks);
// The boxes a saved mode ticks; a mode of no known function ticks none.
TerminalTicks ticksOf(int mode);

// Which of a terminal's controls take input. An output excludes the inputs
// on that terminal for this sensor, an input excludes the outputs and the
// other input; the window boxes need the range alarm, the delay an alarm.
struct TerminalEnables {
    bool range = false, prob = false;
    bool limitsCaption = false;   // lblDoutConcs
    bool low = false, high = false;
    bool delayCaption = false, delay = false;
    bool rezero = false, retitrate = false;
};
TerminalEnables enablesOf(const TerminalTicks& ticks, bool editable);
