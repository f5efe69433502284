// font.cpp - logical fonts: CreateFont, CreateFontIndirect, what a DC's
// font measures (GetTextMetrics, GetTextFace) and the metrics USER takes
// for dialog units.
#include "gdi/text.h"
#include "gdi/text_metrics.h"

#include <algorithm>
#include <cstring>

namespace w16::gdi {

// Turns logical fonts into measurable ones and answers queries about them. Creation only stores a
// LOGFONT in a new object. The first query that needs metrics or a file realizes the font here and
// keeps the result in `real`, so later calls reuse it and a change to `lf` after that would have
// no effect. Face, height, weight, italic and pitch-and-family take part in the request, with
// FW_DONTCARE passed as FW_NORMAL; width, escapement and underline do not.
const RealizedFont& FontOf(Font& font) {
    if (!font.real) {
        FontRequest req;
        req.face = font.lf.lfFaceName;
        req.height = font.lf.lfHeight;
        req.weight = font.lf.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lf.lfWeight;
        req.italic = font.lf.lfItalic != 0;
        req.pitchAndFamily = font.lf.lfPitchAndFamily;
        font.real = Realize(req);
    }
    return *font.real;
}

// A DC whose font handle finds no font measures with the stock system font instead.
const RealizedFont& FontOf(DC& dc) {
    Font* f = FindFont(dc.st.font);
    if (!f) f = FindFont(Stock(SYSTEM_FONT));
    return FontOf(*f);
}

// A null handle asks for the system font, while a handle that finds nothing returns false and
// leaves `out` untouched. The height is ascent plus descent; external leading is reported apart
// from it.
bool GetFontMetrics(HFONT font, FontMetrics& out) {
    Font* f = FindFont(font ? font : Stock(SYSTEM_FONT));
    if (!f) return false;
    const FaceMetrics& m = FontOf(*f).Metrics();
    out.height = m.ascent + m.descent;
    out.ascent = m.ascent;
    out.externalLeading = m.externalLeading;
    out.aveCharWidth = m.aveCharWidth;
    return true;
}

// Realizes the font if nothing has yet; an unknown handle gives an empty string.
std::string FontFile(HFONT font) {
    Font* f = FindFont(font ? font : Stock(SYSTEM_FONT));
    return f ? FontOf(*f).File() : std::string();
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

HFONT WINAPI CreateFontIndirect(const LOGFONT FAR* lplf) {
    if (!lplf) return 0;
    if (ShouldFail("CreateFont")) return 0;
    auto f = NewObject<Font>();
    f->lf = *lplf;
    // A caller's name may fill the whole array, and GetTextFace later runs strlen on it, so the
    // last byte is forced to zero.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(f));
}

HFONT WINAPI CreateFont(INT16 nHeight, INT16 nWidth, INT16 nEscapement, INT16 nOrientation, INT16 fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet, BYTE fbOutputPrecision,
                        BYTE fbClipPrecision, BYTE fbQuality, BYTE fbPitchAndFamily, LPCSTR lpszFace) {
    // Zeroed first, so a null face leaves an empty name and strncpy's limit leaves the last byte
    // as terminator.
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = fnWeight;
    lf.lfItalic = fbItalic;
    lf.lfUnderline = fbUnderline;
    lf.lfStrikeOut = fbStrikeOut;
    lf.lfCharSet = fbCharSet;
    lf.lfOutPrecision = fbOutputPrecision;
    lf.lfClipPrecision = fbClipPrecision;
    lf.lfQuality = fbQuality;
    lf.lfPitchAndFamily = fbPitchAndFamily;
    if (lpszFace) std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC FAR* lptm) {
    DC* dc = FindDC(hdc);
    if (!dc || !lptm) return FALSE;
    // The Font itself is looked up, not just its realized form, because weight, italic, underline,
    // strikeout and family come from the LOGFONT.
    Font* font = FindFont(dc->st.font);
    if (!font) font = FindFont(Stock(SYSTEM_FONT));
    const FaceMetrics& m = FontOf(*font).Metrics();
    const LOGFONT& lf = font->lf;
    TEXTMETRIC tm{};
    tm.tmHeight = static_cast<INT16>(m.ascent + m.descent);
    tm.tmAscent = static_cast<INT16>(m.ascent);
    tm.tmDescent = static_cast<INT16>(m.descent);
    tm.tmInternalLeading = static_cast<INT16>(m.internalLeading);
    tm.tmExternalLeading = static_cast<INT16>(m.externalLeading);
    tm.tmAveCharWidth = static_cast<INT16>(m.aveCharWidth);
    tm.tmMaxCharWidth = static_cast<INT16>(m.maxCharWidth);
    // The same FW_DONTCARE mapping as in the realization request, so the reported weight matches
    // the one asked for.
    tm.tmWeight = static_cast<INT16>(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight);
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    // The low bit set means a variable pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                            (m.scalable ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                                            (m.fixedPitch ? FF_MODERN : (lf.lfPitchAndFamily & 0xF0)));
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    *lptm = tm;
    return TRUE;
}

// The face as the caller named it: what a module asked for is what it
// reads back, whichever installed face draws it.
INT16 WINAPI GetTextFace(HDC hdc, INT16 cbBuffer, LPSTR lpszFace) {
    DC* dc = FindDC(hdc);
    if (!dc || !lpszFace || cbBuffer <= 0) return 0;
    Font* font = FindFont(dc->st.font);
    if (!font) font = FindFont(Stock(SYSTEM_FONT));
    // The buffer size includes the terminator: with cbBuffer 5, "Courier" is cut to "Cour" and 4
    // is returned.
    const std::size_t n = std::min<std::size_t>(std::strlen(font->lf.lfFaceName), static_cast<std::size_t>(cbBuffer - 1));
    std::memcpy(lpszFace, font->lf.lfFaceName, n);
    lpszFace[n] = 0;
    return static_cast<INT16>(n);
}
