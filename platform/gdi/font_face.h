// font_face.h - faces found with fontconfig and rasterised with FreeType:
// a realized font is one face at one pixel size with its metrics and a
// cache of its glyphs as one-bit masks. FreeType and fontconfig types stay
// in font_face.cpp. Internal to the text files of platform/gdi.
#pragma once

#include "win16.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w16::gdi {

// One glyph as drawn: `bits` holds width*height bytes, 1 where ink is,
// rows top to bottom. The mask's top-left pixel lies `left` pixels right of
// the pen and `top` pixels above the baseline; the pen then moves on by
// `advance`.
struct Glyph {
    int advance = 0;
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits;
};

struct FaceMetrics {
    int ascent = 0, descent = 0;  // height = ascent + descent
    int internalLeading = 0;      // height minus the character height
    int externalLeading = 0;
    int aveCharWidth = 0;         // the mean advance of A-Z and a-z, rounded
    int maxCharWidth = 0;
    int underlinePos = 1;         // rows below the baseline
    int underlineThickness = 1;
    int strikePos = 3;            // rows above the baseline
    bool fixedPitch = false;
    bool scalable = true;
};

// What a font object asks for, after its face name has been mapped.
struct FontRequest {
    std::string face;  // as the caller named it
    int height = 0;    // LOGFONT rules: > 0 cell, < 0 character height, 0 default
    int weight = FW_NORMAL;
    bool italic = false;
    int pitchAndFamily = 0;
};

class RealizedFont {
public:
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const FaceMetrics& Metrics() const { return metrics_; }
    // The glyph of an ANSI byte, rasterised on first use and kept.
    const Glyph& GlyphOf(unsigned char ch) const;
    int Advance(unsigned char ch) const { return GlyphOf(ch).advance; }
    // The family and style the face really has, and its file.
    const std::string& Family() const { return family_; }
    const std::string& File() const { return file_; }

    struct Impl;
    RealizedFont(std::unique_ptr<Impl> impl, std::string file);

private:
    std::unique_ptr<Impl> impl_;
    FaceMetrics metrics_;
    std::string family_, file_;
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

// The realized font for a request; the same one for every request that
// maps to the same face and size, so no glyph is rasterised twice. Never
// null: with no face at all its characters are drawn as boxes.
std::shared_ptr<const RealizedFont> Realize(const FontRequest& req);

// The Unicode character of an ANSI byte (0 for the bytes the code page
// leaves undefined).
std::uint32_t AnsiToUnicode(unsigned char ch);

}  // namespace w16::gdi
