// GDI raster operations against plain memory copies and against pixman:
// BitBlt between 32-bit bitmaps with the copy, the three source-combining
// operations the sprites use, the trail's DPSao and an operation without a
// loop of its own (PSDPxax), each next to the same rows copied by the C
// library's memcpy and by a copy loop of the bench's own (the baseline is
// the faster of the two: memcpy falls into a slow path on long rows whose
// ends do not share an alignment); the copy again from a source one pixel
// further right, so the ends of every row lie 4 bytes apart;
// StretchDIBits of a 4-bit DIB at its own size into a 32-bit bitmap next to
// pixman converting the same indexed picture into x8r8g8b8.
//
// Sizes: the crawler sprite (162x65), 640x480 and 1920x1080.
#include "row_copy.h"
#include "win16.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

const std::pair<int, int> kSizes[] = {{162, 65}, {640, 480}, {1920, 1080}};

void Sizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : kSizes) b->Args({w, h});
}

// A memory DC holding a w x h 32-bit bitmap of noise.
struct ColourDC {
    HDC hdc = 0;
    HBITMAP hbm = 0, old = 0;
    ColourDC(int w, int h, unsigned seed) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        std::mt19937 rng(seed);
        for (auto& p : px) p = rng() & 0xFFFFFF;
        hdc = CreateCompatibleDC(0);
        hbm = CreateBitmap(static_cast<INT16>(w), static_cast<INT16>(h), 1, 32, px.data());
        old = SelectObject(hdc, hbm);
    }
    ~ColourDC() {
        SelectObject(hdc, old);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
};

void BM_Memcpy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * h, 0x123456), dst(src.size());
    for (auto _ : state) {
        benchcopy::CopyRows(dst.data(), src.data(), w, h, benchcopy::MemcpyRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_Memcpy)->Apply(Sizes);

// The bench's own copy: 32-byte loads and stores where the machine has
// them, 16-byte ones otherwise.
template <int kBytes>
void CopyRow(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    typedef std::uint32_t Vec __attribute__((vector_size(kBytes)));
    constexpr std::size_t kLanes = kBytes / 4;
    std::size_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Vec a, b;
        std::memcpy(&a, s + i, kBytes);
        std::memcpy(&b, s + i + kLanes, kBytes);
        std::memcpy(d + i, &a, kBytes);
        std::memcpy(d + i + kLanes, &b, kBytes);
    }
    for (; i < n; ++i) d[i] = s[i];
}
__attribute__((target("avx2"))) void CopyRowAvx2(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    CopyRow<32>(d, s, n);
}

void BM_CopyLoop(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * h, 0x123456), dst(src.size());
    const auto copy = __builtin_cpu_supports("avx2") ? CopyRowAvx2 : CopyRow<16>;
    for (auto _ : state) {
        benchcopy::CopyRows(dst.data(), src.data(), w, h, copy);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_CopyLoop)->Apply(Sizes);

// `shift`: the source is read from that many pixels right of its left edge.
void BitBltRop(benchmark::State& state, DWORD rop, int shift = 0) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    ColourDC src(w + shift, h, 1), dst(w, h, 2);
    HBRUSH br = CreateSolidBrush(RGB(192, 192, 192));
    HGDIOBJ old = SelectObject(dst.hdc, br);
    for (auto _ : state) {
        BitBlt(dst.hdc, 0, 0, static_cast<INT16>(w), static_cast<INT16>(h), src.hdc, static_cast<INT16>(shift), 0, rop);
        benchmark::ClobberMemory();
    }
    SelectObject(dst.hdc, old);
    DeleteObject(br);
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}

