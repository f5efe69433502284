// font_face.cpp - finding a face with fontconfig, sizing it with FreeType
// and rasterising its glyphs as hinted one-bit masks.
//
// The faces the classic dialogs ask for ("MS Sans Serif", "Helv",
// "System") are mapped to Liberation Sans, and the file of the 1.x release
// (Debian's fonts-liberation) is asked for by name: its TrueType
// instructions are made for one-bit rendering and give the crisp classic
// look at 8 points, where the 2.x release is hinted for grey. fontconfig
// ranks the file first, so with that package missing the nearest face of
// the same family, or any sans serif, is used instead.
#include "gdi/font_face.h"
#include "gdi/text_metrics.h"

#include "kernel/ansi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace w16::gdi {

namespace {

// GetStock-style face names resolve to a full path built by FindFace from this directory, the
// pinned stem and StyleSuffix, so the trailing slash has to stay.
constexpr const char* kPinnedDir = "/usr/share/fonts/truetype/liberation/";
// The cell height of a font that asks for none, as the system font's.
constexpr int kDefaultCell = 16;

// One row maps a requested face name to its substitutes. FindFace offers them to fontconfig in the
// order pinned, family, generic, so the later ones serve when the earlier ones are not installed.
struct FaceMap {
    const char* asked;
    const char* family;   // what fontconfig is asked for
    const char* generic;  // what it falls back to
    const char* pinned;   // file stem in kPinnedDir
};

const FaceMap kFaces[] = {
    {"MS Sans Serif", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"Helv", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"System", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"MS Shell Dlg", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"Arial", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"Helvetica", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"Small Fonts", "Liberation Sans", "sans-serif", "LiberationSans"},
    {"Courier", "Liberation Mono", "monospace", "LiberationMono"},
    {"Courier New", "Liberation Mono", "monospace", "LiberationMono"},
    {"Fixedsys", "Liberation Mono", "monospace", "LiberationMono"},
    {"Terminal", "Liberation Mono", "monospace", "LiberationMono"},
    {"Tms Rmn", "Liberation Serif", "serif", "LiberationSerif"},
    {"MS Serif", "Liberation Serif", "serif", "LiberationSerif"},
    {"Times New Roman", "Liberation Serif", "serif", "LiberationSerif"},
};

// The low two bits hold the pitch and the high nibble the family. Fixed pitch is tested first, so
// FIXED_PITCH with FF_ROMAN gives monospace, not serif.
const char* GenericOf(int pitchAndFamily) {
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "serif";
    return "sans-serif";
}

// FreeType and fontconfig, opened once; every realized font keeps the
// FreeType library alive until its last face is closed.
struct FtLibrary {
    // Stays null if FreeType fails to start. Realize tests for that before opening a face and
    // falls back to boxes.
    FT_Library lib = nullptr;
    FtLibrary() { FT_Init_FreeType(&lib); }
    ~FtLibrary() {
        if (lib) FT_Done_FreeType(lib);
    }
};

// An empty file means that no face was found. The bold and italic flags describe the face that was
// found, not the one requested, and Realize compares the two to decide what must be synthesised.
struct Match {
    std::string file;
    int index = 0;
    std::string family;
    bool bold = false;    // the face itself is bold
    bool italic = false;
};

// Key of the cache of fontconfig answers. The size is left out because the search asks for
// scalable faces without naming one.
struct MatchKey {
    std::string face;  // folded to upper case
    bool bold;
    bool italic;
    int pitchAndFamily;
    // Ties references rather than copies, so the tuple must not outlive the key. A new field that
    // affects the match has to be added here too, or different requests would share one answer.
    auto Tie() const { return std::tie(face, bold, italic, pitchAndFamily); }
    bool operator<(const MatchKey& o) const { return Tie() < o.Tie(); }
};

// Key of the cache of realized fonts. The synthetic flags belong to it because a plain face and
// its emboldened form come from the same file but have different glyphs.
struct FontKey {
    std::string file;
    int index;
    // Holds the height as requested, sign included, not the pixel size worked out later. Heights
    // 13 and -11 are therefore separate entries even if both end at the same size.
    int em;
    bool synthBold;
    bool synthItalic;
    auto Tie() const { return std::tie(file, index, em, synthBold, synthItalic); }
    bool operator<(const FontKey& o) const { return Tie() < o.Tie(); }
};

struct Library {
    std::shared_ptr<FtLibrary> ft = std::make_shared<FtLibrary>();
    FcConfig* fc = nullptr;
    std::map<MatchKey, Match> matches;
    std::map<FontKey, std::shared_ptr<const RealizedFont>> fonts;
    std::size_t rasterised = 0;
    Library() { fc = FcInitLoadConfigAndFonts(); }
    // Dropping the cached fonts here does not close those still held elsewhere. Such a font keeps
    // its own reference to the FreeType library through Impl.
    ~Library() {
        fonts.clear();
        if (fc) FcConfigDestroy(fc);
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// Goes through unsigned char so that bytes from 0x80 up are not passed on as negative values.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(ansi::ToUpper(static_cast<unsigned char>(c)));
    return s;
}

std::string StyleSuffix(bool bold, bool italic) {
    if (bold && italic) return "-BoldItalic.ttf";
    if (bold) return "-Bold.ttf";
    if (italic) return "-Italic.ttf";
    return "-Regular.ttf";
}

// Returns a copy of the cached answer, or asks fontconfig and remembers the result. A failed
// search is cached as well, with an empty file name, so it is not repeated.
Match FindFace(Library& L, const FontRequest& req, bool bold) {
    MatchKey key{Upper(req.face), bold, req.italic, req.pitchAndFamily};
    auto it = L.matches.find(key);
    if (it != L.matches.end()) return it->second;

    const FaceMap* map = nullptr;
    for (const FaceMap& f : kFaces)
        if (ansi::EqualNoCase(f.asked, req.face)) map = &f;
    Match m;
    if (L.fc) {
        FcPattern* pat = FcPatternCreate();
        if (map) {
            std::string pinned = std::string(kPinnedDir) + map->pinned + StyleSuffix(bold, req.italic);
            // The file and the families go into one pattern, so a single match call covers the
            // pinned file and its fallbacks. fontconfig copies the strings, so the local path may
            // go out of scope.
            FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(pinned.c_str()));
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(map->family));
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(map->generic));
        } else {
            // An unnamed face adds no empty family; the generic one derived from the pitch and
            // family bits then decides alone.
            if (!req.face.empty())
                FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(req.face.c_str()));
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(GenericOf(req.pitchAndFamily)));
        }
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, req.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // FcFontMatch expects both substitutions to have been run on the pattern first: the user's
        // configuration rules, then the defaults for whatever is still unset.
        FcConfigSubstitute(L.fc, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* found = FcFontMatch(L.fc, pat, &res);
        if (found) {
            FcChar8* s = nullptr;
            // The returned string belongs to the found pattern, so it is copied into the Match
            // before FcPatternDestroy releases it.
            if (FcPatternGetString(found, FC_FILE, 0, &s) == FcResultMatch) m.file = reinterpret_cast<char*>(s);
            if (FcPatternGetString(found, FC_FAMILY, 0, &s) == FcResultMatch) m.family = reinterpret_cast<char*>(s);
            int v = 0;
            if (FcPatternGetInteger(found, FC_INDEX, 0, &v) == FcResultMatch) m.index = v;
            // A demibold face already counts as bold, which keeps Realize from emboldening it a
            // second time.
            if (FcPatternGetInteger(found, FC_WEIGHT, 0, &v) == FcResultMatch) m.bold = v >= FC_WEIGHT_DEMIBOLD;
            if (FcPatternGetInteger(found, FC_SLANT, 0, &v) == FcResultMatch) m.italic = v != FC_SLANT_ROMAN;
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pat);
    }
    L.matches.emplace(std::move(key), m);
    return m;
}

