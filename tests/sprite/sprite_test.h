// sprite_test.h - what the sprite toolkit's unit tests share: a platform
// with a screen and a display DC, an in-process module carrying "DIB"
// resources, and builders for .BMP images and packed blocks.
#pragma once

#include "win16.h"
#include "clean_platform.h"
#include "gdi/device.h"
#include "kernel/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sprite_test {

using Bytes = std::vector<std::uint8_t>;

void Poke16(Bytes& b, std::size_t at, std::uint16_t v);
void Poke32(Bytes& b, std::size_t at, std::uint32_t v);
std::uint32_t Peek32(const Bytes& b, std::size_t at);

// A .BMP image: file header, 40-byte info header (biClrUsed and
// biSizeImage as given, 0 by default), `nTable` colour entries and
// `cbBits` bytes of bits (the whole uncompressed image when -1). Table and
// bits hold a deterministic pattern.
Bytes MakeBmp(std::int32_t w, std::int32_t h, std::uint16_t bitCount, std::uint32_t nTable,
              long cbBits = -1);

// A 4-bit .BMP from a palette and a top-down index function.
struct Image4 {
    int w = 0, h = 0;
    std::uint32_t palette[16] = {};        // 0x00RRGGBB
    std::vector<std::uint8_t> index;       // top-down, w*h
    std::uint32_t Pixel(int x, int y) const { return palette[index[y * w + x]]; }
};
Bytes EncodeBmp4(const Image4& img);

// A packed block made straight from .BMP bytes (header completed as the
// loaders do for a plain image), without going through a loader.
HGLOBAL BlockFromBmp(const Bytes& bmp);
Bytes BlockBytes(HGLOBAL h);

// The classic 16-colour palette.

// Live objects of one kind ("global", "palette", "dc", ...).
std::vector<w16::LiveResource> LiveOf(const std::string& kind);
int OpenFileCount();

class SpriteTest : public w16test::CleanPlatformTest {
protected:
    static constexpr int kScreenW = 640;
    static constexpr int kScreenH = 400;

    void SetUp() override;
    void TearDown() override;

    // Registers an in-process module whose "DIB" resources are the given
    // images under ids 1, 2, ...; returns its instance.
    HINSTANCE RegisterDibs(std::vector<Bytes> images);
    // A file in the test's own temporary folder.
    std::string WriteFile(const std::string& name, const Bytes& bytes);

    // The screen's pixels, and a picture with a distinct value at each
    // place written into it.
    std::vector<std::uint32_t> ScreenPixels() const;
    static std::uint32_t Pattern(int x, int y);
    void FillScreenWithPattern();
    // Pixels of a DC read through GetPixel.
    std::vector<std::uint32_t> DcPixels(HDC hdc, int cx, int cy) const;

    HDC hdcScreen = 0;
    HINSTANCE hInstDibs = 0;
    std::string tempDir;

private:
    std::vector<Bytes> images_;
    std::vector<W16RESOURCE> resources_;
    W16MODULEDEF def_ = {};
};

// ------------------------------------------------------------ implementation

inline void Poke16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Poke32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t Peek32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline Bytes MakeBmp(std::int32_t w, std::int32_t h, std::uint16_t bitCount, std::uint32_t nTable,
                     long cbBits) {
    long stride = ((static_cast<long>(w) * bitCount + 31) / 32) * 4;
    if (cbBits < 0) cbBits = stride * (h < 0 ? -h : h);
    std::uint32_t offBits = 54 + 4 * nTable;
    Bytes b(offBits + static_cast<std::size_t>(cbBits));
    Poke16(b, 0, 0x4D42);
    Poke32(b, 2, static_cast<std::uint32_t>(b.size()));
    Poke32(b, 10, offBits);
    Poke32(b, 14, 40);
    Poke32(b, 18, static_cast<std::uint32_t>(w));
    Poke32(b, 22, static_cast<std::uint32_t>(h));
    Poke16(b, 26, 1);
    Poke16(b, 28, bitCount);
    for (std::size_t i = 54; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return b;
}

inline const std::uint32_t kVgaPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

inline Bytes EncodeBmp4(const Image4& img) {
    Bytes b = MakeBmp(img.w, img.h, 4, 16);
    for (int i = 0; i < 16; ++i) {
        b[54 + 4 * i + 0] = static_cast<std::uint8_t>(img.palette[i]);        // blue
        b[54 + 4 * i + 1] = static_cast<std::uint8_t>(img.palette[i] >> 8);   // green
        b[54 + 4 * i + 2] = static_cast<std::uint8_t>(img.palette[i] >> 16);  // red
        b[54 + 4 * i + 3] = 0;
    }
    std::size_t stride = ((img.w * 4 + 31) / 32) * 4;
    std::fill(b.begin() + 118, b.end(), 0);
    for (int y = 0; y < img.h; ++y) {
        std::uint8_t* row = b.data() + 118 + (img.h - 1 - y) * stride;  // bottom row first
        for (int x = 0; x < img.w; ++x) {
            std::uint8_t v = img.index[y * img.w + x] & 15;
            row[x / 2] |= (x & 1) ? v : static_cast<std::uint8_t>(v << 4);
        }
    }
    return b;
}

inline HGLOBAL BlockFromBmp(const Bytes& bmp) {
    Bytes hdr(bmp.begin() + 14, bmp.begin() + 54);
    std::uint16_t bits = static_cast<std::uint16_t>(hdr[14] | (hdr[15] << 8));
    std::uint32_t nTable = Peek32(hdr, 32) ? Peek32(hdr, 32) : (bits <= 8 ? 1u << bits : 0u);
    std::size_t offBits = Peek32(bmp, 10);
    std::size_t cbBits = bmp.size() - offBits;
    if (!Peek32(hdr, 20)) Poke32(hdr, 20, static_cast<std::uint32_t>(cbBits));
    Poke32(hdr, 32, nTable);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 4 * nTable + Peek32(hdr, 20));
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    std::copy(hdr.begin(), hdr.end(), p);
    std::copy(bmp.begin() + 54, bmp.begin() + 54 + 4 * nTable, p + 40);
    std::copy(bmp.begin() + offBits, bmp.end(), p + 40 + 4 * nTable);
    GlobalUnlock(h);
    return h;
}

