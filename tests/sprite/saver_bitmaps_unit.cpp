// The module's own 24 bitmaps load into the blocks the crawler expects.
#include "sprite/sprite.h"
#include "sprite_test.h"

// Checks that each of 24 "DIB" resources survives loading intact. The test registers the module,
// takes a raw copy of each resource, loads the same id through LoadDibResource and compares the
// two byte for byte.
extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace sprite_test {
namespace {

class SaverBitmapsTest : public SpriteTest {};

TEST_F(SaverBitmapsTest, EveryBitmapLoadsIntoA5564ByteBlock) {
    HINSTANCE hInst = w16::RegisterModuleDef(&Win16ModuleDefinition, tempDir + "/zorbel.scr");
    ASSERT_NE(hInst, 0);
    std::vector<int> ids;
    for (int id = 101; id <= 116; ++id) ids.push_back(id);
    for (int id = 301; id <= 308; ++id) ids.push_back(id);
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "bitmap " << id);
        HRSRC hRsrc = FindResource(hInst, MAKEINTRESOURCE(id), "DIB");
        ASSERT_NE(hRsrc, 0);
        HGLOBAL hRes = LoadResource(hInst, hRsrc);
        const auto* res = static_cast<const std::uint8_t*>(LockResource(hRes));
        ASSERT_EQ(SizeofResource(hInst, hRsrc), 5578u);
        // Copied out because the locked pointer is not to be used after FreeResource.
        Bytes source(res, res + 5578);
        FreeResource(hRes);

        HGLOBAL h = LoadDibResource(hInst, MAKEINTRESOURCE(id));
        ASSERT_NE(h, 0);
        Bytes block = BlockBytes(h);
        // The block drops the 14-byte file header: 5578 - 14 = 5564, made of 40 header, 64 palette
        // and 5460 pixel bytes.
        ASSERT_EQ(block.size(), 5564u);
        EXPECT_EQ(Peek32(block, 32), 16u);
        EXPECT_EQ(Peek32(block, 20), 5460u);
        EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 104), Bytes(source.begin() + 54, source.begin() + 118));
        EXPECT_EQ(Bytes(block.begin() + 104, block.end()), Bytes(source.begin() + 118, source.end()));
        // Width in the low word, height in the high; 65 rows of 84 bytes give the 5460.
        EXPECT_EQ(GetDibSize(h), static_cast<DWORD>(MAKELONG(162, 65)));
        FreeDib(h);
    }
    w16::ReleaseModule(hInst);
}

}  // namespace
}  // namespace sprite_test
