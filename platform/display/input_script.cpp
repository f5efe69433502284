// input_script.cpp - reading and playing timed input.
#include "display/input_script.h"

#include "display/numbers.h"
#include "user/system.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

namespace w16::display {

namespace {

struct NamedKey {
    const char* name;
    UINT vk;
};

// Names must be in upper case here, because KeyByName compares them with the upper-cased input.
// Several names may share one code, as RETURN and ENTER do.
constexpr NamedKey kNamedKeys[] = {
    {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN},   {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"TAB", VK_TAB},       {"SPACE", VK_SPACE},    {"SHIFT", VK_SHIFT},   {"ALT", VK_MENU},
    {"MENU", VK_MENU},     {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},   {"UP", VK_UP},          {"DOWN", VK_DOWN},     {"BACK", VK_BACK},
    {"BACKSPACE", VK_BACK}, {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT}, {"HOME", VK_HOME},
    {"END", VK_END},       {"PRIOR", VK_PRIOR},    {"PGUP", VK_PRIOR},    {"NEXT", VK_NEXT},
    {"PGDN", VK_NEXT},     {"PAUSE", VK_PAUSE},    {"CAPITAL", VK_CAPITAL},
};

std::string Upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char above 127 can be.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

int ButtonByName(const std::string& name) {
    std::string n = Upper(name);
    if (n == "LEFT")
        return 0;
    if (n == "RIGHT")
        return 1;
    if (n == "MIDDLE")
        return 2;
    return -1;
}

// One line, without its comment; false and a reason when it cannot be read.
bool ParseLine(const std::string& line, TimedInput& ev, std::string& why) {
    std::vector<std::string> w = Words(line);
    if (w.size() < 2) {
        why = "expected '<ms> <event> ...'";
        return false;
    }
    std::uint64_t at = 0;
    // The limit is the largest 32-bit count of milliseconds, 4294967295, or about 49 days.
    if (!ParseUnsigned(w[0], UINT32_MAX, at)) {
        why = "'" + w[0] + "' is not a time in milliseconds";
        return false;
    }
    ev.at = at;
    std::string verb = Upper(w[1]);
    // Reads X and Y from words i and i + 1, which must be the last on the line, so stray words are
    // refused. For '900 click left 400 300' i is 3 and the line must have 5 words. The size is
    // tested first, which keeps the indexing in range.
    auto point = [&](std::size_t i) {
        std::int64_t x = 0, y = 0;
        if (w.size() != i + 2 || !ParseSigned(w[i], -32768, 32767, x) ||
            !ParseSigned(w[i + 1], -32768, 32767, y)) {
            why = "expected the coordinates X Y after '" + w[i - 1] + "'";
            return false;
        }
        ev.x = static_cast<int>(x);
        ev.y = static_cast<int>(y);
        return true;
    };
    // Works on the raw line, as Words would lose the number of blanks. One blank after the verb is
    // the separator and the rest is text: '1200 type  a b' with two blanks after the verb types '
    // a b'.
    if (verb == "TYPE") {
        // The text is the rest of the line after "type ", blanks included.
        std::size_t pos = line.find_first_not_of(" \t");
        pos = line.find_first_of(" \t", pos);           // end of the time
        pos = line.find_first_not_of(" \t", pos);       // the verb
        pos = line.find_first_of(" \t", pos);           // end of the verb
        if (pos == std::string::npos || pos + 1 >= line.size()) {
            why = "'type' needs the text to type";
            return false;
        }
        ev.kind = TimedInput::Kind::Type;
        ev.text = line.substr(pos + 1);
        return true;
    }
    if (verb == "MOVE") {
        ev.kind = TimedInput::Kind::Move;
        return point(2);
    }
    if (verb == "CLICK") {
        // The button is stored by the test itself; the word count comes first so that w[2] exists.
        if (w.size() < 3 || (ev.button = ButtonByName(w[2])) < 0) {
            why = "expected 'click left|right|middle X Y'";
            return false;
        }
        ev.kind = TimedInput::Kind::Click;
        return point(3);
    }
    if (verb == "KEY") {
        if (w.size() != 3) {
            why = "expected 'key NAME' or 'key MOD+NAME'";
            return false;
        }
        std::string combo = w[2];
        std::size_t start = 0;
        // Cuts the combination at each '+'. 'ALT+F4' gives 'ALT' and then 'F4', so keys holds
        // VK_MENU and VK_F1 + 3 in that order. An empty part, as in 'ALT+', is no known key and
        // fails the line.
        while (true) {
            std::size_t plus = combo.find('+', start);
            std::string part = combo.substr(start, plus == std::string::npos ? std::string::npos
                                                                              : plus - start);
            UINT vk = KeyByName(part);
            if (!vk) {
                why = "unknown key name '" + part + "'";
                return false;
            }
            ev.keys.push_back(vk);
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        ev.kind = TimedInput::Kind::Key;
        return true;
    }
    if (verb == "DOWN" || verb == "UP") {
        bool down = verb == "DOWN";
        if (w.size() >= 3 && (ev.button = ButtonByName(w[2])) >= 0) {
            ev.kind = down ? TimedInput::Kind::ButtonDown : TimedInput::Kind::ButtonUp;
            return point(3);
        }
        // The button test above may have left -1 here; a key event keeps the default.
        ev.button = 0;
        UINT vk = w.size() == 3 ? KeyByName(w[2]) : 0;
        if (!vk) {
            why = "expected '" + w[1] + " KEY' or '" + w[1] + " left|right|middle X Y'";
            return false;
        }
        ev.kind = down ? TimedInput::Kind::KeyDown : TimedInput::Kind::KeyUp;
        // PlayTimedInput takes keys.front() for these two kinds, so there must be exactly one key.
        ev.keys.push_back(vk);
        return true;
    }
    why = "unknown event '" + w[1] + "'";
    return false;
}

}  // namespace

UINT KeyByName(const std::string& name) {
    std::string n = Upper(name);
    // The virtual-key codes of letters and digits are their upper-case ASCII codes.
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
        return static_cast<UINT>(n[0]);
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
        std::uint64_t f = 0;
        // 'F4' gives VK_F1 + 3. 'F0' and 'F13' fall through to the table and end up unknown.
        if (ParseUnsigned(n.substr(1), 12, f) && f >= 1)
            return static_cast<UINT>(VK_F1 + f - 1);
    }
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name)
            return k.vk;
    return 0;
}

