// crawler_test.h - what the crawler's unit tests share: the platform with a
// black screen and a window for the saver to draw on, the module's own
// resources, the committed bitmaps decoded, and an independent model of the
// crawlers' motion.
#pragma once

#include "win16.h"
#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include "host/host.h"
#include "saver/saver.h"
#include "sprite/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace crawler_test {

constexpr int kCx = 162;
constexpr int kCy = 65;

// ------------------------------------------------------------ the bitmaps

using Bytes = std::vector<std::uint8_t>;

inline std::string DibPath(const char* kind, int heading, int frame)
{
    return std::string(ZORBEL_SOURCE_DIR) + "/resources/dib/" + kind + "_h" +
           std::to_string(heading) + "_f" + std::to_string(frame) + ".dib";
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The colour indices of a 162x65 4-bit bitmap file, top row first.
struct Indices {
    std::array<std::array<std::uint8_t, kCx>, kCy> at{};
    std::uint8_t operator()(int x, int y) const { return at[y][x]; }
};

inline Indices DecodeDib(const Bytes& file)
{
    Indices ix;
    for (int y = 0; y < kCy; ++y) {
        std::size_t row = 118 + std::size_t(kCy - 1 - y) * 84;
        for (int x = 0; x < kCx; ++x) {
            std::uint8_t b = file.at(row + x / 2);
            ix.at[y][x] = (x % 2) ? (b & 0x0F) : (b >> 4);
        }
    }
    return ix;
}

struct Art {
    Indices image, mask, trail;
};

inline const Art& ArtOf(int heading, int frame)
{
    static std::map<int, Art> cache;
    auto it = cache.find(heading * 4 + frame);
    if (it == cache.end()) {
        Art art{DecodeDib(ReadFile(DibPath("img", heading, frame))),
                DecodeDib(ReadFile(DibPath("mask", heading, frame))),
                DecodeDib(ReadFile(DibPath("trail", heading, frame)))};
        it = cache.emplace(heading * 4 + frame, art).first;
    }
    return it->second;
}

// ------------------------------------------------------- the motion model

// The generator as the saver documents it: a 32-bit state, each draw
// returning bits 16 to 30 of the next state.
struct Generator {
    std::uint32_t state = 0;
    explicit Generator(std::uint16_t seed) : state(seed) {}
    unsigned Next()
    {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};

struct ModelCrawler {
    int x = -163, y = 0, heading = 0, frame = 0;
    bool up = true;
    bool respawned = false;  // on the last tick
};

// What the crawlers should do, tick by tick, for a given seed and screen.
struct Model {
    Generator rng;
    int cxScreen, cyRange, n;
    ModelCrawler c[2];

    Model(std::uint16_t seed, int cx, int cy) : rng(seed), cxScreen(cx), cyRange(cy - 65)
    {
        n = int(rng.Next() % 2 + 1);
        if (cy < 131) n = 1;
    }

    void Tick()
    {
        for (int i = 0; i < n; ++i) {
            ModelCrawler& m = c[i];
            int step = int(rng.Next() % 3 + 3);
            m.x += m.heading ? step : -step;
            m.respawned = m.x < -162 || m.x > cxScreen;
            if (m.respawned) {
                bool fits;
                do {
                    m.y = int(rng.Next() % unsigned(std::max(cyRange, 1)));
                    fits = true;
                    for (int j = 0; j < n; ++j)
                        if (j != i && std::abs(m.y - c[j].y) < 65) fits = false;
                } while (!fits);
                m.heading = int(rng.Next() % 2);
                m.x = m.heading ? -162 : cxScreen;
                m.frame = 0;
                m.up = true;
            }
            if (m.up) {
                if (++m.frame == 4) {
                    m.frame = 3;
                    m.up = false;
                }
            } else if (--m.frame < 0) {
                m.frame = 0;
                m.up = true;
            }
        }
    }
};

// A seed whose first draw gives the wanted crawler count.
inline std::uint16_t SeedForCount(int nWanted, std::uint16_t from = 1)
{
    for (std::uint32_t s = from;; ++s) {
        Generator g(std::uint16_t(s & 0xFFFF));
        if (int(g.Next() % 2 + 1) == nWanted) return std::uint16_t(s & 0xFFFF);
    }
}

// ------------------------------------------------------------ the fixture

inline std::multiset<std::string> LiveSet()
{
    std::multiset<std::string> out;
    for (const w16::LiveResource& r : w16::ListLive())
        out.insert(r.kind + ":" + std::to_string(r.handle));
    return out;
}

inline LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND) return 1;  // the screen stays as the test made it
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class CrawlerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (hMainWindow) DestroyWindow(hMainWindow);
        hMainWindow = 0;
        if (started_) {
            UnregisterClass("CrawlerTestWindow", hInst);
            w16::sys::StopUser();
        }
        w16::ResetPlatform();
    }

    // A black screen of the given size, the module registered, a window
    // covering the screen as hMainWindow, and the clock at `ticks`.
    void Start(int cx, int cy, std::uint32_t ticks = 0x1234, const W16MODULEDEF* def = nullptr)
    {
        w16::ResetPlatform();
        w16::SetClockMode(w16::ClockMode::Virtual, ticks);
        w16::sys::ScreenSetup setup;
        setup.width = cx;
        setup.height = cy;
        setup.desktop.assign(std::size_t(cx) * cy, 0);
        w16::sys::StartUser(setup);
        started_ = true;
        hInst = w16::RegisterModuleDef(def ? def : &Win16ModuleDefinition, "zorbel.scr");
        ASSERT_NE(hInst, 0);
        hMainInstance = hInst;
        WNDCLASS wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = hInst;
        wc.lpszClassName = "CrawlerTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        hMainWindow = CreateWindow("CrawlerTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, INT16(cx),
                                   INT16(cy), 0, 0, hInst, nullptr);
        ASSERT_NE(hMainWindow, 0);
        cx_ = cx;
        cy_ = cy;
        baseline_ = LiveSet();
    }

    LPCRAWLERSTATE Create()
    {
        CreateCrawlers(hInst, hMainWindow, FALSE);
        return GetCrawlerState();
    }

    // Frees the crawlers and checks that nothing they made is left.
    void DestroyAndCheckNothingLeft()
    {
        DestroyCrawlers(hInst, hMainWindow, FALSE);
        EXPECT_EQ(LiveSet(), baseline_);
        EXPECT_EQ(w16::TakeMisuse(), std::vector<std::string>{});
    }

    std::uint32_t ScreenPixel(int x, int y) const { return w16::gdi::Screen().Row(y)[x] & 0xFFFFFF; }

    int cx_ = 0, cy_ = 0;
    HINSTANCE hInst = 0;
    std::multiset<std::string> baseline_;

private:
    bool started_ = false;
};

// The state of crawler i against the model.
inline void ExpectMatches(LPCRAWLERSTATE s, const Model& m, int i, int tick)
{
    EXPECT_EQ(s->aptPos[i].x, m.c[i].x) << "crawler " << i << " tick " << tick;
    EXPECT_EQ(s->aptPos[i].y, m.c[i].y) << "crawler " << i << " tick " << tick;
    EXPECT_EQ(s->anHeading[i], m.c[i].heading) << "crawler " << i << " tick " << tick;
    EXPECT_EQ(s->anFrame[i], m.c[i].frame) << "crawler " << i << " tick " << tick;
}

}  // namespace crawler_test
