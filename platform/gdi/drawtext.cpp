// drawtext.cpp - DrawText: lines broken at line breaks and, with
// DT_WORDBREAK, at blanks; mnemonic prefixes; tabs; alignment in the
// rectangle; DT_CALCRECT measuring what the same call would draw.
#include "gdi/blit.h"
#include "gdi/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace w16::gdi {

namespace {

// One line as laid out: its characters (a blank in place of an expanded
// tab), each one's advance, which are underlined, and the width.
struct Line {
    std::string s;
    std::vector<int> dx;
    std::vector<std::uint8_t> marks;
    int width = 0;
};

// A paragraph after prefix processing: the characters and their marks.
struct Para {
    std::string s;
    std::vector<std::uint8_t> marks;
};

std::vector<Para> Paragraphs(const char* text, int n, UINT fmt) {
    std::vector<Para> out(1);
    const bool single = (fmt & DT_SINGLELINE) != 0;
    const bool prefix = (fmt & DT_NOPREFIX) == 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (!single && (c == '\n' || c == '\r')) {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            out.emplace_back();
            continue;
        }
        bool mark = false;
        char ch = c;
        if (prefix && c == '&') {
            // "&&" is one "&"; "&x" underlines x; a last "&" shows nothing.
            if (i + 1 >= n) break;
            ch = text[++i];
            mark = ch != '&';
            if (!single && (ch == '\n' || ch == '\r')) {
                --i;
                continue;
            }
        }
        out.back().s.push_back(ch);
        out.back().marks.push_back(mark ? 1 : 0);
    }
    // A break at the very end starts no line of its own.
    if (out.size() > 1 && out.back().s.empty()) out.pop_back();
    return out;
}

class Layout {
public:
    Layout(const RealizedFont& f, UINT fmt, int maxWidth) : f_(f), fmt_(fmt), maxWidth_(maxWidth) {
        int tabChars = (fmt & DT_TABSTOP) ? static_cast<int>((fmt >> 8) & 0xFF) : 8;
        if (tabChars <= 0) tabChars = 8;
        tabWidth_ = std::max(1, tabChars * f.Metrics().aveCharWidth);
    }

    void Add(const Para& p) {
        const bool wrap = (fmt_ & DT_WORDBREAK) && !(fmt_ & DT_SINGLELINE);
        lines_.emplace_back();
        const std::size_t n = p.s.size();
        std::size_t i = 0;
        while (i < n) {
            // The blanks before the next word, then the word.
            std::size_t j = i;
            while (j < n && IsBlank(p.s[j])) ++j;
            std::size_t k = j;
            while (k < n && !IsBlank(p.s[k])) ++k;
            if (wrap && !lines_.back().s.empty()) {
                const int w = Measure(lines_.back().width, p, i, k);
                if (w > maxWidth_ && k > j) {
                    // The word goes to the next line; the blanks before it go.
                    lines_.emplace_back();
                    i = j;
                }
            }
            Append(p, i, k);
            i = k;
        }
    }

    const std::vector<Line>& Lines() const { return lines_; }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

    int AdvanceAt(int x, char c) const {
        if (c == '\t' && (fmt_ & DT_EXPANDTABS)) return (x / tabWidth_ + 1) * tabWidth_ - x;
        return f_.Advance(static_cast<unsigned char>(c));
    }

    int Measure(int x, const Para& p, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i) x += AdvanceAt(x, p.s[i]);
        return x;
    }

    void Append(const Para& p, std::size_t from, std::size_t to) {
        Line& l = lines_.back();
        for (std::size_t i = from; i < to; ++i) {
            const char c = p.s[i];
            const int adv = AdvanceAt(l.width, c);
            l.s.push_back(c == '\t' && (fmt_ & DT_EXPANDTABS) ? ' ' : c);
            l.dx.push_back(adv);
            l.marks.push_back(p.marks[i]);
            l.width += adv;
        }
    }

    const RealizedFont& f_;
    UINT fmt_;
    int maxWidth_;
    int tabWidth_ = 1;
    std::vector<Line> lines_;
};

}  // namespace

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

INT16 WINAPI DrawText(HDC hdc, LPCSTR lpsz, INT16 cb, RECT FAR* lprc, UINT fuFormat) {
    DC* dc = FindDC(hdc);
    if (!dc || !lprc || (!lpsz && cb != 0)) return 0;
    const int n = cb < 0 ? static_cast<int>(std::strlen(lpsz)) : cb;
    const RealizedFont& f = FontOf(*dc);
    const FaceMetrics& m = f.Metrics();
    const int lineHeight = m.ascent + m.descent + ((fuFormat & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    DCState& st = dc->st;
    const Rect box = DeviceBox(st, *lprc);

    Layout layout(f, fuFormat, box.right - box.left);
    for (const Para& p : Paragraphs(lpsz ? lpsz : "", n, fuFormat)) layout.Add(p);
    const std::vector<Line>& lines = layout.Lines();
    const int total = static_cast<int>(lines.size()) * lineHeight;

    if (fuFormat & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        // Right and bottom bound the lines; the logical rectangle follows
        // the device one.
        IPoint br = ToLogical(st, box.left + widest, box.top + total);
        IPoint tl = ToLogical(st, box.left, box.top);
        lprc->right = static_cast<INT16>(lprc->left + (br.x - tl.x));
        lprc->bottom = static_cast<INT16>(lprc->top + (br.y - tl.y));
        return static_cast<INT16>(ToLogical(st, 0, total).y - ToLogical(st, 0, 0).y);
    }

    int y = box.top;
    if (fuFormat & DT_SINGLELINE) {
        if (fuFormat & DT_VCENTER) y = box.top + (box.bottom - box.top - lineHeight) / 2;
        else if (fuFormat & DT_BOTTOM) y = box.bottom - lineHeight;
    }
    const Rect* limit = (fuFormat & DT_NOCLIP) ? nullptr : &box;
    for (const Line& l : lines) {
        int x = box.left;
        if (fuFormat & DT_CENTER) x = box.left + (box.right - box.left - l.width) / 2;
        else if (fuFormat & DT_RIGHT) x = box.right - l.width;
        TextLine line;
        line.s = l.s.data();
        line.n = static_cast<int>(l.s.size());
        line.dx = l.dx.data();
        line.marks = l.marks.data();
        line.opaqueCell = st.bkMode == OPAQUE;
        line.limit = limit;
        DrawLine(*dc, x, y, line);
        y += lineHeight;
    }
    return static_cast<INT16>(ToLogical(st, 0, total).y - ToLogical(st, 0, 0).y);
}