void BM_BitBlt_SRCCOPY(benchmark::State& s) { BitBltRop(s, SRCCOPY); }
void BM_BitBlt_SRCCOPY_Shifted(benchmark::State& s) { BitBltRop(s, SRCCOPY, 1); }
void BM_BitBlt_SRCAND(benchmark::State& s) { BitBltRop(s, SRCAND); }
void BM_BitBlt_SRCPAINT(benchmark::State& s) { BitBltRop(s, SRCPAINT); }
void BM_BitBlt_SRCINVERT(benchmark::State& s) { BitBltRop(s, SRCINVERT); }
void BM_BitBlt_DPSao(benchmark::State& s) { BitBltRop(s, 0x00EA02E9); }
// PSDPxax: a pattern, source and destination operation with no loop of
// its own, through the general evaluator.
void BM_BitBlt_PSDPxax(benchmark::State& s) { BitBltRop(s, 0x00B8074A); }
BENCHMARK(BM_BitBlt_SRCCOPY)->Apply(Sizes);
BENCHMARK(BM_BitBlt_SRCCOPY_Shifted)->Apply(Sizes);
BENCHMARK(BM_BitBlt_SRCAND)->Apply(Sizes);
BENCHMARK(BM_BitBlt_SRCPAINT)->Apply(Sizes);
BENCHMARK(BM_BitBlt_SRCINVERT)->Apply(Sizes);
BENCHMARK(BM_BitBlt_DPSao)->Apply(Sizes);
BENCHMARK(BM_BitBlt_PSDPxax)->Apply(Sizes);

// A packed 4-bit DIB of noise with a 16-colour table.
struct Dib4 {
    std::vector<std::uint8_t> block;
    int stride;
    Dib4(int w, int h) : stride((w * 4 + 31) / 32 * 4) {
        block.assign(40 + 64 + static_cast<std::size_t>(stride) * h, 0);
        BITMAPINFOHEADER hdr{40, w, h, 1, 4, BI_RGB, static_cast<DWORD>(stride * h), 0, 0, 16, 0};
        std::memcpy(block.data(), &hdr, sizeof hdr);
        std::mt19937 rng(7);
        for (int i = 0; i < 64; ++i) block[40 + i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0 : rng());
        for (std::size_t i = 104; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(rng());
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(block.data()); }
    const std::uint8_t* Bits() const { return block.data() + 104; }
    std::uint32_t Colour(int i) const {
        const std::uint8_t* q = block.data() + 40 + 4 * i;
        return 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
    }
};

void DibRop(benchmark::State& state, DWORD rop) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Dib4 dib(w, h);
    ColourDC dst(w, h, 3);
    for (auto _ : state) {
        StretchDIBits(dst.hdc, 0, 0, static_cast<INT16>(w), static_cast<INT16>(h), 0, 0, static_cast<INT16>(w),
                      static_cast<INT16>(h), dib.Bits(), dib.Info(), DIB_RGB_COLORS, rop);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}

void BM_StretchDIBits4_SRCCOPY(benchmark::State& s) { DibRop(s, SRCCOPY); }
void BM_StretchDIBits4_SRCAND(benchmark::State& s) { DibRop(s, SRCAND); }
BENCHMARK(BM_StretchDIBits4_SRCCOPY)->Apply(Sizes);
BENCHMARK(BM_StretchDIBits4_SRCAND)->Apply(Sizes);

// pixman reads the same bits as an indexed 4-bit image (it takes the low
// nibble first, which changes the picture but not the work).
void BM_Pixman4_SRC(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Dib4 dib(w, h);
    auto indexed = std::make_unique<pixman_indexed_t>();
    std::memset(indexed.get(), 0, sizeof *indexed);
    indexed->color = 1;
    for (int i = 0; i < 16; ++i) indexed->rgba[i] = dib.Colour(i);
    std::vector<std::uint8_t> bits(dib.Bits(), dib.Bits() + static_cast<std::size_t>(dib.stride) * h);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_c4, w, h, reinterpret_cast<std::uint32_t*>(bits.data()),
                                                   dib.stride);
    pixman_image_set_indexed(src, indexed.get());
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, out.data(), w * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_Pixman4_SRC)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