// Stops at the first bad line. The events read before it are then still in the list, not yet
// sorted, so the list is good only when true is returned.
bool ParseInputScript(const std::string& text, const std::string& name,
                      std::vector<TimedInput>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line as an
        // editor shows it.
        ++number;
        // getline leaves the '\r' of a CRLF file, which would otherwise end up in the text of
        // 'type'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t hash = line.find('#');
        // '#' starts a comment anywhere, also in the text of 'type'.
        if (hash != std::string::npos)
            line.erase(hash);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        TimedInput ev;
        std::string why;
        if (!ParseLine(line, ev, why)) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        ev.line = number;
        events.push_back(std::move(ev));
    }
    // Lines may be written in any order of time. The sort must be stable, or a press and a release
    // at the same millisecond could change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.at < b.at; });
    return true;
}

// Reads the whole input before parsing any of it, so a pipe must reach its end first. An empty
// file gives no events and counts as success.
bool LoadInputScript(const std::string& path, std::vector<TimedInput>& events, std::string& error) {
    // A folder opens, and reads as nothing at all: no input, not a mistake.
    // A pipe is fine: input may come from another program.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a file of timed input";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseInputScript(text.str(), path, events, error);
}

// Plays the event at once and does not look at ev.at; waiting for the right time is up to the
// caller.
void PlayTimedInput(const TimedInput& ev) {
    using K = TimedInput::Kind;
    switch (ev.kind) {
    case K::Key:
        for (UINT vk : ev.keys)
            sys::InjectKey(vk, true);
        // Released in reverse, so the modifiers are held around the key: ALT+F4 plays ALT down, F4
        // down, F4 up, ALT up.
        for (auto it = ev.keys.rbegin(); it != ev.keys.rend(); ++it)
            sys::InjectKey(*it, false);
        break;
    case K::KeyDown:
    case K::KeyUp:
        sys::InjectKey(ev.keys.front(), ev.kind == K::KeyDown);
        break;
    case K::Move:
        sys::InjectMouseMove(ev.x, ev.y);
        break;
    case K::Click:
        sys::InjectButton(ev.button, true, ev.x, ev.y);
        sys::InjectButton(ev.button, false, ev.x, ev.y);
        break;
    case K::ButtonDown:
    case K::ButtonUp:
        sys::InjectButton(ev.button, ev.kind == K::ButtonDown, ev.x, ev.y);
        break;
    case K::Type:
        sys::InjectText(ev.text);
        break;
    }
}

}  // namespace w16::display
