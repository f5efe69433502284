// gdi_support.h - what the GDI tests share: a platform with a small screen,
// random pixels, and DCs holding bitmaps of known content.
#pragma once

#include "clean_platform.h"
#include "gdi/device.h"
#include "kernel/core.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gditest {

class GdiTest : public w16test::CleanPlatformTest {
protected:
    void SetUp() override {
        CleanPlatformTest::SetUp();
        w16::gdi::CreateScreen(64, 48, 0x000000);
        w16::gdi::TakeScreenDamage();
    }
};

// A memory DC holding a new bitmap of the given format; frees both.
struct MemDC {
    HDC hdc = 0;
    HBITMAP hbm = 0;
    HBITMAP old = 0;
    int w = 0, h = 0;
    MemDC(int width, int height, int bpp) : w(width), h(height) {
        hdc = CreateCompatibleDC(0);
        hbm = CreateBitmap(static_cast<INT16>(width), static_cast<INT16>(height), 1, static_cast<UINT>(bpp), nullptr);
        old = SelectObject(hdc, hbm);
    }
    ~MemDC() {
        SelectObject(hdc, old);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
    MemDC(const MemDC&) = delete;
    MemDC& operator=(const MemDC&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(hdc, static_cast<INT16>(x), static_cast<INT16>(y)); }
    void Set(int x, int y, COLORREF c) { SetPixel(hdc, static_cast<INT16>(x), static_cast<INT16>(y), c); }
    void Fill(COLORREF c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, c);
    }
};

inline COLORREF RandomColor(std::mt19937& rng) { return rng() & 0xFFFFFF; }

}  // namespace gditest