// 0x80 to 0x9F of the Windows ANSI code page; 0 where it has no character.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Converts 26.6 fixed point, 64 units to the pixel, to whole pixels, with halves going up: 96
// (1.5) gives 128 >> 6 = 2, and -96 gives -64 >> 6 = -1.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

std::uint32_t AnsiToUnicode(unsigned char ch) {
    // Outside this range the code page agrees with Unicode, so the byte is its own code point.
    // Byte 0x80 gives 0x20AC, while 0x81 gives 0.
    if (ch >= 0x80 && ch < 0xA0) return kCp1252High[ch - 0x80];
    return ch;
}

struct RealizedFont::Impl {
    std::shared_ptr<FtLibrary> lib;
    FT_Face face = nullptr;
    bool synthBold = false;
    bool synthItalic = false;
    int cell = 0;  // the cell height asked for, for a font without a face
    // The destructor body runs before the members are destroyed, so the face is closed while lib
    // still keeps the FreeType library open.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Expects the face to be already set to its final pixel size, since the metrics are read from it
// and glyphs are rasterised here.
RealizedFont::RealizedFont(std::unique_ptr<Impl> impl, std::string file)
    : impl_(std::move(impl)), file_(std::move(file)) {
    FT_Face face = impl_->face;
    if (!face) {
        // No face at all: a cell of the size asked for, whose characters are
        // drawn as boxes, so that text still takes room and shows.
        const int cell = std::max(impl_->cell, 4);
        // Ascent is what remains after descent, so the two always add up to the cell. A cell of 16
        // gives descent 4, ascent 12 and a width of 16 * 6 / 13 = 7.
        metrics_.descent = cell / 4;
        metrics_.ascent = cell - metrics_.descent;
        metrics_.aveCharWidth = metrics_.maxCharWidth = std::max(2, cell * 6 / 13);
        return;
    }
    family_ = face->family_name ? face->family_name : "";
    const FT_Size_Metrics& sm = face->size->metrics;
    metrics_.scalable = FT_IS_SCALABLE(face);
    metrics_.fixedPitch = FT_IS_FIXED_WIDTH(face);
    metrics_.ascent = Round26(sm.ascender);
    // FreeType gives the descender as negative below the baseline; the metrics keep it as a
    // positive row count.
    metrics_.descent = -Round26(sm.descender);
    const int em = static_cast<int>(sm.y_ppem);
    // With ascent 13, descent 3 and an em of 14, the leading is 2. It is held at 0 for faces whose
    // em is taller than their cell.
    metrics_.internalLeading = std::max(0, metrics_.ascent + metrics_.descent - em);
    metrics_.maxCharWidth = Round26(sm.max_advance);
    if (metrics_.scalable && face->units_per_EM) {
        // Converts font design units to pixels at this size. With 2048 units to the em and 11
        // pixels, 200 units give 1.07, so 1.
        auto scale = [&](int units) {
            return static_cast<int>(std::lround(static_cast<double>(units) * em / face->units_per_EM));
        };
        // The font's position is negative below the baseline, hence the sign change. The minimum
        // of 1 keeps the line off the baseline at small sizes.
        metrics_.underlinePos = std::max(1, scale(-face->underline_position));
        metrics_.underlineThickness = std::max(1, scale(face->underline_thickness));
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
            metrics_.strikePos = std::max(1, scale(os2->yStrikeoutPosition));
        else
            metrics_.strikePos = std::max(1, metrics_.ascent / 3);
    }
    int sum = 0;
    // Adding 32 turns a capital into its small letter. This fills 52 glyph slots at once, and the
    // advances already include the extra pixel of synthetic bold.
    for (unsigned char c = 'A'; c <= 'Z'; ++c) sum += GlyphOf(c).advance + GlyphOf(static_cast<unsigned char>(c + 32)).advance;
    // Adding 26, half of 52, rounds to the nearest: a sum of 300 gives 326 / 52 = 6.
    metrics_.aveCharWidth = std::max(1, (sum + 26) / 52);
    if (impl_->synthBold) metrics_.maxCharWidth += 1;
}

RealizedFont::~RealizedFont() = default;

// The glyph lives behind a pointer in its slot, so the returned reference stays good for the life
// of the font.
const Glyph& RealizedFont::GlyphOf(unsigned char ch) const {
    std::unique_ptr<Glyph>& slot = glyphs_[ch];
    if (slot) return *slot;
    // The slot is filled before loading, so a glyph that fails stays cached as an empty one with
    // no advance and is not tried again.
    slot = std::make_unique<Glyph>();
    Glyph& g = *slot;
    FT_Face face = impl_->face;
    if (!face) {
        g.advance = metrics_.aveCharWidth;
        if (ch <= 0x20 || ch == 0xA0) return g;
        // One pixel narrower than the advance, so that neighbouring boxes do not touch.
        g.width = g.advance - 1;
        g.height = std::max(2, metrics_.ascent * 7 / 10);
        g.top = g.height;
        g.bits.assign(static_cast<std::size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1)
                    g.bits[static_cast<std::size_t>(y) * g.width + x] = 1;
        return g;
    }
    ++Lib().rasterised;
    const std::uint32_t code = AnsiToUnicode(ch);
    // Index 0 is the font's missing-character glyph, used for undefined bytes and for characters
    // the face lacks.
    const FT_UInt index = code ? FT_Get_Char_Index(face, code) : 0;
    // Hints for one-bit output but does not render yet, because the slant and the emboldening
    // below need the outline.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slotp = face->glyph;
    if (slotp->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (impl_->synthItalic) {
            // In 16.16 fixed point 0x366A is about 0.21, so a point 10 pixels above the baseline
            // moves about 2 pixels right and the baseline itself stays put.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
            FT_Outline_Transform(&slotp->outline, &shear);
        }
        // 64 units are one pixel, added to the width alone. The advance below and maxCharWidth
        // grow by the same pixel.
        if (impl_->synthBold) FT_Outline_EmboldenXY(&slotp->outline, 64, 0);
    }
    if (slotp->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slotp, FT_RENDER_MODE_MONO) != 0) return g;
    g.advance = Round26(slotp->advance.x) + (impl_->synthBold ? 1 : 0);
    const FT_Bitmap& bm = slotp->bitmap;
    g.left = slotp->bitmap_left;
    g.top = slotp->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bits.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are padded, so the step is the pitch, not the width.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            // In one-bit rows the leftmost pixel is the highest bit: x = 10 reads byte 1 shifted
            // right by 5. Otherwise a byte is a grey level, and half or more counts as ink.
            bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            g.bits[static_cast<std::size_t>(y) * g.width + x] = ink ? 1 : 0;
        }
    }
    return g;
}

