// Fuzz target: a .BMP file from outside is loaded, checked against the
// size of its block, drawn, and freed; nothing may stay alive and nothing
// may be read or written outside a block.
#include "sprite/sprite.h"
#include "gdi/device.h"
#include "kernel/core.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Empty until the first input arrives, so it doubles as the flag for the one-time setup; later
// inputs overwrite the same file.
std::string g_path;

void RemoveInputFile() {
    if (!g_path.empty()) unlink(g_path.c_str());
}

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "dibfile_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first so that the file is closed even after a short write, and a failed flush
    // of buffered bytes counts as failure.
    return std::fclose(f) == 0 && ok;
}

// A loaded block never claims more than it holds.
void CheckBlock(HGLOBAL hDib) {
    const auto* lpbi = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDib));
    if (!lpbi) Fail("a loaded block cannot be locked", "");
    // Summed in 64 bits: a biClrUsed of 0x40000000 times 4 would wrap to 0 in 32 bits and slip
    // past the comparison.
    unsigned long long cbClaimed = 40ULL + 4ULL * lpbi->biClrUsed + lpbi->biSizeImage;
    if (cbClaimed > GlobalSize(hDib)) Fail("the header claims more than the block holds", "");
    GlobalUnlock(hDib);
}

void DrawInto32BitDC(HGLOBAL hDib) {
    HDC hdc = CreateCompatibleDC(0);
    HBITMAP hbm = CreateBitmap(64, 48, 1, 32, nullptr);
    HGDIOBJ hbmOld = SelectObject(hdc, hbm);
    DrawDib(hdc, hDib, 0, 0, SRCCOPY);
    // The negative x puts the left edge outside the 64 by 48 bitmap, so clipping is exercised too.
    DrawDib(hdc, hDib, -7, 5, SRCINVERT);
    DrawDibStretched(hdc, hDib, 3, 2, 40, 30, SRCCOPY);
    // The bitmap has to leave the DC before DeleteObject can free it.
    SelectObject(hdc, hbmOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (g_path.empty()) {
        w16::ResetPlatform();
        // mkstemp writes the chosen name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/dibfile_fuzz_XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd < 0) Fail("no temporary file", "");
        close(fd);
        g_path = tmpl;
        std::atexit(RemoveInputFile);
    }
    if (!WriteInput(data, size)) Fail("cannot write the input file", g_path);

    HGLOBAL hDib = LoadDibFile(g_path.c_str());
    // A refused file is a normal outcome; the checks below still run and catch anything the failed
    // load left behind.
    if (hDib) {
        CheckBlock(hDib);
        DrawInto32BitDC(hDib);
        FreeDib(hDib);
    }

    std::vector<w16::LiveResource> live = w16::ListLive();
    if (!live.empty()) Fail("resources left alive", w16::FormatLive(live));
    std::vector<std::string> misuse = w16::TakeMisuse();
    if (!misuse.empty()) Fail("platform misuse", misuse.front());
    return 0;
}
