// measure.cpp - the size of a wrapped text.
#include "user/dialogs/measure.h"
#include "user/dialogs/font.h"

#include <algorithm>

namespace w16::user::dlg {

namespace {

int TextWidth(HFONT /*font*/, const std::string& s) {
    int cx = 0, cy = 0;
    SystemBaseUnits(cx, cy);
    return static_cast<int>(s.size()) * cx;
}

int LineHeight(HFONT /*font*/) {
    int cx = 0, cy = 0;
    SystemBaseUnits(cx, cy);
    return cy;
}

}  // namespace

SIZE MeasureText(HFONT font, const std::string& text, int width) {
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string para = text.substr(start, end - start);
        // Words go on the line while they fit; a word wider than the line
        // stands on a line of its own.
        std::string line;
        std::size_t i = 0;
        do {
            std::size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (!line.empty() && TextWidth(font, tryLine) > width) {
                widest = std::max(widest, TextWidth(font, line));
                ++lines;
                line = word;
            } else {
                line = tryLine;
            }
            i = sp == std::string::npos ? para.size() + 1 : sp + 1;
        } while (i <= para.size());
        widest = std::max(widest, std::min(TextWidth(font, line), width));
        ++lines;
        start = end + 1;
    }
    SIZE s;
    s.cx = static_cast<INT16>(std::min(widest, 0x7FFF));
    s.cy = static_cast<INT16>(std::min(lines * LineHeight(font), 0x7FFF));
    return s;
}

}  // namespace w16::user::dlg