std::shared_ptr<const RealizedFont> Realize(const FontRequest& req) {
    Library& L = Lib();
    const bool bold = req.weight >= 600;
    Match m = FindFace(L, req, bold);
    // Synthesises a style just where it was requested and the matched face lacks it.
    FontKey key{m.file, m.index, req.height, bold && !m.bold, req.italic && !m.italic};
    if (auto it = L.fonts.find(key); it != L.fonts.end()) return it->second;

    auto impl = std::make_unique<RealizedFont::Impl>();
    impl->lib = L.ft;
    impl->synthBold = key.synthBold;
    impl->synthItalic = key.synthItalic;
    // A negative height is a character height, so it is enlarged to a cell: -11 gives 11 * 13 / 11
    // = 13.
    impl->cell = req.height > 0 ? req.height : req.height < 0 ? -req.height * 13 / 11 : kDefaultCell;
    if (L.ft->lib && !m.file.empty() && FT_New_Face(L.ft->lib, m.file.c_str(), m.index, &impl->face) != 0)
        impl->face = nullptr;
    if (FT_Face face = impl->face) {
        if (FT_IS_SCALABLE(face)) {
            int em = req.height < 0 ? -req.height : 0;
            const int cell = req.height > 0 ? req.height : kDefaultCell;
            if (em == 0) {
                // The largest size whose cell fits the height asked for.
                const int span = face->ascender - face->descender;
                // First estimate from the unhinted design height: cell 16, 2048 units to the em
                // and a span of 2300 give 14.25, so 14.
                em = span > 0 ? static_cast<int>(std::lround(static_cast<double>(cell) * face->units_per_EM / span)) : cell;
                em = std::max(em, 1);
                while (em > 1) {
                    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
                    const FT_Size_Metrics& sm = face->size->metrics;
                    // Ascent and descent are rounded separately and can exceed the cell by a
                    // pixel, so the size shrinks until the real metrics fit or it reaches 1.
                    if (Round26(sm.ascender) - Round26(sm.descender) <= cell) break;
                    --em;
                }
            }
            // Needed after the loop too, which can step down to 1 without applying that size.
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::clamp(em, 1, 1000)));
        } else if (face->num_fixed_sizes > 0) {
            // A bitmap face: the strike nearest the height asked for.
            const int want = req.height < 0 ? -req.height : (req.height > 0 ? req.height : kDefaultCell);
            int best = 0;
            for (int i = 1; i < face->num_fixed_sizes; ++i)
                if (std::abs(face->available_sizes[i].height - want) < std::abs(face->available_sizes[best].height - want))
                    best = i;
            FT_Select_Size(face, best);
        }
    }
    auto font = std::make_shared<RealizedFont>(std::move(impl), m.file);
    // Keep the cache small: drop the fonts that nothing uses any more.
    if (L.fonts.size() >= 64)
        for (auto it = L.fonts.begin(); it != L.fonts.end();)
            it = it->second.use_count() == 1 ? L.fonts.erase(it) : std::next(it);
    // With 64 or more fonts all still in use nothing is dropped above, so the cache can grow past
    // that number.
    L.fonts.emplace(std::move(key), font);
    return font;
}

// Counts attempts to load a glyph from a face, failed ones included; the boxes drawn without a
// face are not counted.
std::size_t RasterisedGlyphs() { return Lib().rasterised; }

}  // namespace w16::gdi
