// The module definition and the program icon as the resource compiler
// built them into the module.
#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

const W16RESOURCE* Find(LPCSTR type, WORD id)
{
    const W16MODULEDEF& def = Win16ModuleDefinition;
    for (WORD i = 0; i < def.nResources; i++) {
        const W16RESOURCE& r = def.lpResources[i];
        if (r.lpszType == type && r.lpszName == MAKEINTRESOURCE(id))
            return &r;
    }
    return nullptr;
}

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
DWORD Dword(const BYTE* p) { return Word(p) | static_cast<DWORD>(Word(p + 2)) << 16; }

TEST(ModuleDefinition, DescribesTheSaver)
{
    const W16MODULEDEF& def = Win16ModuleDefinition;
    EXPECT_STREQ(def.lpszName, "ZORBEL");
    EXPECT_STREQ(def.lpszDescription, "SCRNSAVE :*ZORBEL");
    EXPECT_EQ(def.fLibrary, 0);
    EXPECT_EQ(def.wHeaderFlags, 0x0302);
    EXPECT_EQ(def.wExpectedVersion, 0x030A);
    EXPECT_EQ(def.code.wFlags, 0x1D50);
    EXPECT_EQ(def.data.wFlags, 0x0C51);
    EXPECT_EQ(def.wHeapSize, 4000);
    EXPECT_EQ(def.wStackSize, 5000);
    EXPECT_EQ(def.lpfnEntry, (FARPROC)&WinMain);

    const char* names[] = {"SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG", "ARROWCONTROLPROC",
                           "DLGCHANGEPASSWORD", "DLGGETPASSWORD", "DLGINVALIDPASSWORD",
                           "HELPMESSAGEFILTERHOOKFUNCTION", "TIMERPROC"};
    ASSERT_EQ(def.nExports, 8);
    for (WORD i = 0; i < def.nExports; i++) {
        EXPECT_EQ(def.lpExports[i].wOrdinal, i + 1);
        EXPECT_STREQ(def.lpExports[i].lpszName, names[i]);
        EXPECT_NE(def.lpExports[i].lpfnAddress, nullptr);
    }
}

TEST(ProgramIcon, IsOne32By32SixteenColourImage)
{
    const W16RESOURCE* group = Find(RT_GROUP_ICON, ID_APP_ICON);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->wFlags & (W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE),
              W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
    ASSERT_EQ(group->cbData, 6u + 14u);
    const BYTE* g = group->lpData;
    EXPECT_EQ(Word(g + 2), 1);  // icons
    ASSERT_EQ(Word(g + 4), 1);  // one image
    EXPECT_EQ(g[6], 32);
    EXPECT_EQ(g[7], 32);
    EXPECT_EQ(g[8], 16);
    EXPECT_EQ(Word(g + 12), 4);
    EXPECT_EQ(Dword(g + 14), 744u);
    EXPECT_EQ(Word(g + 18), 1);  // image id

    const W16RESOURCE* image = Find(RT_ICON, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->wFlags & (W16_RF_MOVEABLE | W16_RF_DISCARDABLE),
              W16_RF_MOVEABLE | W16_RF_DISCARDABLE);
    ASSERT_EQ(image->cbData, 744u);
    const BYTE* p = image->lpData;
    EXPECT_EQ(Dword(p), 40u);
    EXPECT_EQ(Dword(p + 4), 32u);
    EXPECT_EQ(Dword(p + 8), 64u);  // the pixels and the mask
    EXPECT_EQ(Word(p + 12), 1);
    EXPECT_EQ(Word(p + 14), 4);

    const BYTE table[16][3] = {{0, 0, 0},       {192, 0, 0},   {0, 192, 0},   {192, 192, 0},
                               {0, 0, 192},     {192, 0, 192}, {0, 192, 192}, {192, 192, 192},
                               {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                               {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 16; i++) {
        const BYTE* q = p + 40 + 4 * i;  // blue, green, red
        EXPECT_EQ(q[2], table[i][0]) << i;
        EXPECT_EQ(q[1], table[i][1]) << i;
        EXPECT_EQ(q[0], table[i][2]) << i;
    }
}

// Rows are stored bottom-up; y counts from the top here.
int IconPixel(const BYTE* image, int x, int y)
{
    BYTE b = image[104 + (31 - y) * 16 + x / 2];
    return x % 2 ? b & 0x0F : b >> 4;
}

bool IconTransparent(const BYTE* image, int x, int y)
{
    return (image[616 + (31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
}

TEST(ProgramIcon, DrawsTheCrawlerOnACheckerboard)
{
    const W16RESOURCE* image = Find(RT_ICON, 1);
    ASSERT_NE(image, nullptr);
    const BYTE* p = image->lpData;

    std::set<int> colours;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (!IconTransparent(p, x, y))
                colours.insert(IconPixel(p, x, y));
    // Black outlines, olive body, red shell with its dark red spiral, white
    // highlights and the dark cyan of the checkerboard; nothing else.
    EXPECT_EQ(colours, (std::set<int>{0, 1, 3, 6, 9, 15}));

    // The corners are background: dark cyan and transparent by turns, and a
    // transparent pixel is black in the image so that the screen shows.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 0}, {0, 1}}) {
        bool cyan = (x + y) % 2 == 0;
        EXPECT_EQ(IconTransparent(p, x, y), !cyan) << x << "," << y;
        EXPECT_EQ(IconPixel(p, x, y), cyan ? 6 : 0) << x << "," << y;
    }
}

}  // namespace