inline Bytes BlockBytes(HGLOBAL h) {
    auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    if (!p) return {};
    Bytes b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

inline std::vector<w16::LiveResource> LiveOf(const std::string& kind) {
    std::vector<w16::LiveResource> out;
    for (auto& r : w16::ListLive())
        if (r.kind == kind) out.push_back(r);
    return out;
}

inline int OpenFileCount() {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

inline void SpriteTest::SetUp() {
    CleanPlatformTest::SetUp();
    w16::gdi::CreateScreen(kScreenW, kScreenH, 0x000000);
    hdcScreen = w16::gdi::CreateDisplayDC(POINT{0, 0}, {RECT{0, 0, kScreenW, kScreenH}});
    ASSERT_NE(hdcScreen, 0);
    w16::gdi::TakeScreenDamage();
    char tmpl[] = "/tmp/sprite_unit_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tempDir = tmpl;
}

inline void SpriteTest::TearDown() {
    w16::gdi::DeleteDisplayDC(hdcScreen);
    if (hInstDibs) w16::ReleaseModule(hInstDibs);
    std::filesystem::remove_all(tempDir);
    CleanPlatformTest::TearDown();
}

inline HINSTANCE SpriteTest::RegisterDibs(std::vector<Bytes> images) {
    images_ = std::move(images);
    resources_.clear();
    for (std::size_t i = 0; i < images_.size(); ++i)
        resources_.push_back(W16RESOURCE{"DIB", MAKEINTRESOURCE(i + 1), W16_RF_MOVEABLE,
                                         images_[i].data(), static_cast<DWORD>(images_[i].size())});
    def_ = W16MODULEDEF{};
    def_.lpszName = "SPRITEUNIT";
    def_.lpszDescription = "sprite unit tests";
    def_.lpResources = resources_.data();
    def_.nResources = static_cast<WORD>(resources_.size());
    hInstDibs = w16::RegisterModuleDef(&def_, tempDir + "/spriteunit.exe");
    return hInstDibs;
}

inline std::string SpriteTest::WriteFile(const std::string& name, const Bytes& bytes) {
    std::string path = tempDir + "/" + name;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::vector<std::uint32_t> SpriteTest::ScreenPixels() const {
    const w16::gdi::PixelVector& px = w16::gdi::Screen().px;
    return {px.begin(), px.end()};
}

inline std::uint32_t SpriteTest::Pattern(int x, int y) {
    return (static_cast<std::uint32_t>(x) * 0x010203u + static_cast<std::uint32_t>(y) * 0x3F1D07u) &
           0xFFFFFFu;
}

inline void SpriteTest::FillScreenWithPattern() {
    auto& s = w16::gdi::Screen();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.Row(y)[x] = Pattern(x, y);
    w16::gdi::TakeScreenDamage();
}

inline std::vector<std::uint32_t> SpriteTest::DcPixels(HDC hdc, int cx, int cy) const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            out.push_back(w16::gdi::ToPixel(GetPixel(hdc, static_cast<INT16>(x), static_cast<INT16>(y))));
    return out;
}

}  // namespace sprite_test
