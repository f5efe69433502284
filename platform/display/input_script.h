// input_script.h - timed input for a run: one event a line, played at a
// time given in milliseconds of platform time since the start of the run.
//
//   500 key SPACE          a key pressed and released
//   520 key ALT+F4         a combination: modifiers held around the key
//   530 down SHIFT         a key held ...
//   540 up SHIFT           ... and let go
//   800 move 400 300       the pointer moved
//   900 click left 400 300 a button pressed and released at a point
//   910 down right 10 10   a button held (up ... lets it go)
//  1200 type secret        the text after "type " typed as key presses
//
// '#' starts a comment; blank lines are ignored.
#pragma once

#include "win16.h"

#include <cstdint>
#include <string>
#include <vector>

namespace w16::display {

struct TimedInput {
    enum class Kind { Key, KeyDown, KeyUp, Move, Click, ButtonDown, ButtonUp, Type };
    std::uint64_t at = 0;        // ms since the start of the run
    Kind kind = Kind::Key;
    std::vector<UINT> keys;      // Key: modifiers first, the key last; KeyDown/Up: one key
    int button = 0;              // 0 left, 1 right, 2 middle
    int x = 0, y = 0;
    std::string text;
    int line = 0;                // where it came from, for messages
};

// The virtual-key code of a key name (letters, digits, F1-F12, RETURN,
// ESCAPE, TAB, SPACE, SHIFT, ALT/MENU, CONTROL, the arrows, ...), without
// regard to case; 0 when the name is unknown.
UINT KeyByName(const std::string& name);

// Reads the events from text; on an error returns false and says which
// line is wrong and why in `error` ("<name>:<line>: ..."). Events come out
// in time order, lines of the same time in the order of the file.
bool ParseInputScript(const std::string& text, const std::string& name,
                      std::vector<TimedInput>& events, std::string& error);
bool LoadInputScript(const std::string& path, std::vector<TimedInput>& events, std::string& error);

// Plays one event through the system's input calls.
void PlayTimedInput(const TimedInput& event);

}  // namespace w16::display
